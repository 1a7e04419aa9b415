// World transforms of a 60-bone skeleton with IK, transform and path constraints.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "skeletal/Extension.h"
#include "skeletal/PathAttachment.h"
#include "skeletal/Skeleton.h"

namespace {

template <typename T>
void append(T**& items, int& count, T* item) {
    // The array grows by exactly one slot per call, with count moving after the store, so building
    // n items costs n reallocations.
    items = (T**)_skRealloc(items, sizeof(T*) * (size_t)(count + 1));
    items[count++] = item;
}

template <typename T>
void setBones(skSkeletonData* data, T* constraint, std::initializer_list<int> indices) {
    // The constraint gets its own array sized to the list, pointing at data bones by index; every
    // index must already exist.
    constraint->bonesCount = (int)indices.size();
    constraint->bones = SK_CALLOC(skBoneData*, indices.size());
    int i = 0;
    for (int index : indices) constraint->bones[i++] = data->bones[index];
}

// Six limbs of nine bones under a root and a body, plus four control bones: 60 bones.
skSkeletonData* makeData() {
    skSkeletonData* data = skSkeletonData_create();
    char name[32];
    auto bone = [&](const char* boneName, int parent, float x, float rotation, float length) {
        // The new bone's index is bonesCount before append increments it, and a parent of -1 means
        // no parent.
        skBoneData* b = skBoneData_create(data->bonesCount, boneName, parent >= 0 ? data->bones[parent] : nullptr);
        b->x = x;
        b->rotation = rotation;
        b->length = length;
        append(data->bones, data->bonesCount, b);
        return b->index;
    };
    // Indices run: root 0, body 1, limb bones 2 to 55 (nine per limb), and control bones 56 to 59,
    // for 60 in all.
    bone("root", -1, 0, 0, 0);
    int body = bone("body", 0, 0, 90, 20);
    int limbStarts[6];
    for (int limb = 0; limb < 6; ++limb) {
        int parent = body;
        for (int j = 0; j < 9; ++j) {
            std::snprintf(name, sizeof name, "limb%d_%d", limb, j);
            // A limb's first bone sits 5 * limb along its parent; the others sit 10 along.
            // Rotations cycle -5, 5, 15 by j % 3. limbStarts comes out as 2, 11, 20, 29, 38, 47.
            parent = bone(name, parent, j == 0 ? 5.0f * limb : 10.0f, 10.0f * (j % 3) - 5, 10);
            if (j == 0) limbStarts[limb] = parent;
        }
    }
    int ikTarget = bone("ikTarget", 0, 30, 0, 0);
    int aimTarget = bone("aimTarget", 0, -20, 0, 0);
    int follow = bone("follow", 0, 10, 45, 0);
    int pathHolder = bone("pathHolder", 0, 0, 0, 0);

    skSlotData* slot = skSlotData_create(0, "path", data->bones[pathHolder]);
    skSlotData_setAttachmentName(slot, "curve");
    append(data->slots, data->slotsCount, slot);
    skPathAttachment* path = skPathAttachment_create("curve");
    const float vertices[] = {-20, 0, 0, 0, 20, 30, 60, 30, 80, 0, 100, -30, 140, -30, 160, 0, 180, 30};
    // 18 floats make nine x,y points of the curve, and the count and world length must agree with
    // the array allocated below.
    path->super.verticesCount = path->super.worldVerticesLength = 18;
    path->super.vertices = SK_MALLOC(float, 18);
    for (int i = 0; i < 18; ++i) path->super.vertices[i] = vertices[i];
    path->constantSpeed = 1;
    skSkin* skin = skSkin_create("default");
    skSkin_addAttachment(skin, 0, "curve", &path->super.super);
    append(data->skins, data->skinsCount, skin);
    data->defaultSkin = skin;

    skIkConstraintData* two = skIkConstraintData_create("twoBone");
    // twoBone bends the last two bones of limb 0 (indices 9 and 10) toward ikTarget.
    setBones(data, two, {limbStarts[0] + 7, limbStarts[0] + 8});
    two->target = data->bones[ikTarget];
    append(data->ikConstraints, data->ikConstraintsCount, two);
    skIkConstraintData* one = skIkConstraintData_create("oneBone");
    setBones(data, one, {limbStarts[1] + 8});
    one->target = data->bones[aimTarget];
    // The four constraints carry distinct orders, 0 to 3, in the order they are appended.
    one->order = 1;
    append(data->ikConstraints, data->ikConstraintsCount, one);
    skTransformConstraintData* transform = skTransformConstraintData_create("follow");
    setBones(data, transform, {limbStarts[2] + 4});
    transform->target = data->bones[follow];
    transform->rotateMix = transform->translateMix = transform->scaleMix = transform->shearMix = 0.5f;
    transform->order = 2;
    append(data->transformConstraints, data->transformConstraintsCount, transform);
    skPathConstraintData* along = skPathConstraintData_create("along");
    // The path drives the last four bones of limb 3 (indices 34 to 37) along the curve on
    // pathHolder's slot.
    setBones(data, along, {limbStarts[3] + 5, limbStarts[3] + 6, limbStarts[3] + 7, limbStarts[3] + 8});
    along->target = slot;
    along->spacingMode = SP_SPACING_MODE_LENGTH;
    along->rotateMode = SP_ROTATE_MODE_CHAIN;
    along->rotateMix = along->translateMix = 1;
    along->position = 10;
    along->order = 3;
    append(data->pathConstraints, data->pathConstraintsCount, along);
    return data;
}

void BM_UpdateWorldTransform60Bones(benchmark::State& state) {
    skSkeletonData* data = makeData();
    skSkeleton* skeleton = skSkeleton_create(data);
    float angle = 0;
    for (auto _ : state) {
        // Move the bones a little each update, as an animation would.
        angle += 0.5f;
        // Rotation is rebuilt from the setup value plus angle rather than added to the last value,
        // so bones move 0.5 a step without drift; the root is left as set up.
        for (int i = 1; i < skeleton->bonesCount; ++i) skeleton->bones[i]->rotation = data->bones[i]->rotation + angle;
        skSkeleton_updateWorldTransform(skeleton);
        benchmark::DoNotOptimize(skeleton->bones[skeleton->bonesCount - 1]->worldX);
    }
    state.counters["updates/s"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
    // The skeleton goes before the data it was created from.
    skSkeleton_dispose(skeleton);
    skSkeletonData_dispose(data);
}
BENCHMARK(BM_UpdateWorldTransform60Bones);

void BM_CreateSkeleton60Bones(benchmark::State& state) {
    skSkeletonData* data = makeData();
    for (auto _ : state) {
        // Each iteration measures building and freeing one instance from the shared data, with the
        // data built once outside the loop.
        skSkeleton* skeleton = skSkeleton_create(data);
        benchmark::DoNotOptimize(skeleton);
        skSkeleton_dispose(skeleton);
    }
    skSkeletonData_dispose(data);
}
BENCHMARK(BM_CreateSkeleton60Bones);

} // namespace

BENCHMARK_MAIN();
