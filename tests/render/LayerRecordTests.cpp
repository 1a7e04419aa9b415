// A layer's calls recorded instead of drawn, compared with another frame's, and played back:
// without a device, on recording renderers.
#include <gtest/gtest.h>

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

  // A layer that scissors itself cannot be updated by area.
  LayerRecord scissored;
  device.RecordLayer(scissored, [this] {
    const FloatRect clip(0, 0, 10, 10);
    MainRenderer->EnableScissor(&clip);
    DrawLayer();
  });
  EXPECT_FALSE(ChangedLayerAreas(scissored, scissored, start, 800, 600, areas));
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
