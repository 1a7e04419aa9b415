// Computes a bone's world matrix (a b / c d plus worldX/worldY) from its own or given pose and its
// parent's matrix, and derives an applied pose back from a world matrix. updateWorldTransformWith
// records the values it used as the applied pose, so updateAppliedTransform, its inverse, is only
// needed after the world matrix was changed directly. A parent's world matrix must be current
// before its children are computed. Skeleton flips and the process-wide yDown flag enter at the
// root, and again at the end only for the translation-only and no-rotation modes.
#define SK_SOURCE_UNIT "..\\..\\Contrib\\Skeletal\\src\\skeletal\\Bone"
#include "skeletal/Bone.h"

#include <cmath>

#include "skeletal/Extension.h"
#include "skeletal/Skeleton.h"

// One flag for the whole process, shared by every skeleton; because flipY is compared with it,
// yDown set and flipY unset flips the y axis.
static int yDown = 0;

void skBone_setYDown(int value) { yDown = value; }

int skBone_isYDown(void) { return yDown; }

skBone* skBone_create(skBoneData* data, skSkeleton* skeleton, skBone* parent) {
    skBone* self = SK_NEW(skBone);
    self->data = data;
    self->skeleton = skeleton;
    self->parent = parent;
    // a = d = 1 gives an identity scale in the world matrix before the first update.
    self->a = 1;
    self->d = 1;
    skBone_setToSetupPose(self);
    return self;
}

void skBone_dispose(skBone* self) {
    if (!self) return;
    SK_FREE(self->children);
    SK_FREE(self);
}

void skBone_setToSetupPose(skBone* self) {
    const skBoneData* data = self->data;
    self->x = data->x;
    self->y = data->y;
    self->rotation = data->rotation;
    self->scaleX = data->scaleX;
    self->scaleY = data->scaleY;
    self->shearX = data->shearX;
    self->shearY = data->shearY;
}

void skBone_updateWorldTransform(skBone* self) {
    skBone_updateWorldTransformWith(self, self->x, self->y, self->rotation, self->scaleX, self->scaleY,
                                    self->shearX, self->shearY);
}

void skBone_updateWorldTransformWith(skBone* self, float x, float y, float rotation, float scaleX, float scaleY,
                                     float shearX, float shearY) {
    const skSkeleton* skeleton = self->skeleton;
    const skBone* parent = self->parent;
    int flipX = skeleton->flipX;
    // True when exactly one of skeleton->flipY and yDown is set; e.g. flipY 1 with yDown 1 gives
    // no flip.
    int flipY = skeleton->flipY != yDown;

    self->ax = x;
    self->ay = y;
    self->arotation = rotation;
    self->ascaleX = scaleX;
    self->ascaleY = scaleY;
    self->ashearX = shearX;
    self->ashearY = shearY;
    // The applied values are exactly the inputs here, so they are marked valid without any
    // inverse.
    self->appliedValid = 1;

    // Local matrix columns: the x axis at rotation + shearX scaled by scaleX, the y axis at
    // rotation + 90 + shearY scaled by scaleY; e.g. rotation 0, no shear, scale 1 gives la 1, lb
    // 0, lc 0, ld 1.
    float rotationY = rotation + 90 + shearY;
    float la = skCosDeg(rotation + shearX) * scaleX, lb = skCosDeg(rotationY) * scaleY;
    float lc = skSinDeg(rotation + shearX) * scaleX, ld = skSinDeg(rotationY) * scaleY;

    // The root has no parent matrix: flipX negates x and the row a/b, flipY negates y and the row
    // c/d, and the skeleton's x/y is added after flipping, so it is never flipped itself.
    if (!parent) {
        if (flipX) {
            x = -x;
            la = -la;
            lb = -lb;
        }
        if (flipY) {
            y = -y;
            lc = -lc;
            ld = -ld;
        }
        self->a = la;
        self->b = lb;
        self->c = lc;
        self->d = ld;
        self->worldX = x + skeleton->x;
        self->worldY = y + skeleton->y;
        return;
    }

    float pa = parent->a, pb = parent->b, pc = parent->c, pd = parent->d;
    // The position always goes through the full parent matrix whatever the mode; only the axes
    // below depend on the mode.
    self->worldX = pa * x + pb * y + parent->worldX;
    self->worldY = pc * x + pd * y + parent->worldY;

    switch (self->data->transformMode) {
    // Parent times local; the parent already carries the flips, so none are applied again.
    case SP_TRANSFORMMODE_NORMAL:
        self->a = pa * la + pb * lc;
        self->b = pa * lb + pb * ld;
        self->c = pc * la + pd * lc;
        self->d = pc * lb + pd * ld;
        return;
    case SP_TRANSFORMMODE_ONLYTRANSLATION:
        // The parent's axes are dropped, so only its position is followed; flips are applied after
        // the switch.
        self->a = la;
        self->b = lb;
        self->c = lc;
        self->d = ld;
        break;
    case SP_TRANSFORMMODE_NOROTATIONORREFLECTION: {
        // s = |det| / (pa² + pc²) rebuilds the parent's y column as its x column turned 90 degrees
        // with the parent's area kept, and prx, the parent's x-axis angle, is subtracted from the
        // bone's angles so that it cancels and the bone's world rotation is its own.
        float s = pa * pa + pc * pc, prx;
        // A near-zero parent x axis takes its angle from the y axis minus 90 and zeroes the x
        // column.
        if (s > 0.0001f) {
            s = std::fabs(pa * pd - pb * pc) / s;
            pb = pc * s;
            pd = pa * s;
            prx = skAtan2Deg(pc, pa);
        } else {
            pa = 0;
            pc = 0;
            prx = 90 - skAtan2Deg(pd, pb);
        }
        float rx = rotation + shearX - prx;
        float ry = rotation + shearY - prx + 90;
        la = skCosDeg(rx) * scaleX;
        lb = skCosDeg(ry) * scaleY;
        lc = skSinDeg(rx) * scaleX;
        ld = skSinDeg(ry) * scaleY;
        // The minus signs use the rebuilt y column as (-pb, pd), whose determinant with (pa, pc)
        // is never negative, so any parent reflection is dropped.
        self->a = pa * la - pb * lc;
        self->b = pa * lb - pb * ld;
        self->c = pc * la + pd * lc;
        self->d = pc * lb + pd * ld;
        break;
    }
    case SP_TRANSFORMMODE_NOSCALE:
    case SP_TRANSFORMMODE_NOSCALEORREFLECTION: {
        // The parent applied to the bone's rotation direction gives za/zc, which is scaled to unit
        // length to drop the parent's scale; below 0.00001 the length is not inverted, so a
        // collapsed axis stays tiny instead of dividing by zero.
        float cosine = skCosDeg(rotation), sine = skSinDeg(rotation);
        float za = pa * cosine + pb * sine;
        float zc = pc * cosine + pd * sine;
        float s = std::sqrt(za * za + zc * zc);
        if (s > 0.00001f) s = 1 / s;
        za *= s;
        zc *= s;
        s = std::sqrt(za * za + zc * zc);
        float r = SK_PI / 2 + std::atan2(zc, za);
        float zb = std::cos(r) * s;
        float zd = std::sin(r) * s;
        // This local matrix holds only shear and scale, since the rotation is already in za/zc.
        la = skCosDeg(shearX) * scaleX;
        lb = skCosDeg(90 + shearY) * scaleY;
        lc = skSinDeg(shearX) * scaleX;
        ld = skSinDeg(90 + shearY) * scaleY;
        // NOSCALE keeps a parent reflection (negative determinant); NOSCALEORREFLECTION reflects
        // only when exactly one skeleton flip is set, so a reflection inherited from parents is
        // dropped.
        bool reflect = self->data->transformMode == SP_TRANSFORMMODE_NOSCALE ? pa * pd - pb * pc < 0
                                                                            : skeleton->flipX != skeleton->flipY;
        if (reflect) {
            zb = -zb;
            zd = -zd;
        }
        self->a = za * la + zb * lc;
        self->b = za * lb + zb * ld;
        self->c = zc * la + zd * lc;
        self->d = zc * lb + zd * ld;
        return;
    }
    }

    // Reached only by the translation-only and no-rotation modes, whose matrices did not inherit
    // the parent's flips.
    if (flipX) {
        self->a = -self->a;
        self->b = -self->b;
    }
    if (flipY) {
        self->c = -self->c;
        self->d = -self->d;
    }
}

// Splits a matrix (in the parent's space) into the values the world transform is rebuilt from, so
// that rebuilding gives the same matrix back: sheared bones keep their shear direction and a
// reflection stays a negative y scale (the form the IK solver expects).
static void decompose(skBone* self, float ra, float rb, float rc, float rd) {
    // Any shear is expressed as ashearY, so ashearX is always 0.
    self->ashearX = 0;
    self->ascaleX = std::sqrt(ra * ra + rc * rc);
    // The x column gives scaleX and rotation, and a negative determinant makes scaleY negative;
    // e.g. ra 1, rb 0, rc 0, rd -1: det -1, ascaleY -1, ashearY atan2(0, 1) = 0, arotation 0.
    if (self->ascaleX > 0.0001f) {
        float det = ra * rd - rb * rc;
        float sign = det < 0 ? -1.0f : 1.0f;
        self->ascaleY = sign * std::sqrt(rb * rb + rd * rd);
        self->ashearY = skAtan2Deg(-(ra * rb + rc * rd) * sign, det * sign);
        self->arotation = skAtan2Deg(rc, ra);
    } else {
        // A collapsed x axis leaves the rotation to the y axis, measured back by 90 degrees, with
        // no shear.
        self->ascaleX = 0;
        self->ascaleY = std::sqrt(rb * rb + rd * rd);
        self->ashearY = 0;
        self->arotation = skAtan2Deg(rd, rb) - 90;
    }
}

void skBone_updateAppliedTransform(skBone* self) {
    const skBone* parent = self->parent;
    self->appliedValid = 1;
    if (!parent) {
        // The root's world position carries the skeleton's placement and its flips; keep both out
        // of the pose, so that world -> applied -> world leaves the root where it was.
        const skSkeleton* skeleton = self->skeleton;
        float fx = skeleton->flipX ? -1.0f : 1.0f;
        float fy = (skeleton->flipY != yDown) ? -1.0f : 1.0f;
        self->ax = (self->worldX - skeleton->x) * fx;
        self->ay = (self->worldY - skeleton->y) * fy;
        // The signs undo the same rows the root update negated: fx on a/b, fy on c/d.
        decompose(self, self->a * fx, self->b * fx, self->c * fy, self->d * fy);
        return;
    }
    float pa = parent->a, pb = parent->b, pc = parent->c, pd = parent->d;
    float det = pa * pd - pb * pc;
    // A parent collapsed to a line or a point has no inverse: keep the last applied values rather
    // than filling them with infinities.
    if (det == 0 || !std::isfinite(det)) return;
    float pid = 1 / det;
    float dx = self->worldX - parent->worldX, dy = self->worldY - parent->worldY;
    // The inverse of the parent's 2x2 matrix, applied to the offset from the parent's world
    // position, gives the local position.
    self->ax = (dx * pd - dy * pb) * pid;
    self->ay = (dy * pa - dx * pc) * pid;
    float ia = pid * pd, id = pid * pa, ib = pid * pb, ic = pid * pc;
    // The bone's world matrix is multiplied by the parent's inverse to get the local matrix to
    // decompose.
    decompose(self, ia * self->a - ib * self->c, ia * self->b - ib * self->d, id * self->c - ic * self->a,
              id * self->d - ic * self->b);
}

// Angles in degrees of the world x and y axes.
float skBone_getWorldRotationX(const skBone* self) { return skAtan2Deg(self->c, self->a); }

float skBone_getWorldRotationY(const skBone* self) { return skAtan2Deg(self->d, self->b); }

// Axis lengths, so these scales are never negative and carry no reflection.
float skBone_getWorldScaleX(const skBone* self) { return std::sqrt(self->a * self->a + self->c * self->c); }

float skBone_getWorldScaleY(const skBone* self) { return std::sqrt(self->b * self->b + self->d * self->d); }

void skBone_worldToLocal(const skBone* self, float worldX, float worldY, float* localX, float* localY) {
    float det = self->a * self->d - self->b * self->c;
    // A singular matrix maps every world point to local 0,0 instead of dividing by zero.
    if (det == 0) {
        *localX = 0;
        *localY = 0;
        return;
    }
    float x = worldX - self->worldX, y = worldY - self->worldY;
    *localX = (x * self->d - y * self->b) / det;
    *localY = (y * self->a - x * self->c) / det;
}

void skBone_localToWorld(const skBone* self, float localX, float localY, float* worldX, float* worldY) {
    *worldX = localX * self->a + localY * self->b + self->worldX;
    *worldY = localX * self->c + localY * self->d + self->worldY;
}
