// The board's layers through a recording renderer: order, checkerboard, connectors, dimming, icons,
// the won board, missing art, and a seed played with and without drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../common/FieldProbe.h"
#include "../common/ShippedData.h"
#include "Engine/Anim/AnimationPool.h"
#include "Engine/Math/MathUtil.h"
#include "Engine/Render/DrawHelpers.h"
#include "Engine/Render/RecordingRenderer.h"
#include "Engine/Store/Store.h"
#include "Engine/Text/ScriptReader.h"
#include "Engine/Text/StringUtils.h"
#include "Engine/Texture/Sprite.h"
#include "Engine/Texture/Texture.h"
#include "Engine/Texture/TextureHost.h"
#include "FieldFixtures.h"
#include "Platform/Folders.h"
#include "game/board/level/GameDescTables.h"
#include "game/core/graphics/GameTextureHost.h"

namespace {

// Records, for every draw, the texture bound at the time and the vertices.
class LayerRecorder : public RecordingRenderer {
 public:
  // One record per draw call: the texture bound at that moment and a copy of the vertices passed.
  struct Layer {
    std::string texture;  // "" when none is bound
    std::vector<Vertex> vertices;
  };
  std::vector<Layer> layers;
  void DrawTriangleStrip(const Vertex* v, int count, int) override { Note(v, count); }
  void DrawTriangles(const Vertex* v, int count, int) override { Note(v, count); }
  // The index buffer is ignored here; the first count vertices of the array are copied in order.
  void DrawIndexed(const Vertex* v, const uint16_t*, int count, int, int) override { Note(v, count); }
  // Index of the first draw with that texture, or -1.
  int First(const std::string& name) const {
    for (size_t i = 0; i < layers.size(); ++i)
      if (layers[i].texture == name) return (int)i;
    return -1;
  }
  // The pointer is into layers, so it holds only until the next draw or clear reallocates the
  // vector.
  const Layer* Find(const std::string& name) const {
    const int i = First(name);
    return i < 0 ? nullptr : &layers[i];
  }

 private:
  void Note(const Vertex* v, int count) {
    // BoundTexture is read at draw time, which is how each record learns the texture the board
    // bound just before drawing.
    layers.push_back({BoundTexture ? BoundTexture->name : std::string(), std::vector<Vertex>(v, v + count)});
  }
};

// Gives every texture a GL name without reading any file, so textures count as loaded.
void FakeLoad(Texture* t) { t->glName = 5; }

// Sprite definitions read from text; each names a texture that RegisterArt registers before
// reading them.
const char* kSprites = R"(
<Sprite>
{
   Name = {chip_connect}
   Texture = {chip_connect.png}
}
<Sprite>
{
   Name = {select_prediction}
   Texture = {select_prediction.png}
   SizeX = {4}
   Time = {800}
}
<Sprite>
{
   Name = {match3_decal}
   Texture = {match3_decal.png}
   SizeX = {2}
   SizeY = {2}
}
)";

// A board drawn with hand-registered textures and no skeletons.
class FieldDrawTest : public FieldTest {
 protected:
  LayerRecorder recorder;
  Renderer* saved = nullptr;
  void SetUp() override {
    FieldTest::SetUp();
    // Keeps the main renderer for TearDown; while the test runs every draw lands in recorder.
    saved = MainRenderer;
    MainRenderer = &recorder;
    ResetDrawState();
    BoundTexture = nullptr;
    // A fixed screen size so the background and board layout do not depend on earlier tests.
    ScreenWidth = 1000, ScreenHeight = 900;
    SetTextureLoader(&FakeLoad);
    InitTextureHost();
  }
  void TearDown() override {
    // Sprites go before the textures they point at.
    DestroySprites();
    DestroyTextures();
    SetTextureLoader(nullptr);
    BoundTexture = nullptr;
    MainRenderer = saved;
    FieldTest::TearDown();
  }
  void RegisterArt() {
    // Textures are registered before the sprites are read so ResolveSpriteTextures can bind each
    // sprite to its texture.
    for (const char* n : {"match3_field.png", "f0.png", "chip_connect.png", "select_prediction.png",
                          "match3_decal.png", "bonus_prediction_2.png", "gm_mode0.png"})
      RegisterTexture(n);
    ReadSpritesFromText(kSprites);
    ResolveSpriteTextures("");
  }
  void DrawNow() {
    // Cleared first so layers hold only this frame's draws.
    recorder.layers.clear();
    field->Draw();
  }
};

TEST_F(FieldDrawTest, CellLooksAlternateByParityAndSkipLayeredCells) {
  RegisterArt();
  Start("1 2 3 1 2 3 1\n2 3 1 2 3 1 2\n3 1 2 3 1 2 3\n1 2 3 1x 2 3 1\n2 3 1 2 3 1 2\n3 1 2 3 1 2 3\n+ 2 3 1 2 3 1");
  DrawNow();
  // The first draw with the board texture is the full-screen background; the second the cells.
  std::vector<const LayerRecorder::Layer*> boards;
  for (const auto& l : recorder.layers)
    if (l.texture == "match3_field.png") boards.push_back(&l);
  ASSERT_EQ(boards.size(), 2u);
  const std::vector<Vertex>& cells = boards[1]->vertices;
  // Six vertices per cell quad; 47 quads means the two marked cells are skipped.
  ASSERT_EQ(cells.size(), 6u * 47);  // 49 less the layered cell and the outside one
  const float s = field->CellSize();
  for (size_t q = 0; q < cells.size(); q += 6) {
    // Vertices 0 and 4 are opposite corners, so their midpoint is the cell centre, which
    // HitTestTile maps back to the cell.
    const float cx = (cells[q].x + cells[q + 4].x) / 2, cy = (cells[q].y + cells[q + 4].y) / 2;
    const TileIdx cell = field->HitTestTile(Vec2(cx, cy));
    ASSERT_TRUE(cell.IsValid());
    const bool even = (cell.row + cell.column) % 2 == 0;
    // Even cells take the left half of the texture (u 0 to 0.5), odd ones the right half; cell (3,
    // 4) sums to 7, odd, so u runs 0.5 to 1.
    EXPECT_FLOAT_EQ(cells[q].u, even ? 0.0f : 0.5f) << cell.row << "," << cell.column;
    EXPECT_FLOAT_EQ(cells[q + 4].u, even ? 0.5f : 1.0f);
    // Each quad is the tile's scale times the cell size wide.
    EXPECT_NEAR(cells[q + 4].x - cells[q].x, field->GetTile(cell)->scale * s, 0.01f);
  }
}

TEST_F(FieldDrawTest, LayersInOrderWithTheFrameBeforeTheHighlight) {
  RegisterArt();
  Start();
  ASSERT_TRUE(RunTo(kStateWaitInput));
  Draw({{6, 0}, {6, 1}, {6, 2}});
  // Cells a bonus of the chain would blast.
  for (int c = 2; c < 5; ++c) Probe(*field).GetTile(5, c)->predicted = 1;
  DrawNow();
  // Runs of consecutive draws with one texture collapse to one entry, so the list shows only
  // changes of layer; select_prediction comes once each side of the connectors.
  std::vector<std::string> order;
  for (const auto& l : recorder.layers)
    if (order.empty() || order.back() != l.texture) order.push_back(l.texture);
  const std::vector<std::string> expected = {"match3_field.png", "f0.png", "match3_decal.png",
                                             "select_prediction.png", "chip_connect.png", "select_prediction.png"};
  EXPECT_EQ(order, expected);
  // Two connectors between the three chain cells, and the three predicted cells highlighted.
  EXPECT_EQ(recorder.Find("chip_connect.png")->vertices.size(), 12u);
  // At least six vertices for each of the three predicted cells; the first select_prediction draw
  // may carry more.
  EXPECT_GE(recorder.Find("select_prediction.png")->vertices.size(), 18u);
}

TEST_F(FieldDrawTest, NoConnectorsWhileTheChainResolves) {
  RegisterArt();
  Start();
  ASSERT_TRUE(RunTo(kStateWaitInput));
  Draw({{6, 0}, {6, 1}, {6, 2}});
  // Lifting the finger ends the chain and the board starts resolving it.
  field->OnTouchUp(0, 0);
  ASSERT_EQ(field->State(), kStateResolve);
  DrawNow();
  EXPECT_EQ(recorder.First("chip_connect.png"), -1);
}

TEST_F(FieldDrawTest, BonusIconAtTheChainEndAndGoalIconFadingIn) {
  RegisterArt();
  Start();
  ASSERT_TRUE(RunTo(kStateWaitInput));
  Draw({{6, 0}, {6, 1}});
  // A pending bonus of index 2 is what selects the bonus_prediction_2 icon.
  Probe(*field).pendingBonuses[2] = 1;
  DrawNow();
  const auto* icon = recorder.Find("bonus_prediction_2.png");
  ASSERT_NE(icon, nullptr);
  const float s = field->CellSize();
  const Vec2 c = field->GetTile(6, 1)->centre;
  // The icon sits half a cell right of and above the last chain cell (6, 1), three quarters of a
  // cell wide.
  EXPECT_NEAR((icon->vertices[0].x + icon->vertices[4].x) / 2, c.x + s / 2, 0.01f);
  EXPECT_NEAR((icon->vertices[0].y + icon->vertices[4].y) / 2, c.y - s / 2, 0.01f);
  EXPECT_NEAR(icon->vertices[4].x - icon->vertices[0].x, 0.75f * s, 0.01f);

  Probe(*field).pendingBonuses.fill(0);
  field->OnTouchCancel();
  Probe(*field).SetState(kStateIntroEnd);
  // A quarter of the state's time left gives the goal icon alpha 0.75, 0.75 * 255 = 191.25 stored
  // as 191; it is two cells wide and centred on the board.
  Probe(*field).stateTimeLeft = Probe(*field).stateDurations[kStateIntroEnd] / 4;
  DrawNow();
  const auto* goal = recorder.Find("gm_mode0.png");
  ASSERT_NE(goal, nullptr);
  EXPECT_NEAR(goal->vertices[4].x - goal->vertices[0].x, 2 * s, 0.01f);
  EXPECT_EQ(goal->vertices[0].a, (uint8_t)(0.75f * 255));
  EXPECT_NEAR((goal->vertices[0].x + goal->vertices[4].x) / 2, field->bounds.Center().x, 0.01f);
}

TEST_F(FieldDrawTest, EveryTextureMissingStillDrawsAndNamesEachOnce) {
  // No RegisterArt here, so every texture the board asks for is missing.
  Start();
  ASSERT_TRUE(RunTo(kStateWaitInput));
  Draw({{6, 0}, {6, 1}});
  Probe(*field).pendingBonuses[1] = 2;
  for (int i = 0; i < 3; ++i) DrawNow();
  for (const auto& l : recorder.layers) EXPECT_FALSE(l.texture.empty()) << "a draw with no texture";
  int named = 0;
  // Three frames are drawn, yet the missing board texture is named in the log only once.
  for (const std::string& line : logLines) named += line.find("\"match3_field.png\"") != std::string::npos;
  EXPECT_EQ(named, 1);
}

TEST_F(FieldDrawTest, DimmingFadesInOverTheFirstHundredMilliseconds) {
  Start();
  ASSERT_TRUE(RunTo(kStateWaitInput));
  // Brightness rises linearly from 0.65 to 1 over 100 ms: at 50 ms, 0.65 + 0.35 * 0.5 = 0.825.
  for (auto [timer, brightness] : {std::pair{0.0f, 0.65f}, {50.0f, 0.825f}, {100.0f, 1.0f}}) {
    Probe(*field).chainStartTimer = timer;
    EXPECT_FLOAT_EQ(field->UnlitBrightness(), brightness) << timer;
  }
  // A drawn red chain: red chips lit, others dim; the wildcard and chain cells always lit.
  Draw({{6, 0}, {6, 1}});
  // The chain's colour and the chain cells themselves stay lit; other colours dim.
  EXPECT_TRUE(field->IsChipLit({6, 2}));   // red
  EXPECT_FALSE(field->IsChipLit({6, 3}));  // green
  EXPECT_TRUE(field->IsChipLit({6, 0}));
}

// ---- With the shipped skeletons ----

class ShippedFieldDrawTest : public FieldDrawTest {
 protected:
  // The shipped data is located once for the suite and removed after its last test.
  static void SetUpTestSuite() { data_ = ShippedData::Locate(); }
  static void TearDownTestSuite() { data_.Remove(); }
  void SetUp() override {
    FieldDrawTest::SetUp();
    // A lookup error fails each test; no data folder at all skips them.
    if (!data_.error.empty()) FAIL() << data_.error;
    if (data_.folder.empty()) GTEST_SKIP() << "no data folder";
    // The data folder is swapped to the shipped one; TearDown restores it only if one was saved.
    savedData_ = DataFolder();
    DataFolder() = data_.folder;
    GetStore().Init();
    CreateAllTextures();
    LoadTextureAtlases("", "");
    LoadSpriteFiles({"board.sprite"});
    ResolveSpriteTextures("");
    LoadAnimationList("game.ani", 1.0f, 0.5f, 0.5f);
    std::string text;
    // animations.desc is optional; control characters are replaced before the script is parsed.
    if (GetStore().ReadText("animations.desc", text, true)) {
      ReplaceControlChars(text);
      LoadGameDescLists(ScriptReader(text));
    }
  }
  void TearDown() override {
    // The field goes first so nothing still refers to the animations freed below.
    field.reset();
    FXHostInstance.DeleteAll();  // the flights hold animations of the pool
    FreeAnimations();
    FreeAtlases();
    DestroyTextureAtlases();
    if (!savedData_.empty()) DataFolder() = savedData_;
    FieldDrawTest::TearDown();
  }
  // Draws whose texture is none of the board's own pictures: the skeletons' pages.
  int SkeletonDraws() const {
    int n = 0;
    for (const auto& l : recorder.layers)
      if (l.texture.find("match3") == std::string::npos && l.texture.find("select") == std::string::npos &&
          l.texture.find("chip_connect") == std::string::npos && l.texture != "f0.png")
        ++n;
    return n;
  }
  static ShippedData data_;
  std::string savedData_;
};
ShippedData ShippedFieldDrawTest::data_;

TEST_F(ShippedFieldDrawTest, ChipsDrawUntilTheBoardIsWon) {
  Start();
  ASSERT_TRUE(RunTo(kStateWaitInput));
  DrawNow();
  EXPECT_GT(SkeletonDraws(), 0);
  // In the won-done state no chip skeleton is drawn.
  Probe(*field).SetState(kStateWonDone);
  DrawNow();
  EXPECT_EQ(SkeletonDraws(), 0);
}

TEST_F(ShippedFieldDrawTest, UnlitChipsDrawDarker) {
  Start();
  ASSERT_TRUE(RunTo(kStateWaitInput));
  DrawNow();
  const size_t before = recorder.layers.size();
  ASSERT_GT(before, 0u);
  uint8_t litMax = 0;
  for (const auto& l : recorder.layers)
    for (const Vertex& v : l.vertices) litMax = std::max(litMax, v.r);
  Draw({{6, 0}, {6, 1}});
  // Timer 0 puts unlit chips at full dimming, 0.65.
  Probe(*field).chainStartTimer = 0;
  DrawNow();
  // Some chip vertex is now dimmed to 0.65 of a lit one.
  bool dimmed = false;
  for (const auto& l : recorder.layers)
    for (const Vertex& v : l.vertices) dimmed |= v.r > 0 && std::abs(v.r - 0.65f * litMax) <= 2;
  EXPECT_TRUE(dimmed);
}

TEST_F(ShippedFieldDrawTest, ASeedPlaysTheSameDrawnOrNot) {
  struct Run {
    std::string trace;
    int score = 0, moves = 0;
    std::vector<int> kinds;
  };
  auto play = [&](bool draw) {
    // Same seed, fresh level and fresh event record, so both runs start equal and only drawing
    // differs.
    GameSrand(21);
    CurrentLevel = Level{};
    events = RecordingEvents{};
    Start(kPlainRows, 4);
    ChainScript script;
    script.Add({{6, 0}, {6, 1}, {6, 2}});
    for (int i = 0; i < 3; ++i) script.Add({{5, 0}, {6, 0}, {6, 1}});
    // The cap of 5000 frames stops a run that never leaves play.
    for (int frame = 0; frame < 5000 && field->IsPlaying(); ++frame) {
      script.Feed(*field);
      UpdateLevel(step);
      if (draw) DrawNow();
    }
    Run run{events.trace, CurrentLevel.score, CurrentLevel.movesUsed, {}};
    for (const Tile& t : Probe(*field).tiles) run.kinds.push_back(t.kind);
    field.reset();
    return run;
  };
  // Drawing must not touch the game's random state or logic: trace, score, moves and final kinds
  // must all match.
  const Run quiet = play(false), drawn = play(true);
  EXPECT_GT(quiet.moves, 0);
  EXPECT_EQ(quiet.trace, drawn.trace);
  EXPECT_EQ(quiet.score, drawn.score);
  EXPECT_EQ(quiet.moves, drawn.moves);
  EXPECT_EQ(quiet.kinds, drawn.kinds);
}

}  // namespace

namespace {
// An effect that counts its draws and its finish.
struct CountingFX : FXBase {
  // Counters owned by the test, so they survive the effect being destroyed.
  int* draws;
  int* finishes;
  // Both the countdown and the lifetime start at ms.
  CountingFX(int* d, int* f, float ms) : draws(d), finishes(f) { timeLeft = lifetime = ms; }
  void Draw() override { ++*draws; }
  void OnFinish() override { ++*finishes; }
};

TEST_F(FieldDrawTest, OwnEffectsDrawWhileTheyRunAndGoWhenFinished) {
  RegisterArt();
  Start(kPlainRows, 20, true);
  int draws = 0, finishes = 0;
  field->AddOwnEffect(std::make_unique<CountingFX>(&draws, &finishes, 40));
  DrawNow();
  EXPECT_EQ(draws, 1);
  // Four 16 ms steps make 64 ms, past the effect's 40 ms.
  for (int i = 0; i < 4; ++i) UpdateLevel(16);  // 64 ms: finished and gone
  DrawNow();
  EXPECT_EQ(draws, 1);
  EXPECT_EQ(finishes, 1);
  EXPECT_TRUE(Probe(*field).ownEffects.empty());
}
}  // namespace

namespace {
TEST_F(ShippedFieldDrawTest, AMovingObstacleIsDrawnOnItsWay) {
  // The g1 cell at (3, 3) holds the obstacle.
  Start("1 2 3 1 2 3 1\n2 3 1 2 3 1 2\n3 1 2 3 1 2 3\n1 2 3 g1 2 3 1\n2 3 1 2 3 1 2\n3 1 2 3 1 2 3\n1 2 3 1 2 3 1",
        20, true);
  ASSERT_TRUE(RunTo(kStateWaitInput));
  Obstacle& obstacle = *Probe(*field).GetTile(3, 3)->obstacle;
  const Vec2 from = field->GetTile(3, 3)->centre, to = field->GetTile(3, 4)->centre;
  // True when some draw's bounding box is centred within 3 px of p.
  auto drawnNear = [&](Vec2 p) {
    for (const auto& l : recorder.layers) {
      if (l.vertices.empty()) continue;
      float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
      for (const Vertex& v : l.vertices) x0 = std::min(x0, v.x), x1 = std::max(x1, v.x), y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
      if (std::abs((x0 + x1) / 2 - p.x) < 3 && std::abs((y0 + y1) / 2 - p.y) < 3) return true;
    }
    return false;
  };
  const Vec2 quarter(from.x + (to.x - from.x) / 4, from.y + (to.y - from.y) / 4);
  DrawNow();
  EXPECT_TRUE(drawnNear(from));
  EXPECT_FALSE(drawnNear(quarter));
  obstacle.target = Probe(*field).GetTile(3, 4);
  obstacle.moving = 1;
  // Three quarters of the move time left, so the obstacle should be drawn a quarter of the way to
  // (3, 4) and no longer at its start.
  obstacle.moveLeft = 0.75f * (float)obstacle.MoveTime();
  DrawNow();
  EXPECT_TRUE(drawnNear(quarter));
  EXPECT_FALSE(drawnNear(from));
}

TEST_F(ShippedFieldDrawTest, SwappedChipsAreDrawnOnTheirWayOverTheOthers) {
  Start();
  ASSERT_TRUE(RunTo(kStateWaitInput));
  // Booster 5 with two adjacent presses makes a swap of (1, 1) and (1, 2).
  field->SetActiveBooster(5);
  Press(1, 1);
  Press(1, 2);
  ASSERT_TRUE(field->CanUseBooster());
  field->UseActiveBooster();
  // Fifteen steps leave the pair mid-flight.
  for (int i = 0; i < 15; ++i) StepHeadless(step);
  ASSERT_TRUE(field->SwapFlying());
  DrawNow();
  // The pair's skeletons are the last drawn, each where its flight has taken it.
  std::vector<Vec2> centres;
  for (const auto& l : recorder.layers) {
    // The board's own textures are skipped so only skeleton draws are collected.
    if (l.vertices.empty() || l.texture.find("match3") != std::string::npos) continue;
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (const Vertex& v : l.vertices) x0 = std::min(x0, v.x), x1 = std::max(x1, v.x), y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
    centres.emplace_back((x0 + x1) / 2, (y0 + y1) / 2);
  }
  ASSERT_GE(centres.size(), 4u);
  // The pair's skeletons should be among the last four draws.
  const std::vector<Vec2> last(centres.end() - 4, centres.end());
  for (int k : {1, 2}) {
    const Vec2 at = field->GetTile(1, k)->position;
    // Mid-flight, a tile's position differs from its cell centre; each of the pair must match one
    // of the last draws within 3 px.
    ASSERT_NE(at, field->GetTile(1, k)->centre);
    EXPECT_TRUE(std::any_of(last.begin(), last.end(), [&](Vec2 c) { return std::abs(c.x - at.x) < 3 && std::abs(c.y - at.y) < 3; }))
        << k;
  }
}
}  // namespace
