/*
 * Turns a tutorial line's tokens into a step object, registers it with TutorialHost, and holds the
 * steps whose Begin grants boosters or diamonds and whose cell locks test cell lists.
 * ParseTutorialStep strips the end markers, picks the class by the first token, and reads numbers
 * with ParseTutorialNumber, which never fails. TutorialStepKeyword maps a step back to its
 * keyword.
 */
#include "game/scenes/tutorial/Tutorial.h"

#include <algorithm>

#include "Platform/Log.h"
#include "game/board/level/AlchemyDesc.h"
#include "game/core/events/GameEventBus.h"
#include "game/board/level/LevelByKey.h"
#include "game/core/scene/SceneHelpers.h"
#include "game/effects/DiamondEffects.h"
#include "game/meta/BoosterHost.h"
#include "game/scenes/tutorial/TutorialHost.h"

namespace {

// True when the cell is not in the list, so the three cell-locking steps lock every cell except
// the listed ones.
bool Outside(const std::vector<TileIdx>& cells, TileIdx cell) {
  return std::find(cells.begin(), cells.end(), cell) == cells.end();
}

// Integer pairs become cells (row, column); an odd number left over is dropped. After
// "bonuscells" the pairs go to `bonus`, or nowhere when it is null.
void ReadCells(const std::vector<std::string>& data, std::vector<TileIdx>& cells, std::vector<TileIdx>* bonus) {
  std::vector<TileIdx>* target = &cells;
  std::vector<int32_t> pending;
  auto flush = [&] {
    // Takes the numbers two at a time. For example, 3 1 4 gives cell (3,1) and drops the 4. A null
    // target reads the pairs but stores none.
    for (size_t i = 0; i + 1 < pending.size(); i += 2)
      if (target) target->push_back(TileIdx(pending[i], pending[i + 1]));
    pending.clear();
  };
  for (const std::string& token : data) {
    // Numbers seen before the marker are flushed first, so an odd number there is dropped rather
    // than paired with the first number after it.
    if (token == "bonuscells") {
      flush();
      target = bonus;
    } else {
      pending.push_back(ParseTutorialNumber(token));
    }
  }
  flush();
}

// A missing token gives the fallback, while a present but non-numeric one gives 0.
int32_t Number(const std::vector<std::string>& data, size_t i, int32_t fallback) {
  return i < data.size() ? ParseTutorialNumber(data[i]) : fallback;
}

}  // namespace

// Skips leading blanks, reads an optional sign, then reads digits up to the first non-digit. For
// example, "  -12x" gives -12 and "abc" gives 0. The magnitude is capped at INT32_MAX after each
// digit, so overflowing input gives INT32_MAX or its negative instead of wrapping.
int32_t ParseTutorialNumber(const std::string& token) {
  size_t i = 0;
  while (i < token.size() && (token[i] == ' ' || token[i] == '\t')) ++i;
  bool negative = false;
  // A '+' is consumed and leaves the value positive.
  if (i < token.size() && (token[i] == '-' || token[i] == '+')) negative = token[i++] == '-';
  int64_t value = 0;
  for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) {
    value = value * 10 + (token[i] - '0');
    if (value > INT32_MAX) value = INT32_MAX;
  }
  return (int32_t)(negative ? -value : value);
}

bool TileChainTutorial::IsCellLocked(TileIdx cell) const { return Outside(chain, cell); }
bool TileForActionTutorial::IsCellLocked(TileIdx cell) const { return Outside(cells, cell); }
bool ApplyActionTutorial::IsCellLocked(TileIdx cell) const { return Outside(cells, cell); }

void AddActionTutorial::Begin() {
  // A non-booster id or a zero or negative count grants nothing and sends no event; this also
  // keeps the uint32_t cast below from wrapping a negative count.
  if (!IsBooster(booster) || count <= 0) {
    LogDebug("tutorial: addaction %d x %d grants nothing\n", booster, count);
    return;
  }
  boosterHost.Give(booster, (uint32_t)count);
  GameEventBus::NotifyBoosterAdded(booster, count, 2, CurrentLevelKey());
}

void AddDiamondsTutorial::Begin() {
  // A zero or negative amount is logged and does nothing else: no effect, no event.
  if (amount <= 0) {
    LogDebug("tutorial: adddiamonds %d grants nothing\n", amount);
    return;
  }
  AddShopDiamondFlyFX(amount);
  GameEventBus::NotifyResourceAdded(0, amount, 2, CurrentLevelKey());
}

std::unique_ptr<Tutorial> ParseTutorialStep(std::vector<std::string> tokens) {
  // Empty tokens make no step.
  if (tokens.empty()) return nullptr;
  // Markers at the end: "firstlaunch" last, then "notext" before it.
  bool firstLaunch = false, hasText = true;
  // Markers are stripped only while another token remains, so a lone "firstlaunch" or "notext"
  // stays as the keyword and makes no step. Matching is by substring and in a fixed order: "x
  // notext firstlaunch" strips both markers, but "x firstlaunch notext" strips only notext.
  if (tokens.size() > 1 && tokens.back().find("firstlaunch") != std::string::npos) {
    firstLaunch = true;
    tokens.pop_back();
  }
  if (tokens.size() > 1 && tokens.back().find("notext") != std::string::npos) {
    hasText = false;
    tokens.pop_back();
  }
  const std::string keyword = tokens.front();
  const std::vector<std::string> data(tokens.begin() + 1, tokens.end());

  std::unique_ptr<Tutorial> step;
  if (keyword == "text") {
    step = std::make_unique<TextTutorial>();
  } else if (keyword == "movestime") {
    step = std::make_unique<MovesTimeTutorial>();
  } else if (keyword == "tilechain") {
    auto s = std::make_unique<TileChainTutorial>();
    ReadCells(data, s->chain, &s->bonusCells);
    step = std::move(s);
  } else if (keyword == "tileforaction") {
    auto s = std::make_unique<TileForActionTutorial>();
    ReadCells(data, s->cells, nullptr);
    step = std::move(s);
  } else if (keyword == "applyaction") {
    auto s = std::make_unique<ApplyActionTutorial>();
    ReadCells(data, s->cells, nullptr);
    step = std::move(s);
  } else if (keyword == "touchaction") {
    auto s = std::make_unique<TouchActionTutorial>();
    s->action = Number(data, 0, -1);
    step = std::move(s);
  } else if (keyword == "addaction") {
    auto s = std::make_unique<AddActionTutorial>();
    s->booster = Number(data, 0, -1);
    s->count = Number(data, 1, 0);
    step = std::move(s);
  } else if (keyword == "adddiamonds") {
    auto s = std::make_unique<AddDiamondsTutorial>();
    s->amount = Number(data, 0, 0);
    step = std::move(s);
  } else if (keyword == "alchemy") {
    auto s = std::make_unique<AlchemyTutorial>();
    // An unknown or absent element name falls back to element 0. The value is the given number
    // minus one, so a missing number gives -1.
    const AlchemyElement* element = data.empty() ? nullptr : AlchemyElementIdByName(data[0]);
    s->element = element ? (int32_t)element->index : 0;
    s->value = Number(data, 1, 0) - 1;
    step = std::move(s);
  } else if (keyword == "alchemylog") {
    step = std::make_unique<AlchemyLogTutorial>();
  } else {
    return nullptr;  // unknown keywords make no step; the data test catches typos
  }
  // Both markers apply to every step class.
  step->firstLaunchOnly = firstLaunch;
  step->hasText = hasText;
  return step;
}

// Ownership passes to TutorialHost. The returned pointer only borrows the step and is null when
// parsing made none.
Tutorial* CreateTutorialStep(std::vector<std::string> tokens) {
  std::unique_ptr<Tutorial> step = ParseTutorialStep(std::move(tokens));
  if (!step) return nullptr;
  Tutorial* raw = step.get();
  TutorialHost::AddStep(std::move(step));
  return raw;
}

const char* TutorialStepKeyword(const Tutorial& step) {
  const Tutorial* s = &step;
  // The first match wins, so where one class derives from another, the derived class must be
  // tested before its base.
  if (dynamic_cast<const MovesTimeTutorial*>(s)) return "movestime";
  if (dynamic_cast<const TextTutorial*>(s)) return "text";
  if (dynamic_cast<const TileChainTutorial*>(s)) return "tilechain";
  if (dynamic_cast<const TileForActionTutorial*>(s)) return "tileforaction";
  if (dynamic_cast<const ApplyActionTutorial*>(s)) return "applyaction";
  if (dynamic_cast<const TouchActionTutorial*>(s)) return "touchaction";
  if (dynamic_cast<const AddActionTutorial*>(s)) return "addaction";
  if (dynamic_cast<const AddDiamondsTutorial*>(s)) return "adddiamonds";
  if (dynamic_cast<const AlchemyTutorial*>(s)) return "alchemy";
  if (dynamic_cast<const AlchemyLogTutorial*>(s)) return "alchemylog";
  // A step of any other class gets "?".
  return "?";
}
