// The level-icon reveal and the avatars of the map.
#include "game/scenes/map/MapAvatars.h"

#include <algorithm>

#include "Engine/Anim/AnimationPool.h"
#include "Engine/Anim/SkeletalAnimation.h"
#include "Engine/Math/RectUtil.h"
#include "Engine/Render/DrawHelpers.h"
#include "Engine/Store/Store.h"
#include "Engine/Text/ScriptReader.h"
#include "Engine/Texture/TextureHost.h"
#include "Platform/Log.h"
#include "game/board/level/LevelPack.h"
#include "game/core/model/TileSize.h"
#include "game/core/graphics/GameTextureHost.h"
#include "game/core/loop/Frame.h"
#include "game/effects/AnimationNames.h"
#include "game/online/Player.h"
#include "game/online/Players.h"
#include "game/scenes/map/MapScene.h"

// Strict order by level, then type: (13, 0) is beyond (12, 5), (12, 1) is beyond (12, 0), and a
// key is never beyond itself.
bool LevelKeyBeyond(const LevelWithType& a, const LevelWithType& b) {
  return a.level > b.level || (a.level == b.level && a.type > b.type);
}

// ---- Level icons ----

std::vector<MapLevelIcon>& MapLevelIcons() {
  // Filled by ParseMapLevelIcons and emptied only by ClearMapLevelIcons; parsing again appends.
  static std::vector<MapLevelIcon> list;
  return list;
}

void ClearMapLevelIcons() { MapLevelIcons().clear(); }

void ParseMapLevelIcons(const std::string& text) {
  ScriptReader reader(text);
  while (const ScriptReader::Var* block = reader.NextBlock()) {
    if (block->name != "<MapLevelIcon>") continue;
    ScriptReader r(block->value);
    MapLevelIcon icon;
    std::vector<int32_t> level, last;
    r.GetIntList("Level", level);
    r.GetIntList("LastLevelIcon", last);
    // Each needs exactly two integers, read as level and type.
    if (level.size() != 2 || last.size() != 2) {
      LogDebug("LoadMapLevelIcons: a <MapLevelIcon> without two values for Level and LastLevelIcon is skipped\n");
      continue;
    }
    icon.level = {level[0], level[1]};
    icon.lastLevelIcon = {last[0], last[1]};
    r.GetFloat("StartDelay", icon.startDelay);
    r.GetFloat("IconDelay", icon.iconDelay);
    r.GetFloat("NextIconMultiplier", icon.nextIconMultiplier);
    MapLevelIcons().push_back(icon);
  }
}

void LoadMapLevelIcons(const std::string& fileName) {
  std::string text;
  // A missing file leaves the icon list as it was.
  if (!GetStore().ReadText(fileName, text, true)) {
    LogDebug("LoadMapLevelIcons: %s is missing; every mount shows at once\n", fileName.c_str());
    return;
  }
  ParseMapLevelIcons(text);
}

LevelIconReveal levelIconReveal;

void StartLevelIconReveal(const LevelWithType& level, bool fast) {
  LevelIconReveal& r = levelIconReveal;
  const std::vector<MapLevelIcon>& icons = MapLevelIcons();
  r = LevelIconReveal();
  r.startTimer = r.iconTimer = 0;
  // An index equal to the list size means no reveal, since every reader checks the range first.
  // Only the first icon whose level matches is used.
  r.index = (int)icons.size();
  for (size_t i = 0; i < icons.size(); ++i) {
    if (icons[i].level != level) continue;
    r.index = (int)i;
    r.startTimer = fast ? 1.0f : icons[i].startDelay;
    // Negative: idle until the start delay runs out and the first step sets it.
    r.iconTimer = -1.0f;
    r.revealed = icons[i].level;
    // A zero start delay still takes its step on the next frame.
    if (r.startTimer <= 0) r.startTimer = 0.001f;
    break;
  }
}

void StepLevelIconReveal() {
  LevelIconReveal& r = levelIconReveal;
  const std::vector<MapLevelIcon>& icons = MapLevelIcons();
  if (r.index < 0 || r.index >= (int)icons.size()) return;
  const MapLevelIcon& icon = icons[r.index];
  LevelWithType next;
  // Each step reveals one more level key. The next icon's timer is set only while lastLevelIcon
  // lies beyond the new key, so the reveal stops once it reaches that key. Delays shrink by
  // NextIconMultiplier each step: with IconDelay 200 and a multiplier of 0.9, a starting
  // multiplier m gives 180m, then 162m.
  GetNextLevelKey(r.revealed, next);
  r.revealed = next;
  if (next.IsValid() && LevelKeyBeyond(icon.lastLevelIcon, next)) {
    r.multiplier *= icon.nextIconMultiplier;
    r.iconTimer = icon.iconDelay * r.multiplier;
  }
}

void UpdateLevelIconReveal(float step) {
  LevelIconReveal& r = levelIconReveal;
  // The icon timer is checked first, so the step fired by the start timer sets it for the next
  // frame. Time past zero is not carried into the next delay.
  if (r.iconTimer > 0) {
    r.iconTimer -= step;
    if (r.iconTimer <= 0) StepLevelIconReveal();
  }
  if (r.startTimer > 0) {
    r.startTimer -= step;
    if (r.startTimer <= 0) StepLevelIconReveal();
  }
}

bool LevelIconRevealRunning() {
  const LevelIconReveal& r = levelIconReveal;
  if (r.index < 0 || r.index >= (int)MapLevelIcons().size()) return false;
  // Once both timers are at or below zero the reveal is over, though its index stays set.
  return r.startTimer > 0 || r.iconTimer > 0;
}

bool LevelHiddenByReveal(const LevelWithType& key) {
  const LevelIconReveal& r = levelIconReveal;
  if (!r.revealed.IsValid() || r.index < 0 || r.index >= (int)MapLevelIcons().size()) return false;
  // Only keys after the revealed one are hidden. Since index and revealed are kept after the
  // timers stop, keys beyond lastLevelIcon stay hidden until the next StartLevelIconReveal.
  return LevelKeyBeyond(key, r.revealed);
}

// ---- One avatar ----

void MapAvatar::StartMove(float scale, float duration) {
  const AnimNames names = GetAvatarAnimationNames();
  if (animation) animation->Stop();
  animation = AcquireAnimation(names.skeleton);
  // Without an animation the rest ring stays empty and the move has no lead-in; StandAvatar then
  // uses the offset alone.
  float activation = 0;
  restRing = FloatRect();
  // Side 0 makes DrawAvatars stand the avatar before its first draw.
  side = 0;
  if (animation) {
    // The skeleton's own pose, at full size and not bobbing, is the lowest the ring comes.
    SkeletalAnimation pose(*animation);
    pose.SetScale(scale, scale);
    pose.AdvanceAndApply(0);
    restRing = Normalised(pose.GetSlotRect("avatar_ring", Vec2(0, 0)));
    animation->Play("", names.animation, false);
    animation->QueueAnimation(names.animation2, true, 0);
    animation->SetScale(scale, scale);
    activation = animation->GetAnimationDurationMs(names.animation);
  }
  if (HasMove()) {
    moveDuration = duration;
    // The walk waits for the first animation. With 500 ms of it and a duration of 1000, the timer
    // starts at 1500; Update holds k at 0 for 500 ms, reaches 0.5 after 1000 and 1 after 1500.
    moveTimer = activation + duration;
  }
  started = true;
}

void MapAvatar::Update(Vec2 target, float step) {
  moveTimer = std::max(0.0f, moveTimer - step);
  if (!HasMove()) {
    position = target;
  } else if (!started) {
    position = moveFromPosition;
  } else {
    // A duration of zero makes k 1 at once, so the avatar jumps to the end.
    const float k = 1.0f - std::min(moveDuration > 0 ? moveTimer / moveDuration : 0.0f, 1.0f);
    position = moveFromPosition + (moveToPosition - moveFromPosition) * k;
  }
}

FloatRect MapAvatar::RingAtRest() const { return Moved(restRing, position + stand); }

void MapAvatar::Draw(const Color& color) {
  if (!started) return;
  const Vec2 at = position + stand;
  Texture* picture = nullptr;
  if (player) {
    // Looked up by the player's id until found, then kept on the player.
    if (!player->Avatar) player->Avatar = FindTexture(player->Id + ".jpg");
    picture = player->Avatar;
  }
  if (!picture) picture = gameTextureHost.avatar ? gameTextureHost.avatar : FindTexture("avatar.png");
  FloatRect slot;
  if (animation) {
    animation->position = at;
    animation->Draw(false, color);
    slot = animation->GetSlotRect("rect_avatar", at);
  }
  // The picture lies over the skeleton, inside its ring.
  if (picture && slot.Width() != 0) {
    SetTexture(picture);
    // abs keeps the size positive when the slot's corners are reversed.
    DrawQuadCentered(slot.Center(), {std::abs(slot.Width()), std::abs(slot.Height())}, FloatRect(0, 0, 1, 1), color);
  }
}

void MapAvatar::Stop() {
  if (animation) animation->Stop();
  animation = nullptr;
  started = false;
}

Vec2 AvatarStandBeside(const FloatRect& ring, float halfMount, float gap, int side, Vec2 fan) {
  // The ring's centre is put beside the mount at halfMount + gap + half the ring width + |fan.x|,
  // at height fan.y. The ring's own centre is subtracted because the ring is relative to the
  // avatar. Example: halfMount 50, gap 4, ring width 40 centred at (0, -30), side 1, no fan gives
  // centre (74, 0) and stand (74, 30).
  const float s = side < 0 ? -1.0f : 1.0f;
  const Vec2 centre(s * (halfMount + gap + ring.Width() * 0.5f + std::fabs(fan.x)), fan.y);
  return centre - ring.Center();
}

std::vector<Vec2> FanOutFriendOffsets(const std::vector<LevelWithType>& levels, const LevelWithType& localLevel,
                                      float step) {
  // Equal levels must be adjacent, as BuildAvatars' sort leaves them. The first of a group sits at
  // (0, 0), or one step out when the local player is on that level. Each later one takes the
  // first's offset and pushes all earlier ones of its group a step further. Three friends on one
  // level with step -10 get (-20, -20), (-10, -10) and (0, 0).
  std::vector<Vec2> offsets;
  Vec2 running;
  for (size_t i = 0; i < levels.size(); ++i) {
    if (i == 0 || levels[i] != levels[i - 1]) {
      running = levels[i] == localLevel ? Vec2(step, step) : Vec2(0, 0);
    } else {
      for (size_t j = i; j-- > 0 && levels[j] == levels[i];) offsets[j] = offsets[j] + Vec2(step, step);
    }
    offsets.push_back(running);
  }
  return offsets;
}

// ---- The scene's avatars ----

void SetMapNewlyCompletedLevel(const LevelWithType& key) { MapScene()->newlyCompletedLevel = key; }
void SetMapPreviousFurthestLevel(const LevelWithType& key) { MapScene()->previousFurthestLevel = key; }
void SetMapReopensPopup(SceneSlot slot) { MapScene()->reopenOnArrival = slot; }

void SetMapAvatarMove(const LevelWithType& from, const LevelWithType& to) {
  class MapScene* map = MapScene();
  const LevelWithType current = LevelWithType::Parse(GetUserCurrentLevel());
  // When the user's current level is already beyond the target, both ends become the current level
  // instead.
  const bool beyond = current.IsValid() && LevelKeyBeyond(current, to);
  map->avatarMoveFrom = beyond ? current : from;
  map->avatarMoveTo = beyond ? current : to;
}

namespace {
LevelWithType PlayerLevel(const Player* player) {
  // No player gives (-1, 0), the key StopAvatars also uses for no move.
  return player ? LevelWithType::Parse(player->CurrentLevel) : LevelWithType(-1, 0);
}

// The player's own avatar never stands on a closed mount (a level played out of order through
// `--level` can make a closed one current): it keeps to the furthest open level then.
LevelWithType LocalLevel(const Player* player) {
  const LevelWithType level = PlayerLevel(player);
  if (!level.IsValid() || IsLevelOpen(level)) return level;
  LevelWithType open;
  GetLastOpenLevelKey(open);
  return open.IsValid() ? open : level;
}
}  // namespace

void MapScene::BuildAvatars() {
  // Every avatar is stopped and rebuilt unstarted; RebuildAvatars starts them again when they were
  // shown.
  localAvatar.Stop();
  localAvatar.player = FindPlayer(GetLocalPlayerId());
  localAvatar.moveFrom = avatarMoveFrom;
  localAvatar.moveTo = avatarMoveTo;
  localAvatar.moveTimer = 0;
  for (MapAvatar& a : friendAvatars) a.Stop();
  friendAvatars.clear();
  std::vector<Player*> friends;
  for (const auto& p : KnownPlayers)
    if (p.get() != localAvatar.player) friends.push_back(p.get());
  // Sorting puts equal levels together for FanOutFriendOffsets; stability keeps players on one
  // level in KnownPlayers order.
  std::stable_sort(friends.begin(), friends.end(), [](const Player* a, const Player* b) {
    return LevelKeyBeyond(PlayerLevel(b), PlayerLevel(a));
  });
  std::vector<LevelWithType> levels;
  for (const Player* p : friends) levels.push_back(PlayerLevel(p));
  // The step is minus a tenth of the tile size, on both axes.
  const std::vector<Vec2> offsets = FanOutFriendOffsets(levels, LocalLevel(localAvatar.player), TileSize / -10.0f);
  for (size_t i = 0; i < friends.size(); ++i) {
    MapAvatar a;
    a.player = friends[i];
    a.offset = offsets[i];
    friendAvatars.push_back(a);
  }
}

void MapScene::RebuildAvatars() {
  const bool shown = localAvatar.started;
  BuildAvatars();
  // Only avatars that were shown are started again, and they are placed in this same call.
  if (!shown) return;
  localAvatar.moveFrom = localAvatar.moveTo = LevelWithType(-1, 0);
  localAvatar.StartMove(avatarScale, 0);
  for (MapAvatar& a : friendAvatars) a.StartMove(avatarScale, 0);
  PlaceAvatars();
}

void MapScene::ComputeAvatarMove() {
  if (!localAvatar.HasMove()) return;
  // Recomputed on each PlaceAvatars call, so the walk follows the levels' current screen
  // positions.
  localAvatar.moveFromPosition = GetLevelScreenPosition(localAvatar.moveFrom);
  localAvatar.moveToPosition = GetLevelScreenPosition(localAvatar.moveTo);
}

std::vector<FloatRect> MapScene::MountsAndStarsOnScreen() const {
  std::vector<FloatRect> out;
  const LayoutControl* mount = FindControl("level_mount_opened");
  const LayoutControl* stars = FindControl("level_star1");
  const LayoutControl* centre = FindControl("rect_level_center");
  // Without the mount control the list is empty, and StandAvatar, finding no mount either, uses
  // the offset alone.
  if (!mount) return out;
  const Vec2 half(std::fabs(mount->rect.Width()) * 0.5f, std::fabs(mount->rect.Height()) * 0.5f);
  std::vector<LevelWithType> keys;
  for (int i = 0; i < (int)stages.size(); ++i) {
    if (!stages[i].pack || !IsStageVisible(i)) continue;
    StageLevelKeys(*stages[i].pack, keys);
    for (const LevelWithType& key : keys) {
      if (IsLevelHidden(key)) continue;
      const Vec2 p = GetLevelScreenPosition(key);
      FloatRect r(p.x - half.x, p.y - half.y, p.x + half.x, p.y + half.y);
      if (stars && centre) {
        // The star rect is moved by the level's offset from the layout's level centre, then joined
        // to the mount rect.
        const FloatRect s = Normalised(Moved(stars->rect, p - centre->rect.Center()));
        UniteRects(r, s);
      }
      out.push_back(r);
    }
  }
  return out;
}

void MapScene::StandAvatar(MapAvatar& a, const std::vector<FloatRect>& mounts) {
  const LayoutControl* mount = FindControl("level_mount_opened");
  if (!mount || !(a.restRing.Width() > 0)) {
    a.stand = a.offset;
    return;
  }
  const float half = std::fabs(mount->rect.Width()) * 0.5f;
  // At least 4, else 1/200 of the shorter screen side: 5.4 on a 1080 by 1920 screen.
  const float gap = std::max(4.0f, std::min(ScreenWidth, ScreenHeight) / 200);
  // A walking avatar keeps the side it had; at rest it takes the side toward the middle of the
  // screen, or the other when that one would cover a mount or its stars.
  if (a.side == 0 || !a.Walking()) {
    const int toward = a.position.x < ScreenWidth * 0.5f ? 1 : -1;
    // When both sides touch a mount, the avatar keeps the side toward the middle.
    a.side = toward;
    for (int side : {toward, -toward}) {
      const FloatRect ring = Moved(a.restRing, a.position + AvatarStandBeside(a.restRing, half, gap, side, a.offset));
      // The ring is grown by the gap, so the avatar also keeps that distance from any mount.
      const FloatRect kept(ring.x0 - gap, ring.y0 - gap, ring.x1 + gap, ring.y1 + gap);
      if (std::none_of(mounts.begin(), mounts.end(), [&](const FloatRect& m) { return RectsOverlap(kept, m); })) {
        a.side = side;
        break;
      }
    }
  }
  a.stand = AvatarStandBeside(a.restRing, half, gap, a.side, a.offset);
}

void MapScene::PlaceAvatars() {
  const float step = frameStep;
  // Every avatar stands beside its mount, clear of the mounts and the stars they show.
  const std::vector<FloatRect> mounts = MountsAndStarsOnScreen();
  for (MapAvatar& a : friendAvatars) {
    a.Update(GetLevelScreenPosition(PlayerLevel(a.player)), step);
    StandAvatar(a, mounts);
  }
  // With no local player only friends are placed.
  if (!localAvatar.player) return;
  ComputeAvatarMove();
  localAvatar.Update(GetLevelScreenPosition(LocalLevel(localAvatar.player)), step);
  StandAvatar(localAvatar, mounts);
}

void MapScene::DrawAvatars() {
  const Color white(1, 1, 1, drawAlpha);
  // Avatars standing still on a still map log where their rings rest ("MapScene: avatar me ring
  // at ...", "avatar friend1 ...").
  const bool still = state == kShown && !held && inertia.velocity == 0;
  // An avatar started this frame takes its stand before it is first drawn.
  if (localAvatar.side == 0 || std::any_of(friendAvatars.begin(), friendAvatars.end(), [](const MapAvatar& a) { return a.side == 0; })) {
    const std::vector<FloatRect> mounts = MountsAndStarsOnScreen();
    for (MapAvatar& a : friendAvatars)
      if (a.side == 0) StandAvatar(a, mounts);
    if (localAvatar.side == 0) StandAvatar(localAvatar, mounts);
  }
  auto log = [&](const MapAvatar& a, const std::string& who) {
    // Only a ring with height is logged.
    if (still && a.started && !a.Walking() && a.restRing.y1 > a.restRing.y0)
      LogStillRect("avatar " + who + " ring", a.RingAtRest());
  };
  for (size_t i = 0; i < friendAvatars.size(); ++i) {
    MapAvatar& a = friendAvatars[i];
    // Avatars outside the view are neither drawn nor logged.
    if (!viewRect.Contains(a.position.x, a.position.y)) continue;
    a.Draw(white);
    log(a, "friend" + std::to_string(i + 1));
  }
  if (viewRect.Contains(localAvatar.position.x, localAvatar.position.y)) {
    localAvatar.Draw(white);
    log(localAvatar, "me");
  }
}

void MapScene::StopAvatars() {
  localAvatar.Stop();
  // Both the avatar's and the scene's move keys are cleared, so the next BuildAvatars copies no
  // move.
  localAvatar.moveFrom = localAvatar.moveTo = LevelWithType(-1, 0);
  avatarMoveFrom = avatarMoveTo = LevelWithType(-1, 0);
  for (MapAvatar& a : friendAvatars) a.Stop();
}
