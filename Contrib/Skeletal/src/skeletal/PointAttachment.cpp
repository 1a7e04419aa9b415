// Creates point attachments and maps their local position and direction through a bone's world
// matrix. The results depend on the bone's current world transform, so they should be read after
// the skeleton's world transform has been updated.
#define SK_SOURCE_UNIT "..\\..\\Contrib\\Skeletal\\src\\skeletal\\PointAttachment"
#include "skeletal/PointAttachment.h"

#include "skeletal/Bone.h"
#include "skeletal/Extension.h"

static void disposePoint(skAttachment* attachment) {
    skPointAttachment* self = (skPointAttachment*)attachment;
    _skVertexAttachment_deinit(&self->super);
    SK_FREE(self);
}

static const skAttachmentVtable pointVtable = {disposePoint};

skPointAttachment* skPointAttachment_create(const char* name) {
    skPointAttachment* self = SK_NEW(skPointAttachment);
    _skVertexAttachment_init(&self->super, name, SP_ATTACHMENT_POINT, &pointVtable);
    // New points start white and fully opaque.
    skColor_setFromFloats(&self->color, 1, 1, 1, 1);
    return self;
}

// Applies the bone's 2x2 matrix to the local (`x`, `y`) and then adds the bone's world origin.
void skPointAttachment_computeWorldPosition(skPointAttachment* self, skBone* bone, float* x, float* y) {
    *x = self->x * bone->a + self->y * bone->b + bone->worldX;
    *y = self->x * bone->c + self->y * bone->d + bone->worldY;
}

// Maps the unit vector at `rotation` degrees through the bone's matrix and returns the angle of
// the result. This includes any scale or shear skewing the bone applies.
float skPointAttachment_computeWorldRotation(skPointAttachment* self, skBone* bone) {
    float cosine = skCosDeg(self->rotation), sine = skSinDeg(self->rotation);
    float x = cosine * bone->a + sine * bone->b;
    float y = cosine * bone->c + sine * bone->d;
    return skAtan2Deg(y, x);
}
