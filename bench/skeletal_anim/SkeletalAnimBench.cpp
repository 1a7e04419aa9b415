// A crowd of animated skeletons: per frame every instance updates its state, applies it and
// computes world transforms, as the per-frame animation list update does.
#include "skeletal/AnimationState.h"
#include "skeletal/Extension.h"
#include "skeletal/Skeleton.h"
#include "skeletal/SkeletonData.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int kSkeletons = 200;
constexpr int kBones = 30;
// One 60 Hz frame in seconds, passed to both the skeleton update and the state update in every
// Frame, so the crowd advances at a fixed rate regardless of how long a benchmark iteration takes.
constexpr float kFrameStep = 1.0f / 60;

// Every bone keyed for rotation, translation and scale over `keys` Bezier-eased keys.
skAnimation* MakeBodyAnimation(const char* name, float duration, float amplitude, int keys) {
    // The animation holds three timelines per bone, kBones * 3 in all, filled below at bone * 3
    // for rotation, bone * 3 + 1 for translation and bone * 3 + 2 for scale.
    skAnimation* animation = skAnimation_create(name, kBones * 3);
    for (int bone = 0; bone < kBones; ++bone) {
        skRotateTimeline* rotate = skRotateTimeline_create(keys);
        skTranslateTimeline* translate = skTranslateTimeline_create(keys);
        skScaleTimeline* scale = skScaleTimeline_create(keys);
        rotate->boneIndex = translate->boneIndex = scale->boneIndex = bone;
        for (int k = 0; k < keys; ++k) {
            // Keys are spread evenly from 0 to duration, which needs keys of at least 2; for walk
            // (duration 1, 9 keys), key 4 lands at 0.5.
            float time = duration * k / (keys - 1);
            // The sign flips on every key and the size grows with bone % 3; for walk (amplitude
            // 12) on bone 4, odd keys give 24 and even keys give -24.
            float wave = (k % 2 ? 1.0f : -1.0f) * amplitude * (1 + bone % 3);
            skRotateTimeline_setFrame(rotate, k, time, wave);
            skTranslateTimeline_setFrame(translate, k, time, wave * 0.1f, -wave * 0.05f);
            skScaleTimeline_setFrame(scale, k, time, 1 + wave * 0.002f, 1 - wave * 0.002f);
            // A curve belongs to the segment after key k, so the last key gets none; scale keeps
            // whatever curve its timeline was created with.
            if (k + 1 < keys) {
                skCurveTimeline_setCurve(&rotate->super, k, 0.25f, 0, 0.75f, 1);
                skCurveTimeline_setCurve(&translate->super, k, 0.25f, 0, 0.75f, 1);
            }
        }
        // `super.super` reaches the base timeline type that the animation's timeline array stores.
        animation->timelines[bone * 3] = &rotate->super.super;
        animation->timelines[bone * 3 + 1] = &translate->super.super;
        animation->timelines[bone * 3 + 2] = &scale->super.super;
    }
    animation->duration = duration;
    return animation;
}

// A layer that rotates the upper third of the bones only.
skAnimation* MakeLayerAnimation(const char* name, float duration) {
    // With 30 bones this gives 10 timelines, on the last ten bone indices, 20 to 29.
    const int count = kBones / 3;
    skAnimation* animation = skAnimation_create(name, count);
    for (int i = 0; i < count; ++i) {
        skRotateTimeline* rotate = skRotateTimeline_create(3);
        rotate->boneIndex = kBones - count + i;
        // The rotation rises to 25 at mid-loop and returns to 0, so the loop ends on the pose it
        // starts from.
        skRotateTimeline_setFrame(rotate, 0, 0, 0);
        skRotateTimeline_setFrame(rotate, 1, duration / 2, 25);
        skRotateTimeline_setFrame(rotate, 2, duration, 0);
        animation->timelines[i] = &rotate->super.super;
    }
    animation->duration = duration;
    return animation;
}

// Crowd owns the shared skeleton data and state data plus one skeleton and one animation state per
// instance; the constructor builds all of them and the destructor disposes them.
struct Crowd {
    skSkeletonData* data;
    skAnimationStateData* stateData;
    std::vector<skSkeleton*> skeletons;
    std::vector<skAnimationState*> states;
    skAnimation *walk, *run, *wave;
    // Counts Frame calls, which drives the schedule for switching body animations.
    int frame = 0;

    Crowd() {
        data = skSkeletonData_create();
        data->bonesCount = kBones;
        data->bones = SK_CALLOC(skBoneData*, kBones);
        for (int i = 0; i < kBones; ++i) {
            // A branching body: each bone hangs off the one two places up.
            skBoneData* parent = i == 0 ? nullptr : data->bones[i < 3 ? 0 : i - 2];
            std::string name = "bone" + std::to_string(i);
            skBoneData* bone = data->bones[i] = skBoneData_create(i, name.c_str(), parent);
            bone->length = 20;
            bone->x = i ? 15.0f : 0.0f;
            // Gives each bone a varied setup rotation; for example, bone 6 gets 42 % 40 = 2.
            bone->rotation = (float)(i * 7 % 40);
        }
        data->animationsCount = 3;
        data->animations = SK_CALLOC(skAnimation*, 3);
        walk = data->animations[0] = MakeBodyAnimation("walk", 1.0f, 12, 9);
        run = data->animations[1] = MakeBodyAnimation("run", 0.6f, 20, 7);
        wave = data->animations[2] = MakeLayerAnimation("wave", 0.8f);
        // The state data is built once the animations exist, and any change of animation on a
        // track crossfades over 0.25 s.
        stateData = skAnimationStateData_create(data);
        stateData->defaultMix = 0.25f;
        for (int i = 0; i < kSkeletons; ++i) {
            skSkeleton* skeleton = skSkeleton_create(data);
            skAnimationState* state = skAnimationState_create(stateData);
            // Track 0 alternates run and walk by instance index; track 1 layers the looping wave
            // on top.
            skAnimationState_setAnimation(state, 0, i % 2 ? run : walk, 1);
            skAnimationState_setAnimation(state, 1, wave, 1);
            // Spread the instances over the loop so they do not switch in step.
            skAnimationState_update(state, 0.013f * i);
            skeletons.push_back(skeleton);
            states.push_back(state);
        }
    }

    // States and skeletons are disposed before the state data and skeleton data they were created
    // from.
    ~Crowd() {
        for (skAnimationState* state : states) skAnimationState_dispose(state);
        for (skSkeleton* skeleton : skeletons) skSkeleton_dispose(skeleton);
        skAnimationStateData_dispose(stateData);
        skSkeletonData_dispose(data);
        skAnimationState_disposeStatics();
    }

    void Frame() {
        ++frame;
        for (int i = 0; i < kSkeletons; ++i) {
            skAnimationState* state = states[i];
            // Every instance switches body animation about twice a second, so mixes are always under way.
            if ((frame + i) % 30 == 0) {
                skTrackEntry* current = skAnimationState_getCurrent(state, 0);
                // With no current entry on track 0, the instance switches to walk.
                skAnimationState_setAnimation(state, 0, current && current->animation == walk ? run : walk, 1);
            }
            // The order matters: the state advances, it is applied to the local pose, and only
            // then are world transforms computed from that pose; without the last step, world
            // positions would be a frame old.
            skSkeleton_update(skeletons[i], kFrameStep);
            skAnimationState_update(state, kFrameStep);
            skAnimationState_apply(state, skeletons[i]);
            skSkeleton_updateWorldTransform(skeletons[i]);
        }
    }
};

void BM_CrowdFrame(benchmark::State& state) {
    Crowd crowd;
    for (auto _ : state) {
        crowd.Frame();
        // Reading the last bone's world position keeps the frame's work from being discarded as
        // unused.
        benchmark::DoNotOptimize(crowd.skeletons[0]->bones[kBones - 1]->worldX);
    }
    // kIsRate divides the iteration count by elapsed time, turning frames into frames per second.
    state.counters["frames_per_second"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
    state.counters["skeletons"] = kSkeletons;
}
BENCHMARK(BM_CrowdFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
