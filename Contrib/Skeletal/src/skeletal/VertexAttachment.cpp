// Sets up and tears down the vertex data shared by every attachment kind but the region, and maps
// its vertices to world space. Init assigns each attachment an id from a file-level counter.
// computeWorldVertices handles two cases. Unweighted points go through the slot bone's matrix,
// with the slot's deform vertices replacing them. Weighted points are blended over the skeleton's
// bones, with deform values added to each bone-local offset.
#define SK_SOURCE_UNIT "..\\..\\Contrib\\Skeletal\\src\\skeletal\\VertexAttachment"
#include "skeletal/VertexAttachment.h"

#include "skeletal/Bone.h"
#include "skeletal/Extension.h"
#include "skeletal/Skeleton.h"
#include "skeletal/Slot.h"

// Process-wide, so deform property ids of different attachments never collide.
static int nextVertexAttachmentId = 0;

void _skVertexAttachment_init(skVertexAttachment* self, const char* name, skAttachmentType type,
                              const skAttachmentVtable* vtable) {
    _skAttachment_init(&self->super, name, type, vtable);
    // The counter is masked to its low 16 bits and shifted by 11. For example, the third
    // attachment, with counter 2, gets 4096.
    self->id = (nextVertexAttachmentId++ & 0xffff) << 11;
}

void _skVertexAttachment_deinit(skVertexAttachment* self) {
    _skAttachment_deinit(&self->super);
    SK_FREE(self->bones);
    SK_FREE(self->vertices);
    // Pointers are cleared so the attachment holds no freed memory after deinit.
    self->bones = nullptr;
    self->vertices = nullptr;
}

void skVertexAttachment_computeWorldVertices(skVertexAttachment* self, skSlot* slot, int start, int count,
                                             float* worldVertices, int offset) {
    const skBone* slotBone = slot->bone;
    // Deform vertices are used only when the slot currently has some.
    const float* deform = slot->attachmentVerticesCount > 0 ? slot->attachmentVertices : nullptr;
    int end = offset + count;

    if (!self->bones) {
        // Unweighted deform vertices replace the setup points outright.
        const float* vertices = deform ? deform : self->vertices;
        float a = slotBone->a, b = slotBone->b, c = slotBone->c, d = slotBone->d;
        for (int v = start, w = offset; w < end; v += 2, w += 2) {
            float vx = vertices[v], vy = vertices[v + 1];
            worldVertices[w] = vx * a + vy * b + slotBone->worldX;
            worldVertices[w + 1] = vx * c + vy * d + slotBone->worldY;
        }
        return;
    }

    const skSkeleton* skeleton = slotBone->skeleton;
    const int* bones = self->bones;
    const float* weights = self->vertices;
    // Skip the vertices before start: each is a bone count and that many (x, y, weight) entries.
    int v = 0, skip = 0;
    // start is counted in output floats, 2 per vertex. For example, a start of 4 with bone counts
    // 2 and 1 ends at v = 5 and skip = 3.
    for (int i = 0; i < start; i += 2) {
        int n = bones[v];
        v += n + 1;
        skip += n;
    }
    // b steps through the weights, 3 floats per bone entry, and f steps through the deform, 2 per
    // entry. Both begin past the skipped entries.
    int b = skip * 3, f = skip * 2;
    for (int w = offset; w < end; w += 2) {
        float wx = 0, wy = 0;
        int n = bones[v++];
        for (int last = v + n; v < last; ++v, b += 3) {
            int boneIndex = bones[v];
            float vx = weights[b], vy = weights[b + 1], weight = weights[b + 2];
            if (deform) {
                vx += deform[f];
                vy += deform[f + 1];
                f += 2;
            }
            // A bone index outside the skeleton adds nothing, but b and f still advance past its
            // entry.
            if (boneIndex < 0 || boneIndex >= skeleton->bonesCount) continue;
            const skBone* bone = skeleton->bones[boneIndex];
            // The vertex's world position is the sum, over its bones, of its offset carried
            // through each bone's transform, times that bone's weight.
            wx += (vx * bone->a + vy * bone->b + bone->worldX) * weight;
            wy += (vx * bone->c + vy * bone->d + bone->worldY) * weight;
        }
        worldVertices[w] = wx;
        worldVertices[w + 1] = wy;
    }
}
