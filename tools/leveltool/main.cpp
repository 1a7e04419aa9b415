// leveltool: the level packs and levels as the game reads them.
//   leveltool [--data DIR | --plain DIR] packs
//   leveltool [--data DIR | --plain DIR] show KEY [--expert] [--seed N] [--cells]
//   leveltool [--data DIR | --plain DIR] check
//   leveltool [--data DIR | --plain DIR] curve [--player person] [--seed N] [--runs K]
// --data reads a built data folder (default "data"), --plain the readable sources (data-src/files).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Engine/Text/ScriptReader.h"
#include "Engine/Text/StringUtils.h"
#include "Engine/Texture/Texture.h"
#include "LevelCheck.h"
#include "LevelCurve.h"
#include "LevelSource.h"
#include "Platform/Log.h"
#include "Platform/MessageBox.h"
#include "Platform/Random.h"
#include "game/app/BoardSeams.h"
#include "game/board/tiles/CellDescriptor.h"
#include "game/board/DescObstacle.h"
#include "game/core/model/GameplayParams.h"
#include "game/board/level/Level.h"
#include "game/board/level/LevelPack.h"
#include "game/scenes/tutorial/TutorialHost.h"

namespace {

// Help goes to stdout with exit code 0; any wrong use goes to stderr with 2.
int Usage(bool help = false) {
  std::fprintf(help ? stdout : stderr,
               "usage: leveltool [--data DIR | --plain DIR] packs\n"
               "       leveltool [--data DIR | --plain DIR] show KEY [--expert] [--seed N] [--cells]\n"
               "       leveltool [--data DIR | --plain DIR] check\n"
               "       leveltool [--data DIR | --plain DIR] curve [--player person] [--seed N] [--runs K]\n");
  return help ? 0 : 2;
}

std::string Join(const std::vector<int>& v) {
  std::string s;
  for (size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + std::to_string(v[i]);
  return s;
}

std::string Join(const std::vector<std::string>& v) {
  std::string s;
  for (size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + v[i];
  return s;
}

// Pack entries as level numbers, each followed by its progress value in parentheses when asked;
// comics print without it.
std::string Entries(const std::vector<LevelPack::LPLevel>& list, bool withProgress) {
  std::string s;
  for (size_t i = 0; i < list.size(); ++i) {
    s += (i ? ", " : "") + std::to_string(list[i].level);
    if (withProgress) s += "(" + std::to_string(list[i].progress) + ")";
  }
  return s;
}

// Lists every pack, then walks the play order with the same stepping and 10000-step guard as
// PlayOrderKeys. It prints only the keys GetNextLevelKey yields, with none of the branch keys
// PlayOrderKeys adds.
int Packs() {
  for (const auto& pack : LevelPacks.packs) {
    std::printf("pack %s (type %d)\n", pack->Name.c_str(), pack->Type);
    std::printf("  levels:   %s\n", Entries(pack->Levels, true).c_str());
    std::printf("  alchemy:  %s\n", Entries(pack->Alchemy, true).c_str());
    std::printf("  branches: %s\n", Entries(pack->Branches, true).c_str());
    std::printf("  comics:   %s\n", Entries(pack->Comics, false).c_str());
  }
  std::printf("last-level marker: %s\n", LevelPacks.lastLevel.ToString().c_str());
  std::printf("play order:");
  if (!LevelPacks.packs.empty() && !LevelPacks.packs.front()->Levels.empty()) {
    LevelWithType key(LevelPacks.packs.front()->GetFirstLevelNumber(), 0);
    for (int guard = 0; key.level >= 0 && key != LevelPacks.lastLevel && guard < 10000; ++guard) {
      std::printf(" %s", key.ToString().c_str());
      LevelWithType next;
      GetNextLevelKey(key, next);
      key = next;
    }
  }
  std::printf("\n");
  return 0;
}

// The tests run in order, so a code that indexes a colour name wins over the ranges. With four
// names, code 2 is a name, 23 is "second-kind" plus name 3, and 250 is "any colour" rather than
// "bonus 150". 104 is "bonus 4", and anything else, negatives included, prints as a bare code.
std::string ColourOf(const Level& l, int code) {
  if (code >= 0 && (size_t)code < l.chipColourNames.size()) return l.chipColourNames[code];
  if (code >= 20 && code < 30) return "second-kind " + ColourOf(l, code - 20);
  if (code == 250) return "any colour";
  if (code >= 100) return "bonus " + std::to_string(code - 100);
  return "code " + std::to_string(code);
}

int Show(LevelSource& source, const std::string& key, bool expert, uint32_t seed, bool cells) {
  // Seeding comes before the load, so whatever the load and PrepareLevelData draw repeats with the
  // same seed.
  GameSrand(seed);
  if (!LoadLevelFrom(source, key, expert)) {
    std::fprintf(stderr, "leveltool: %s.lvl not found\n", key.c_str());
    return 1;
  }
  PrepareLevelData(CurrentLevel);
  const Level& l = CurrentLevel;
  std::printf("level %s%s (seed %u)\n", key.c_str(), l.expert ? " expert" : "", seed);
  std::printf("mode %d, moves %d, time %.1f s, stars %d / %d / %d\n", l.mode, l.moveLimit, l.timeLimit, l.completeScore,
              l.silverScore, l.goldScore);
  std::printf("colours: %s\n", Join(l.chipColourNames).c_str());
  std::printf("shares: %s\n", Join(l.colourShares).c_str());
  std::printf("score required %d, shuffle colours %d, bonuses on field %d, score enabled %d\n", l.scoreRequired,
              l.shuffleColours, l.bonusesOnFieldEnabled, l.scoreEnabled);
  std::printf("tasks to show %d\n", l.tasksToShow);
  // A task whose index is past the end of taskCodes prints as "code -1".
  for (size_t i = 0; i < l.chipTaskCounts.size(); ++i)
    std::printf("  chip task %zu: %d x %s\n", i, l.chipTaskCounts[i],
                ColourOf(l, i < l.taskCodes.size() ? l.taskCodes[i] : -1).c_str());
  for (size_t i = 0; i < l.chainTaskCounts.size(); ++i)
    std::printf("  chain task %zu: %d x %s\n", i, l.chainTaskCounts[i],
                ColourOf(l, i < l.taskCodes.size() ? l.taskCodes[i] : -1).c_str());
  std::printf("drops: %s (at most %d on the board)\n", Join(l.drops).c_str(), l.maxDropsOnField);
  std::printf("diamonds at moves: %s\n", Join(l.diamondMoves).c_str());
  std::printf("lightning selector %d, level factor %.2f\n", gameplayParams.LightningBonusSelector,
              gameplayParams.LevelFactor);
  std::printf("in-level boosters: %s\n", Join(l.levelBoosters).c_str());
  std::printf("field:\n");
  for (const std::string& row : l.fieldRows) std::printf("  |%s|\n", row.c_str());
  // One counter per colour name, at least one; bag entries outside that range are not counted.
  std::vector<int> perColour(std::max<size_t>(l.chipColourNames.size(), 1), 0);
  for (int c : l.ColourBag)
    if (c >= 0 && (size_t)c < perColour.size()) ++perColour[c];
  std::printf("colour bag (%zu, position %d): %s\n", l.ColourBag.size(), l.ColourBagPosition, Join(perColour).c_str());
  std::printf("tutorial:%s\n", TutorialHost::Steps().empty() ? " none" : "");
  for (size_t i = 0; i < TutorialHost::Steps().size(); ++i) {
    const Tutorial& step = *TutorialHost::Steps()[i];
    std::vector<TileIdx> chain;
    step.GetChain(chain);
    std::string cells;
    for (const TileIdx& c : chain) cells += " " + std::to_string(c.row) + "," + std::to_string(c.column);
    std::printf("  %zu: %s%s%s%s\n", i + 1, TutorialStepKeyword(step), cells.c_str(), step.hasText ? "" : " notext",
                step.firstLaunchOnly ? " firstlaunch" : "");
  }
  // Each decal is checked for its .png in the source.
  for (const LevelDecal& d : l.decals)
    std::printf("decal %s at (%.2f, %.2f) size (%.2f, %.2f)%s%s\n", d.name.c_str(), d.pos.x, d.pos.y, d.scale.x,
                d.scale.y, d.flipX ? " flipped" : "", source.Has(d.name + ".png") ? "" : " (picture missing)");
  std::printf("field textures: %s\n", l.fieldTexture.empty() ? "(none)" : l.fieldTexture.c_str());
  if (l.backgroundTexture) std::printf("background %s\n", l.backgroundTexture->name.c_str());
  if (l.gradientTexture) std::printf("gradient %s\n", l.gradientTexture->name.c_str());
  if (cells) {
    // The cells as the board builds them: the bag and the drops are drawn in row order.
    std::string text;
    // A missing obstacles.desc is reported, but the cells still print from descriptions loaded out
    // of an empty text; they are freed afterwards.
    if (!source.Read("obstacles.desc", text)) std::fprintf(stderr, "leveltool: obstacles.desc not found\n");
    ReplaceControlChars(text);
    LoadObstacleDescs(ScriptReader(text));
    std::printf("cells (kind, L layers, B bonus bits, obstacle with hit points and idle period):\n");
    for (const std::string& line : DescribeFieldCells(CurrentLevel, ObstacleDescs(), gameplayParams.LevelFactor))
      std::printf("  %s\n", line.c_str());
    FreeObstacleDescs();
  }
  return 0;
}

// Pictures are made by the data step, so only a built data folder can show them missing.
int Check(LevelSource& source, bool pictures) {
  // Every problem prints one line and raises the count; any count makes the answer 1.
  int problems = 0;
  auto report = [&](const std::string& key, const std::string& text) {
    std::printf("%s: %s\n", key.c_str(), text.c_str());
    ++problems;
  };
  if (LevelPacks.packs.empty()) report("levelpacks.desc", "no level packs");
  size_t checked = 0;
  for (const auto& pack : LevelPacks.packs) {
    std::vector<LevelWithType> keys;
    for (const auto& e : pack->Levels) keys.emplace_back(e.level, 0);
    for (const auto& e : pack->Alchemy) keys.emplace_back(e.level, 1);
    for (const auto& e : pack->Branches) keys.emplace_back(e.level, 2);
    // Alchemy, branch and comics entries must each sit on a level the pack contains.
    for (const auto& e : pack->Alchemy)
      if (!pack->ContainsLevel(e.level)) report(pack->Name, "alchemy " + std::to_string(e.level) + " has no main level");
    for (const auto& e : pack->Branches)
      if (!pack->ContainsLevel(e.level)) report(pack->Name, "branch " + std::to_string(e.level) + " has no main level");
    for (const auto& e : pack->Comics)
      if (!pack->ContainsLevel(e.level)) report(pack->Name, "comics " + std::to_string(e.level) + " has no main level");
    for (const LevelWithType& key : keys) {
      const std::string name = key.ToString();
      // Each key loads twice, plain and expert. A failed load reports once and skips the expert
      // pass.
      for (bool expert : {false, true}) {
        if (!LoadLevelFrom(source, name, expert)) {
          report(name, "missing or empty file");
          break;
        }
        if (key.type == 1) break;  // alchemy files hold only tutorials and a background
        for (const std::string& p : CheckLevel(CurrentLevel)) report(name + (expert ? " (expert)" : ""), p);
        for (const LevelDecal& d : CurrentLevel.decals)
          if (pictures && !source.Has(d.name + ".png")) report(name, "decal picture " + d.name + ".png is missing");
      }
      // checked counts each key once, whether or not it loaded.
      ++checked;
    }
  }
  if (problems) {
    std::printf("%d problem(s)\n", problems);
    return 1;
  }
  std::printf("%zu levels checked, no problems\n", checked);
  return 0;
}

// Each board level in play order played K times by each player; a row that leaves the floor
// says so, and makes the answer 1.
int Curve(LevelSource& source, uint32_t seed, int runs, CurvePlayers players) {
  // The header and each row are flushed at once, so a long run shows its table as it goes.
  std::printf("%s\n", CurveHeader(players).c_str());
  std::fflush(stdout);
  int missing = 0;
  const std::vector<CurveRow> rows = MeasureCurve(
      source, seed, runs,
      [&](const CurveRow& row) {
        std::printf("%s\n", FormatCurveRow(row, players).c_str());
        std::fflush(stdout);
        // In the automatic mode the person never plays, so CurveFloorMisses finds nothing and
        // missing stays 0.
        missing += !CurveFloorMisses(row).empty();
      },
      players);
  if (players == CurvePlayers::Person) std::printf("person's chains: %s\n", FormatChainLengths(ChainLengths(rows)).c_str());
  // The printed seed range is the one each level used: seed 1 with 20 runs gives 1..20.
  std::printf("%zu levels, seeds %u..%u: %d below the floor\n", rows.size(), seed, seed + (uint32_t)runs - 1, missing);
  // A curve with no rows at all also answers 1.
  return rows.empty() || missing ? 1 : 0;
}

}  // namespace

// Options may come before or after the command words. words collects every argument not starting
// with '-', and the command is chosen by the first word and the word count.
int main(int argc, char** argv) {
  std::string folder = "data";
  bool plain = false, expert = false, cells = false;
  uint32_t seed = 1;
  int runs = 20;
  CurvePlayers players = CurvePlayers::Automatic;
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      return Usage(true);
    } else if ((a == "--data" || a == "--plain") && i + 1 < argc) {
      plain = a == "--plain";
      folder = argv[++i];
    } else if (a == "--expert") {
      expert = true;
    } else if (a == "--cells") {
      cells = true;
    } else if (a == "--seed" && i + 1 < argc) {
      // strtoul gives 0 for text that is not a number; the seed is not range-checked.
      seed = (uint32_t)std::strtoul(argv[++i], nullptr, 10);
    } else if (a == "--player" && i + 1 < argc) {
      if (std::string(argv[++i]) != "person") return Usage();
      players = CurvePlayers::Person;
    } else if (a == "--runs" && i + 1 < argc) {
      // atoi gives 0 for text that is not a number, which the range check turns into the usage.
      runs = std::atoi(argv[++i]);
      if (runs < 1 || runs > 10000) return Usage();
    } else if (!a.empty() && a[0] == '-') {
      return Usage();
    } else {
      words.push_back(a);
    }
  }
  if (words.empty()) return Usage();
  // Warnings of the loaders go to stderr, never to a box.
  SetMessageBoxHandler([](const std::string& title, const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
  });
  SetLogCapture([](const std::string& line) { std::fprintf(stderr, "%s", line.c_str()); });
  InstallBoardSeams();  // the levels' tutorials reach the tutorial host, as in the game
  // The source lives until main returns, so its scratch save folder is removed at exit.
  std::unique_ptr<LevelSource> source = plain ? LevelSource::Plain(folder) : LevelSource::Data(folder);
  // Packs and balance load for every command, before the command is chosen.
  LoadPacksAndBalance(*source);
  // Any command word or word count not matched below ends in the usage and 2.
  int rc = 2;
  if (words[0] == "packs" && words.size() == 1) rc = Packs();
  else if (words[0] == "show" && words.size() == 2) rc = Show(*source, words[1], expert, seed, cells);
  else if (words[0] == "check" && words.size() == 1) rc = Check(*source, !plain);
  else if (words[0] == "curve" && words.size() == 1) {
    SetLogCapture([](const std::string&) {});  // the runs' log lines would bury the table
    rc = Curve(*source, seed, runs, players);
  }
  else rc = Usage();
  // The capture is removed before return, so the callbacks do not outlive main.
  SetLogCapture(nullptr);
  return rc;
}
