// Keeps a skin's attachments in a singly linked list of entries, each keyed by slot index and
// name, with the newest at the head. Each entry holds its own copy of the name and owns its
// attachment, so disposing the skin frees both. Lookups are linear scans, and attachAll swaps a
// skeleton's visible attachments from another skin to this one.
#define SK_SOURCE_UNIT "..\\..\\Contrib\\Skeletal\\src\\skeletal\\Skin"
#include "skeletal/Skin.h"

#include <cstring>

#include "skeletal/Attachment.h"
#include "skeletal/Extension.h"
#include "skeletal/Skeleton.h"
#include "skeletal/Slot.h"

// The name is copied; the attachment pointer is taken over and is later disposed along with the
// entry.
skSkinEntry* _skSkinEntry_create(int slotIndex, const char* name, skAttachment* attachment) {
    skSkinEntry* self = SK_NEW(skSkinEntry);
    self->slotIndex = slotIndex;
    self->name = SK_STRDUP(name);
    self->attachment = attachment;
    return self;
}

void _skSkinEntry_dispose(skSkinEntry* self) {
    skAttachment_dispose(self->attachment);
    SK_FREE(self->name);
    SK_FREE(self);
}

skSkin* skSkin_create(const char* name) {
    skSkin* self = SK_NEW(skSkin);
    self->name = SK_STRDUP(name);
    return self;
}

// Reads next before disposing each entry, since the entry's memory is freed.
void skSkin_dispose(skSkin* self) {
    if (!self) return;
    skSkinEntry* entry = self->entries;
    while (entry) {
        skSkinEntry* next = entry->next;
        _skSkinEntry_dispose(entry);
        entry = next;
    }
    SK_FREE(self->name);
    SK_FREE(self);
}

// Duplicates are not checked; the new entry only shadows an older one with the same key.
void skSkin_addAttachment(skSkin* self, int slotIndex, const char* name, skAttachment* attachment) {
    skSkinEntry* entry = _skSkinEntry_create(slotIndex, name, attachment);
    entry->next = self->entries;
    self->entries = entry;
}

// Returns null for a null name; the first match is the newest.
skAttachment* skSkin_getAttachment(const skSkin* self, int slotIndex, const char* name) {
    if (!name) return nullptr;
    for (const skSkinEntry* entry = self->entries; entry; entry = entry->next)
        if (entry->slotIndex == slotIndex && std::strcmp(entry->name, name) == 0) return entry->attachment;
    return nullptr;
}

// Slot indices outside the skeleton are skipped. Only slots currently showing the old skin's own
// attachment are changed, and a slot keeps it when this skin has no entry of that slot and name.
void skSkin_attachAll(const skSkin* self, skSkeleton* skeleton, const skSkin* oldSkin) {
    for (const skSkinEntry* entry = oldSkin->entries; entry; entry = entry->next) {
        if (entry->slotIndex < 0 || entry->slotIndex >= skeleton->slotsCount) continue;
        skSlot* slot = skeleton->slots[entry->slotIndex];
        if (slot->attachment != entry->attachment) continue;
        skAttachment* attachment = skSkin_getAttachment(self, entry->slotIndex, entry->name);
        if (attachment && attachment != slot->attachment) skSlot_setAttachment(slot, attachment);
    }
}
