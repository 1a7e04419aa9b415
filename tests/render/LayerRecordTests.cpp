// A layer's calls recorded instead of drawn, compared with another frame's, and played back:
// without a device, on recording renderers.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "Engine/Render/DrawHelpers.h"
#include "Engine/Render/LayerRecord.h"
#include "Engine/Render/RecordingRenderer.h"
#include "Engine/Texture/Texture.h"

namespace {

struct Quad {
  float x, y, size;
  void Fill(Vertex v[4]) const {
    const float corners[4][2] = {{x, y}, {x + size, y}, {x, y + size}, {x + size, y + size}};
    for (int i = 0; i < 4; ++i) {
      v[i] = Vertex{};
      v[i].x = corners[i][0], v[i].y = corners[i][1];
      v[i].r = v[i].g = v[i].b = v[i].a = 200;
    }
  }
};

class LayerRecordTest : public ::testing::Test {
 public:
  void SetUp() override {
    saved = MainRenderer;
    MainRenderer = &device;
    picture.glName = 7;
  }
  void TearDown() override { MainRenderer = saved; }

  // The layer: state, a picture, a mark, a moving quad and an indexed pair of triangles, all
  // through the global renderer as the drawing code reaches it.
  void DrawLayer() {
    Renderer& r = *MainRenderer;
    const Matrix4 shift = Matrix4::Translation(5, 0, 0);
    r.SetBlendFunc(kBlendSrcAlpha, kBlendOneMinusSrcAlpha);
    r.BindTexture(&picture);
    Vertex v[4];
    Quad{0, 0, 50}.Fill(v);
    r.DrawTriangleStrip(v, 4, 0);
    MarkLayerSplit();
    r.SetModelMatrix(&shift);
    moving.Fill(v);
    r.DrawTriangleStrip(v, 4, 0);
    const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    Quad{300, 300, 10}.Fill(v);
    r.DrawIndexed(v, indices, 4, indexedTriangles, 1);
  }
  LayerRecord Record() {
    LayerRecord record;
    EXPECT_EQ(device.RecordLayer(record, [this] { DrawLayer(); }), Renderer::kLayerKept);
    return record;
  }

  Renderer* saved = nullptr;
  RecordingRenderer device;
  Texture picture{"picture"};
  Quad moving{100, 200, 40};
  int indexedTriangles = 2;
};

TEST_F(LayerRecordTest, RecordingDrawsNothingAndReplayGivesTheSameCalls) {
  const LayerRecord record = Record();
  EXPECT_EQ(MainRenderer, &device);
  EXPECT_TRUE(device.draws.empty());
  EXPECT_TRUE(device.boundTextures.empty());
  ASSERT_EQ(record.splits.size(), 1u);
  EXPECT_EQ(record.splits[0].ops, 3u);

  RecordingRenderer direct;
  MainRenderer = &direct;
  DrawLayer();
  RecordingRenderer replayed;
  ReplayLayer(replayed, record, 0, record.ops.size(), true);
  ASSERT_EQ(replayed.draws.size(), direct.draws.size());
  for (size_t i = 0; i < direct.draws.size(); ++i) {
    EXPECT_EQ(replayed.draws[i].kind, direct.draws[i].kind) << i;
    EXPECT_EQ(replayed.draws[i].shaderId, direct.draws[i].shaderId) << i;
    EXPECT_EQ(replayed.draws[i].indices, direct.draws[i].indices) << i;
    ASSERT_EQ(replayed.draws[i].vertices.size(), direct.draws[i].vertices.size()) << i;
    for (size_t k = 0; k < direct.draws[i].vertices.size(); ++k)
      EXPECT_EQ(replayed.draws[i].vertices[k].x, direct.draws[i].vertices[k].x) << i << "," << k;
  }
  EXPECT_EQ(replayed.blendCalls, direct.blendCalls);
  EXPECT_EQ(replayed.boundTextures, direct.boundTextures);
  EXPECT_EQ(replayed.model.m[12], 5.0f);

  // The state alone: what follows the layer starts where it would have.
  RecordingRenderer stateOnly;
  ReplayLayer(stateOnly, record, 0, record.ops.size(), false);
  EXPECT_TRUE(stateOnly.draws.empty());
  EXPECT_EQ(stateOnly.boundTextures, direct.boundTextures);
  EXPECT_EQ(stateOnly.model.m[12], 5.0f);
}

TEST_F(LayerRecordTest, ComparisonFindsTheFirstChange) {
  const LayerRecord before = Record();
  struct Case {
    const char* what;
    std::function<void()> change;
    bool same, sameCalls;
    size_t firstDifference;  // call index; 99: none
  };
  const Case cases[] = {
      {"nothing", [] {}, true, true, 99},
      {"the quad moved", [this] { moving.x += 3; }, false, true, 4},
      {"new pixels under the same texture", [this] { picture.glName = 8; }, false, false, 1},
      {"one triangle fewer", [this] { indexedTriangles = 1; }, false, false, 5},
  };
  for (const Case& c : cases) {
    const Quad movingBefore = moving;
    c.change();
    const LayerRecord now = Record();
    EXPECT_EQ(SameLayer(now, before), c.same) << c.what;
    EXPECT_EQ(SameLayerCalls(now, before), c.sameCalls) << c.what;
    EXPECT_EQ(FirstLayerDifference(now, before), c.same ? now.ops.size() : c.firstDifference) << c.what;
    moving = movingBefore;
    picture.glName = 7;
    indexedTriangles = 2;
  }
}

TEST_F(LayerRecordTest, ChangedAreasCoverBothPlacesOfWhatMoved) {
  const LayerRecord before = Record();
  moving.y += 100;
  const LayerRecord now = Record();
  Matrix4 start[3];
  start[0].SetIdentity();
  start[1].SetIdentity();
  start[2] = ScreenProjection(800, 600);
  std::vector<FloatRect> areas;
  ASSERT_TRUE(ChangedLayerAreas(now, before, start, 800, 600, areas));
  ASSERT_EQ(areas.size(), 1u);
  // The quad at 105..145 (shifted by the model matrix), 200..240, then 300..340; two pixels round
  // (three where the projection rounds a corner outwards).
  const float expected[4] = {103, 198, 147, 342};
  const float got[4] = {areas[0].x0, areas[0].y0, areas[0].x1, areas[0].y1};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], expected[i], 1.0f) << "edge " << i;

}

TEST_F(LayerRecordTest, ScissoredAndCustomCallsChangeByArea) {
  // Custom draws in two scissors (water beside a picture), then the layer's moving quad under a
  // scissor of its own. A custom call whose key changed changes its scissor's area (the window
  // without one); a scissor does not keep a moved draw from its area.
  float level = 0.25f;
  auto draw = [&] {
    Renderer& r = *MainRenderer;
    CustomDrawKey key;
    key.values[0] = level;
    const FloatRect left(0, 0, 100, 600), right(700, 0, 800, 600);
    r.EnableScissor(&left);
    r.DrawCustom(key, [] {});
    r.EnableScissor(&right);
    r.DrawCustom(key, [] {});
    r.DisableScissor();
    r.DrawCustom(CustomDrawKey{}, [] {});
    const FloatRect clip(0, 0, 400, 400);
    r.EnableScissor(&clip);
    DrawLayer();
  };
  Matrix4 start[3];
  start[0].SetIdentity();
  start[1].SetIdentity();
  start[2] = ScreenProjection(800, 600);
  LayerRecord before, now;
  ASSERT_EQ(device.RecordLayer(before, draw), Renderer::kLayerKept);
  level = 0.5f;
  ASSERT_EQ(device.RecordLayer(now, draw), Renderer::kLayerKept);
  EXPECT_EQ(now.customs.size(), 3u);
  EXPECT_FALSE(SameLayer(now, before));
  EXPECT_TRUE(SameLayerCalls(now, before));
  std::vector<FloatRect> areas;
  float customPixels = -1;
  ASSERT_TRUE(ChangedLayerAreas(now, before, start, 800, 600, areas, nullptr, 0, 4, &customPixels));
  ASSERT_EQ(areas.size(), 2u);
  EXPECT_EQ(areas[0], FloatRect(0, 0, 100, 600));
  EXPECT_EQ(areas[1], FloatRect(700, 0, 800, 600));
  EXPECT_EQ(customPixels, 2 * 100 * 600);

  moving.x += 30;
  LayerRecord moved;
  device.RecordLayer(moved, draw);
  ASSERT_TRUE(ChangedLayerAreas(moved, now, start, 800, 600, areas, nullptr, 0, 4, &customPixels));
  EXPECT_EQ(customPixels, 0);
  ASSERT_EQ(areas.size(), 1u);
  EXPECT_NEAR(areas[0].x0, 103, 1.0f);
  EXPECT_NEAR(areas[0].x1, 177, 1.0f);

  // Another number of custom calls, or the calls in another order, are other calls.
  LayerRecord fewer;
  device.RecordLayer(fewer, [this] { DrawLayer(); });
  EXPECT_FALSE(SameLayerCalls(fewer, now));
}

TEST_F(LayerRecordTest, PlayedUnderAClipTheCallsScissorsAreCutToIt) {
  int drawn = 0;
  LayerRecord record;
  device.RecordLayer(record, [&] {
    Renderer& r = *MainRenderer;
    Vertex v[4];
    Quad{0, 0, 50}.Fill(v);
    const FloatRect inside(10, 10, 300, 300), outside(500, 0, 600, 100);
    r.EnableScissor(&inside);
    r.DrawTriangleStrip(v, 4, 0);
    r.EnableScissor(&outside);
    r.DrawTriangleStrip(v, 4, 0);
    r.DrawCustom(CustomDrawKey{}, [&] { ++drawn; });
    r.DisableScissor();
    r.DrawCustom(CustomDrawKey{}, [&] { ++drawn; });
  });
  EXPECT_EQ(drawn, 0);  // recorded, not drawn
  struct Case {
    const FloatRect* clip;
    size_t draws;
    int customs;
    FloatRect lastScissor;
    bool scissorOn;
  };
  const FloatRect clip(0, 0, 200, 100);
  const Case cases[] = {{nullptr, 2, 2, FloatRect(500, 0, 600, 100), false},
                        // The draw and custom call under the scissor outside the clip are left out.
                        {&clip, 1, 1, clip, true}};
  for (const Case& c : cases) {
    RecordingRenderer r;
    drawn = 0;
    ReplayLayer(r, record, 0, record.ops.size(), true, c.clip);
    EXPECT_EQ(r.draws.size(), c.draws);
    EXPECT_EQ(drawn, c.customs);
    EXPECT_EQ(r.scissorOn, c.scissorOn);
    if (c.scissorOn) { EXPECT_EQ(r.scissor, c.lastScissor); }
  }
  // The first scissor, cut to the clip.
  RecordingRenderer r;
  ReplayLayer(r, record, 0, 2, true, &clip);
  EXPECT_EQ(r.scissor, FloatRect(10, 10, 200, 100));
  // State alone: no draw, no custom call.
  drawn = 0;
  ReplayLayer(r, record, 0, record.ops.size(), false, &clip);
  EXPECT_EQ(drawn, 0);
}

TEST_F(LayerRecordTest, DrawBoundsFollowTheMatricesUnderTheLayersOwnScissorToo) {
  Matrix4 start[3];
  start[0].SetIdentity();
  start[1].SetIdentity();
  start[2] = ScreenProjection(800, 600);
  const LayerRecord record = Record();
  const std::vector<FloatRect> bounds = LayerDrawBounds(record, start, 800, 600);
  ASSERT_EQ(bounds.size(), record.ops.size());
  // Calls: blend, bind, the picture, the model matrix, the moving quad, the indexed pair.
  struct Case {
    size_t call;
    FloatRect drawn;  // empty: draws nothing
  };
  const Case cases[] = {{0, {}}, {1, {}}, {2, {0, 0, 50, 50}},
                        {3, {}}, {4, {105, 200, 145, 240}}, {5, {305, 300, 315, 310}}};
  for (const Case& c : cases) {
    const FloatRect& b = bounds[c.call];
    if (c.drawn == FloatRect()) {
      EXPECT_EQ(b, FloatRect()) << "call " << c.call;
      continue;
    }
    // Around what is drawn, with some pixels to spare, and no more than a few.
    const FloatRect most(c.drawn.x0 - 12, c.drawn.y0 - 12, c.drawn.x1 + 12, c.drawn.y1 + 12);
    EXPECT_TRUE(b.x0 <= c.drawn.x0 && b.y0 <= c.drawn.y0 && b.x1 >= c.drawn.x1 && b.y1 >= c.drawn.y1)
        << "call " << c.call;
    EXPECT_TRUE(b.x0 >= most.x0 && b.y0 >= most.y0 && b.x1 <= most.x1 && b.y1 <= most.y1) << "call " << c.call;
  }

  // Played under a clip around the moving quad: only its draw, with every state change.
  RecordingRenderer clipped;
  ReplayLayerIn(clipped, record, 0, record.ops.size(), bounds, FloatRect(100, 190, 160, 250));
  ASSERT_EQ(clipped.draws.size(), 1u);
  EXPECT_EQ(clipped.draws[0].vertices[0].x, 100.0f);
  EXPECT_EQ(clipped.model.m[12], 5.0f);
  EXPECT_EQ(clipped.boundTextures.size(), 1u);

  // A scissor of the layer's own only narrows where a draw lands: the bounds stay its own.
  LayerRecord scissored;
  device.RecordLayer(scissored, [this] {
    Vertex v[4];
    Quad{0, 0, 10}.Fill(v);
    MainRenderer->DrawTriangleStrip(v, 4, 0);
    const FloatRect clip(0, 0, 10, 10);
    MainRenderer->EnableScissor(&clip);
    MainRenderer->DrawTriangleStrip(v, 4, 0);
  });
  const std::vector<FloatRect> after = LayerDrawBounds(scissored, start, 800, 600);
  EXPECT_LT(after[0].x1, 30.0f);
  EXPECT_EQ(after[2], after[0]);
}

TEST_F(LayerRecordTest, ChangedAreasCoverOnlyTheTrianglesThatChanged) {
  // Three quads in one draw, as a batch of chips; the middle one grows. Its area is the middle
  // quad's alone, whether the batch is a triangle list, a strip of the three or indexed.
  float grow = 0;
  int kind = 0;
  auto draw = [&] {
    Vertex v[18];
    for (int q = 0; q < 3; ++q) {
      Vertex corners[4];
      Quad{100.0f + 200 * q - (q == 1 ? grow : 0), 100 - (q == 1 ? grow : 0), 50 + (q == 1 ? 2 * grow : 0)}.Fill(corners);
      const int order[6] = {0, 1, 2, 2, 1, 3};
      for (int k = 0; k < 6; ++k) v[q * 6 + k] = kind == 0 ? corners[order[k]] : corners[k % 4];
      if (kind != 0)
        for (int k = 0; k < 4; ++k) v[q * 4 + k] = corners[k];
    }
    static const uint16_t indices[18] = {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7, 8, 9, 10, 10, 9, 11};
    if (kind == 0) MainRenderer->DrawTriangles(v, 18, 0);
    if (kind == 1) MainRenderer->DrawTriangleStrip(v, 12, 0);
    if (kind == 2) MainRenderer->DrawIndexed(v, indices, 12, 6, 0);
  };
  Matrix4 start[3];
  start[0].SetIdentity();
  start[1].SetIdentity();
  start[2] = ScreenProjection(800, 600);
  for (kind = 0; kind < 3; ++kind) {
    grow = 0;
    LayerRecord before, now;
    device.RecordLayer(before, draw);
    grow = 10;
    device.RecordLayer(now, draw);
    std::vector<FloatRect> areas;
    ASSERT_TRUE(ChangedLayerAreas(now, before, start, 800, 600, areas)) << "kind " << kind;
    ASSERT_EQ(areas.size(), 1u) << "kind " << kind;
    // A strip's triangles that join the quads reach from the middle one's corners to its
    // neighbours' nearer ones.
    const float x0 = kind == 1 ? 100 : 290, x1 = kind == 1 ? 550 : 360;
    EXPECT_NEAR(areas[0].x0, x0 - 2, 1.0f) << "kind " << kind;
    EXPECT_NEAR(areas[0].x1, x1 + 2, 1.0f) << "kind " << kind;
    EXPECT_NEAR(areas[0].y0, 88, 1.0f) << "kind " << kind;
    EXPECT_NEAR(areas[0].y1, 162, 1.0f) << "kind " << kind;
  }
}

TEST(LayerAreas, JoinedOnlyWhereOneRectangleCostsNoMore) {
  struct Case {
    const char* what;
    std::vector<FloatRect> add;
    size_t areas;
  };
  const Case cases[] = {
      {"apart", {{0, 0, 10, 10}, {100, 100, 110, 110}}, 2},
      {"side by side", {{0, 0, 10, 10}, {10, 0, 20, 10}}, 1},
      {"one inside another", {{0, 0, 100, 100}, {10, 10, 20, 20}}, 1},
      {"overlapping at a corner, far reaching", {{0, 0, 100, 10}, {95, 5, 105, 200}}, 2},
      {"a third bridging two", {{0, 0, 10, 10}, {20, 0, 30, 10}, {5, 0, 25, 10}}, 1},
      {"five apart", {{0, 0, 10, 10}, {100, 0, 110, 10}, {200, 0, 210, 10}, {300, 0, 310, 10}, {12, 0, 20, 10}}, 4},
  };
  for (const Case& c : cases) {
    std::vector<FloatRect> areas;
    std::vector<size_t> first;
    for (size_t i = 0; i < c.add.size(); ++i) AddLayerArea(areas, first, c.add[i], 10 - i);
    EXPECT_EQ(areas.size(), c.areas) << c.what;
    EXPECT_EQ(first.size(), areas.size()) << c.what;
  }
  // Of five apart, the two nearest are joined, with the smaller first call.
  std::vector<FloatRect> areas;
  std::vector<size_t> first;
  for (const FloatRect& r : {FloatRect(0, 0, 10, 10), FloatRect(100, 0, 110, 10), FloatRect(200, 0, 210, 10),
                             FloatRect(300, 0, 310, 10), FloatRect(12, 0, 20, 10)})
    AddLayerArea(areas, first, r, first.size() + 1);
  ASSERT_EQ(areas.size(), 4u);
  EXPECT_EQ(areas[0].x0, 0);
  EXPECT_EQ(areas[0].x1, 20);
  EXPECT_EQ(first[0], 1u);

  // Kept apart by a mark: one inside another stays two; beyond `most` on a side, only that side's
  // are joined.
  areas.clear();
  first.clear();
  AddLayerArea(areas, first, FloatRect(0, 0, 100, 100), 2, 5, 2);
  AddLayerArea(areas, first, FloatRect(10, 10, 20, 20), 7, 5, 2);
  EXPECT_EQ(areas.size(), 2u);
  AddLayerArea(areas, first, FloatRect(300, 0, 310, 10), 3, 5, 2);
  AddLayerArea(areas, first, FloatRect(500, 0, 510, 10), 1, 5, 2);
  ASSERT_EQ(areas.size(), 3u);
  size_t below = 0;
  for (size_t i = 0; i < areas.size(); ++i) below += first[i] < 5;
  EXPECT_EQ(below, 2u);
  EXPECT_EQ(std::count(first.begin(), first.end(), 7u), 1);
}

TEST_F(LayerRecordTest, DeviceObjectsMadeWhileRecordingGoThroughAndAreNotKept) {
  LayerRecord record;
  Texture late("late");
  const auto recorded = device.RecordLayer(record, [&] {
    DrawLayer();
    late.glName = MainRenderer->CreateTexture(4, 4, nullptr, kTexFormatRGBA, 0, 0);
  });
  EXPECT_EQ(recorded, Renderer::kLayerNotKept);
  EXPECT_EQ(late.glName, 1);  // the device made it
  EXPECT_EQ(MainRenderer, &device);
}

}  // namespace
