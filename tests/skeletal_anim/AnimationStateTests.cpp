/*
 * Drives the animation state through update and apply steps on a small rig, then checks the
 * listener notifications it sends, in order, along with the bone poses and track-entry fields that
 * result. A Player holds a SkeletonRig, the state data, the state and a Recorder, which is set as
 * both rendererObject and listener. Each Step runs update and then apply. TakeLog hands over
 * everything recorded since the last call. A test can set the Recorder's react callback to
 * re-enter the state (set or clear tracks) while notifications are being delivered. The last test
 * covers per-pair mix lookup with a default.
 */
#include "SkeletonRig.h"

#include "skeletal/AnimationState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// Indexed directly by the skEventType the listener receives, so the order of the names has to
// follow the enum's values.
const char* const kTypeNames[] = {"start", "interrupt", "end", "complete", "dispose", "event"};

// Records every notification as "type name" (events as "event name@time") and lets a test react
// from inside the listener.
struct Recorder {
    std::vector<std::string> log;
    // Counts dispose notifications per entry pointer, so a test can check that each entry is
    // disposed exactly once, even when listeners re-enter the state.
    std::map<skTrackEntry*, int> disposals;
    // Called after the line is logged, so a reaction that triggers more notifications appends them
    // after the one that caused it.
    std::function<void(skAnimationState*, skEventType, skTrackEntry*)> react;

    // Finds its Recorder through rendererObject, which Player sets, and builds the line from the
    // entry's animation name. An event at time 1 on animation a logs as "event a@1".
    static void Listener(skAnimationState* state, skEventType type, skTrackEntry* entry, skEvent* event) {
        Recorder* self = (Recorder*)state->rendererObject;
        std::string line = std::string(kTypeNames[type]) + " " + entry->animation->name;
        if (event) {
            char time[32];
            // %g drops trailing zeros, so times read 0, 0.5 or 1, the form the expected logs use.
            std::snprintf(time, sizeof time, "@%g", event->time);
            line += time;
        }
        self->log.push_back(line);
        if (type == SP_ANIMATION_DISPOSE) self->disposals[entry]++;
        if (self->react) self->react(state, type, entry);
    }
};

// A skeleton, its state and a recorder wired together.
struct Player {
    // The rig is declared first, so it is already built when the body reads rig.data. The state is
    // created from the data, which must outlive it.
    explicit Player(const RigSpec& spec = RigSpec()) : rig(spec) {
        data = skAnimationStateData_create(rig.data);
        state = skAnimationState_create(data);
        state->rendererObject = &recorder;
        state->listener = Recorder::Listener;
    }
    // The state is disposed before the data it was created from. The rig and recorder are
    // destroyed only after this body, so any listener call made during disposal still finds the
    // recorder.
    ~Player() {
        skAnimationState_dispose(state);
        skAnimationStateData_dispose(data);
    }
    // Update always comes before apply. The tests about queued entries and mix ends depend on this
    // order: a change decided in one step's update shows up in that step's apply.
    void Step(float delta) {
        skAnimationState_update(state, delta);
        skAnimationState_apply(state, rig.skeleton);
    }
    // Swapping empties the recorder's log, so each check sees only the notifications since the
    // previous TakeLog.
    std::vector<std::string> TakeLog() {
        std::vector<std::string> log;
        log.swap(recorder.log);
        return log;
    }

    SkeletonRig rig;
    skAnimationStateData* data;
    skAnimationState* state;
    Recorder recorder;
};

using Log = std::vector<std::string>;

}  // namespace

// a to b has a 0.2 mix, and steps are 0.1. The end and dispose of a arrive on the third step after
// b is set, not the second, and only then is b's mixingFrom cleared.
TEST(AnimationState, SetMixEndEventOrder) {
    Player p;
    skAnimation* a = p.rig.AddAnimation(MakeRotateAnimation("a", 1, {{0, 10}, {1, 20}}, 1));
    skAnimation* b = p.rig.AddAnimation(MakeRotateAnimation("b", 1, {{0, 90}, {1, 90}}, 1));
    skAnimationStateData_setMix(p.data, a, b, 0.2f);

    skAnimationState_setAnimation(p.state, 0, a, 1);
    p.Step(0.1f);
    EXPECT_EQ(p.TakeLog(), (Log{"start a"}));

    // Interrupt and start fire immediately on the set, before any update. The new entry points
    // back to a through mixingFrom and takes the 0.2 mix from the pair.
    skTrackEntry* entryB = skAnimationState_setAnimation(p.state, 0, b, 1);
    EXPECT_EQ(p.TakeLog(), (Log{"interrupt a", "start b"}));
    ASSERT_NE(entryB->mixingFrom, nullptr);
    EXPECT_FLOAT_EQ(entryB->mixDuration, 0.2f);

    p.Step(0.1f);
    float midMix = p.rig.skeleton->bones[1]->rotation;
    EXPECT_GT(midMix, 10);  // a crossfade, neither pose alone
    EXPECT_LT(midMix, 90);
    p.Step(0.1f);
    EXPECT_TRUE(p.TakeLog().empty());
    p.Step(0.1f);
    EXPECT_EQ(p.TakeLog(), (Log{"end a", "dispose a"}));
    EXPECT_EQ(entryB->mixingFrom, nullptr);
    EXPECT_FLOAT_EQ(p.rig.skeleton->bones[1]->rotation, 90);

    // Clearing ends and disposes b immediately, without a step.
    skAnimationState_clearTracks(p.state);
    EXPECT_EQ(p.TakeLog(), (Log{"end b", "dispose b"}));
}

// With no apply between the two sets, a is replaced outright. It is ended and disposed at once, no
// mixingFrom link is made, and the configured 0.5 mix is not used.
TEST(AnimationState, SettingTwiceBeforeApplyReplacesWithoutMixing) {
    Player p;
    skAnimation* a = p.rig.AddAnimation(MakeRotateAnimation("a", 1, {{0, 10}}, 1));
    skAnimation* b = p.rig.AddAnimation(MakeRotateAnimation("b", 1, {{0, 20}}, 1));
    skAnimationStateData_setMix(p.data, a, b, 0.5f);
    skAnimationState_setAnimation(p.state, 0, a, 0);
    skTrackEntry* entryB = skAnimationState_setAnimation(p.state, 0, b, 0);
    EXPECT_EQ(p.TakeLog(), (Log{"start a", "interrupt a", "end a", "dispose a", "start b"}));
    EXPECT_EQ(entryB->mixingFrom, nullptr);
    EXPECT_EQ(entryB->mixDuration, 0);
}

// The delay is counted from the start of the last entry. A loop played for 2.3 s is in its third
// pass, which ends at 3.0, so the delay is 3.0 - 0.2 = 2.8. A one-shot ends at 1.0, giving 0.8, or
// 1.0 with no mix.
TEST(AnimationState, AddWithZeroDelayStartsAtTheEndOfTheLastEntryMinusTheMix) {
    struct Case {
        bool loop;
        float played;
        float mix;
        float expectedDelay;
    } cases[] = {
        {true, 2.3f, 0.2f, 2.8f},   // three passes under way, less the mix
        {false, 0.5f, 0.2f, 0.8f},  // the end of the only pass, less the mix
        {false, 0.5f, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        Player p;
        skAnimation* a = p.rig.AddAnimation(MakeRotateAnimation("a", 1, {{0, 10}, {1, 20}}, 1));
        skAnimation* b = p.rig.AddAnimation(MakeRotateAnimation("b", 1, {{0, 30}}, 1));
        skAnimationStateData_setMix(p.data, a, b, c.mix);
        skAnimationState_setAnimation(p.state, 0, a, c.loop);
        p.Step(c.played);
        skTrackEntry* next = skAnimationState_addAnimation(p.state, 0, b, 0, 0);
        EXPECT_NEAR(next->delay, c.expectedDelay, 1e-5f) << c.loop;

        // The queued entry takes over on the first update after an apply past the delay.
        p.TakeLog();
        // Step 137 leaves the track 0.05 short of the delay, and step 138 carries it past. The
        // apply in step 138 is the first past the delay, so the switch comes with the update of
        // step 140.
        float remaining = c.expectedDelay - c.played;
        p.Step(remaining - 0.05f);
        p.Step(0.1f);
        EXPECT_EQ(skAnimationState_getCurrent(p.state, 0)->animation, a);
        p.Step(0.01f);
        EXPECT_EQ(skAnimationState_getCurrent(p.state, 0), next);
        Log log = p.TakeLog();
        EXPECT_NE(std::find(log.begin(), log.end(), "start b"), log.end());
    }
}

// No mix is set for this pair, so the new entry's mix duration is zero and the first apply already
// runs it at full mix.
TEST(AnimationState, MixDurationZeroRemovesThePreviousEntry) {
    Player p;
    skAnimation* a = p.rig.AddAnimation(MakeRotateAnimation("a", 1, {{0, 10}}, 1));
    skAnimation* b = p.rig.AddAnimation(MakeRotateAnimation("b", 2, {{0, 30}}, 1));
    skAnimationState_setAnimation(p.state, 0, a, 1);
    p.Step(0.1f);
    skTrackEntry* entryB = skAnimationState_setAnimation(p.state, 0, b, 1);
    p.TakeLog();

    skAnimationState_apply(p.state, p.rig.skeleton);
    // Mix 1 on the first apply: a's bone is back at setup, b's fully keyed.
    EXPECT_FLOAT_EQ(p.rig.skeleton->bones[1]->rotation, 0);
    EXPECT_FLOAT_EQ(p.rig.skeleton->bones[2]->rotation, 30);
    ASSERT_NE(entryB->mixingFrom, nullptr);
    // a keeps its mixingFrom link through this apply even though it contributes nothing.
    EXPECT_EQ(entryB->mixingFrom->totalAlpha, 0);

    // Two more update and apply rounds are needed before a is unlinked, ended and disposed.
    p.Step(0.016f);
    p.Step(0.016f);
    EXPECT_EQ(entryB->mixingFrom, nullptr);
    EXPECT_EQ(p.TakeLog(), (Log{"end a", "dispose a"}));
}

// Ten steps of 0.1 cover one second. For the 0.25 loop that is four passes, so four completes. A
// one-shot reports its completion once, whatever its length.
TEST(AnimationState, CompletionOfZeroLengthAndFiniteAnimations) {
    struct Case {
        float duration;
        bool loop;
        int expectedCompletes;
    } cases[] = {
        {0, true, 0},    // a zero-length loop never completes
        {0, false, 1},   // a zero-length one-shot completes once
        {0.25f, true, 4},
        {0.25f, false, 1},
    };
    for (const Case& c : cases) {
        Player p;
        skAnimation* a = p.rig.AddAnimation(MakeRotateAnimation("a", 1, {{0, 10}}, c.duration));
        skAnimationState_setAnimation(p.state, 0, a, c.loop);
        for (int i = 0; i < 10; ++i) p.Step(0.1f);
        Log log = p.TakeLog();
        EXPECT_EQ(std::count(log.begin(), log.end(), "complete a"), c.expectedCompletes)
            << c.duration << (c.loop ? " loop" : "");
        // A finished one-shot keeps its track (trackEnd is far away).
        EXPECT_NE(skAnimationState_getCurrent(p.state, 0), nullptr);
    }
}

// Keys at 0 and 1.0 on a one-second loop. The zero step fires the key at 0. The 0.2 step then
// crosses the boundary, giving the key at 1 from the old pass, the complete, and then the key at 0
// from the new pass.
TEST(AnimationState, EventOnTheLoopBoundaryComesBeforeComplete) {
    RigSpec spec;
    spec.events = {"ev"};
    Player p(spec);
    skAnimation* a = p.rig.AddAnimation(MakeEventAnimation(p.rig, "a", {0, 1.0f}, 1));
    skAnimationState_setAnimation(p.state, 0, a, 1);
    p.Step(0);
    p.Step(0.9f);
    EXPECT_EQ(p.TakeLog(), (Log{"start a", "event a@0"}));
    p.Step(0.2f);
    EXPECT_EQ(p.TakeLog(), (Log{"event a@1", "complete a", "event a@0"}));
}

// 400 keys per pass, at i / 400.
TEST(AnimationState, ManyEventsInOneApplyAllArrive) {
    RigSpec spec;
    spec.events = {"ev"};
    Player p(spec);
    std::vector<float> times;
    for (int i = 0; i < 400; ++i) times.push_back(i / 400.0f);
    skAnimation* a = p.rig.AddAnimation(MakeEventAnimation(p.rig, "a", times, 1));
    skAnimation* b = p.rig.AddAnimation(MakeEventAnimation(p.rig, "b", times, 1));
    skAnimationStateData_setMix(p.data, a, b, 2);  // still mixing (below the threshold) after a pass
    skAnimationState_setAnimation(p.state, 0, a, 1);
    p.Step(0);
    Log log = p.TakeLog();
    // rfind with position 0 is a prefix test. Only the key at 0 fires on the first apply.
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.rfind("event a", 0) == 0; }), 1);

    // A whole pass of both the entry mixing out and the one mixing in, in one apply.
    skTrackEntry* entryB = skAnimationState_setAnimation(p.state, 0, b, 1);
    // The outgoing entry's threshold is raised to 1 so a's events keep firing throughout its
    // two-second mix.
    entryB->mixingFrom->eventThreshold = 1;
    p.Step(0.999f);
    log = p.TakeLog();
    // a's key at 0 already fired, so the 0.999 step covers keys 1/400 through 399/400 (0.9975),
    // which is 399 events. b starts from zero and fires all 400.
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.rfind("event a", 0) == 0; }), 399);
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.rfind("event b", 0) == 0; }), 400);
}

// a mixes out over one second under b, a c is queued behind b, and track 1 loops its own c. All
// animations last 0.5 s, so b completes while a is still mixing out.
TEST(AnimationState, ClearTracksFromInsideAListener) {
    Player p;
    skAnimation* a = p.rig.AddAnimation(MakeRotateAnimation("a", 1, {{0, 10}}, 0.5f));
    skAnimation* b = p.rig.AddAnimation(MakeRotateAnimation("b", 2, {{0, 20}}, 0.5f));
    skAnimation* c = p.rig.AddAnimation(MakeRotateAnimation("c", 1, {{0, 30}}, 0.5f));
    skAnimationStateData_setMix(p.data, a, b, 1);  // a is still mixing out when b completes
    skAnimationState_setAnimation(p.state, 0, a, 0);
    p.Step(0.1f);
    skAnimationState_setAnimation(p.state, 0, b, 0);
    skAnimationState_addAnimation(p.state, 0, c, 0, 0);
    skAnimationState_setAnimation(p.state, 1, c, 1);
    p.Step(0.05f);
    p.TakeLog();

    // On b's completion everything is cleared while the queue is being walked.
    p.recorder.react = [](skAnimationState* state, skEventType type, skTrackEntry* entry) {
        if (type == SP_ANIMATION_COMPLETE && std::string(entry->animation->name) == "b")
            skAnimationState_clearTracks(state);
    };
    // Six 0.1 steps carry b past its 0.5 duration, which triggers the reaction.
    for (int i = 0; i < 6; ++i) p.Step(0.1f);
    Log log = p.TakeLog();
    auto completeB = std::find(log.begin(), log.end(), "complete b");
    ASSERT_NE(completeB, log.end());
    // The clear runs inside the same drain: what was queued before it still arrives, then the ends.
    EXPECT_EQ(Log(completeB, log.end()),
              (Log{"complete b", "complete c", "end b", "dispose b", "dispose c", "end a", "dispose a", "end c",
                   "dispose c"}));
    EXPECT_EQ(std::count(log.begin(), log.end(), "dispose c"), 2);  // the queued c and track 1's c
    EXPECT_EQ(std::count(log.begin(), log.end(), "end a"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "end b"), 1);
    // No entry is disposed twice, even though the clear ran while notifications were still being
    // delivered.
    for (const auto& [entry, count] : p.recorder.disposals) EXPECT_EQ(count, 1);
    EXPECT_EQ(skAnimationState_getCurrent(p.state, 0), nullptr);
    EXPECT_EQ(skAnimationState_getCurrent(p.state, 1), nullptr);
}

// The reaction skips b, so the twenty starts it causes do not each set twenty more tracks.
TEST(AnimationState, ListenersGrowingTheQueueWhileItDrains) {
    Player p;
    skAnimation* a = p.rig.AddAnimation(MakeRotateAnimation("a", 1, {{0, 10}}, 1));
    skAnimation* b = p.rig.AddAnimation(MakeRotateAnimation("b", 2, {{0, 20}}, 1));
    // Starting a fills twenty tracks from inside the drain: the queue storage moves many times.
    p.recorder.react = [b](skAnimationState* state, skEventType type, skTrackEntry* entry) {
        if (type == SP_ANIMATION_START && entry->animation != b)
            for (int track = 1; track <= 20; ++track) skAnimationState_setAnimation(state, track, b, 1);
    };
    skTrackEntry* entry = skAnimationState_setAnimation(p.state, 0, a, 1);
    EXPECT_NE(entry, nullptr);
    Log log = p.TakeLog();
    // The start of a plus one start of b for each of tracks 1 to 20.
    ASSERT_EQ(log.size(), 21u);
    EXPECT_EQ(std::count(log.begin(), log.end(), "start b"), 20);

    // A listener that clears the track as its entry starts: the caller gets null, not a freed entry.
    p.recorder.react = [](skAnimationState* state, skEventType type, skTrackEntry* entry) {
        if (type == SP_ANIMATION_START) skAnimationState_clearTrack(state, entry->trackIndex);
    };
    EXPECT_EQ(skAnimationState_setAnimation(p.state, 30, a, 1), nullptr);
    EXPECT_EQ(p.TakeLog(), (Log{"start a", "end a", "dispose a"}));
    // Cleared before stepping so the remaining tracks update and apply without further reactions.
    p.recorder.react = nullptr;
    p.Step(0.1f);
}

// a holds 0 while b turns from 170 to 200 over a one-second mix. Each step must turn the bone
// forward, never back the long way.
TEST(AnimationState, RotationMixKeepsItsDirectionWhenTheTargetCrosses180) {
    Player p;
    skAnimation* a = p.rig.AddAnimation(MakeRotateAnimation("a", 1, {{0, 0}}, 1));
    // b turns from 170 to 200 degrees, crossing 180 during the mix.
    skAnimation* b = p.rig.AddAnimation(MakeRotateAnimation("b", 1, {{0, 170}, {1, 200}}, 1));
    skAnimationStateData_setMix(p.data, a, b, 1);
    skAnimationState_setAnimation(p.state, 0, a, 1);
    p.Step(0);
    skAnimationState_setAnimation(p.state, 0, b, 1);
    float previous = p.rig.skeleton->bones[1]->rotation;
    for (int i = 0; i < 9; ++i) {
        p.Step(0.1f);
        float rotation = p.rig.skeleton->bones[1]->rotation;
        // std::remainder maps the change into -180..180. Going from 175 to -175 reads as
        // remainder(-350, 360) = 10, a forward step.
        float step = std::remainder(rotation - previous, 360.0f);
        EXPECT_GE(step, 0) << "step " << i << ": " << previous << " -> " << rotation;
        previous = rotation;
    }
}

// The codes follow the key in the data field's comment. In the third case, b keys bone 1 but c
// mixes in without it, so a gets code 3 and records c as its dip-mix entry.
TEST(AnimationState, TimelineDataClassifiesEachEntryOfAMixChain) {
    // c mixes in over b, which is still mixing in over a; a keys bone 1. What a's key becomes
    // depends on which of the entries above it key bone 1 too.
    struct Case {
        const char* what;
        int bBone, cBone;
        float cMix;
        int aData, bData, cData;  // subsequent 0, first 1, dip 2, dip mix 3
    } cases[] = {
        {"b keys another bone, as c does", 2, 2, 0.5f, 1, 2, 0},
        {"b and c key it", 1, 1, 0.5f, 2, 0, 0},
        {"b keys it, c mixes in without it", 1, 2, 0.5f, 3, 0, 1},
        {"b keys it, c cuts in without it", 1, 2, 0, 2, 0, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Player p;
        skAnimation* a = p.rig.AddAnimation(MakeRotateAnimation("a", 1, {{0, 10}}, 1));
        skAnimation* b = p.rig.AddAnimation(MakeRotateAnimation("b", k.bBone, {{0, 20}}, 1));
        skAnimation* c = p.rig.AddAnimation(MakeRotateAnimation("c", k.cBone, {{0, 30}}, 1));
        skAnimationStateData_setMix(p.data, a, b, 0.5f);
        skAnimationStateData_setMix(p.data, b, c, k.cMix);
        skTrackEntry* entryA = skAnimationState_setAnimation(p.state, 0, a, 1);
        p.Step(0.1f);
        skTrackEntry* entryB = skAnimationState_setAnimation(p.state, 0, b, 1);
        p.Step(0.1f);
        skTrackEntry* entryC = skAnimationState_setAnimation(p.state, 0, c, 1);
        ASSERT_EQ(entryC->mixingFrom, entryB);
        ASSERT_EQ(entryB->mixingFrom, entryA);
        // b was a fifth into its mix when c interrupted it.
        EXPECT_NEAR(entryC->interruptAlpha, 0.2f, 1e-5f);
        // An apply after setting c comes before the checks, so the codes reflect the three-entry
        // chain.
        skAnimationState_apply(p.state, p.rig.skeleton);

        // a has a single rotate timeline, so a single code.
        ASSERT_EQ(entryA->timelineData->size, 1);
        EXPECT_EQ(entryA->timelineData->items[0], k.aData);
        if (k.aData == 3) {
            EXPECT_EQ(entryA->timelineDipMix->items[0], entryC);
        }
        EXPECT_EQ(entryB->timelineData->items[0], k.bData);
        EXPECT_EQ(entryC->timelineData->items[0], k.cData);
    }
}

// Mixes are stored per ordered pair. Setting a to b again replaces 0.3 with 0.5, b to a keeps its
// own 0.4, and an unset pair such as a to a falls back to defaultMix. The call naming a missing
// animation must not disturb the stored pairs.
TEST(AnimationStateData, MixesByPairWithADefault) {
    SkeletonRig rig;
    skAnimation* a = rig.AddAnimation(MakeRotateAnimation("a", 1, {{0, 0}}, 1));
    skAnimation* b = rig.AddAnimation(MakeRotateAnimation("b", 1, {{0, 0}}, 1));
    skAnimationStateData* data = skAnimationStateData_create(rig.data);
    data->defaultMix = 0.1f;
    skAnimationStateData_setMix(data, a, b, 0.3f);
    skAnimationStateData_setMixByName(data, "b", "a", 0.4f);
    skAnimationStateData_setMix(data, a, b, 0.5f);  // replaces
    skAnimationStateData_setMixByName(data, "a", "missing", 9);
    EXPECT_FLOAT_EQ(skAnimationStateData_getMix(data, a, b), 0.5f);
    EXPECT_FLOAT_EQ(skAnimationStateData_getMix(data, b, a), 0.4f);
    EXPECT_FLOAT_EQ(skAnimationStateData_getMix(data, a, a), 0.1f);
    skAnimationStateData_dispose(data);
}
