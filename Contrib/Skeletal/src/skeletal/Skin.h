// A named set of attachments per slot. Owns its attachments.
#pragma once

struct skAttachment;
struct skSkeleton;

typedef struct skSkinEntry skSkinEntry;
struct skSkinEntry {
    int slotIndex;
    char* name;
    struct skAttachment* attachment; // owned by the skin
    skSkinEntry* next;
};

struct skSkin {
    char* name;
    skSkinEntry* entries; // newest first
};
typedef struct skSkin skSkin;

skSkin* skSkin_create(const char* name);
// Disposes every entry and its attachment.
void skSkin_dispose(skSkin* self);
// Puts the entry at the head, so of two with the same slot and name the later one is found.
void skSkin_addAttachment(skSkin* self, int slotIndex, const char* name, struct skAttachment* attachment);
struct skAttachment* skSkin_getAttachment(const skSkin* self, int slotIndex, const char* name);
// For each entry of oldSkin showing on its slot, shows this skin's attachment of that slot and name.
void skSkin_attachAll(const skSkin* self, struct skSkeleton* skeleton, const skSkin* oldSkin);

skSkinEntry* _skSkinEntry_create(int slotIndex, const char* name, struct skAttachment* attachment);
void _skSkinEntry_dispose(skSkinEntry* self);
