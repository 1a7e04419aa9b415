/*
 * Keeps one shared tutorial state and drives it through three phases. Loading fills the step list
 * from a level's script block or a whole file. StartLevelTutorial picks the first step and begins
 * it, and NextStep walks forward, beginning each step in turn; stepping past the last one adds the
 * running key to the completed set and saves settings. While a step runs, the query functions
 * forward to it, or give fixed answers when none is current. The completed set outlives Reset and
 * is written and read as flat level/type pairs.
 */
#include "game/scenes/tutorial/TutorialHost.h"

#include <algorithm>

#include "Engine/Math/MathUtil.h"
#include "Engine/Store/Store.h"
#include "Engine/Text/ScriptReader.h"
#include "Engine/Text/ScriptWriter.h"
#include "Platform/Log.h"
#include "game/core/model/TileSize.h"
#include "game/board/level/LevelByKey.h"
#include "game/core/scene/SceneHelpers.h"
#include "game/core/settings/SettingsStore.h"
#include "game/core/graphics/AnimationRegistry.h"

namespace {

// Lives only inside State(). When current is -1 or equals the step count, no step is current.
// scanStart remembers where the running tutorial began, so ShowCharacter can tell the first step
// shown.
struct HostState {
  std::vector<std::unique_ptr<Tutorial>> steps;
  int scanStart = -1;
  int current = -1;
  LevelWithType runningKey;
  bool sceneTutorial = false;
  std::vector<Vec2> offsets;  // none, or portrait then landscape
  Vec2 center;
  bool fadeField = true;
  std::vector<LevelWithType> completed;
  int textOnScreen = -1;  // the step whose text has stood on the screen
};

HostState& State() {
  static HostState state;
  return state;
}

// After the last step, current equals the step count, so this answers false just as it does for
// -1.
bool InList(int index) { return index >= 0 && index < (int)State().steps.size(); }

void AddCompleted(const LevelWithType& key) {
  // The check keeps each key in the completed list at most once.
  if (!TutorialHost::IsCompleted(key)) State().completed.push_back(key);
}

// Scripts follow the tutorial through this line: the step's index, class and cells.
void BeginCurrent() {
  HostState& s = State();
  // Both callers check first that current is inside the list.
  Tutorial* step = s.steps[s.current].get();
  std::vector<TileIdx> cells;
  step->GetChain(cells);
  // Tile-for-action and apply-action steps log their own cells in place of the chain; any other
  // step without a chain logs none.
  if (auto* t = dynamic_cast<TileForActionTutorial*>(step)) cells = t->cells;
  if (auto* t = dynamic_cast<ApplyActionTutorial*>(step)) cells = t->cells;
  std::string text;
  for (const TileIdx& c : cells) text += " " + std::to_string(c.row) + "," + std::to_string(c.column);
  // The new step takes no tap until its own text is marked as shown again.
  s.textOnScreen = -1;
  LogDebug("tutorial: step %d begins, cells:%s\n", s.current, text.c_str());
  step->Begin();
  // A first-launch grant is given once: from it on the tutorial counts as complete, so a replay,
  // even after leaving this one early, skips it.
  if (dynamic_cast<GrantingTutorial*>(step) && step->firstLaunchOnly && s.runningKey.level != -1 &&
      !TutorialHost::IsCompleted(s.runningKey)) {
    // Saved at once so the grant is not given twice, even if the level is left before its last
    // step.
    AddCompleted(s.runningKey);
    SettingsStore::Save();
  }
}

void CompleteScene(const char* name, const LevelWithType& key) {
  // The voice name is the scene name plus the 1-based index: at step 0 it is
  // "levelfail_tutorial1".
  TutorialHost::ShowCharacter(name + std::to_string(State().current + 1));
  AddCompleted(key);
}

}  // namespace

// ---- Loading ----

void TutorialHost::Reset() {
  HostState& s = State();
  s.offsets.clear();
  s.fadeField = true;
  // Only the steps go; the completed set stays.
  Clear();
  s.scanStart = s.current = s.textOnScreen = -1;
  s.sceneTutorial = false;
  s.runningKey = LevelWithType();
}

void TutorialHost::Clear() { State().steps.clear(); }

void TutorialHost::AddStep(std::unique_ptr<Tutorial> step) {
  if (step) State().steps.push_back(std::move(step));
}

void TutorialHost::LoadFromLevel(const ScriptReader& block) {
  Reset();
  for (int n = 1;; ++n) {
    std::vector<std::string> tokens;
    // Loading stops at the first missing or empty list: "Tutorial1", "Tutorial2" and "Tutorial4"
    // load two steps. A list CreateTutorialStep rejects adds nothing, but the loop goes on, so
    // later steps take lower indices.
    if (!block.GetStringList("Tutorial" + std::to_string(n), tokens) || tokens.empty()) break;
    CreateTutorialStep(std::move(tokens));
  }
  std::vector<float> offset;
  if (block.GetFloatList("CenterOffset", offset)) {
    HostState& s = State();
    // Four numbers give a portrait pair and a landscape pair. Two or three numbers use the first
    // pair for both. Fewer leave the offsets empty, as Reset left them.
    if (offset.size() == 4) {
      s.offsets = {Vec2{offset[0], offset[1]}, Vec2{offset[2], offset[3]}};
    } else if (offset.size() >= 2) {
      s.offsets = {Vec2{offset[0], offset[1]}, Vec2{offset[0], offset[1]}};
    } else {
      LogDebug("tutorial: CenterOffset needs 2 or 4 numbers, has %zu\n", offset.size());
    }
  }
  bool fade = true;
  // Without the key, fade keeps the value Reset gave it (on).
  if (block.GetBool("FadeField", fade)) State().fadeField = fade;
}

void TutorialHost::LoadFromFile(const std::string& fileName) {
  std::string text;
  if (!GetStore().Find(fileName) || !GetStore().ReadText(fileName, text, true)) {
    LogDebug("tutorial: %s is missing\n", fileName.c_str());
    // Reset here means the scene runs no steps rather than the previous tutorial's.
    Reset();
    return;
  }
  LoadFromLevel(ScriptReader(text));
}

// ---- Running ----

namespace {
// The first step a level's tutorial runs: past the first-launch steps once `key` is completed.
int FirstStepToRun(const LevelWithType& key) {
  const HostState& s = State();
  const bool completed = TutorialHost::IsCompleted(key);
  // Only a leading run of first-launch steps is skipped, and only for a completed key: flags [yes,
  // yes, no] give 2, and a first-launch step after an ordinary one still runs.
  int start = 0;
  while (start < (int)s.steps.size() && s.steps[start]->firstLaunchOnly && completed) ++start;
  return start;
}
}  // namespace

bool TutorialHost::WillRun(const LevelWithType& key) { return FirstStepToRun(key) < StepCount(); }

void TutorialHost::StartLevelTutorial(const LevelWithType& key) {
  HostState& s = State();
  const int start = FirstStepToRun(key);
  // With every step skipped, Reset empties the list, so the queries answer as with no step and the
  // check below returns.
  if (start >= (int)s.steps.size()) {
    if (!s.steps.empty()) LogDebug("tutorial: %s is complete; not shown again\n", key.ToString().c_str());
    Reset();
  }
  if (s.steps.empty()) return;
  s.scanStart = start;
  s.current = start;
  s.runningKey = key;
  LogDebug("tutorial: %s starts at step %d of %zu\n", key.ToString().c_str(), start, s.steps.size());
  BeginCurrent();
}

bool TutorialHost::IsStepCurrent() { return InList(State().current); }
Tutorial* TutorialHost::CurrentStep() { return IsStepCurrent() ? State().steps[State().current].get() : nullptr; }
int TutorialHost::CurrentIndex() { return State().current; }
int TutorialHost::ScanStart() { return State().scanStart; }
int TutorialHost::StepCount() { return (int)State().steps.size(); }
const std::vector<std::unique_ptr<Tutorial>>& TutorialHost::Steps() { return State().steps; }
LevelWithType TutorialHost::RunningKey() { return State().runningKey; }

void TutorialHost::NextStep() {
  HostState& s = State();
  if (IsStepCurrent()) {
    ++s.current;
    if (IsStepCurrent()) BeginCurrent();
  }
  // This also runs when nothing was current on entry. In either case the key goes in at most once
  // and must be a real level.
  if (!IsStepCurrent() && s.runningKey.level != -1 && !IsCompleted(s.runningKey)) {
    s.completed.push_back(s.runningKey);
    LogDebug("tutorial: %s complete\n", s.runningKey.ToString().c_str());
    SettingsStore::Save();
  }
}

void TutorialHost::AdvanceOnAction() {
  const Tutorial* step = CurrentStep();
  if (dynamic_cast<const TouchActionTutorial*>(step) || dynamic_cast<const ApplyActionTutorial*>(step)) NextStep();
}

void TutorialHost::MarkTextOnScreen() {
  if (IsStepCurrent()) State().textOnScreen = State().current;
}

bool TutorialHost::IsTextOnScreen() {
  const Tutorial* step = CurrentStep();
  // No current step means false. A step without text counts as shown at once.
  return step && (!step->hasText || State().textOnScreen == State().current);
}

// ---- Queries ----

bool TutorialHost::IsTileLocked(TileIdx cell) { return CurrentStep() ? CurrentStep()->IsCellLocked(cell) : false; }
bool TutorialHost::IsPauseLocked() { return CurrentStep() ? CurrentStep()->IsPauseLocked() : false; }
// Unlike the pause and tile queries, these answer locked when no step is current.
bool TutorialHost::IsAlchemyLogLocked() { return CurrentStep() ? CurrentStep()->IsAlchemyLogLocked() : true; }
bool TutorialHost::IsApplyLocked() { return CurrentStep() ? CurrentStep()->IsApplyLocked() : true; }
bool TutorialHost::IsCancelLocked() { return CurrentStep() ? CurrentStep()->IsCancelLocked() : true; }
bool TutorialHost::AdvancesOnBoardTap() { return CurrentStep() ? CurrentStep()->AdvancesOnBoardTap() : false; }

int32_t TutorialHost::FindStepValue(int32_t element) {
  if (!IsStepCurrent()) return -1;
  // The search covers every step, not just the current one, and the first match wins. Steps that
  // are not about alchemy answer element 0 and value -1, so a search for element 0 can stop at one
  // of them.
  for (const std::unique_ptr<Tutorial>& step : State().steps)
    if (step->GetAlchemyElement() == element) return step->GetAlchemyValue();
  return -1;
}

// ---- Presentation ----

void TutorialHost::SetCenter(Vec2 point) { SetCenter(point, Vec2{ScreenWidth, ScreenHeight}, TileSize); }

void TutorialHost::SetCenter(Vec2 point, Vec2 screen, float cellSize) {
  HostState& s = State();
  s.center = point;
  if (s.offsets.size() == 2) {
    // Taller than wide picks the portrait offset; a square screen counts as landscape. For point
    // (100,200), offset (0,-1.5) and cell size 64, the centre is (100,104).
    const Vec2 offset = screen.y > screen.x ? s.offsets[0] : s.offsets[1];
    s.center = Vec2{point.x + offset.x * cellSize, point.y + offset.y * cellSize};
  }
}

Vec2 TutorialHost::Center() { return State().center; }
const std::vector<Vec2>& TutorialHost::CenterOffsets() { return State().offsets; }
bool TutorialHost::FadeField() { return State().fadeField; }
bool TutorialHost::IsSceneTutorial() { return State().sceneTutorial; }
void TutorialHost::SetSceneTutorial(bool on) { State().sceneTutorial = on; }

void TutorialHost::ShowCharacter(const std::string& stepName) {
  HostState& s = State();
  if (s.steps.empty()) return;
  // Past the end the character gets the last flag, with no text.
  const bool last = s.current >= (int)s.steps.size();
  const Tutorial* step = CurrentStep();
  ShowTutorialCharacter(s.current == s.scanStart, last, step && !last ? step->hasText : false, stepName);
}

std::string TutorialHost::LevelStepTextKey() {
  if (!IsStepCurrent()) return {};
  LevelWithType level = State().runningKey;
  // Falls back to the level now playing when no valid key is running, as in a scene's tutorial.
  if (!level.IsValid()) GetCurrentLevel(level);
  // At index 2 the suffix is "_tutorial3".
  return level.ToString() + "_tutorial" + std::to_string(State().current + 1);
}

// ---- Completion ----

bool TutorialHost::IsCompleted(const LevelWithType& key) {
  const std::vector<LevelWithType>& c = State().completed;
  return std::find(c.begin(), c.end(), key) != c.end();
}

void TutorialHost::CompleteLevelFailTutorial() { CompleteScene("levelfail_tutorial", LevelFailKey()); }
void TutorialHost::CompleteStartBoosterTutorial() { CompleteScene("startbooster_tutorial", StartBoosterKey()); }

std::vector<LevelWithType>& TutorialHost::Completed() { return State().completed; }

void TutorialHost::SaveCompleted(ScriptWriter& writer, const char* tag) {
  ScriptWriter block = writer.BeginBlock(tag);
  std::vector<int32_t> flat;
  for (const LevelWithType& key : Completed()) {
    flat.push_back(key.level);
    flat.push_back(key.type);
  }
  // Each key becomes two numbers, level then type, in list order.
  block.WriteEntry("Complete", flat);
  writer.EndBlock(block);
}

void TutorialHost::LoadCompleted(ScriptReader& reader) {
  // If the entry yields no numbers, the set stays empty.
  Completed().clear();
  std::vector<int32_t> flat;
  reader.GetIntList("Complete", flat);
  // The test i + 1 < size drops a trailing odd number: [5,0,7] loads only (5,0).
  for (size_t i = 0; i + 1 < flat.size(); i += 2) Completed().push_back({flat[i], flat[i + 1]});
}
