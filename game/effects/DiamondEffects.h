#pragma once
// Diamonds flying to the interface's diamond counter (credited as they land), and flights that
// carry an animation across a scene change, drawn in the map camera's space.
#include <string>
#include <vector>

#include "Engine/Effects/FX.h"
#include "Platform/Types.h"

struct MapCamera;
class SkeletalAnimation;

// Diamond flights credit their diamonds when they land, or when they are settled before.
class DiamondFlyFX : public FX {
 public:
  void Start() override;
  void OnFinish() override;
  void Settle() override;
};

class ShopDiamondFlyFX : public FX {
 public:
  explicit ShopDiamondFlyFX(int32_t amount, bool paid = false) : amount(amount), paid(paid) {}
  void OnFinish() override;
  void Settle() override;
  int32_t amount = 0;
  bool paid = false;
};

class SurveyDiamondFlyFX : public FX {
 public:
  explicit SurveyDiamondFlyFX(int32_t amount) : amount(amount) {}
  void OnFinish() override;
  void Settle() override;
  int32_t amount = 0;
};

class IntersceneFX : public FX {
 public:
  explicit IntersceneFX(std::string targetName) : targetName(std::move(targetName)) {}
  void Draw() override;
  void OnFinish() override;
  // The path's end on the screen (through the camera when there is one).
  Vec2 EndPoint() const;
  std::string targetName;
  const MapCamera* camera = nullptr;  // set by the map scene; not owned
  float cameraPosition = 0;           // the camera's place along its path
  bool burstOnArrival = false;
};

class StartAlchemyLevelSceneFX : public AnimationFX {
 public:
  explicit StartAlchemyLevelSceneFX(const MapCamera* camera) : camera(camera) {}
  void Draw() override;
  const MapCamera* camera = nullptr;
  float cameraPosition = 0;
};

// The interface's diamond field while board diamonds fly, or null.
extern SkeletalAnimation* DiamondFieldAnimation;
// Board diamonds started and not yet landed.
extern int32_t DiamondFlightsInAir;

// A diamond chip destroyed on the board flies to the counter and credits one free diamond; it
// swings out under `boardRect` (the whole screen when not given).
void AddDiamondFlyFX(const FloatRect& cellRect, const FloatRect& boardRect);
void AddDiamondFlyFX(const FloatRect& cellRect);
// Diamonds from the shop or the diamond tutorial: ten staggered flights sharing `amount`.
void AddShopDiamondFlyFX(int32_t amount, bool paid = false);
// The amount of flight i (0..9) of a shop delivery of `amount`.
int32_t ShopFlightAmount(int32_t amount, int32_t i);
void AddSurveyDiamondFlyFX(const FloatRect& sourceRect, int32_t amount);
// Layer 8, 750 ms +- 75, "shop_diamond" growing from 0.7; `fx` is owned from here.
void AddShopDiamondFlight(const std::vector<Vec2>& points, FX* fx, float delay);
// Shows the level's goal element `element` ("steam").
void AddAlchemyCompleteFX(const std::vector<Vec2>& points, const std::string& element);
// Carries `animation` (already playing) along `points` on layer 8.
void AddIntersceneFX(const std::vector<Vec2>& points, const std::string& targetName, SkeletalAnimation* animation);
void DeactivateAlchemyCompleteFX();
// A flight's animation came from the board with no end of its own: it plays `animationName` once,
// and the flight ends with it (its picture goes back to the pool).
void EndIntersceneFXWith(IntersceneFX& fx, const std::string& animationName);
// Ends every interscene flight at once (their scene is left); the host drops them on its next update.
void EndAllIntersceneFX();
void AddMapArrivalFX(Vec2 position);
void AddStartAlchemyLevelSceneFX(Vec2 position, const MapCamera* camera, float lifetime);
