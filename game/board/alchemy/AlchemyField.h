#pragma once
// The alchemy board: element pictures lie in a ring of slots; the player combines two of them
// (drag one onto another, or tap one then another). A pair with a reaction becomes its result.
// A level is one or more tasks, each asking for one final element; the level is won when every
// task's final element is made. A dead end (no pair reacts) restarts the level.
//
// Sections, one file each:
//   AlchemyField.cpp           set-up, state table, entry and leave actions, frame step, queries
//   AlchemyFieldInput.cpp      press, move, release, the pick decision, drawing
//   AlchemyFieldReactions.cpp  reaction look-up, combination, slots, paths, start hand-out,
//                              boosters, the end movements
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/board/alchemy/AFElement.h"
#include "game/board/level/AlchemyDesc.h"
#include "game/board/BaseField.h"
#include "game/board/running/FieldSeams.h"

struct Texture;
class AlchemyField;

enum AlchemyState : int {
  kALStart = 0,
  kALWaitInput = 1,
  kALIntro = 2,
  kALIntroPass = 3,
  kALTaskStart = 4,
  kALStartSettle = 5,
  kALAfterReaction = 6,
  kALCheckPair = 7,
  kALReactionRuns = 8,
  kALNoReaction = 9,
  kALElementCreated = 10,
  kALNoReactionEnd = 11,
  kALNewElementPopup = 12,
  kALNewElementClose = 13,
  kALTaskCompletePopup = 14,
  kALTaskCompleteClose = 15,
  kALFinalToGoal = 16,
  kALNextTask = 17,
  kALLevelEnd1 = 18,
  kALLevelEnd2 = 19,
  kALWon = 20,
  kALDeadEnd = 21,
};
constexpr int kAlchemyStateCount = 22;
// ms; -1 waits for an event.
extern const std::array<float, kAlchemyStateCount> kAlchemyStateDurations;

// The tutorial as the alchemy board sees it.
class AlchemyFieldTutorial : public FieldTutorial {
 public:
  // The element the running step wants picked; 0 for any.
  virtual AEType NamedElement() const = 0;
  // The slot the step puts a handed-out element in; -1 leaves it to the board.
  virtual int SlotFor(AEType element) const = 0;
  virtual int StepIndex() const = 0;
};

// Sounds, effects and booster bookkeeping of the alchemy board. Every operation is the game's to
// fill (GameAlchemyServices); tests bring their own.
class AlchemyServices {
 public:
  virtual ~AlchemyServices() = default;
  virtual void PlaySound(const std::string& name) = 0;
  // Match-3 sounds by index (9 intro, 10 task done); alchemy sounds by their table index.
  virtual void Match3Sound(int index) = 0;
  virtual void AlchemySound(int index) = 0;
  // The task-start animation: `appearMs` until the elements appear, `lengthMs` in all, and its
  // "rect_start_reaction" rectangle (left as it is when it has none).
  virtual void StartAlchemyLevelFX(Vec2 centre, float& appearMs, float& lengthMs, FloatRect& startReactionRect) = 0;
  // A unit of `baseElement` flies along `path`; `carried` (0: none) is created in `slot` through
  // AlchemyField::AddReactionElement of the board running when it lands.
  virtual void ReactionFX(AEType baseElement, AEType carried, int slot, const std::vector<Vec2>& path,
                          float travelMs) = 0;
  // Finishes every carrier at once (each creates its element).
  virtual void ClearReactionFX() = 0;
  virtual void ReactionStartFX(Vec2 centre, bool final, float ms) = 0;
  // `element` is the one made there: the effect shows its picture.
  virtual void ElementCreateFX(Vec2 at, bool final, const std::string& element) = 0;
  // Lengths in ms. `element` is the level's goal, shown by the completion effect.
  virtual float AlchemyCompleteFX(Vec2 centre, const std::string& element) = 0;
  virtual float AlchemyFailFX(Vec2 centre) = 0;
  // A finished task's element leaves for the map, taking its playing picture along.
  virtual void IntersceneFX(AFElement& element) = 0;
  // Booster `booster` was used on this board: counters, stock, events, the player's save.
  virtual void BoosterUsed(int booster) = 0;
  virtual void RecordLevelScore() = 0;
  virtual void FunnelMove() = 0;
};
// The game's version: sounds through the sound host, effects, counters and saves.
AlchemyServices& GameAlchemyServices();

class AlchemyField : public BaseField {
 public:
  // A name the last draw placed under an element at rest (neither flying nor held, playing
  // "idle"): `control` names it ("label_base_water" in the base row, "label_2_steam" for the
  // task's third element), `area` is its slot.
  struct DrawnLabel {
    std::string control;
    FittedText text;
    FloatRect area;
  };
  struct AFReactionSettings {
    std::vector<std::unique_ptr<AFElement>> elements;  // arrival order, newest last
    AFElement* finalElement = nullptr;                 // set once the task's final element is made
  };

  AlchemyField();
  ~AlchemyField() override;
  AlchemyField(const AlchemyField&) = delete;
  AlchemyField& operator=(const AlchemyField&) = delete;
  // Configure at load: the tutorial the board asks.
  void Configure(AlchemyFieldTutorial& fieldTutorial) { tutorial = &fieldTutorial; }
  // A test's or headless run's services and events in place of the game's.
  void UseServices(AlchemyServices& own) { services = &own; }
  void UseEvents(FieldEvents& own) { events = &own; }
  const AlchemyFieldTutorial& Tutorial() const { return *tutorial; }

  // ---- Set-up and lifecycle ----
  void SetupLevel() override;
  void StartLevel() override;
  void Update(float step) override;
  // Changes with every set-up of any board: a carrier started before it lands on nothing.
  uint32_t Generation() const { return generation_; }

  // ---- Queries ----
  int State() const { return state; }
  // The running task, from 0 (unsigned -1 before the first).
  unsigned CurrentTask() const { return currentTask; }
  // Reactions made on this board so far (the level's moves).
  int ReactionsMade() const { return reactionsMade; }
  AFReactionSettings* CurrentGroup();
  const AFReactionSettings* CurrentGroup() const;
  const AlchemyLevel::ALReactionSettings* CurrentTaskSettings() const;
  AFElement* NewestElement();
  bool IsTaskComplete() const;
  bool AllTasksComplete() const;
  int LevelNumber() const;
  bool IsPlaying() const override { return !IsWon(); }
  bool IsOpening() const override { return state == kALStart; }
  bool IsWon() const override { return state == kALWon; }
  // Won from the reaction that completes the last task: the pop-ups and the level's end follow.
  bool ReachedGoal() const override;
  bool IsIntro() const override { return state == kALIntro; }
  // A task's start counts too: the start character stands in the board's middle while the task's
  // elements fly from it to their slots.
  bool IsStarting() const override {
    return IsOpening() || IsIntro() || state == kALIntroPass || state == kALTaskStart || state == kALStartSettle;
  }
  bool IsLosing() const override { return state == kALDeadEnd; }
  bool IsIntroSeen() const override;
  bool AcceptsActions() const override;
  float GetStateProgress() const override;
  float GetStateTime() const override { return stateTime; }
  bool CanApplyBooster() const override { return state == kALWaitInput; }
  void UseActiveBooster() override;
  void SkipToNextState() override { NextState(); }
  void SetActiveBooster(int booster) override { activeBooster = booster; }
  int GetActiveBooster() const override { return activeBooster; }
  float GetCellFraction() const override;
  std::string GetTutorialTextKey() const override;
  WString GetTutorialText() const override;
  std::vector<FloatRect> GetTutorialTargets() const override;
  float GetTutorialFade() const override;
  void OnSpeedUpCheck() override;
  // Once the last task's final element is made: its pop-up closing, its flight to the goal and the
  // level's end movement (never while a tutorial step runs).
  bool HurryOnPress() override;
  bool CanHurryOnPress() const override;
  float GetDimAlpha() const;
  // For each task in order its final element; done = tasks complete so far.
  void GetGoalElements(std::vector<AEType>& finals, int& done) const;
  // The running level's asks: the goal elements as above; a reaction flight's landing
  // (AddReactionElement with its effect).
  bool ListFinalElements(std::vector<int32_t>& elements, int32_t& found) const override;
  void DeliverReaction(int32_t element, int32_t slot) override;

  // ---- Input and drawing (AlchemyFieldInput.cpp) ----
  void OnTouchDown(float x, float y) override;
  void OnTouchMove(float x, float y) override;
  void OnTouchUp(float x, float y) override;
  void Draw() override;
  void DrawBackground();
  void DrawPopups();
  const std::vector<DrawnLabel>& DrawnLabels() const { return drawnLabels; }
  // Over the tutorial's veil (its picture `veil`, at `fade`): the elements the running step asks the
  // player to touch drawn again, lit; the base row, which no step asks for, under a veil of its own.
  // Answers the lit elements' names and centres ("water@639,242").
  std::vector<std::string> DrawTutorialLights(Texture* veil, float fade);
  void PlaceElementAnimations();

  // ---- Reactions (AlchemyFieldReactions.cpp) ----
  static int MakeReactionKey(AEType a, AEType b) { return ReactionKey(a, b); }
  bool HasAnyReaction() const;
  // A carrier landed: `element` lies in `slot` with count 1, and the slot's reservation ends.
  // Ignored when the slot is not reserved: the board restarted since the carrier set off. A
  // carrier finds its board again through the current board at landing time (a board that was
  // left is not reached).
  void AddReactionElement(AEType element, int slot, bool playEffect);
  int FirstSlotCovered(const AFElement& element) const;
  int FindHintReaction() const;
  // A path from start to end after template `mode` of the alchemy paths (3: narrowed to 1 or 4).
  void BuildAlchemyPath(Vec2 start, Vec2 end, int mode, std::vector<Vec2>& points) const;
  // A headless layout: the board, a ring of `slotCount` slots and the centre rectangle.
  void LayOutRing(const FloatRect& board, int slotCount);
  // The scene's layout of the board: its element slots, and where the layout has them the centre
  // element's rectangle and the circle drawn under the elements (null: left as they are).
  void PlacePanel(std::vector<FloatRect> slotRects, const FloatRect* centre, const FloatRect* circle,
                  Texture* circleTexture);
  // Per task, where its goal's picture stands (the inner part of its mount): a finished task's
  // element flies there.
  void PlaceGoalMounts(std::vector<FloatRect> mounts) { goalMountRects_ = std::move(mounts); }
  const std::vector<FloatRect>& GoalMountRects() const { return goalMountRects_; }

 private:
  friend struct AlchemyProbe;
  std::vector<AFReactionSettings> groups;
  unsigned currentTask = (unsigned)-1;
  std::vector<std::unique_ptr<AFElement>> baseRow;  // elements 1..4, count = units left
  int state = kALStart;
  float stateTime = -1.0f;
  float spawnTimer = -1.0f;
  float popupTimer = 0.0f;
  FloatRect startReactionRect;
  Vec2 lastPointer;
  AFElement* firstPick = nullptr;
  AFElement* secondPick = nullptr;
  AFElement* heldElement = nullptr;
  AFElement* dropTarget = nullptr;
  const AlchemyReaction* currentReaction = nullptr;
  bool newElement = false;
  int reactionsMade = 0;
  int activeBooster = 0;
  int startStep = 0;
  FloatRect centreRect;
  std::vector<FloatRect> slots;
  std::vector<DrawnLabel> drawnLabels;
  void NoteLabel(const AFElement& element, const FittedText& text, std::string control);
  int slotCursor = 0;
  std::vector<int> reservedSlots;
  Texture* decorationTexture = nullptr;
  FloatRect decorationRect;
  bool firstMovePending = false;

  // Set at load (Configure): the game's tutorial, or a test's.
  AlchemyFieldTutorial* tutorial = nullptr;
  FieldEvents* events = &TheGameFieldEvents();
  AlchemyServices* services = &GameAlchemyServices();

  std::vector<FloatRect> goalMountRects_;

  // ---- The board's own steps ----
  void Clear();
  void SetState(int s);
  void NextState();
  void OnEnterState();
  void OnLeaveState();
  int NextStateAfter(int from) const;
  // Input (AlchemyFieldInput.cpp)
  AFElement* ElementAt(Vec2 point);
  void PickUp(Vec2 point);
  void UpdateDropTarget();
  void Decide();
  void ReleaseHeld();
  void DeselectAll(bool withAnimation);
  void LandFlyingElements();
  // Reactions (AlchemyFieldReactions.cpp)
  void CheckReaction();
  void StartReaction();
  void Combine();
  void MoveNewestToSlot();
  bool HandOutStartStep();
  void ChooseFreeSlot();
  void LayOutBaseRow();
  void SendFinalElementToGoal();
  void GatherFinalElements();

  uint32_t generation_ = 0;
  bool heldMoved_ = false;  // the held element was dragged since the press
  unsigned stateChanges_ = 0;
  void RemoveFromGroup(AFElement* element);
  // The longer entry actions of OnEnterState.
  void EnterTaskStart();
  void EnterPopup();       // a new element's or a finished task's pop-up opens
  void EnterPopupClose();  // and closes
  void EnterLevelEnd2();
};

// The current board when it is an alchemy board, else null.
AlchemyField* GetAlchemyField();
