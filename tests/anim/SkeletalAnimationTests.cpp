// The skeleton wrapper: drawing into the shared batch, playing, events and slot queries.
#include <gtest/gtest.h>

#include "../common/SkeletonFixture.h"
#include "Engine/Anim/SkeletalAnimation.h"
#include "Engine/Texture/TextureHost.h"
#include "skeletal/AnimationState.h"

using skeleton_fixture::SkeletonData;

namespace {
class Wrapper : public SkeletonData {
 protected:
  void SetUp() override {
    SkeletonData::SetUp();
    WriteFiles({{"fix.atlas", skeleton_fixture::kAtlas},
                {"layout.json", skeleton_fixture::kLayout},
                {"pages.json", skeleton_fixture::kPages},
                {"clipped.json", skeleton_fixture::kClipped}});
    LoadAtlas("fix");
  }
  SkeletalAnimation* Load(const std::string& name) {
    SkeletalAnimation* a = LoadAnimation(name, "fix", 1.0f);
    EXPECT_NE(a, nullptr) << name;
    return a;
  }
  // Runs frames of `ms` until `done` or 200 frames.
  void Frames(SkeletalAnimation* a, float ms, int count) {
    for (int i = 0; i < count; ++i) a->Update(ms);
  }
};

TEST_F(Wrapper, DrawFlushesOnlyWhenTextureOrBlendChanges) {
  Texture* a = FindTexture("fixa.png");
  Texture* b = FindTexture("fixb.png");
  struct Case {
    const char* skeleton;
    std::vector<size_t> vertexCounts;
    std::vector<Texture*> textures;  // bound in turn (repeats of one texture count once)
    std::vector<int> blendSources;  // the pair set for each draw (then the previous pair comes back)
  };
  const Case cases[] = {
      // back + btn, then the additive glow, then tail + the mesh's triangle.
      {"layout", {12, 6, 9}, {a}, {kBlendSrcAlpha, kBlendSrcAlpha, kBlendSrcAlpha}},
      {"pages", {6, 6, 6}, {a, b, a}, {kBlendSrcAlpha, kBlendSrcAlpha, kBlendSrcAlpha}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.skeleton);
    renderer.draws.clear();
    renderer.boundTextures.clear();
    renderer.blendCalls.clear();
    BoundTexture = nullptr;
    Load(c.skeleton)->Draw(false, Color(1, 1, 1, 1));
    ASSERT_EQ(renderer.draws.size(), c.vertexCounts.size());
    for (size_t i = 0; i < c.vertexCounts.size(); ++i) EXPECT_EQ(renderer.draws[i].vertices.size(), c.vertexCounts[i]);
    std::vector<Texture*> bound;
    for (Texture* t : renderer.boundTextures)
      if (bound.empty() || bound.back() != t) bound.push_back(t);
    EXPECT_EQ(bound, c.textures);
    EXPECT_TRUE(SkeletonBatch().empty());
  }
  // The additive slot: its flush sets (src alpha, one) and puts the previous pair back.
  renderer.blendCalls.clear();
  Load("layout")->Draw(false, Color(1, 1, 1, 1));
  ASSERT_EQ(renderer.blendCalls.size(), 6u);
  EXPECT_EQ(renderer.blendCalls[2], std::make_pair((int)kBlendSrcAlpha, (int)kBlendOne));
  EXPECT_EQ(renderer.blendCalls[3], std::make_pair((int)kBlendSrcAlpha, (int)kBlendOneMinusSrcAlpha));
}

// Slots at alpha 0 (layout rectangles, faded glows) shade no pixel under the alpha and additive
// blends and are left out; a multiply slot changes pixels at any alpha and stays.
TEST_F(Wrapper, ZeroAlphaSlotsAreLeftOutUnlessTheirBlendStillShows) {
  WriteFiles({{"faded.json", R"({
"bones": [ { "name": "root" } ],
"slots": [
  { "name": "rect_border", "bone": "root", "attachment": "back", "color": "ffffff00" },
  { "name": "glow", "bone": "root", "attachment": "btn", "color": "ffffff00", "blend": "additive" },
  { "name": "shade", "bone": "root", "attachment": "btn", "color": "ffffff00", "blend": "multiply" },
  { "name": "body", "bone": "root", "attachment": "btn" },
  { "name": "mesh", "bone": "root", "attachment": "mesh", "color": "ffffff00" }
],
"skins": { "default": {
  "rect_border": { "back": { "width": 200, "height": 100 } },
  "glow": { "btn": { "width": 30, "height": 30 } },
  "shade": { "btn": { "width": 20, "height": 20 } },
  "body": { "btn": { "width": 10, "height": 10 } },
  "mesh": { "mesh": { "type": "mesh", "path": "back", "uvs": [ 0, 0, 1, 0, 1, 1 ], "triangles": [ 0, 1, 2 ],
                       "vertices": [ 0, 0, 10, 0, 10, 10 ], "hull": 3 } }
} },
"animations": { "idle": { "bones": { "root": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 1, "angle": 0 } ] } } } }
})"}});
  SkeletalAnimation* faded = Load("faded");
  ASSERT_NE(faded, nullptr);
  struct Case {
    float tintAlpha;
    std::vector<int> blendSources;  // one per draw
  };
  for (const Case& c : {Case{1.0f, {kBlendDstColor, kBlendSrcAlpha}}, Case{0.0f, {kBlendDstColor}}}) {
    SCOPED_TRACE(c.tintAlpha);
    renderer.draws.clear();
    renderer.blendCalls.clear();
    faded->Draw(false, Color(1, 1, 1, c.tintAlpha));
    ASSERT_EQ(renderer.draws.size(), c.blendSources.size());
    for (size_t i = 0; i < c.blendSources.size(); ++i) {
      EXPECT_EQ(renderer.draws[i].vertices.size(), 6u);
      EXPECT_EQ(renderer.blendCalls[2 * i].first, c.blendSources[i]);
    }
  }
  // Regions only: the caller draws the batch, so every region is still handed over.
  renderer.draws.clear();
  faded->Draw(true, Color(1, 1, 1, 1));
  EXPECT_EQ(SkeletonBatch().size(), 24u);
  SkeletonBatch().clear();
}

TEST_F(Wrapper, RegionsOnlyDrawLeavesTheQuadsInTheBatch) {
  SkeletalAnimation* layout = Load("layout");
  layout->position = {100, 200};
  layout->Draw(true, Color(1, 1, 1, 0.5f));
  EXPECT_TRUE(renderer.draws.empty());
  ASSERT_EQ(SkeletonBatch().size(), 24u);  // four regions, no mesh
  // y is flipped: the back quad (200 x 100 around the origin) spans y 150..250 on screen.
  float minY = 1e9f, maxY = -1e9f;
  for (int i = 0; i < 6; ++i) minY = std::min(minY, SkeletonBatch()[i].y), maxY = std::max(maxY, SkeletonBatch()[i].y);
  EXPECT_FLOAT_EQ(minY, 150);
  EXPECT_FLOAT_EQ(maxY, 250);
  EXPECT_EQ(SkeletonBatch()[0].a, 127);  // alpha x tint
}

TEST_F(Wrapper, ClippedSlotStaysInsideTheClip) {
  SkeletalAnimation* clipped = Load("clipped");
  clipped->position = {50, 50};
  clipped->Draw(false, Color(1, 1, 1, 1));
  ASSERT_EQ(renderer.draws.size(), 1u);
  ASSERT_FALSE(renderer.draws[0].vertices.empty());
  for (const Vertex& v : renderer.draws[0].vertices) {
    EXPECT_GE(v.x, 50 - 1e-3f);
    EXPECT_LE(v.x, 60 + 1e-3f);
  }
}

TEST_F(Wrapper, SlotQueries) {
  SkeletalAnimation* layout = Load("layout");
  // btn: 40 x 20 on a bone at (10, 20): top-left and bottom-right on screen around (500, 500).
  EXPECT_EQ(layout->GetSlotRect("btn", {500, 500}), FloatRect(490, 470, 530, 490));
  EXPECT_EQ(layout->GetSlotRect("mesh", {500, 500}), FloatRect());
  EXPECT_EQ(layout->GetSlotRect("nothing", {500, 500}), FloatRect());
  std::vector<Vertex> quad;
  int blend = -1;
  std::string attachment;
  EXPECT_TRUE(layout->BuildSlotQuad(quad, "glow", blend, attachment, 0, 0));
  EXPECT_EQ(quad.size(), 6u);
  EXPECT_EQ(blend, kBlendModeAdditive);
  EXPECT_EQ(attachment, "glow");
  EXPECT_FALSE(layout->BuildSlotQuad(quad, "mesh", blend, attachment, 0, 0));
  layout->alpha = 0.5f;
  EXPECT_FLOAT_EQ(layout->GetSlotColor("btn").a, 0.5f);
  EXPECT_FLOAT_EQ(layout->GetSlotColor("nothing").a, 1.0f);
  // The slot drawn with another texture rectangle: an upright quad over (0.5..1, 0..0.5).
  layout->DrawSlotRegion("btn", FloatRect(0.5f, 0, 1, 0.5f), 500, 500);
  ASSERT_EQ(SkeletonBatch().size(), 6u);
  EXPECT_FLOAT_EQ(SkeletonBatch()[2].x, 490);  // top-left corner
  EXPECT_FLOAT_EQ(SkeletonBatch()[2].u, 0.5f);
  EXPECT_FLOAT_EQ(SkeletonBatch()[2].v, 0.0f);
}

TEST_F(Wrapper, DurationFitsAfterPlay) {
  SkeletalAnimation* layout = Load("layout");
  EXPECT_FLOAT_EQ(layout->GetDurationMs(), 0);
  layout->SetDurationMs(500);  // nothing recorded yet: no change
  EXPECT_FLOAT_EQ(layout->timeScale, 1.0f);
  layout->Play("", "activate", false);
  layout->SetDurationMs(500);
  EXPECT_FLOAT_EQ(layout->timeScale, 4.0f);
  EXPECT_FLOAT_EQ(layout->GetDurationMs(), 500);
  EXPECT_FLOAT_EQ(layout->GetAnimationDurationMs("deactivate"), 125);
  EXPECT_FLOAT_EQ(layout->GetAnimationDurationMs("nothing"), 0);
  layout->Play("", "nothing", false);  // an unknown animation stops the instance
  EXPECT_FALSE(layout->playing);
  EXPECT_EQ(layout->GetAnimationName(), "");
}

TEST_F(Wrapper, CompletionWithAndWithoutFollower) {
  SkeletalAnimation* layout = Load("layout");
  std::vector<int> completed;
  int finishes = 0;
  layout->AddCompletionListener([&](int track) { completed.push_back(track); });
  layout->finishContext = &finishes;
  layout->finishCallback = [](void* c) {
    ++*static_cast<int*>(c);
    return false;
  };
  // Followed: the name moves on, nobody is called.
  layout->Play("", "deactivate", false);
  layout->QueueAnimation("inactive", false, 0);
  Frames(layout, 100, 6);
  EXPECT_EQ(layout->GetAnimationName(), "inactive");
  EXPECT_TRUE(completed.empty());
  EXPECT_EQ(finishes, 0);
  // Not followed: the name stays, listeners and the finish callback run; false keeps playing.
  Frames(layout, 100, 4);
  EXPECT_EQ(layout->GetAnimationName(), "inactive");
  EXPECT_EQ(completed, std::vector<int>{0});
  EXPECT_EQ(finishes, 1);
  EXPECT_TRUE(layout->playing);
  // A looping entry completes every loop without calling anyone.
  completed.clear();
  layout->Play("", "active", true);
  Frames(layout, 250, 10);
  EXPECT_TRUE(completed.empty());
  EXPECT_EQ(finishes, 1);
}

TEST_F(Wrapper, FinishCallbackMayStopTheInstanceInsideTheEventDrain) {
  SkeletalAnimation* layout = Load("layout");
  layout->Play("", "deactivate", false);
  layout->finishCallback = [](void*) { return true; };
  Frames(layout, 100, 8);
  EXPECT_FALSE(layout->playing);
  EXPECT_EQ(layout->GetAnimationName(), "");
  // Stopped instances play again.
  layout->Play("", "activate", false);
  Frames(layout, 100, 3);
  EXPECT_TRUE(layout->playing);
}

TEST_F(Wrapper, PlaySoundEventsReachTheHandlerOnlyWithASoundName) {
  SkeletalAnimation* layout = Load("layout");
  layout->Play("", "sound", false);
  Frames(layout, 100, 4);  // no handler: nothing happens
  std::vector<std::string> sounds;
  SkeletonSoundEventHandler = [&](const std::string& s) { sounds.push_back(s); };
  layout->Play("", "sound", false);
  Frames(layout, 100, 4);
  SkeletonSoundEventHandler = nullptr;
  EXPECT_EQ(sounds, std::vector<std::string>{"chime.ogg"});
}

TEST_F(Wrapper, StopRestoresTheSetupPoseAndTheRootScale) {
  SkeletalAnimation* layout = Load("layout");
  layout->SetScale(2, 2);
  FloatRect before = layout->GetSlotRect("btn", {0, 0});
  layout->Play("", "activate", false);
  Frames(layout, 100, 5);
  EXPECT_NE(layout->GetSlotRect("btn", {0, 0}), before);
  layout->Stop();
  EXPECT_EQ(layout->GetSlotRect("btn", {0, 0}), before);
  EXPECT_FLOAT_EQ(before.Width(), 80);
}
}  // namespace
