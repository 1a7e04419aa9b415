// The alchemy board's game services: sounds through the sound host, the board effects, the
// booster bookkeeping and the statistics.
#include "Engine/Anim/AnimationPool.h"
#include "Engine/Anim/SkeletalAnimation.h"
#include "Engine/Sound/GameSounds.h"
#include "game/board/level/AlchemyDesc.h"
#include "game/board/alchemy/AlchemyField.h"
#include "game/board/Board.h"
#include "game/board/BoosterStock.h"
#include "game/board/BoardServices.h"
#include "game/board/level/Level.h"
#include "game/core/events/GameEventBus.h"
#include "game/board/level/LevelByKey.h"
#include "game/board/PlayRecords.h"
#include "game/core/model/LevelWithType.h"
#include "game/core/scene/SceneHelpers.h"
#include "game/core/settings/SettingsStore.h"
#include "game/board/running/BoardFlights.h"
#include "game/effects/BoardEffects.h"
#include "game/effects/DiamondEffects.h"
#include "game/effects/GameFXHost.h"

namespace {
// Start scale handed to every carrier effect.
constexpr float kCarrierStartScale = 0.5f;
// The duration AlchemyCompleteFX reports is this fixed value, not the effect's measured length.
constexpr float kCompleteFallbackMs = 1500.0f;

// Each call is routed to the game's global board services, effects, records and events.
class GameAlchemyServicesImpl : public AlchemyServices {
 public:
  void PlaySound(const std::string& name) override { GetBoardServices().PlaySound(name); }
  void Match3Sound(int index) override { PlayMatch3Sound(index); }
  void AlchemySound(int index) override { PlayAlchemyLevelSound(index); }
  void RecordLevelScore() override {
    if (PlayRecords* records = GetPlayRecords()) records->RecordLevelWon(CurrentLevel.score);
  }
  void FunnelMove() override {
    PlayRecords* records = GetPlayRecords();
    // A move is recorded only while the current field is an AlchemyField and play records exist.
    if (auto* field = dynamic_cast<AlchemyField*>(CurrentField); field && records)
      records->RecordAlchemyMove(field->ReactionsMade(), CurrentLevelKey());
  }

  void StartAlchemyLevelFX(Vec2 centre, float& appearMs, float& lengthMs, FloatRect& startReactionRect) override {
    AddStartAlchemyLevelFX(centre, appearMs, lengthMs, startReactionRect);
  }
  void ReactionFX(AEType baseElement, AEType carried, int slot, const std::vector<Vec2>& path,
                  float travelMs) override {
    AddReactionFX(path, carried, slot, baseElement, travelMs, kCarrierStartScale);
  }
  void ClearReactionFX() override { ::ClearReactionFX(); }
  void ReactionStartFX(Vec2 centre, bool final, float ms) override { AddReactionStartFX(centre, final, ms); }
  void ElementCreateFX(Vec2 at, bool final, const std::string& element) override {
    AddElementCreateFX(at, final, 0, element);
  }
  float AlchemyCompleteFX(Vec2 centre, const std::string& element) override {
    AddAlchemyCompleteFX({centre, centre}, element);
    return kCompleteFallbackMs;
  }
  // The flight waits at the element's centre, playing "complete", until the map lands it on the
  // piece named after the element (or fades it).
  void IntersceneFX(AFElement& element) override {
    if (!element.element) return;
    const Vec2 centre = element.Centre();
    // The element's skeleton is handed to the interscene effect, scaled to the element's current
    // scale, so the effect shows it as it looks now.
    SkeletalAnimation* animation = element.HandOverSkeleton();
    if (animation) animation->SetScale(element.scale, element.scale);
    AddIntersceneFX({centre, centre}, element.element->name, animation);
  }
  float AlchemyFailFX(Vec2 centre) override {
    AddAlchemyFailFX(centre);
    const float ms = GetAnimationLengthMs("character_fire", "fail_level_alchemy");
    // The failure animation's length is used when positive; otherwise the dead-end state's
    // duration is.
    return ms > 0 ? ms : kAlchemyStateDurations[kALDeadEnd];
  }

  // Records the booster, adds it to the level snapshot, announces the action, takes one from stock
  // and saves the settings. The booster-used event is skipped only when an alchemy tutorial hides
  // booster use.
  void BoosterUsed(int booster) override {
    if (PlayRecords* records = GetPlayRecords()) records->RecordInGameAction(booster);  // counts the in-game boosters
    CurrentLevel.snapshot.actionsUsed.push_back(booster);
    GameEventBus::NotifyInGameAction(CurrentLevel.snapshot, booster, CurrentLevel.payer);
    if (BoosterStock* stock = GetBoosterStock()) stock->UseOne(booster);
    auto* field = dynamic_cast<AlchemyField*>(CurrentField);
    if (!field || !field->Tutorial().HidesBoosterUse()) {
      LevelWithType key;
      GetCurrentLevel(key);
      GameEventBus::NotifyBoosterUsed(booster, key.level, kSinkLevel, key);
    }
    SettingsStore::SaveTo("settings.txt");
  }
};
}  // namespace

AlchemyServices& GameAlchemyServices() {
  // A function-local static is built on the first call, and every later call returns that same
  // object.
  static GameAlchemyServicesImpl services;
  return services;
}
