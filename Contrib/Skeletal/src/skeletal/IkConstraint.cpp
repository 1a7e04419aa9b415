// Builds live IK constraints from their setup by finding the bones by name, and solves them by
// rotating one or two bones so the chain's tip reaches the target bone's world position. Each
// solver refreshes the applied (local) transform when appliedValid is not 1, then converts the
// target into the parent's space. It computes the needed turn, wraps it into -180..180, scales it
// by mix and writes the world transform. The two-bone solver folds negative scales into half-turn
// offsets and a sign. It uses the law of cosines when the parent's scale is uniform, and an
// ellipse intersection when it is not.
#define SK_SOURCE_UNIT "..\\..\\Contrib\\Skeletal\\src\\skeletal\\IkConstraint"
#include "skeletal/IkConstraint.h"

#include <cmath>

#include "skeletal/Bone.h"
#include "skeletal/Extension.h"
#include "skeletal/Skeleton.h"

skIkConstraint* skIkConstraint_create(skIkConstraintData* data, const skSkeleton* skeleton) {
    skIkConstraint* self = SK_NEW(skIkConstraint);
    self->data = data;
    self->bendDirection = data->bendDirection;
    self->mix = data->mix;
    self->bonesCount = data->bonesCount;
    // At least one slot is allocated, so bones is non-null even with no bones. An entry stays null
    // when its setup slot is null or no bone of that name exists.
    self->bones = SK_CALLOC(skBone*, data->bonesCount > 0 ? data->bonesCount : 1);
    for (int i = 0; i < data->bonesCount; ++i)
        self->bones[i] = data->bones[i] ? skSkeleton_findBone(skeleton, data->bones[i]->name) : nullptr;
    self->target = data->target ? skSkeleton_findBone(skeleton, data->target->name) : nullptr;
    return self;
}

void skIkConstraint_dispose(skIkConstraint* self) {
    if (!self) return;
    SK_FREE(self->bones);
    SK_FREE(self);
}

void skIkConstraint_apply(skIkConstraint* self) {
    const skBone* target = self->target;
    if (!target) return;
    // Only counts 1 and 2 are solved, and any null bone in the chain skips the solve.
    if (self->bonesCount == 1) {
        if (self->bones[0]) skIkConstraint_apply1(self->bones[0], target->worldX, target->worldY, self->mix);
    } else if (self->bonesCount == 2) {
        if (self->bones[0] && self->bones[1])
            skIkConstraint_apply2(self->bones[0], self->bones[1], target->worldX, target->worldY,
                                  self->bendDirection, self->mix);
    }
}

// The space a bone's applied position lives in: its parent's world matrix, or for the root the
// skeleton's placement with its flips.
struct ParentSpace {
    float a, b, c, d, worldX, worldY;
};

// For the root, a flip becomes a -1 scale on that axis. The y axis is negated when exactly one of
// flipY and the y-down mode is set.
static ParentSpace parentSpaceOf(const skBone* bone) {
    const skBone* parent = bone->parent;
    if (parent) return {parent->a, parent->b, parent->c, parent->d, parent->worldX, parent->worldY};
    const skSkeleton* skeleton = bone->skeleton;
    float sx = skeleton->flipX ? -1.0f : 1.0f;
    float sy = skeleton->flipY != skBone_isYDown() ? -1.0f : 1.0f;
    return {sx, 0, 0, sy, skeleton->x, skeleton->y};
}

// World point to the space's local coordinates; false when the space has no inverse.
static bool toLocal(const ParentSpace& space, float worldX, float worldY, float* x, float* y) {
    // Inverse of the 2x2 matrix applied to the offset. E.g. a = d = 2 and b = c = 0 give det 4, so
    // a point 4 units right of the space origin maps to x = 4·2/4 = 2, y = 0.
    float det = space.a * space.d - space.b * space.c;
    // NaN and infinite determinants are rejected too, so a collapsed or broken space never reaches
    // the division.
    if (det == 0 || !std::isfinite(det)) return false;
    float id = 1 / det;
    float dx = worldX - space.worldX, dy = worldY - space.worldY;
    *x = (dx * space.d - dy * space.b) * id;
    *y = (dy * space.a - dx * space.c) * id;
    return true;
}

static float wrap180(float degrees) {
    // Only a single 360 is added or removed, which brings values in -540..540 into range; e.g. 270
    // becomes -90.
    if (degrees > 180)
        degrees -= 360;
    else if (degrees < -180)
        degrees += 360;
    return degrees;
}

void skIkConstraint_apply1(skBone* bone, float targetX, float targetY, float alpha) {
    if (bone->appliedValid != 1) skBone_updateAppliedTransform(bone);
    float tx, ty;
    if (!toLocal(parentSpaceOf(bone), targetX, targetY, &tx, &ty)) return;
    tx -= bone->ax;
    ty -= bone->ay;
    // The target's angle in parent space, minus the bone's current rotation and shearX, is the
    // turn still needed. E.g. a target straight up (90) with rotation 30 and no shear needs 60.
    float rotationIK = skAtan2Deg(ty, tx) - bone->ashearX - bone->arotation;
    // A negative x scale makes the bone point backwards, so it needs an extra half turn.
    if (bone->ascaleX < 0) rotationIK += 180;
    rotationIK = wrap180(rotationIK);
    // Only the rotation changes, by the turn scaled by alpha. Position, scale and shear come from
    // the applied transform.
    skBone_updateWorldTransformWith(bone, bone->ax, bone->ay, bone->arotation + rotationIK * alpha, bone->ascaleX,
                                    bone->ascaleY, bone->ashearX, bone->ashearY);
}

void skIkConstraint_apply2(skBone* parent, skBone* child, float targetX, float targetY, int bendDirection,
                           float alpha) {
    // With mix 0 nothing is solved, but the child's world transform is still recomputed from its
    // current parent.
    if (alpha == 0) {
        skBone_updateWorldTransform(child);
        return;
    }
    if (parent->appliedValid != 1) skBone_updateAppliedTransform(parent);
    if (child->appliedValid != 1) skBone_updateAppliedTransform(child);

    float px = parent->ax, py = parent->ay, psx = parent->ascaleX, psy = parent->ascaleY, csx = child->ascaleX;
    int os1, os2, s2;
    // Negative scales are made positive here and remembered. os1 and os2 add a half turn to the
    // parent's and the child's result, and s2 flips the sign of the child's angle once for each
    // negative parent axis.
    if (psx < 0) {
        psx = -psx;
        os1 = 180;
        s2 = -1;
    } else {
        os1 = 0;
        s2 = 1;
    }
    if (psy < 0) {
        psy = -psy;
        s2 = -s2;
    }
    if (csx < 0) {
        csx = -csx;
        os2 = 180;
    } else {
        os2 = 0;
    }

    float cx = child->ax, cy, cwx, cwy;
    float a = parent->a, b = parent->b, c = parent->c, d = parent->d;
    // Parent scale counts as uniform when x and y differ by at most 0.0001. Only then is the
    // child's y offset kept; otherwise the child is treated as lying on the parent's x axis (cy =
    // 0).
    bool uniform = std::fabs(psx - psy) <= 0.0001f;
    if (!uniform) {
        cy = 0;
        cwx = a * cx + parent->worldX;
        cwy = c * cx + parent->worldY;
    } else {
        cy = child->ay;
        cwx = a * cx + b * cy + parent->worldX;
        cwy = c * cx + d * cy + parent->worldY;
    }

    // Target and child in the grandparent's space, relative to the parent's position. A
    // grandparent collapsed to a line has no such space: leave the pose as the bones made it.
    ParentSpace grandparent = parentSpaceOf(parent);
    float tx, ty, dx, dy;
    if (!toLocal(grandparent, targetX, targetY, &tx, &ty) || !toLocal(grandparent, cwx, cwy, &dx, &dy)) {
        skBone_updateWorldTransform(child);
        return;
    }
    tx -= px;
    ty -= py;
    dx -= px;
    dy -= py;

    // l1 is the distance from parent to child in grandparent space. l2 is the child's length times
    // its x scale, and also times the parent's scale in the uniform case.
    float l1 = std::sqrt(dx * dx + dy * dy), l2 = child->data->length * csx, a1, a2;
    if (uniform) {
        l2 *= psx;
        // Law of cosines for the bend angle. E.g. l1 = 3, l2 = 4 and a target 5 away give (25 − 9
        // − 16)/24 = 0, so the bend is 90 degrees.
        float cosine = (tx * tx + ty * ty - l1 * l1 - l2 * l2) / (2 * l1 * l2);
        if (!(cosine >= -1)) // also catches 0/0 when a bone has no length
            cosine = -1;
        else if (cosine > 1)
            cosine = 1;
        // a2 is in radians, and bendDirection picks the side of the bend. Clamping above makes an
        // out-of-reach target straighten the chain (cosine 1) or fold it fully (cosine -1).
        a2 = std::acos(cosine) * (float)bendDirection;
        float ra = l1 + l2 * cosine, rb = l2 * std::sin(a2);
        // Aims the parent at the target, less the angle that the bent child adds at the tip.
        a1 = std::atan2(ty * ra - tx * rb, tx * ra + ty * rb);
    } else {
        float sa = psx * l2, sb = psy * l2;
        float aa = sa * sa, bb = sb * sb, dd = tx * tx + ty * ty, ta = std::atan2(ty, tx);
        // With non-uniform scale the child's tip traces an ellipse with semi-axes sa and sb
        // centred at distance l1. Intersecting it with the circle of radius sqrt(dd) gives c2·r² +
        // c1·r + c0 = 0, where r is the tip's x in the parent's frame.
        float c0 = bb * l1 * l1 + aa * dd - aa * bb, c1 = -2 * bb * l1, c2 = bb - aa;
        float disc = c1 * c1 - 4 * c2 * c0;
        bool solved = false;
        if (disc >= 0) {
            float q = std::sqrt(disc);
            if (c1 < 0) q = -q;
            // Roots are formed this way to avoid cancellation. Of q/c2 and c0/q, the one smaller
            // in magnitude is kept.
            q = -(c1 + q) / 2;
            float r = q / c2, r1 = c0 / q;
            if (std::fabs(r1) < std::fabs(r)) r = r1;
            // The root is usable only if the target's distance can cover it; otherwise the nearest
            // reachable extreme is used.
            if (r * r <= dd) {
                float y = std::sqrt(dd - r * r) * (float)bendDirection;
                a1 = ta - std::atan2(y, r);
                a2 = std::atan2(y / psy, (r - l1) / psx);
                solved = true;
            }
        }
        if (!solved) {
            // Out of reach: the nearest or farthest point the ellipse of the child's tip allows.
            float minAngle = SK_PI, minX = l1 - sa, minDist = minX * minX, minY = 0;
            float maxAngle = 0, maxX = l1 + sa, maxDist = maxX * maxX, maxY = 0;
            // cc is the cosine of the ellipse angle where the tip's distance to the parent is
            // extremal. It is used only when it is a valid cosine.
            float cc = -sa * l1 / (aa - bb);
            if (cc >= -1 && cc <= 1) {
                cc = std::acos(cc);
                float x = sa * std::cos(cc) + l1, y = sb * std::sin(cc);
                float dist = x * x + y * y;
                if (dist < minDist) {
                    minAngle = cc;
                    minDist = dist;
                    minX = x;
                    minY = y;
                }
                if (dist > maxDist) {
                    maxAngle = cc;
                    maxDist = dist;
                    maxX = x;
                    maxY = y;
                }
            }
            // The closer or the farther extreme is chosen by comparing the target's squared
            // distance with the mean of the two squared extremes.
            if (dd <= (minDist + maxDist) / 2) {
                a1 = ta - std::atan2(minY * (float)bendDirection, minX);
                a2 = minAngle * (float)bendDirection;
            } else {
                a1 = ta - std::atan2(maxY * (float)bendDirection, maxX);
                a2 = maxAngle * (float)bendDirection;
            }
        }
    }

    // os is the angle of the child's offset in the parent's frame. a1 aimed that offset, so os is
    // taken off the parent's turn and added to the child's.
    float os = std::atan2(cy, cx) * (float)s2;
    // The radian angle is turned into degrees, plus a half turn for a flipped parent, less the
    // current applied rotation. This gives the turn that is then scaled by alpha.
    a1 = wrap180((a1 - os) * SK_RAD_DEG + (float)os1 - parent->arotation);
    skBone_updateWorldTransformWith(parent, px, py, parent->rotation + a1 * alpha, parent->ascaleX, parent->ascaleY,
                                    0, 0);
    float rotation = child->arotation;
    // The child's shearX is removed before s2 applies, so a mirrored parent mirrors the child's
    // turn as well.
    a2 = wrap180(((a2 + os) * SK_RAD_DEG - child->ashearX) * (float)s2 + (float)os2 - rotation);
    skBone_updateWorldTransformWith(child, cx, cy, rotation + a2 * alpha, child->ascaleX, child->ascaleY,
                                    child->ashearX, child->ashearY);
}
