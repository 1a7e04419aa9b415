// Builds a textured quad in bone space and maps it to world space.
// `skRegionAttachment_updateOffset` computes four corners from the position, scale, rotation and
// size, trimmed to the atlas region's stripped rectangle. `skRegionAttachment_setUVs` fills
// texture coordinates in the same corner order. `skRegionAttachment_computeWorldVertices` then
// transforms the stored corners by a bone, so the offset must be updated whenever size, transform
// or region data change.
#define SK_SOURCE_UNIT "..\\..\\Contrib\\Skeletal\\src\\skeletal\\RegionAttachment"
#include "skeletal/RegionAttachment.h"

#include <cmath>

#include "skeletal/Bone.h"
#include "skeletal/Extension.h"

// Frees the owned path string. The renderer object is not freed here.
static void disposeRegion(skAttachment* attachment) {
    skRegionAttachment* self = (skRegionAttachment*)attachment;
    _skAttachment_deinit(attachment);
    SK_FREE(self->path);
    SK_FREE(self);
}

static const skAttachmentVtable regionVtable = {disposeRegion};

skRegionAttachment* skRegionAttachment_create(const char* name) {
    skRegionAttachment* self = SK_NEW(skRegionAttachment);
    _skAttachment_init(&self->super, name, SP_ATTACHMENT_REGION, &regionVtable);
    // Scale defaults to one so that an unscaled quad has its full size.
    self->scaleX = 1;
    self->scaleY = 1;
    skColor_setFromFloats(&self->color, 1, 1, 1, 1);
    return self;
}

void skRegionAttachment_setUVs(skRegionAttachment* self, float u, float v, float u2, float v2, int rotate) {
    float* uvs = self->uvs;
    // For a rotated region, every texture coordinate shifts one corner along the quad compared
    // with the unrotated layout.
    if (rotate) {
        uvs[0] = u2; uvs[1] = v;
        uvs[2] = u2; uvs[3] = v2;
        uvs[4] = u;  uvs[5] = v2;
        uvs[6] = u;  uvs[7] = v;
    } else {
        uvs[0] = u2; uvs[1] = v2;
        uvs[2] = u;  uvs[3] = v2;
        uvs[4] = u;  uvs[5] = v;
        uvs[6] = u2; uvs[7] = v;
    }
}

// For example, with a 100 x 50 quad at scale 1, an original region of 100 x 50, an offset of (10,
// 5) and a stripped size of 80 x 40, the corners before rotation run from (-40, -20) to (40, 20).
void skRegionAttachment_updateOffset(skRegionAttachment* self) {
    float halfWidth = self->width / 2 * self->scaleX;
    float halfHeight = self->height / 2 * self->scaleY;
    float localX = -halfWidth, localY = -halfHeight;
    float localX2 = halfWidth, localY2 = halfHeight;
    // The atlas stripped whitespace: place the kept rectangle where it sat in the original image.
    if (self->regionOriginalWidth > 0 && self->regionOriginalHeight > 0) {
        float regionScaleX = self->width / self->regionOriginalWidth * self->scaleX;
        float regionScaleY = self->height / self->regionOriginalHeight * self->scaleY;
        localX += self->regionOffsetX * regionScaleX;
        localY += self->regionOffsetY * regionScaleY;
        localX2 = localX + self->regionWidth * regionScaleX;
        localY2 = localY + self->regionHeight * regionScaleY;
    }
    // Rotates each corner by `rotation` degrees about the origin, then translates it by (`x`,
    // `y`).
    float cosine = skCosDeg(self->rotation), sine = skSinDeg(self->rotation);
    const float corners[8] = {localX2, localY, localX, localY, localX, localY2, localX2, localY2};
    for (int i = 0; i < 8; i += 2) {
        float cx = corners[i], cy = corners[i + 1];
        self->offset[i] = cx * cosine - cy * sine + self->x;
        self->offset[i + 1] = cx * sine + cy * cosine + self->y;
    }
}

void skRegionAttachment_computeWorldVertices(skRegionAttachment* self, skBone* bone, float* vertices, int offset,
                                             int stride) {
    // `stride` lets callers interleave positions with other vertex data. Each corner is written
    // `stride` floats after the previous one.
    for (int i = 0; i < 8; i += 2, offset += stride) {
        float ox = self->offset[i], oy = self->offset[i + 1];
        vertices[offset] = ox * bone->a + oy * bone->b + bone->worldX;
        vertices[offset + 1] = ox * bone->c + oy * bone->d + bone->worldY;
    }
}
