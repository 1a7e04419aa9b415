// boardsim [--data DIR | --plain DIR] --level KEY [--expert] [--seed N] [--step MS] [--fast]
//          [--cell PX] [--frames N] [--start-booster KIND]... [--chain "r,c r,c ..."]...
// Runs a level headless in fixed steps. Each chain waits for the board to wait for input with
// every flight of the last move landed, then
// its first cell's centre is pressed, the rest dragged through one per frame, and released.
// Prints each state change, each chain's outcome, and as play starts and after each move the
// level's standing (moves and limit, time, score and stars, goal parts, pending bonuses, state)
// and the board as "Field" rows.
// boardsim [--data DIR | --plain DIR] --auto [--seed N] [--runs K] [--level KEY | --all]
//          [--frames N] [--hints PCT]
// With --auto the automatic player plays each level (every board level with --all) K times in
// 66 ms frames, run i seeded N + i, and prints one line per run: the report's columns.
#include <stdlib.h>

#include <algorithm>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "Engine/Store/Store.h"
#include "Engine/Text/ScriptReader.h"
#include "Platform/Folders.h"
#include "Platform/Random.h"
#include "game/app/BoardSeams.h"
#include "game/scenes/level/AutoTestScenes.h"
#include "game/board/DescObstacle.h"
#include "game/core/model/BoosterKinds.h"
#include "game/core/model/GameplayParams.h"
#include "game/board/autoplay/HeadlessLevel.h"
#include "game/board/level/Level.h"
#include "game/board/running/LevelGoals.h"
#include "game/board/running/LevelRunning.h"
#include "game/board/autoplay/NullFieldTutorial.h"
#include "game/board/running/BoardFlights.h"

namespace fs = std::filesystem;

namespace {

int Usage() {
  std::printf(
      "usage: boardsim [--data DIR | --plain DIR] --level KEY [--expert] [--seed N] [--step MS] [--fast]\n"
      "                [--cell PX] [--frames N] [--start-booster KIND]... [--chain \"r,c r,c ...\"]...\n"
      "       boardsim [--data DIR | --plain DIR] --auto [--seed N] [--runs K] [--level KEY | --all]\n"
      "                [--hints PCT] [--frames N]\n"
      "Plays a level headless: the chains given, one after the other, or the automatic player\n"
      "(--auto) K times a level. Data from the built folder (default data) or the readable sources.\n");
  return 0;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "boardsim: %s\n", message.c_str());
  return 1;
}

bool ParseNumber(const char* text, double& out) {
  char* end = nullptr;
  out = std::strtod(text, &end);
  return end != text && *end == '\0';
}

// "r,c r,c ..." into cells; false on anything else.
bool ParseChain(const std::string& text, std::vector<TileIdx>& cells) {
  std::istringstream in(text);
  std::string word;
  while (in >> word) {
    int r = 0, c = 0;
    char comma = 0, extra = 0;
    std::istringstream cell(word);
    if (!(cell >> r >> comma >> c) || comma != ',' || (cell >> extra)) return false;
    TileIdx idx(r, c);
    if (!idx.IsValid()) return false;
    cells.push_back(idx);
  }
  return !cells.empty();
}

// Plain files: the first file of that name anywhere under the folder.
bool ReadPlain(const std::string& folder, const std::string& name, std::string& text) {
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file() || it->path().filename() != name) continue;
    std::ifstream in(it->path(), std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), {});
    return true;
  }
  return false;
}

// Level keys of every file "level*.lvl" under the folder, sorted.
std::vector<std::string> PlainLevelKeys(const std::string& folder) {
  std::vector<std::string> keys;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (it->is_regular_file() && name.rfind("level", 0) == 0 && it->path().extension() == ".lvl")
      keys.push_back(name.substr(0, name.size() - 4));
  }
  std::sort(keys.begin(), keys.end());
  return keys;
}

std::vector<std::string> StoreLevelKeys() {
  std::vector<std::string> keys;
  for (const Store::Entry* entry : GetStore().Index()) {
    const std::string& name = entry->key;
    if (entry->isFile && name.rfind("level", 0) == 0 && name.size() > 4 && name.compare(name.size() - 4, 4, ".lvl") == 0)
      keys.push_back(name.substr(0, name.size() - 4));
  }
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  return keys;
}

int RunAuto(const std::vector<std::pair<std::string, std::string>>& levels, uint32_t seed, int runs, int frames,
            int hints) {
  int failures = 0;
  AutoRunSetup setup;
  setup.frameCap = frames;
  setup.goodHintsPctg = hints;
  for (const auto& [key, text] : levels) {
    for (int run = 0; run < runs; ++run) {
      const uint32_t runSeed = seed + (uint32_t)run;
      const AutoRunOutcome out = RunAutoLevel(text, runSeed, setup);
      if (!out.started) {
        std::printf("%s seed %u: not a board level\n", key.c_str(), runSeed);
        continue;
      }
      std::string columns = out.line;
      for (char& ch : columns)
        if (ch == '\t') ch = ' ';
      std::printf("%s seed %u: %s frames %d %s | %s\n", key.c_str(), runSeed,
                  out.finished ? (out.finalState == kStateWonDone ? "won" : "lost") : "stuck", out.frames,
                  StateName(out.finalState), columns.c_str());
      failures += !out.finished;
    }
  }
  return failures == 0 ? 0 : 1;
}

// Prints the state changes; sounds and effects stay silent, the end character lasts no time.
struct Printer : FieldEvents {
  int frame = 0;
  void StateEntered(int from, int to, float timeLeft) override {
    std::printf("frame %d  time %.3f s  %s -> %s  left %.0f ms\n", frame, CurrentLevel.elapsedTime, StateName(from),
                StateName(to), timeLeft);
  }
  void ChainSelectSound(int, int) override {}
  void ChainDrawn(int, TileIdx) override {}
  void ChainReleased(int, bool) override {}
  void ChainCancelled(int) override {}
  void ChainTaken(const std::vector<TileIdx>&) override {}
  void Match3Sound(int) override {}
  void ActionSound(int) override {}
  void MoveLogged() override {}
  void LevelEnded(bool) override {}
  void BonusesCreated(int) override {}
  void BlastFX(int, TileIdx, const TileIdx*, int) override {}
  void ChipBreakFX(TileIdx, int) override {}
  void ChipMatchSound(int, bool) override {}
  void DiamondFlight(TileIdx) override {}
  void TilesDestroyed(int) override {}
  float StartEndCharacter(bool, Vec2, float) override { return 0; }
};

// "moves 3/20  time 4.2 s  score 120 (0 stars)  goal goal_score 120/300, goal_tile1 4/9  pending 0 1 0 0 0 0 0
//  (+0.50)  state WaitInput"
void PrintStanding(const PQField& field) {
  const Level& level = CurrentLevel;
  if (level.timeLimit > 0)
    std::printf("moves %d  time %.1f/%.0f s", level.movesUsed, level.elapsedTime, level.timeLimit);
  else
    std::printf("moves %d/%d  time %.1f s", level.movesUsed, level.moveLimit, level.elapsedTime);
  const int stars = StarsForScore(level, level.score);
  std::printf("  score %d (%d star%s)  goal", level.score, stars, stars == 1 ? "" : "s");
  for (size_t i = 0; i < level.goal.parts.size(); ++i) {
    const LevelGoalPart& p = level.goal.parts[i];
    std::printf("%s %s %d/%d", i ? "," : "", p.iconName.c_str(), p.current, p.required);
  }
  if (level.goal.parts.empty()) std::printf(" none");
  std::printf("%s  pending", IsLevelGoalReached() ? " (reached)" : "");
  for (int n : field.PendingBonuses()) std::printf(" %d", n);
  std::printf(" (+%.2f)  state %s\n", field.BonusAccumulator(), StateName(field.State()));
}

void PrintBoard(const PQField& field) {
  PrintStanding(field);
  std::printf("moves used %d\n", CurrentLevel.movesUsed);
  for (int r = 0; r < kBoardSize; ++r) {
    std::string row;
    for (int c = 0; c < kBoardSize; ++c) row += (c ? " " : "") + CellDescriptorOf(*field.GetTile(r, c));
    std::printf("%s\n", row.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string dataDir = "data", plainDir, key;
  bool expert = false, fast = false, autoPlay = false, all = false;
  double seed = 1, step = 16, cell = 120, frames = 100000, runs = 1, hintPct = 0;
  ChainScript script;
  HeadlessStart start;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    double* number = arg == "--seed" ? &seed : arg == "--step" ? &step : arg == "--cell" ? &cell
                   : arg == "--frames" ? &frames : arg == "--runs" ? &runs : arg == "--hints" ? &hintPct : nullptr;
    if (arg == "--help" || arg == "-h") return Usage();
    if (number) {
      if (!hasValue || !ParseNumber(argv[++i], *number)) return Fail(arg + " needs a number");
    } else if (arg == "--data" || arg == "--plain" || arg == "--level" || arg == "--chain") {
      if (!hasValue) return Fail(arg + " needs a value");
      const std::string value = argv[++i];
      if (arg == "--data") dataDir = value, plainDir.clear();
      if (arg == "--plain") plainDir = value;
      if (arg == "--level") key = value;
      if (arg == "--chain") {
        std::vector<TileIdx> cells;
        if (!ParseChain(value, cells)) return Fail("bad chain \"" + value + "\" (cells \"row,column\" in 0..6)");
        script.Add(std::move(cells));
      }
    } else if (arg == "--start-booster") {
      double kind = 0;
      if (!hasValue || !ParseNumber(argv[++i], kind) || kind < 0 || kind >= kBoosterKindCount || kind != (int)kind)
        return Fail("--start-booster needs a kind 0 to 12");
      start.startBoosters.push_back((int)kind);
    } else if (arg == "--expert") {
      expert = true;
    } else if (arg == "--fast") {
      fast = true;
    } else if (arg == "--auto") {
      autoPlay = true;
    } else if (arg == "--all") {
      all = true;
    } else {
      return Fail("unknown option " + arg);
    }
  }
  if (key.empty() && !(autoPlay && all)) return Fail(autoPlay ? "--level KEY or --all is needed" : "--level KEY is needed");
  if (all && !autoPlay) return Fail("--all goes with --auto");
  if (!(runs >= 1 && runs <= 100000)) return Fail("--runs must be 1 to 100000");
  if (!(hintPct >= 0 && hintPct <= 1000)) return Fail("--hints must be 0 to 1000");
  if (!(step >= 1 && step <= 10000)) return Fail("--step must be 1 to 10000 ms");
  if (!(cell >= 1 && cell <= 10000)) return Fail("--cell must be 1 to 10000 px");
  if (!(frames >= 1 && frames <= 1e9)) return Fail("--frames must be 1 or more");
  if (!(seed >= 0 && seed <= 4294967295.0)) return Fail("--seed must be 0 to 4294967295");

  std::string obstacles, gameplay, level;
  std::vector<std::string> keys;
  if (!all && !key.empty()) keys.push_back(key);
  std::vector<std::pair<std::string, std::string>> levels;
  // The runs save settings and statistics as the game does: into a folder of their own, removed
  // when the tool ends.
  char save[] = "/tmp/pq_boardsim_XXXXXX";
  const bool haveSave = mkdtemp(save) != nullptr;
  struct RemoveOnExit {
    const char* folder;
    ~RemoveOnExit() {
      if (folder) fs::remove_all(folder);
    }
  } removeSave{haveSave ? save : nullptr};
  SaveFolder() = haveSave ? std::string(save) + "/" : std::string();
  InstallBoardSeams();  // statistics, booster stock and tutorials as the game keeps them
  if (plainDir.empty()) {
    if (!fs::is_directory(dataDir)) return Fail("no data folder " + dataDir);
    DataFolder() = dataDir;
    GetStore().Init();
    GetStore().ReadText("obstacles.desc", obstacles, true);
    GetStore().ReadText("gameplay.desc", gameplay, true);
    if (!key.empty()) GetStore().ReadText(key + ".lvl", level, true);
    if (all) keys = StoreLevelKeys();
    for (const std::string& k : keys) {
      std::string text;
      GetStore().ReadText(k + ".lvl", text, true);
      levels.emplace_back(k, text);
    }
  } else {
    if (!fs::is_directory(plainDir)) return Fail("no folder " + plainDir);
    // The store still holds the save folder; its data side stays empty.
    if (haveSave) {
      DataFolder() = save;
      GetStore().Init();
    }
    ReadPlain(plainDir, "obstacles.desc", obstacles);
    ReadPlain(plainDir, "gameplay.desc", gameplay);
    if (!key.empty()) ReadPlain(plainDir, key + ".lvl", level);
    if (all) keys = PlainLevelKeys(plainDir);
    for (const std::string& k : keys) {
      std::string text;
      ReadPlain(plainDir, k + ".lvl", text);
      levels.emplace_back(k, text);
    }
  }
  if (!all && level.find("<Level>") == std::string::npos) return Fail("no level " + key);
  if (all && levels.empty()) return Fail("no levels");
  LoadObstacleDescs(ScriptReader(obstacles));
  LoadGameplayParams(ScriptReader(gameplay));
  if (autoPlay) {
    const int rc = RunAuto(levels, (uint32_t)seed, (int)runs, (int)frames, (int)hintPct);
    FreeObstacleDescs();
    return rc;
  }

  GameSrand((uint32_t)seed);
  Printer printer;
  NullFieldTutorial tutorial;
  start.cellSize = (float)cell;
  start.fastMode = fast;
  start.expert = expert;
  start.events = &printer;
  start.tutorial = &tutorial;
  start.fileName = key + ".lvl";
  std::unique_ptr<PQField> field = StartHeadlessLevel(level, start);
  if (!field) {
    FreeObstacleDescs();
    return Fail("level " + key + " is not a match-3 level");
  }

  int movesPrinted = -1;  // the board is printed as play starts, then after each move
  const int cap = (int)frames;
  for (int frame = 1;; ++frame) {
    // A move is over once its flights have landed: the next chain waits for them.
    const bool flying = field->BonusEffectFlying() || ScoreAndChipFlightsInAir() > 0;
    const bool waiting = field->State() == kStateWaitInput && !flying;
    if (!field->IsPlaying() || (script.Done() && waiting)) break;
    if (frame > cap) {
      field.reset();
      FreeObstacleDescs();
      return Fail("frame cap of " + std::to_string(cap) + " reached");
    }
    printer.frame = frame;
    const size_t index = script.ChainsDone();
    ChainScript::Outcome outcome = field->ChainActive() || waiting ? script.Feed(*field) : ChainScript::kNone;
    if (outcome != ChainScript::kNone)
      std::printf("frame %d  chain %zu (%zu cells) %s\n", frame, index + 1, script.Chain(index).size(),
                  outcome == ChainScript::kAccepted ? "accepted" : "refused");
    StepHeadless((float)step);
    const bool landed = !field->BonusEffectFlying() && ScoreAndChipFlightsInAir() == 0;
    if (CurrentLevel.movesUsed != movesPrinted &&
        ((field->State() == kStateWaitInput && landed) || !field->IsPlaying() || field->State() == kStateEndBonus)) {
      movesPrinted = CurrentLevel.movesUsed;
      PrintBoard(*field);
    }
  }
  PrintStanding(*field);
  std::printf("%s after %d moves\n", field->IsWon() ? "won" : field->IsPlaying() ? "playing" : "lost",
              CurrentLevel.movesUsed);
  field.reset();
  FreeObstacleDescs();
  return 0;
}
