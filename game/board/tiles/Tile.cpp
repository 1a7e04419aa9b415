/*
 * Keeps a board cell's game state and mirrors it into its TileView. Obstacle changes pass through
 * ShowObstacle, and a landing sets the view's look and plays a landing sound. Update moves the
 * tile along its path, applies queued looks one by one and fires a delayed animation when its
 * countdown ends.
 */
#include "game/board/tiles/Tile.h"

#include <algorithm>

#include "Platform/Log.h"
#include "Platform/Random.h"
#include "game/board/BoardServices.h"

namespace {
int lastLandingSound = -1;  // 0..2, the landing sound played last
}  // namespace

std::string NextLandingSound() {
  int pick = PresentationRand() % 3;
  // A repeat is turned into the next sound: with 1 played last, a pick of 1 becomes 2, which plays
  // "chip_add3.ogg".
  if (pick == lastLandingSound) pick = (pick + 1) % 3;
  lastLandingSound = pick;
  return "chip_add" + std::to_string(pick + 1) + ".ogg";
}

Tile::Tile() : view(std::make_unique<TileView>()) {}

void Tile::Clear() {
  bool wasOutside = IsOutside();
  kind = kKindOutside;
  bonusBits = 0;
  redirectBits = 0;
  obstacle.reset();
  chainState = kChainNone;
  prevInChain = nextInChain = nullptr;
  mayFireAlone = 0;
  layers = 0;
  path.points.clear();
  path.start = 0;
  movedSideways = 0;
  looks.clear();
  looksLeft = 0;
  landSound = 0;
  fell = 0;
  scattered = 0;
  delayedAnimation = -1;
  delayedCountdown = -1.0f;
  destroyDelay = kDelayUnset;
  // `predicted` is cleared only when the tile was not outside before.
  if (!wasOutside) predicted = 0;
  // The view gives back its skeletons and shows an outside cell without an obstacle.
  view->Release();
  view->kind = kKindOutside;
  view->bonusBits = 0;
  view->SetObstacle("", 0);
}

void Tile::SetObstacle(const std::string& name, int hitPoints) {
  const DescObstacle* desc = FindObstacleDesc(name);
  // An unknown name still removes any current obstacle.
  if (!desc) {
    obstacle.reset();
    ShowObstacle();
    LogDebug("Tile: no obstacle named \"%s\"\n", name.c_str());
    return;
  }
  SetObstacle(desc, hitPoints);
}

void Tile::SetObstacle(const DescObstacle* desc, int hitPoints) {
  obstacle.reset();
  if (desc) {
    obstacle = std::make_unique<Obstacle>(desc, hitPoints, this);
    // An obstacle that empties its cell takes away the chip and its bonus marks.
    if (desc->EmptiesCell()) {
      kind = kKindEmpty;
      bonusBits = 0;
    }
  }
  ShowObstacle();
}

void Tile::HandObstacleTo(Tile& target) {
  // Handing to itself, or with no obstacle, does nothing.
  if (&target == this || !obstacle) return;
  target.obstacle = std::move(obstacle);
  if (target.obstacle->desc->EmptiesCell()) {
    target.kind = kKindEmpty;
    target.bonusBits = 0;
  }
  target.ShowObstacle();
  // This tile's view now shows no obstacle.
  ShowObstacle();
}

bool Tile::HitObstacle() {
  if (!obstacle) return false;
  bool destroyed = obstacle->Hit();
  ShowObstacle();
  return destroyed;
}

void Tile::RemoveObstacle() {
  obstacle.reset();
  ShowObstacle();
}

void Tile::ShowObstacle() {
  if (obstacle)
    view->SetObstacle(obstacle->desc->name, obstacle->hitPoints);
  else
    view->SetObstacle("", 0);
}

void Tile::Land() {
  path.points.clear();
  path.start = 0;
  position = centre;
  // Redirect bits win over bonus bits for the landed look.
  view->SetLook(kind, redirectBits ? redirectBits : bonusBits);
  view->SetScale(scale);
  view->PlayLook(kLookLanding);
  GetBoardServices().PlaySound(NextLandingSound());
}

void Tile::Update(float dt, float progress) {
  if (!path.points.empty()) {
    position = path.GetValue(progress);
    // Land clears the path, so it runs once; a scattered tile stays at its path's end.
    if (path.GetProgress(progress) >= 1.0f && !scattered) Land();
  } else {
    position = centre;
  }
  if (!looks.empty()) {
    looksLeft -= dt;
    // With a length of 400 and 100 left, done is 0.75, so a look queued at 0.5 applies now; the
    // countdown then restarts at the full length.
    float done = looksLength > 0 ? 1.0f - looksLeft / looksLength : 1.0f;
    if (done >= looksAt) {
      view->PlayLook(looks.front());
      looks.erase(looks.begin());
      looksLeft = looksLength;
      if (landSound) {
        GetBoardServices().PlaySound(NextLandingSound());
        landSound = 0;
      }
    }
  }
  // A delayed animation runs only when both its number and its countdown are set.
  if (delayedAnimation >= 0 && delayedCountdown >= 0) {
    delayedCountdown -= dt;
    if (delayedCountdown < 0) {
      view->PlayLook(delayedAnimation);
      delayedAnimation = -1;
      delayedCountdown = -1.0f;
    }
  }
}

void Tile::QueueLook(int look, float lengthMs, float fraction) {
  // The countdown starts only when the queue was empty; each call sets the length and fraction
  // used for the whole queue.
  if (looks.empty()) looksLeft = lengthMs;
  looksLength = lengthMs;
  looksAt = fraction;
  looks.push_back(look);
}

void Tile::Select() {
  if (IsOutside()) return;
  view->SetScale(scale);
  view->PlayLook(kLookSelect, true);
  // The tile before it in the chain plays its unselect look.
  if (prevInChain) prevInChain->view->PlayLook(kLookUnselect);
}

void Tile::ShowLocked() {
  view->PlayLook(kLookLocked);
  GetBoardServices().LockedFX(centre, kind);
}

int Tile::GetBonusKind() const {
  int bits = redirectBits ? redirectBits : bonusBits;
  // A chain tile without redirect bits reports no bonus.
  if (!redirectBits && IsInChain()) return 0;
  // The lowest of bits 1..6 wins; bit 0 is ignored.
  for (int k = 1; k <= 6; ++k)
    if (bits & (1 << k)) return k;
  return 0;
}

std::vector<int> Tile::ListBonusKinds(bool pending) const {
  // `pending` lists the redirect bits instead of the bonus bits.
  int bits = pending ? redirectBits : bonusBits;
  std::vector<int> kinds;
  for (int k = 1; k <= 6; ++k)
    if (bits & (1 << k)) kinds.push_back(k);
  return kinds;
}

bool Tile::ContainsTileIdx(const std::vector<TileIdx>& cells, const TileIdx& cell) {
  return std::find(cells.begin(), cells.end(), cell) != cells.end();
}
