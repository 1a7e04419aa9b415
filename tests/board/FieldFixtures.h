/*
 * Starts a match-3 board headless from a short rows string so tests can drive it by touch and read
 * back what it reported. FieldTest::SetUp resets the level, gameplay params, random seed and log
 * capture. Start then wraps the rows in level text with LevelText and hands it to
 * StartHeadlessLevel, together with the fixture's RecordingTutorial and RecordingEvents.
 * RecordingTutorial answers each tutorial query from public fields a test sets, and
 * RecordingEvents stores what the board tells of state changes, chains, moves and level ends.
 * Tests then use RunTo, Press, Drag and Draw, and read the drawn chain back with Chain.
 */
#pragma once
// A match-3 board started headless from a small level text, with recording seams.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../common/FieldProbe.h"
#include "../common/SilentFieldSeams.h"
#include "BoardFixtures.h"
#include "Platform/Log.h"
#include "Platform/Random.h"
#include "game/core/model/GameplayParams.h"
#include "game/board/autoplay/HeadlessLevel.h"
#include "game/board/level/Level.h"
#include "game/board/running/LevelRunning.h"
#include "game/core/model/TileSize.h"
#include "game/effects/GameFXHost.h"

struct RecordingTutorial : NullFieldTutorial {
  bool running = false, restricts = false, picks = false, onTap = false, onBoardTap = false, fades = false;
  int chainLength = 0;
  std::vector<TileIdx> locked;
  int advances = 0;
  bool StepRunning() const override { return running; }
  // Restricting and picking count only while running is also set, so a test can set restricts or
  // picks first and turn them on by setting running.
  bool RestrictsBoard() const override { return running && restricts; }
  bool PicksTileForAction() const override { return running && picks; }
  bool AdvancesOnTap() const override { return onTap; }
  bool AdvancesOnBoardTap() const override { return onBoardTap; }
  // Cells are matched against the locked list, so an empty list locks nothing.
  bool IsCellLocked(TileIdx cell) const override { return Tile::ContainsTileIdx(locked, cell); }
  int ChainLength() const override { return chainLength; }
  bool FadesBoard() const override { return fades; }
  void Advance(const std::string&) override { ++advances; }
};

struct RecordingEvents : SilentFieldEvents {
  std::string trace;  // "0>2 2>3 ..."
  std::vector<int> chainSounds;
  int moves = 0;
  std::vector<int> ends;  // 1 won, 0 lost
  float characterMs = 0;
  void StateEntered(int from, int to, float) override {
    // Each entry is "from>to", with a space before every entry but the first; entering 2 from 0
    // and then 3 from 2 gives "0>2 2>3".
    trace += (trace.empty() ? "" : " ") + std::to_string(from) + ">" + std::to_string(to);
  }
  void ChainSelectSound(int count, int) override { chainSounds.push_back(count); }
  // What the board tells of the chains drawn, let go and taken.
  std::vector<int> drawn;                          // counts; 0 for a press that drew none
  std::vector<std::pair<int, bool>> released;      // count, accepted
  std::vector<std::vector<TileIdx>> taken;
  void ChainDrawn(int count, TileIdx) override { drawn.push_back(count); }
  void ChainReleased(int count, bool accepted) override { released.emplace_back(count, accepted); }
  std::vector<int> cancelled;  // counts of the chains cancelled while drawn
  void ChainCancelled(int count) override { cancelled.push_back(count); }
  void ChainTaken(const std::vector<TileIdx>& cells) override { taken.push_back(cells); }
  void MoveLogged() override { ++moves; }
  void LevelEnded(bool won) override { ends.push_back(won); }
  // The end character's duration comes from characterMs, which stays 0 unless a test sets it.
  float StartEndCharacter(bool, Vec2, float) override { return characterMs; }
};

// Rows are seven cell descriptors each; "\n" between rows.
inline std::string LevelText(const std::string& rows, int moves = 20, const std::string& extra = "") {
  // A default mode line is added only when extra has no "Mode" of its own, so a level never gets
  // two. LevelText(rows, 5) gives FullMoves = {5}, Mode = {0}, the fixed scores, then extra, then
  // Field.
  const std::string mode = extra.find("Mode") == std::string::npos ? " Mode = {0}\n" : "";
  return "<Level>\n{\n" + mode + " Subset = {red, amber, green}\n FullMoves = {" + std::to_string(moves) +
         "}\n CompleteScore = {300}\n SilverScore = {600}\n GoldScore = {900}\n ShuffleColors = {0}\n" + extra +
         " Field = {" + rows + "}\n}\n";
}

// Three colours, no chain of three anywhere except the bottom row's 1 1 1 and the wildcard.
inline const char* kPlainRows =
    "2 3 1 2 3 1 2\n"
    "3 1 2 3 1 2 3\n"
    "1 2 3 1 2 3 1\n"
    "2 3 1 2 3 1 2\n"
    "3 1 2 3 1 2 3\n"
    "2 3 2 3 2 3 1\n"
    "1 1 1 3 2 1 2";

class FieldTest : public ::testing::Test {
 protected:
  ObstacleTable obstacles;
  RecordingTutorial tutorial;
  RecordingEvents events;
  std::unique_ptr<PQField> field;
  std::vector<std::string> logLines;
  float step = 16.0f;

  void SetUp() override {
    // Every test starts from an empty level and default params. The seed of 7 makes refills and
    // shuffles repeat from run to run.
    CurrentLevel = Level{};
    ResetGameplayParams();
    GameSrand(7);
    SetLogCapture([this](const std::string& line) { logLines.push_back(line); });
  }
  void TearDown() override {
    // The field is dropped first, before the effect host is emptied and the log capture removed.
    field.reset();
    FXHostInstance.DeleteAll();
    SetLogCapture(nullptr);
  }

  void Start(const std::string& rows = kPlainRows, int moves = 20, bool fast = false, const std::string& extra = "",
             float cell = 100.0f) {
    HeadlessStart start;
    start.cellSize = cell;
    start.fastMode = fast;
    start.tutorial = &tutorial;
    start.events = &events;
    // Tests that call Start more than once in a loop get a new board each time; assigning to the
    // unique_ptr destroys the previous one. The ASSERT_NE below ends only Start, not the calling
    // test.
    field = StartHeadlessLevel(LevelText(rows, moves, extra), start);
    ASSERT_NE(field, nullptr);
  }
  // Updates until the state is `s`; false after `maxFrames`.
  bool RunTo(int s, int maxFrames = 2000) {
    // The state is checked before each step, so a board already in `s` returns true without
    // updating. 2000 frames of 16 ms is 32 seconds of game time.
    for (int i = 0; i < maxFrames && field->State() != s; ++i) StepHeadless(step);
    return field->State() == s;
  }
  Vec2 At(int r, int c) const { return field->GetTile(r, c)->centre; }
  // Touches go to the tile's centre under the current layout, so they land on the cell whatever
  // the cell size.
  void Press(int r, int c) { field->OnTouchDown(At(r, c).x, At(r, c).y); }
  void Drag(int r, int c) { field->OnTouchMove(At(r, c).x, At(r, c).y); }
  // Presses the first cell and drags through the rest; the chain is left drawn.
  void Draw(const std::vector<TileIdx>& cells) {
    Press(cells[0].row, cells[0].column);
    for (size_t i = 1; i < cells.size(); ++i) Drag(cells[i].row, cells[i].column);
  }
  std::vector<TileIdx> Chain() const {
    std::vector<TileIdx> out;
    // The tests compare the result against row-major lists: a diagonal chain drawn (6,0), (5,1),
    // (6,2), (5,3) comes back as (5,1), (5,3), (6,0), (6,2).
    field->CollectChain(true, false, out);
    return out;
  }
};
