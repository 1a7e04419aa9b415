// Places a chain of bones along the curves of a target slot's path attachment, moving and rotating
// their world matrices each update. `skPathConstraint_apply` builds the spacing between bones and
// calls `skPathConstraint_computeWorldPositions`, which returns an (x, y, angle) triple per space.
// The spacing comes from bone lengths, a fixed value or a percentage. The positions come either
// from the stored cumulative curve lengths or, in constant-speed mode, from arc lengths measured
// each call. Scratch arrays live on the constraint and are reused, so each call overwrites the
// previous call's results.
#define SK_SOURCE_UNIT "..\\..\\Contrib\\Skeletal\\src\\skeletal\\PathConstraint"
#include "skeletal/PathConstraint.h"

#include <cmath>

#include "skeletal/Bone.h"
#include "skeletal/Extension.h"
#include "skeletal/PathAttachment.h"
#include "skeletal/Skeleton.h"
#include "skeletal/Slot.h"

// Resolves each setup bone, and the target slot, by name in the given skeleton. A name with no
// match leaves a null entry, and `apply` then does nothing at all.
skPathConstraint* skPathConstraint_create(skPathConstraintData* data, const skSkeleton* skeleton) {
    skPathConstraint* self = SK_NEW(skPathConstraint);
    self->data = data;
    self->bonesCount = data->bonesCount;
    // Allocates at least one element, so a constraint with no bones still gets a non-null array.
    self->bones = SK_CALLOC(skBone*, data->bonesCount > 0 ? data->bonesCount : 1);
    for (int i = 0; i < data->bonesCount; ++i)
        self->bones[i] = data->bones[i] ? skSkeleton_findBone(skeleton, data->bones[i]->name) : nullptr;
    self->target = data->target ? skSkeleton_findSlot(skeleton, data->target->name) : nullptr;
    self->position = data->position;
    self->spacing = data->spacing;
    self->rotateMix = data->rotateMix;
    self->translateMix = data->translateMix;
    return self;
}

// Frees the bone array and every scratch array. The bones themselves belong to the skeleton.
void skPathConstraint_dispose(skPathConstraint* self) {
    if (!self) return;
    SK_FREE(self->bones);
    SK_FREE(self->spaces);
    SK_FREE(self->positions);
    SK_FREE(self->world);
    SK_FREE(self->curves);
    SK_FREE(self->lengths);
    SK_FREE(self);
}

// Grows a scratch array to at least size floats (contents are rewritten by the caller).
static float* ensureScratch(float** items, int* capacity, int size) {
    // The array only grows. A smaller request reuses the larger block, and a regrow drops the old
    // contents without copying them.
    if (*capacity < size) {
        SK_FREE(*items);
        *items = SK_CALLOC(float, size);
        *capacity = size;
    }
    return *items;
}

// Does nothing when both mixes are zero or below, when the target slot shows no path attachment,
// or when any bone failed to resolve.
void skPathConstraint_apply(skPathConstraint* self) {
    float rotateMix = self->rotateMix, translateMix = self->translateMix;
    if (rotateMix <= 0 && translateMix <= 0) return;
    if (!self->target) return;
    skAttachment* attachment = self->target->attachment;
    if (!attachment || attachment->type != SP_ATTACHMENT_PATH) return;
    skPathAttachment* path = (skPathAttachment*)attachment;

    const skPathConstraintData* data = self->data;
    bool lengthSpacing = data->spacingMode == SP_SPACING_MODE_LENGTH;
    bool tangents = data->rotateMode == SP_ROTATE_MODE_TANGENT;
    bool chainScale = data->rotateMode == SP_ROTATE_MODE_CHAIN_SCALE;
    int boneCount = self->bonesCount;
    if (boneCount <= 0) return;
    for (int i = 0; i < boneCount; ++i)
        if (!self->bones[i]) return;
    // Tangent mode needs one point per bone. The other modes need one extra point, because each
    // bone aims at the point of the bone after it and the last bone aims at the path end.
    int spacesCount = tangents ? boneCount : boneCount + 1;

    // Reallocates only when the count changes. The contents are fully rewritten below.
    if (self->spacesCount != spacesCount) {
        SK_FREE(self->spaces);
        self->spaces = SK_CALLOC(float, spacesCount);
        self->spacesCount = spacesCount;
    }
    float* spaces = self->spaces;
    // Chain-scale mode keeps each bone's current world length so it can be compared with the
    // distance between the placed points.
    float* lengths = chainScale ? ensureScratch(&self->lengths, &self->lengthsCount, boneCount) : nullptr;
    float spacing = self->spacing;
    // The first space is zero, so the first bone sits exactly at the constraint position.
    spaces[0] = 0;
    if (chainScale || lengthSpacing) {
        for (int i = 0, n = spacesCount - 1; i < n;) {
            const skBone* bone = self->bones[i];
            float setupLength = bone->data->length;
            // A zero setup length is replaced by a tiny one so that the division below stays
            // finite.
            if (setupLength == 0) setupLength = 0.000000001f;
            float x = setupLength * bone->a, y = setupLength * bone->c;
            float length = std::sqrt(x * x + y * y);
            if (chainScale) lengths[i] = length;
            // The space is scaled by how much the bone is currently stretched. For example, with
            // setup length 10, a = 2 and c = 0, the length is 20; in length mode with spacing 5
            // the space is (10 + 5) * 20 / 10 = 30.
            spaces[++i] = (lengthSpacing ? setupLength + spacing : spacing) * length / setupLength;
        }
    } else {
        // In fixed and percent modes every space equals the spacing. Percent spaces are multiplied
        // by the path length later.
        for (int i = 1; i < spacesCount; ++i) spaces[i] = spacing;
    }

    const float* positions =
        skPathConstraint_computeWorldPositions(self, path, spacesCount, tangents,
                                               data->positionMode == SP_POSITION_MODE_PERCENT,
                                               data->spacingMode == SP_SPACING_MODE_PERCENT);
    float boneX = positions[0], boneY = positions[1], offsetRotation = data->offsetRotation;
    bool tip;
    if (offsetRotation == 0) {
        tip = data->rotateMode == SP_ROTATE_MODE_CHAIN;
    } else {
        tip = false;
        const skBone* p = self->target->bone;
        // Converts the offset from degrees to radians. The sign flips when the target bone's world
        // matrix has a negative determinant, which means it is mirrored.
        offsetRotation *= p->a * p->d - p->b * p->c > 0 ? SK_DEG_RAD : -SK_DEG_RAD;
    }
    // `p` indexes the next triple in `positions`, so (`x`, `y`) at `p` is where the next bone
    // starts and this bone should point.
    for (int i = 0, p = 3; i < boneCount; ++i, p += 3) {
        skBone* bone = self->bones[i];
        // Moves the bone's origin toward its placed point in proportion to `translateMix`.
        bone->worldX += (boneX - bone->worldX) * translateMix;
        bone->worldY += (boneY - bone->worldY) * translateMix;
        float x = positions[p], y = positions[p + 1], dx = x - boneX, dy = y - boneY;
        if (chainScale) {
            float length = lengths[i];
            if (length != 0) {
                // Scales the bone's x axis by the ratio of the point distance to its length,
                // blended by `rotateMix`. For example, a distance of 30, a length of 20 and a mix
                // of 0.5 give s = (1.5 - 1) * 0.5 + 1 = 1.25.
                float s = (std::sqrt(dx * dx + dy * dy) / length - 1) * rotateMix + 1;
                bone->a *= s;
                bone->c *= s;
            }
        }
        boneX = x;
        boneY = y;
        if (rotateMix > 0) {
            float a = bone->a, b = bone->b, c = bone->c, d = bone->d, r;
            // The target angle is the path tangent in tangent mode. When the following space is
            // zero, it is the tangent stored at the next point, since both points coincide.
            // Otherwise it is the direction to the next point.
            if (tangents)
                r = positions[p - 1];
            else if (spaces[i + 1] == 0)
                r = positions[p + 2];
            else
                r = std::atan2(dy, dx);
            // offsetRotation is already in radians; it is added once, below.
            r -= std::atan2(c, a);
            // In chain mode without an offset, the next bone's start is pulled toward where this
            // bone's tip will land after rotation, scaled by `rotateMix`.
            if (tip) {
                float cosine = std::cos(r), sine = std::sin(r);
                float length = bone->data->length;
                boneX += (length * (cosine * a - sine * c) - dx) * rotateMix;
                boneY += (length * (sine * a + cosine * c) - dy) * rotateMix;
            } else {
                r += offsetRotation;
            }
            // Brings the rotation delta into [-pi, pi] so the bone turns the short way. One
            // correction is enough only while the delta is within one extra turn.
            if (r > SK_PI)
                r -= SK_PI2;
            else if (r < -SK_PI)
                r += SK_PI2;
            // Blends the rotation by `rotateMix` before it is applied.
            r *= rotateMix;
            float cosine = std::cos(r), sine = std::sin(r);
            // Rotates both columns of the 2x2 world matrix by `r`, keeping its scale and shear.
            bone->a = cosine * a - sine * c;
            bone->b = cosine * b - sine * d;
            bone->c = sine * a + cosine * c;
            bone->d = sine * b + cosine * d;
        }
        bone->appliedValid = -1;
    }
}

// Extends the line from the first point through the second one backwards. The distance `p` is
// negative here, so the result lies before the path start. The angle is the direction of that
// line.
static void addBeforePosition(float p, const float* temp, int i, float* out, int o) {
    float x1 = temp[i], y1 = temp[i + 1], dx = temp[i + 2] - x1, dy = temp[i + 3] - y1;
    float r = std::atan2(dy, dx);
    out[o] = x1 + p * std::cos(r);
    out[o + 1] = y1 + p * std::sin(r);
    out[o + 2] = r;
}

// Extends the line through the two points beyond the second point, by distance `p`, along the
// direction from the first point to the second.
static void addAfterPosition(float p, const float* temp, int i, float* out, int o) {
    float x1 = temp[i + 2], y1 = temp[i + 3], dx = x1 - temp[i], dy = y1 - temp[i + 1];
    float r = std::atan2(dy, dx);
    out[o] = x1 + p * std::cos(r);
    out[o + 1] = y1 + p * std::sin(r);
    out[o + 2] = r;
}

// Evaluates the cubic Bezier with these four control points at t = `p`. The optional angle goes
// from the quadratic point of the first three controls to the curve point, which follows the
// curve's tangent.
static void addCurvePosition(float p, const float* curve, float* out, int o, bool tangents) {
    float x1 = curve[0], y1 = curve[1], cx1 = curve[2], cy1 = curve[3];
    float cx2 = curve[4], cy2 = curve[5], x2 = curve[6], y2 = curve[7];
    // At t = 0 the curve point and the quadratic point coincide and the angle would be atan2(0,
    // 0). A small nudge keeps the angle defined, and it also replaces a NaN.
    if (p == 0 || std::isnan(p)) p = 0.0001f;
    float tt = p * p, ttt = tt * p, u = 1 - p, uu = u * u, uuu = uu * u;
    float ut = u * p, ut3 = ut * 3, uut3 = u * ut3, utt3 = ut3 * p;
    float x = x1 * uuu + cx1 * uut3 + cx2 * utt3 + x2 * ttt;
    float y = y1 * uuu + cy1 * uut3 + cy2 * utt3 + y2 * ttt;
    out[o] = x;
    out[o + 1] = y;
    if (tangents)
        out[o + 2] = std::atan2(y - (y1 * uu + cy1 * ut * 2 + cy2 * tt), x - (x1 * uu + cx1 * ut * 2 + cx2 * tt));
}

// Sentinels for `prevCurve`: nothing cached yet, or the cached world vertices belong to the region
// before the start or after the end.
static const int kNone = -1, kBefore = -2, kAfter = -3;

// Index of the first cumulative length >= p among count entries; the last one when none is.
static int findSegment(const float* cumulative, int count, float p) {
    // For example, with cumulative {10, 25, 40}, p = 12 gives 1, and p = 50 gives 2, the last
    // entry.
    int index = 0;
    while (index < count - 1 && p > cumulative[index]) ++index;
    return index;
}

// Gives the fraction of segment `index` that `p` covers. For example, with cumulative {10, 25, 40}
// and p = 12, index 1 gives (12 - 10) / (25 - 10) = 0.133.
static float fractionWithin(const float* cumulative, int index, float p) {
    if (index == 0) return p / cumulative[0];
    float previous = cumulative[index - 1];
    return (p - previous) / (cumulative[index] - previous);
}

// The path's vertices are stored as in-handle, point and out-handle per knot, so each knot takes 6
// floats. Position and spaces accumulate along the path: open paths extend straight past their
// ends, and closed paths wrap around. Percent modes scale the spaces in place, so `self->spaces`
// holds absolute distances afterwards.
float* skPathConstraint_computeWorldPositions(skPathConstraint* self, skPathAttachment* path, int spacesCount,
                                              int tangents, int percentPosition, int percentSpacing) {
    skSlot* target = self->target;
    skVertexAttachment* vertices = &path->super;
    float position = self->position;
    float* spaces = self->spaces;
    // The output is zeroed so that any early return leaves every position at the origin.
    int outCount = spacesCount * 3 + 2;
    float* out = ensureScratch(&self->positions, &self->positionsCount, outCount);
    for (int i = 0; i < outCount; ++i) out[i] = 0;
    bool closed = path->closed != 0;
    int verticesLength = vertices->worldVerticesLength;
    // `curveCount` starts as the number of knots.
    int curveCount = verticesLength / 6, prevCurve = kNone;

    if (!path->constantSpeed) {
        // This turns the knot count into the index of the last curve, so `lengths[curveCount]` is
        // the total path length. For example, an open path with 3 knots has 18 floats, giving 18 /
        // 6 - 2 = 1, and its curves are 0 and 1.
        curveCount -= closed ? 1 : 2;
        // A path too short for a curve, or without enough stored lengths, places nothing.
        if (curveCount < 0 || path->lengthsLength <= curveCount || !path->lengths) return out;
        const float* lengths = path->lengths;
        float pathLength = lengths[curveCount];
        // Percent position and spacing are fractions of the total length. `spaces[0]` is left
        // alone.
        if (percentPosition) position *= pathLength;
        if (percentSpacing)
            for (int i = 1; i < spacesCount; ++i) spaces[i] *= pathLength;
        // Eight floats are enough to hold one curve's four control points.
        float* world = ensureScratch(&self->world, &self->worldCount, 8);
        for (int i = 0, o = 0; i < spacesCount; ++i, o += 3) {
            float space = spaces[i];
            position += space;
            float p = position;
            // Closed paths wrap any distance into [0, `pathLength`). For example, -5 on a path of
            // length 100 becomes 95.
            if (closed) {
                p = std::fmod(p, pathLength);
                if (p < 0) p += pathLength;
            } else if (p < 0) {
                if (prevCurve != kBefore) {
                    prevCurve = kBefore;
                    // Fetches the first knot's point and out-handle, which set the direction that
                    // is extended backwards.
                    skVertexAttachment_computeWorldVertices(vertices, target, 2, 4, world, 0);
                }
                addBeforePosition(p, world, 0, out, o);
                continue;
            } else if (p > pathLength) {
                if (prevCurve != kAfter) {
                    prevCurve = kAfter;
                    // Fetches the last knot's in-handle and point. The excess distance past the
                    // end is extended along that direction.
                    skVertexAttachment_computeWorldVertices(vertices, target, verticesLength - 6, 4, world, 0);
                }
                addAfterPosition(p - pathLength, world, 0, out, o);
                continue;
            }
            // Finds the curve that holds distance `p` and turns `p` into a fraction of that
            // curve's stored length.
            int curve = findSegment(lengths, curveCount + 1, p);
            p = fractionWithin(lengths, curve, p);
            if (curve != prevCurve) {
                prevCurve = curve;
                // The closing curve of a closed path runs from the last knot's point and
                // out-handle to the first knot's in-handle and point, so it is read in two pieces.
                if (closed && curve == curveCount) {
                    skVertexAttachment_computeWorldVertices(vertices, target, verticesLength - 4, 4, world, 0);
                    skVertexAttachment_computeWorldVertices(vertices, target, 0, 4, world, 4);
                } else {
                    // Curve `curve` starts at its knot's point, skipping the in-handle of the
                    // first knot: point, out-handle, next in-handle, next point.
                    skVertexAttachment_computeWorldVertices(vertices, target, curve * 6 + 2, 8, world, 0);
                }
            }
            // Angles are also computed for a zero space after the first, because `apply` reads the
            // tangent there instead of a direction between coincident points.
            addCurvePosition(p, world, out, o, tangents || (i > 0 && space == 0));
        }
        return out;
    }

    // Constant speed: measure the curves, then place by arc length.
    float* world;
    // The world vertices are laid out as point, out-handle, in-handle, point, and so on, followed
    // by the first in-handle and the first point again, so the closing curve is contiguous. Two
    // extra floats make room for the repeated first point.
    if (closed) {
        verticesLength += 2;
        if (verticesLength < 8) return out;
        world = ensureScratch(&self->world, &self->worldCount, verticesLength);
        skVertexAttachment_computeWorldVertices(vertices, target, 2, verticesLength - 4, world, 0);
        skVertexAttachment_computeWorldVertices(vertices, target, 0, 2, world, verticesLength - 4);
        world[verticesLength - 2] = world[0];
        world[verticesLength - 1] = world[1];
    } else {
        // Open paths drop the first in-handle and the last out-handle, which leaves one curve
        // fewer than the knot count.
        curveCount--;
        verticesLength -= 4;
        if (curveCount < 1) return out;
        world = ensureScratch(&self->world, &self->worldCount, verticesLength);
        skVertexAttachment_computeWorldVertices(vertices, target, 2, verticesLength, world, 0);
    }
    if (curveCount < 1) return out;

    // Holds the cumulative measured length at the end of each curve.
    float* curves = ensureScratch(&self->curves, &self->curvesCount, curveCount);
    float pathLength = 0;
    float x1 = world[0], y1 = world[1];
    // Steps each cubic by forward differences and sums four chord lengths to approximate its arc
    // length. Each curve starts where the previous one ended.
    for (int i = 0, w = 2; i < curveCount; ++i, w += 6) {
        float cx1 = world[w], cy1 = world[w + 1], cx2 = world[w + 2], cy2 = world[w + 3];
        float x2 = world[w + 4], y2 = world[w + 5];
        float tmpx = (x1 - cx1 * 2 + cx2) * 0.1875f, tmpy = (y1 - cy1 * 2 + cy2) * 0.1875f;
        float dddfx = ((cx1 - cx2) * 3 - x1 + x2) * 0.09375f, dddfy = ((cy1 - cy2) * 3 - y1 + y2) * 0.09375f;
        float ddfx = tmpx * 2 + dddfx, ddfy = tmpy * 2 + dddfy;
        float dfx = (cx1 - x1) * 0.75f + tmpx + dddfx * 0.16666667f;
        float dfy = (cy1 - y1) * 0.75f + tmpy + dddfy * 0.16666667f;
        pathLength += std::sqrt(dfx * dfx + dfy * dfy);
        dfx += ddfx;
        dfy += ddfy;
        ddfx += dddfx;
        ddfy += dddfy;
        pathLength += std::sqrt(dfx * dfx + dfy * dfy);
        dfx += ddfx;
        dfy += ddfy;
        pathLength += std::sqrt(dfx * dfx + dfy * dfy);
        dfx += ddfx + dddfx;
        dfy += ddfy + dddfy;
        pathLength += std::sqrt(dfx * dfx + dfy * dfy);
        curves[i] = pathLength;
        x1 = x2;
        y1 = y2;
    }
    // Percentages are taken of the measured length here, not of the stored lengths.
    if (percentPosition) position *= pathLength;
    if (percentSpacing)
        for (int i = 1; i < spacesCount; ++i) spaces[i] *= pathLength;

    float* segments = self->segments;
    float curveLength = 0;
    // Placement follows the same rules as the stored-length branch but uses the measured lengths.
    // Before the start, it extends from the start of `world`.
    for (int i = 0, o = 0; i < spacesCount; ++i, o += 3) {
        float space = spaces[i];
        position += space;
        float p = position;
        if (closed) {
            p = std::fmod(p, pathLength);
            if (p < 0) p += pathLength;
        } else if (p < 0) {
            addBeforePosition(p, world, 0, out, o);
            continue;
        } else if (p > pathLength) {
            // Past the end, it extends along the last in-handle and point at the tail of `world`.
            addAfterPosition(p - pathLength, world, verticesLength - 4, out, o);
            continue;
        }
        int curve = findSegment(curves, curveCount, p);
        p = fractionWithin(curves, curve, p);
        // Curve `curve` begins at offset `curve` * 6 because each curve shares its end point with
        // the next one.
        const float* points = world + curve * 6;
        // Re-measures the current curve only when it changes: ten chord lengths from finer forward
        // differences, stored cumulatively in `segments`.
        if (curve != prevCurve) {
            prevCurve = curve;
            float px1 = points[0], py1 = points[1], cx1 = points[2], cy1 = points[3];
            float cx2 = points[4], cy2 = points[5], px2 = points[6], py2 = points[7];
            float tmpx = (px1 - cx1 * 2 + cx2) * 0.03f, tmpy = (py1 - cy1 * 2 + cy2) * 0.03f;
            float dddfx = ((cx1 - cx2) * 3 - px1 + px2) * 0.006f, dddfy = ((cy1 - cy2) * 3 - py1 + py2) * 0.006f;
            float ddfx = tmpx * 2 + dddfx, ddfy = tmpy * 2 + dddfy;
            float dfx = (cx1 - px1) * 0.3f + tmpx + dddfx * 0.16666667f;
            float dfy = (cy1 - py1) * 0.3f + tmpy + dddfy * 0.16666667f;
            curveLength = std::sqrt(dfx * dfx + dfy * dfy);
            segments[0] = curveLength;
            for (int s = 1; s < 8; ++s) {
                dfx += ddfx;
                dfy += ddfy;
                ddfx += dddfx;
                ddfy += dddfy;
                curveLength += std::sqrt(dfx * dfx + dfy * dfy);
                segments[s] = curveLength;
            }
            dfx += ddfx;
            dfy += ddfy;
            curveLength += std::sqrt(dfx * dfx + dfy * dfy);
            segments[8] = curveLength;
            dfx += ddfx + dddfx;
            dfy += ddfy + dddfy;
            curveLength += std::sqrt(dfx * dfx + dfy * dfy);
            segments[9] = curveLength;
        }
        // Converts the fraction of the curve's total length into an arc length inside this curve.
        p *= curveLength;
        int segment = findSegment(segments, 10, p);
        // Maps the arc length to a sub-segment index plus the fraction within it, on a 0 to 10
        // scale. For example, segment 3 at fraction 0.4 gives 3.4.
        p = segment == 0 ? p / segments[0] : segment + fractionWithin(segments, segment, p);
        // Dividing by ten gives the Bezier parameter, so 3.4 becomes t = 0.34. This makes equal
        // arc lengths map to roughly equal distances along the curve.
        addCurvePosition(p * 0.1f, points, out, o, tangents || (i > 0 && space == 0));
    }
    return out;
}
