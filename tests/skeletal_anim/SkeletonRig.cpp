/*
 * Builds small in-memory skeletons for the animation tests. The constructor fills an
 * skSkeletonData from a RigSpec in order: bones, slots, an optional mesh and linked mesh in a
 * default skin, and event data. It then creates one skSkeleton over that data, and the destructor
 * disposes the skeleton before the data. AddAnimation appends to the data's animation array.
 * MakeEvent looks event data up by name, so the name must be listed in spec.events.
 * MakeEventAnimation names every frame's event "ev", so its rig needs an event of that name.
 */
#include "SkeletonRig.h"

#include "skeletal/Extension.h"
#include "skeletal/Skin.h"

#include <cstdio>
#include <cstring>

SkeletonRig::SkeletonRig(const RigSpec& spec) {
    data = skSkeletonData_create();
    data->bonesCount = spec.bones;
    data->bones = SK_CALLOC(skBoneData*, spec.bones);
    for (int i = 0; i < spec.bones; ++i) {
        char name[16];
        // Bone 0 is "root" and the rest are "b1", "b2" and so on; 16 chars hold "b" plus any int.
        std::snprintf(name, sizeof name, i == 0 ? "root" : "b%d", i);
        // With chain each bone hangs from the one before it (b2 → b1 → root); otherwise every bone
        // hangs from root. Bones are built in index order, so the parent already exists.
        skBoneData* parent = i == 0 ? nullptr : data->bones[spec.chain ? i - 1 : 0];
        data->bones[i] = skBoneData_create(i, name, parent);
        data->bones[i]->length = 10;
    }
    data->slotsCount = spec.slots;
    // At least one element is allocated even when spec.slots is 0; slotsCount still records the
    // real count.
    data->slots = SK_CALLOC(skSlotData*, spec.slots > 0 ? spec.slots : 1);
    for (int i = 0; i < spec.slots; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "s%d", i);
        // Every slot sits on bone 0, so spec.bones must be at least 1 whenever there are slots.
        data->slots[i] = skSlotData_create(i, name, data->bones[0]);
    }
    if (spec.meshes) {
        skSkin* skin = skSkin_create("default");
        mesh = skMeshAttachment_create("mesh");
        if (spec.weightedMesh) {
            // Two vertices, each on one bone: [1, 0] [1, 0]; (x, y, weight) per entry.
            const int bones[] = {1, 0, 1, 0};
            const float vertices[] = {1, 2, 1, 3, 4, 1};
            // The counts match the arrays: 4 ints for the two [count, bone] pairs and 6 floats for
            // the two (x, y, weight) entries.
            mesh->super.bonesCount = 4;
            mesh->super.bones = SK_MALLOC(int, 4);
            std::memcpy(mesh->super.bones, bones, sizeof bones);
            mesh->super.verticesCount = 6;
            mesh->super.vertices = SK_MALLOC(float, 6);
            std::memcpy(mesh->super.vertices, vertices, sizeof vertices);
        } else {
            // Unweighted vertices are plain (x, y) pairs, so four floats give two vertices.
            const float vertices[] = {1, 2, 3, 4};
            mesh->super.verticesCount = 4;
            mesh->super.vertices = SK_MALLOC(float, 4);
            std::memcpy(mesh->super.vertices, vertices, sizeof vertices);
        }
        // Both branches describe two vertices, which gives 2 × 2 = 4 world floats.
        mesh->super.worldVerticesLength = 4;
        linked = skMeshAttachment_create("linked");
        linked->inheritDeform = 1;
        // The linked mesh takes "mesh" as its parent, and inheritDeform is set before the link is
        // made.
        skMeshAttachment_setParentMesh(linked, mesh);
        // Both attachments go on slot 0, so spec.meshes needs spec.slots ≥ 1.
        skSkin_addAttachment(skin, 0, "mesh", &mesh->super.super);
        skSkin_addAttachment(skin, 0, "linked", &linked->super.super);
        data->skinsCount = 1;
        data->skins = SK_CALLOC(skSkin*, 1);
        data->skins[0] = skin;
        data->defaultSkin = skin;
        // The setup attachment of slot 0 is "mesh", not the linked one.
        skSlotData_setAttachmentName(data->slots[0], "mesh");
    }
    data->eventsCount = (int)spec.events.size();
    // As with the slots, an empty event list still allocates one element while eventsCount stays
    // 0.
    data->events = SK_CALLOC(skEventData*, spec.events.empty() ? 1 : spec.events.size());
    for (size_t i = 0; i < spec.events.size(); ++i) data->events[i] = skEventData_create(spec.events[i].c_str());
    // The skeleton is created last so that it sees the finished bones, slots, skin and events.
    skeleton = skSkeleton_create(data);
}

SkeletonRig::~SkeletonRig() {
    // The skeleton is disposed first because it was built from data.
    skSkeleton_dispose(skeleton);
    skSkeletonData_dispose(data);
}

skAnimation* SkeletonRig::AddAnimation(skAnimation* animation) {
    // The array grows by exactly one per call, and the count is bumped only after the store.
    data->animations = SK_REALLOC(data->animations, skAnimation*, data->animationsCount + 1);
    data->animations[data->animationsCount++] = animation;
    // It returns its argument so that a call can wrap a Make*Animation call directly.
    return animation;
}

skEvent* SkeletonRig::MakeEvent(const char* name, float time) {
    // The name is resolved against the rig's event data from spec.events.
    return skEvent_create(skSkeletonData_findEvent(data, name), time);
}

skAnimation* MakeRotateAnimation(const char* name, int boneIndex, std::vector<std::pair<float, float>> keys,
                                 float duration) {
    // The animation is created with room for exactly one timeline, which is filled below.
    skAnimation* animation = skAnimation_create(name, 1);
    skRotateTimeline* timeline = skRotateTimeline_create((int)keys.size());
    timeline->boneIndex = boneIndex;
    for (size_t i = 0; i < keys.size(); ++i)
        skRotateTimeline_setFrame(timeline, (int)i, keys[i].first, keys[i].second);
    animation->timelines[0] = &timeline->super.super;
    animation->duration = duration;
    return animation;
}

skAnimation* MakeEventAnimation(SkeletonRig& rig, const char* name, const std::vector<float>& times,
                                float duration) {
    skAnimation* animation = skAnimation_create(name, 1);
    skEventTimeline* timeline = skEventTimeline_create((int)times.size());
    // Every frame's event uses the name "ev" and takes its time from times[i].
    for (size_t i = 0; i < times.size(); ++i) skEventTimeline_setFrame(timeline, (int)i, rig.MakeEvent("ev", times[i]));
    animation->timelines[0] = &timeline->super;
    animation->duration = duration;
    return animation;
}
