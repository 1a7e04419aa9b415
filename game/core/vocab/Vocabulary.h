#pragma once
// Names the game gives its things: text keys, animation names, notification ids, request kinds,
// statistics keys and file names. Arrays are indexed by the owning subsystem's enumeration; all of
// it is constant data, so it needs no start-up code and is safe to read from any initialiser.
#include <array>
#include <string>
#include <unordered_map>

namespace vocab {

// The boosters' names and pictures are rows of the booster table (game/core/model/BoosterKinds.h).

// Local notification names; the text key is "notify_" + name.
extern const std::array<const char*, 12> NotificationNames;

// Friend request kinds as written into request records.
extern const std::array<const char*, 3> RequestKindNames;

// Keys of the statistics JSON document, by statistic id.
extern const std::array<const char*, 18> StatisticsKeys;

// Chip animations by chip animation state.
extern const std::array<const char*, 16> ChipAnimationNames;
// Obstacle animations.
extern const std::array<const char*, 6> ObstacleAnimationNames;
// Board cell background animations and the neighbour suffixes appended to them.
extern const std::array<const char*, 2> TileAnimationNames;
extern const std::array<const char*, 4> TileNeighbourSuffixes;
// Alchemy element animations (entries 0 and 1 are both "idle").
extern const std::array<const char*, 11> ElementAnimationNames;

// Shared constants of the game's sources.
inline constexpr const char* kAlchemyLevelEnd = "AlchemyLevelEnd";
inline constexpr std::array<int, 4> kLevelProgressPercents = {50, 80, 90, 95};

// File names and keys.
inline constexpr const char* kAchievementDescFile = "ad.desc";
inline constexpr const char* kAchievementProgressFile = "ap.txt";
inline constexpr const char* kRFMFile = "rfm.txt";
inline constexpr const char* kLevelFailSuffix = "_levelfail.lvl";
inline constexpr const char* kSocialIdPrefix = "fb";
inline constexpr const char* kOfflinePlayerId = "OfflinePlayerId";

// Cloud tables used by friend requests. The account name and the table's access token are
// deployment settings, not code: both start empty and nothing here sends a request.
inline constexpr const char* kRequestTableName = "PQRequests";
inline constexpr const char* kCloudQueryEquals = "%20eq%20";
std::string& CloudTableAccountName();
std::string& CloudTableAccessToken();

// Skeleton, skin and animation names of the effects, grouped by the code that reads them.
namespace fx {
// Chip animations (kinds 300 and above append their number to "drop").
inline constexpr const char* kChipDefault = "default";
inline constexpr const char* kChipDiamond = "diamond";
inline constexpr const char* kChipDrop = "drop";
// Cell backgrounds.
inline constexpr const char* kTilesSkeleton = "tiles";
inline constexpr const char* kTilesFrontSkeleton = "tilef";
// Obstacles: prefix followed by the obstacle type.
inline constexpr const char* kObstaclePrefix = "obstacle_";
// Alchemy elements and reactions.
inline constexpr const char* kAlchemyElements = "alchemy_elements";
inline constexpr const char* kReactionStart = "reaction_start";
inline constexpr const char* kReactionStartFinal = "reaction_start_final";
inline constexpr const char* kElementCreate = "element_create";
inline constexpr const char* kElementCreateFinal = "element_create_final";
// Break effects of the board.
inline constexpr const char* kElementsBreak = "elements_break";
inline constexpr const char* kBreakNew = "break_new";
inline constexpr const char* kBreakNew2 = "break_new2";
inline constexpr const char* kBreakEffect = "break_effect";
// Explosions.
inline constexpr const char* kBombExplosion = "bomb_explosion";
inline constexpr const char* kExplosionLine = "explosion_line";
inline constexpr const char* kExplosionSmoke = "explosion_smoke";
// Booster effects.
inline constexpr const char* kBoosterFx = "booster_fx";
inline constexpr const char* kBoosterEffect = "effect";
inline constexpr const char* kLocateBooster = "locate_booster";
inline constexpr const char* kBooster = "booster";
inline constexpr const char* kIdle = "idle";
// Bomb birth, flight and blast.
inline constexpr const char* kBombBirth = "bomb_birth";
inline constexpr const char* kBombFly = "bomb_fly";
inline constexpr const char* kBombBoom = "bomb_boom";
inline constexpr const char* kDefaultSkin = "default";
// Score star and score flight.
inline constexpr const char* kStarBirth = "star_birth";
inline constexpr const char* kStarBirth2 = "birth2";
inline constexpr const char* kEnergy = "energy";
inline constexpr const char* kStand = "stand";
// Diamond flight.
inline constexpr const char* kDiamond = "diamond";
inline constexpr const char* kDiamondSkin = "default";
inline constexpr const char* kBreakEffectFly = "break_effect_fly";
// Shop diamond.
inline constexpr const char* kShopDiamond = "shop_diamond";
inline constexpr const char* kShopDiamondFx = "shop_diamond_fx";
// Alchemy level complete and fail.
inline constexpr const char* kCompleteEffectActivate = "complete_effect_activate";
inline constexpr const char* kCompleteEffectActive = "complete_effect_active";
inline constexpr const char* kCompleteEffectDeactivate = "complete_effect_deactivate";
inline constexpr const char* kCharacterFire = "character_fire";
inline constexpr const char* kFailLevelAlchemy = "fail_level_alchemy";
// Loading indicator.
inline constexpr const char* kLoading = "loading";
// Start of an alchemy level.
inline constexpr const char* kWowEnter = "wow_enter";
inline constexpr const char* kWowBoom = "wow_boom";
// Map effects and clouds.
inline constexpr const char* kMapFx = "mapfx";
inline constexpr const char* kCloudsSuffix = "_clouds";
inline constexpr const char* kActive = "active";
inline constexpr const char* kDeactivate = "deactivate";
// Avatar and last level on the map.
inline constexpr const char* kAlchemyDecals = "alchemy_decals";
inline constexpr const char* kAvatarActivate = "avatar_activate";
inline constexpr const char* kAvatarActive = "avatar_active";
inline constexpr const char* kLastLevel = "last_level";
// Characters of the level-end and alchemy scenes.
inline constexpr const char* kCharacterWater = "character_water";
inline constexpr const char* kCharacterAir = "character_air";
inline constexpr const char* kEndLevelFm = "end_level_fm";
inline constexpr const char* kLevelWin = "level_win";
inline constexpr const char* kFailLevelEnd = "fail_levelend";
inline constexpr const char* kFbConnect = "fbconnect";
inline constexpr const char* kInviteFriends = "invite_friends";
// Board slots and sprites.
inline constexpr const char* kDropSlot = "drop1";
inline constexpr const char* kArrowSlotIdle = "arrow_slot_idle";
inline constexpr const char* kChipConnectSprite = "chip_connect";
inline constexpr const char* kMatch3DecalSprite = "match3_decal";
inline constexpr const char* kSelectPredictionSprite = "select_prediction";
}  // namespace fx

}  // namespace vocab
