#pragma once
// The game's layer over the texture host: the name lists of "textures.preload", the boards'
// fixed textures, the booster pictures, numbered texture families, and the groups of textures
// loaded and released as the game moves between the map and a level.
#include <array>
#include <string>
#include <vector>

#include "Platform/Types.h"
#include "game/core/events/EventCodes.h"
#include "game/core/model/BoosterKinds.h"
#include "game/core/model/LevelWithType.h"

class ScriptReader;
struct Texture;

class GameTextureHost {
 public:
  struct BoosterTexture {
    Texture* normal = nullptr;
    Texture* highlighted = nullptr;
    Texture* gray = nullptr;
    Texture* time = nullptr;             // the normal picture when there is no "_time" one
    Texture* timeHighlighted = nullptr;  // likewise from highlighted
    Texture* timeGray = nullptr;         // likewise from gray
  };
  // One record per number of the in-game item table up to its two picture entries: the boosters
  // (0 to 12), then "RANDOM_TEXTURE" and "HEART_TEXTURE" (13, 14), which the data has no pictures for.
  static constexpr int kBoosterRecordCount = kItemHeartTexture + 1;
  static_assert(kBoosterKindCount == kItemRandomTexture, "the picture entries follow the last booster");
  static constexpr int kDailyBonusCount = 9;

  // The lists of the parsed "textures.preload".
  void ReadTextureLists(const ScriptReader& preload);
  void FindFixedTextures();
  // The four field pieces of a level ("<fieldTexture>f0.png" to "f3.png").
  void LoadLevelTextures(const std::string& fieldTexture);
  void LoadBoosterTextures();
  void LoadObstacleAtlas();
  void UnloadTextures();
  // Null for an unknown booster or when its records are not built.
  Texture* GetBoosterTexture(int booster, bool available, bool timed);
  Texture* GetBonusPredictionTexture(int n);
  Texture* GetGameModeTexture(int mode, bool timed);
  void UnloadGameModeTextures();
  // The level start's pictures decoded on the background worker (PrefetchTexture) ahead of
  // PreloadLevelStartTextures, which then only finishes them.
  void PrefetchLevelStartTextures(bool alchemyBoard);
  void PreloadLevelStartTextures(bool alchemyBoard);
  void PreloadCharacterTextures();
  // Pictures a level draws in its first moments besides those (its goal's icon at the intro's end,
  // its tutorial's board veils): of `names`, those that exist, decoded on the background worker,
  // then finished, as the level start's.
  void PrefetchTextures(const std::vector<std::string>& names);
  void PreloadTextures(const std::vector<std::string>& names);
  Texture* FindDecalTexture(const std::string& name) const;
  // Back to the state after construction.
  void Reset();

  std::vector<Texture*> levelTextures;
  std::vector<Texture*> backgrounds;
  int backgroundIndex = 0;  // the level's background: level number - 1 as a level starts
  std::vector<Texture*> decalTextures;
  std::array<Texture*, kDailyBonusCount> dailyBonusTextures{};
  Texture* tileLocked = nullptr;
  Texture* avatar = nullptr;
  Texture* match3Field = nullptr;
  Texture* alchemyElements = nullptr;
  Texture* elementHighlight = nullptr;
  Texture* obstaclePage = nullptr;
  std::vector<BoosterTexture> boosterTextures;
  std::vector<std::string> gameTextures, mapTextures, selectBoosterTextures, additionalTextures, characterTextures,
      fieldDecalPrefixes;
  std::vector<std::string> fieldGradients;  // an empty name first
};

extern GameTextureHost gameTextureHost;
void InitGameTextureHost();

// The texture of every name that exists, decoded on the background worker (PrefetchTexture).
void PreloadTextureRange(const std::vector<std::string>& names);

// ---- Drawing lookups of the boards ----
extern std::vector<unsigned> ChipSlotOrder;
// Identity order over a level's colours and the bonus slot; an alchemy board keeps the order it has.
void ResetChipSlotOrder(unsigned colourCount, bool alchemyBoard);
void ShuffleChipSlotOrder();
unsigned GetChipSlot(unsigned kind);
struct Sprite;
Sprite* FindChipConnectSprite();
// Texture rectangle of frame n of "match3_decal"; the whole texture past the frame grid.
void GetMatch3DecalFrame(int n, FloatRect& rect);
// Texture rectangle of "select_prediction" at time n ms; false without the sprite's texture.
bool GetSelectPredictionFrame(int n, FloatRect& rect, float& scale);
// Texture rectangle of frame `frame` (row by row) of a grid of `columns` x `rows` frames.
FloatRect SpriteFrameRect(int frame, int columns, int rows);
std::string MakeLevelTutorialName(const LevelWithType& level);
