// Builds small skeleton data records in code for the pose tests.
#pragma once

#include <cmath>
#include <initializer_list>
#include <string>

#include "skeletal/Extension.h"
#include "skeletal/PathAttachment.h"
#include "skeletal/RegionAttachment.h"
#include "skeletal/Skeleton.h"

namespace skeltest {

// Default tolerance for near-exact comparisons; looser checks pass their own.
constexpr float kTol = 1e-3f;

// Grows the array by exactly one pointer per call with _skRealloc and stores the item at the end,
// so count matches the array length after every call.
template <typename T>
void append(T**& items, int& count, T* item) {
    items = (T**)_skRealloc(items, sizeof(T*) * (size_t)(count + 1));
    items[count++] = item;
}

// Defaults give an identity local transform; tests set fields with C++20 designated initializers,
// which must appear in this declaration order.
struct BoneSpec {
    float length = 0, x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
    skTransformMode mode = SP_TRANSFORMMODE_NORMAL;
};

// Owns the data; a skeleton made from it must be disposed first.
struct DataBuilder {
    skSkeletonData* data = skSkeletonData_create();

    ~DataBuilder() { skSkeletonData_dispose(data); }

    // The index is the current bone count, so indices follow the order of calls; the parent is
    // found by name among bones already added, so parents must come first, and a null parent makes
    // a root.
    skBoneData* bone(const char* name, const char* parent, BoneSpec spec = {}) {
        skBoneData* b = skBoneData_create(data->bonesCount, name,
                                          parent ? skSkeletonData_findBone(data, parent) : nullptr);
        b->length = spec.length;
        b->x = spec.x;
        b->y = spec.y;
        b->rotation = spec.rotation;
        b->scaleX = spec.scaleX;
        b->scaleY = spec.scaleY;
        b->shearX = spec.shearX;
        b->shearY = spec.shearY;
        b->transformMode = spec.mode;
        append(data->bones, data->bonesCount, b);
        return b;
    }

    // Like bone, the slot index is the current slot count and the named bone must already exist.
    skSlotData* slot(const char* name, const char* boneName, const char* attachmentName = nullptr) {
        skSlotData* s = skSlotData_create(data->slotsCount, name, skSkeletonData_findBone(data, boneName));
        skSlotData_setAttachmentName(s, attachmentName);
        append(data->slots, data->slotsCount, s);
        return s;
    }

    skSkin* skin(const char* name) {
        skSkin* s = skSkin_create(name);
        append(data->skins, data->skinsCount, s);
        // Only a skin named exactly "default" also becomes the data's default skin.
        if (std::string(name) == "default") data->defaultSkin = s;
        return s;
    }

    // Works for any constraint data with bones and bonesCount fields; each name resolves to bone
    // data already added.
    template <typename T>
    void setBones(T* constraint, std::initializer_list<const char*> names) {
        constraint->bonesCount = (int)names.size();
        constraint->bones = SK_CALLOC(skBoneData*, names.size());
        int i = 0;
        for (const char* n : names) constraint->bones[i++] = skSkeletonData_findBone(data, n);
    }

    // Returns the data so a test can set mix or bendDirection before creating the skeleton; order
    // is stored on the constraint.
    skIkConstraintData* ik(const char* name, std::initializer_list<const char*> bones, const char* target,
                           int order = 0) {
        skIkConstraintData* c = skIkConstraintData_create(name);
        setBones(c, bones);
        c->target = skSkeletonData_findBone(data, target);
        c->order = order;
        append(data->ikConstraints, data->ikConstraintsCount, c);
        return c;
    }

    skTransformConstraintData* transform(const char* name, std::initializer_list<const char*> bones,
                                         const char* target, int order = 0) {
        skTransformConstraintData* c = skTransformConstraintData_create(name);
        setBones(c, bones);
        c->target = skSkeletonData_findBone(data, target);
        c->order = order;
        // All four mixes start at 1, so the constraint applies fully unless a test lowers them.
        c->rotateMix = c->translateMix = c->scaleMix = c->shearMix = 1;
        append(data->transformConstraints, data->transformConstraintsCount, c);
        return c;
    }

    skPathConstraintData* path(const char* name, std::initializer_list<const char*> bones, const char* slot,
                               int order = 0) {
        skPathConstraintData* c = skPathConstraintData_create(name);
        setBones(c, bones);
        // A path constraint targets a slot, found by name, rather than a bone.
        c->target = skSkeletonData_findSlot(data, slot);
        c->order = order;
        c->rotateMix = c->translateMix = 1;
        append(data->pathConstraints, data->pathConstraintsCount, c);
        return c;
    }
};

// Unweighted path attachment from knots given as (in, point, out) triples of x, y.
inline skPathAttachment* makePath(const char* name, std::initializer_list<float> vertices, bool closed,
                                  bool constantSpeed, std::initializer_list<float> lengths = {}) {
    skPathAttachment* p = skPathAttachment_create(name);
    // No bones are set, so the vertices are plain x, y pairs and the world length equals their
    // count; for two knots that is 12 floats.
    p->super.verticesCount = (int)vertices.size();
    p->super.vertices = SK_MALLOC(float, vertices.size());
    int i = 0;
    for (float v : vertices) p->super.vertices[i++] = v;
    p->super.worldVerticesLength = (int)vertices.size();
    p->closed = closed;
    p->constantSpeed = constantSpeed;
    if (lengths.size()) {
        p->lengthsLength = (int)lengths.size();
        p->lengths = SK_MALLOC(float, lengths.size());
        i = 0;
        for (float l : lengths) p->lengths[i++] = l;
    }
    return p;
}

// The tip is the world origin plus length along the world x axis (a, c); for an unscaled bone
// rotated 90 degrees a is 0 and c is 1, so a length 10 bone at the origin ends at (0, 10).
inline float tipX(const skBone* b) { return b->worldX + b->data->length * b->a; }
inline float tipY(const skBone* b) { return b->worldY + b->data->length * b->c; }

} // namespace skeltest
