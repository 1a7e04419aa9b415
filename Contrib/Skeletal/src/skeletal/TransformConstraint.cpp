// Implements a live transform constraint that pulls its bones toward a target bone. Create copies
// the four mixes from the setup data and looks up the constrained and target bones by name in the
// given skeleton. Apply chooses one of four routines from the data's local and relative flags. The
// world routines edit each bone's world matrix and position directly, then clear appliedValid. The
// local routines first refresh applied values whose appliedValid is not 1, then rebuild the world
// transform from mixed local values.
#define SK_SOURCE_UNIT "..\\..\\Contrib\\Skeletal\\src\\skeletal\\TransformConstraint"
#include "skeletal/TransformConstraint.h"

#include <cmath>

#include "skeletal/Bone.h"
#include "skeletal/Extension.h"
#include "skeletal/Skeleton.h"

skTransformConstraint* skTransformConstraint_create(skTransformConstraintData* data, const skSkeleton* skeleton) {
    skTransformConstraint* self = SK_NEW(skTransformConstraint);
    self->data = data;
    self->rotateMix = data->rotateMix;
    self->translateMix = data->translateMix;
    self->scaleMix = data->scaleMix;
    self->shearMix = data->shearMix;
    self->bonesCount = data->bonesCount;
    // At least one element is allocated, so a constraint with no bones still gets a real array
    // that is never read.
    self->bones = SK_CALLOC(skBone*, data->bonesCount > 0 ? data->bonesCount : 1);
    for (int i = 0; i < data->bonesCount; ++i)
        self->bones[i] = data->bones[i] ? skSkeleton_findBone(skeleton, data->bones[i]->name) : nullptr;
    // Without a target, apply returns at once and the bones are left untouched.
    self->target = data->target ? skSkeleton_findBone(skeleton, data->target->name) : nullptr;
    return self;
}

void skTransformConstraint_dispose(skTransformConstraint* self) {
    if (!self) return;
    SK_FREE(self->bones);
    SK_FREE(self);
}

// Shifts by SK_PI2 at most once. A value just above SK_PI comes back just above -SK_PI, so a
// rotation difference turns the short way round.
static float wrapRadians(float r) {
    if (r > SK_PI)
        r -= SK_PI2;
    else if (r < -SK_PI)
        r += SK_PI2;
    return r;
}

// Left-multiplies the bone's 2x2 world matrix by a rotation of r. Both axes turn together in world
// space, and worldX and worldY are not changed.
static void rotateMatrix(skBone* bone, float r) {
    float cosine = std::cos(r), sine = std::sin(r);
    float a = bone->a, b = bone->b, c = bone->c, d = bone->d;
    bone->a = cosine * a - sine * c;
    bone->b = cosine * b - sine * d;
    bone->c = sine * a + cosine * c;
    bone->d = sine * b + cosine * d;
}

// Reflected targets turn the offsets the other way.
static float degRadFor(const skBone* target) {
    // Uses the sign of the target matrix's determinant. A positive determinant gives SK_DEG_RAD; a
    // zero or negative one gives its negation.
    return target->a * target->d - target->b * target->c > 0 ? SK_DEG_RAD : -SK_DEG_RAD;
}

static void applyAbsoluteWorld(skTransformConstraint* self) {
    const skTransformConstraintData* data = self->data;
    const skBone* target = self->target;
    float ta = target->a, tb = target->b, tc = target->c, td = target->d;
    // The offsets are stored in degrees. This factor turns them into radians with the target's
    // handedness.
    float degRad = degRadFor(target);
    float offsetRotation = data->offsetRotation * degRad, offsetShearY = data->offsetShearY * degRad;
    for (int i = 0; i < self->bonesCount; ++i) {
        skBone* bone = self->bones[i];
        if (!bone) continue;
        bool modified = false;
        if (self->rotateMix != 0) {
            // The difference is taken between the angles of the target's and the bone's x axes.
            // For example, 170° against -170° is 340°, which wraps to -20°, so the bone turns -20°
            // times rotateMix.
            float r = wrapRadians(std::atan2(tc, ta) - std::atan2(bone->c, bone->a) + offsetRotation);
            rotateMatrix(bone, r * self->rotateMix);
            modified = true;
        }
        if (self->translateMix != 0) {
            // The offset point is carried through the target's matrix and added to its world
            // position. The bone then moves a translateMix fraction of the way toward that point.
            float px = ta * data->offsetX + tb * data->offsetY + target->worldX;
            float py = tc * data->offsetX + td * data->offsetY + target->worldY;
            bone->worldX += (px - bone->worldX) * self->translateMix;
            bone->worldY += (py - bone->worldY) * self->translateMix;
            modified = true;
        }
        if (self->scaleMix > 0) {
            // Length of the bone's x axis. Axes shorter than 0.00001 are left alone, so the
            // division below never uses a zero length.
            float s = std::sqrt(bone->a * bone->a + bone->c * bone->c);
            if (s > 0.00001f) {
                float ts = std::sqrt(ta * ta + tc * tc);
                // The new length is s + (ts - s + offset) * mix, and dividing by s gives the
                // factor for the column. For example, s = 2, ts = 4 and mix 0.5 give a new length
                // of 3 and a factor of 1.5.
                s = (s + (ts - s + data->offsetScaleX) * self->scaleMix) / s;
                bone->a *= s;
                bone->c *= s;
            }
            s = std::sqrt(bone->b * bone->b + bone->d * bone->d);
            if (s > 0.00001f) {
                float ts = std::sqrt(tb * tb + td * td);
                s = (s + (ts - s + data->offsetScaleY) * self->scaleMix) / s;
                bone->b *= s;
                bone->d *= s;
            }
            modified = true;
        }
        if (self->shearMix > 0) {
            float b = bone->b, d = bone->d;
            float by = std::atan2(d, b);
            // r compares the target's angle between its y and x axes with the bone's, wrapped.
            // Moving the bone's y axis by r plus the offset, times the mix, shears it toward the
            // target.
            float r = wrapRadians(std::atan2(td, tb) - std::atan2(tc, ta) - (by - std::atan2(bone->c, bone->a)));
            by += (r + offsetShearY) * self->shearMix;
            // The y axis keeps its old length and only changes direction.
            float s = std::sqrt(b * b + d * d);
            bone->b = std::cos(by) * s;
            bone->d = std::sin(by) * s;
            modified = true;
        }
        // The world matrix no longer matches the bone's applied values. Clearing the flag makes
        // the local routines recompute those values before they read them.
        if (modified) bone->appliedValid = 0;
    }
}

static void applyRelativeWorld(skTransformConstraint* self) {
    const skTransformConstraintData* data = self->data;
    const skBone* target = self->target;
    float ta = target->a, tb = target->b, tc = target->c, td = target->d;
    float degRad = degRadFor(target);
    float offsetRotation = data->offsetRotation * degRad, offsetShearY = data->offsetShearY * degRad;
    for (int i = 0; i < self->bonesCount; ++i) {
        skBone* bone = self->bones[i];
        if (!bone) continue;
        bool modified = false;
        if (self->rotateMix != 0) {
            // Relative mode adds the target's world rotation plus the offset, times the mix, to
            // the bone's own rotation instead of closing a difference.
            float r = wrapRadians(std::atan2(tc, ta) + offsetRotation);
            rotateMatrix(bone, r * self->rotateMix);
            modified = true;
        }
        if (self->translateMix != 0) {
            float px = ta * data->offsetX + tb * data->offsetY + target->worldX;
            float py = tc * data->offsetX + td * data->offsetY + target->worldY;
            // The transformed offset point, which includes the target's world position, is added
            // to the bone's position times the mix.
            bone->worldX += px * self->translateMix;
            bone->worldY += py * self->translateMix;
            modified = true;
        }
        if (self->scaleMix > 0) {
            // Factor = (target axis length - 1 + offset) * mix + 1. For example, a target x axis
            // of length 2 with mix 0.5 gives 1.5, and an unscaled target gives 1 plus offset times
            // mix.
            float s = (std::sqrt(ta * ta + tc * tc) - 1 + data->offsetScaleX) * self->scaleMix + 1;
            bone->a *= s;
            bone->c *= s;
            s = (std::sqrt(tb * tb + td * td) - 1 + data->offsetScaleY) * self->scaleMix + 1;
            bone->b *= s;
            bone->d *= s;
            modified = true;
        }
        if (self->shearMix > 0) {
            float r = wrapRadians(std::atan2(td, tb) - std::atan2(tc, ta));
            float b = bone->b, d = bone->d;
            // Subtracting SK_PI / 2 makes an unsheared target, whose y axis sits a right angle
            // from its x axis, add only the offset.
            float by = std::atan2(d, b) + (r - SK_PI / 2 + offsetShearY) * self->shearMix;
            float s = std::sqrt(b * b + d * d);
            bone->b = std::cos(by) * s;
            bone->d = std::sin(by) * s;
            modified = true;
        }
        if (modified) bone->appliedValid = 0;
    }
}

static void applyAbsoluteLocal(skTransformConstraint* self) {
    const skTransformConstraintData* data = self->data;
    skBone* target = self->target;
    // The target's applied values are read below, so they are refreshed first whenever
    // appliedValid is not 1.
    if (target->appliedValid != 1) skBone_updateAppliedTransform(target);
    for (int i = 0; i < self->bonesCount; ++i) {
        skBone* bone = self->bones[i];
        if (!bone) continue;
        if (bone->appliedValid != 1) skBone_updateAppliedTransform(bone);

        float rotation = bone->arotation;
        if (self->rotateMix != 0) {
            // Local values are in degrees, so the offset is used raw, with no handedness sign.
            // skWrapDegrees keeps the turn short.
            float r = skWrapDegrees(target->arotation - rotation + data->offsetRotation);
            rotation += r * self->rotateMix;
        }
        float x = bone->ax, y = bone->ay;
        if (self->translateMix != 0) {
            x += (target->ax - x + data->offsetX) * self->translateMix;
            y += (target->ay - y + data->offsetY) * self->translateMix;
        }
        // Scales mix toward the target's as values, not as factors of the bone's own scale.
        float scaleX = bone->ascaleX, scaleY = bone->ascaleY;
        if (self->scaleMix > 0) {
            // Applied scales at or below 0.00001, including negative ones, are left as they are.
            if (scaleX > 0.00001f) scaleX += (target->ascaleX - scaleX + data->offsetScaleX) * self->scaleMix;
            if (scaleY > 0.00001f) scaleY += (target->ascaleY - scaleY + data->offsetScaleY) * self->scaleMix;
        }
        float shearY = bone->ashearY;
        if (self->shearMix > 0) {
            float r = skWrapDegrees(target->ashearY - shearY + data->offsetShearY);
            shearY += r * self->shearMix;
        }
        // Rebuilds the bone's world transform from the mixed local values. shearX is always the
        // bone's own.
        skBone_updateWorldTransformWith(bone, x, y, rotation, scaleX, scaleY, bone->ashearX, shearY);
    }
}

static void applyRelativeLocal(skTransformConstraint* self) {
    const skTransformConstraintData* data = self->data;
    skBone* target = self->target;
    if (target->appliedValid != 1) skBone_updateAppliedTransform(target);
    for (int i = 0; i < self->bonesCount; ++i) {
        skBone* bone = self->bones[i];
        if (!bone) continue;
        if (bone->appliedValid != 1) skBone_updateAppliedTransform(bone);

        float rotation = bone->arotation;
        // Each property is offset by the target's applied value instead of moving toward it.
        if (self->rotateMix != 0) rotation += (target->arotation + data->offsetRotation) * self->rotateMix;
        float x = bone->ax, y = bone->ay;
        if (self->translateMix != 0) {
            x += (target->ax + data->offsetX) * self->translateMix;
            y += (target->ay + data->offsetY) * self->translateMix;
        }
        float scaleX = bone->ascaleX, scaleY = bone->ascaleY;
        if (self->scaleMix > 0) {
            // Scales multiply by 1 + (target scale - 1 + offset) * mix. A target ascaleX of 2 with
            // mix 1 doubles the bone's scale.
            if (scaleX > 0.00001f) scaleX *= ((target->ascaleX - 1 + data->offsetScaleX) * self->scaleMix) + 1;
            if (scaleY > 0.00001f) scaleY *= ((target->ascaleY - 1 + data->offsetScaleY) * self->scaleMix) + 1;
        }
        float shearY = bone->ashearY;
        if (self->shearMix > 0) shearY += (target->ashearY + data->offsetShearY) * self->shearMix;
        skBone_updateWorldTransformWith(bone, x, y, rotation, scaleX, scaleY, bone->ashearX, shearY);
    }
}

// Which routine runs depends only on the data's local and relative flags.
void skTransformConstraint_apply(skTransformConstraint* self) {
    if (!self->target) return;
    if (self->data->local) {
        if (self->data->relative)
            applyRelativeLocal(self);
        else
            applyAbsoluteLocal(self);
    } else {
        if (self->data->relative)
            applyRelativeWorld(self);
        else
            applyAbsoluteWorld(self);
    }
}
