// Small hand-built skeletons for the animation tests.
#pragma once

#include "skeletal/Animation.h"
#include "skeletal/Event.h"
#include "skeletal/EventData.h"
#include "skeletal/MeshAttachment.h"
#include "skeletal/Skeleton.h"
#include "skeletal/SkeletonData.h"

#include <string>
#include <vector>

struct RigSpec {
    int bones = 3;           // "root" and children "b1".. parented to the previous bone when chain
    bool chain = false;
    int slots = 1;           // "s0".. on the root
    bool meshes = false;     // slot 0: mesh "mesh" (setup) and linked mesh "linked" inheriting deform
    bool weightedMesh = false;
    std::vector<std::string> events;  // event data names
};

// Owns the data and one skeleton; animations added here are disposed with the data.
class SkeletonRig {
public:
    explicit SkeletonRig(const RigSpec& spec = RigSpec());
    ~SkeletonRig();
    SkeletonRig(const SkeletonRig&) = delete;
    SkeletonRig& operator=(const SkeletonRig&) = delete;

    skAnimation* AddAnimation(skAnimation* animation);
    skEvent* MakeEvent(const char* name, float time);

    skSkeletonData* data = nullptr;
    skSkeleton* skeleton = nullptr;
    skMeshAttachment* mesh = nullptr;
    skMeshAttachment* linked = nullptr;
};

// One-timeline animations used across the tests.
skAnimation* MakeRotateAnimation(const char* name, int boneIndex, std::vector<std::pair<float, float>> keys,
                                 float duration);
skAnimation* MakeEventAnimation(SkeletonRig& rig, const char* name, const std::vector<float>& times,
                                float duration);
