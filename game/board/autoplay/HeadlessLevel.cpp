/*
 * Runs levels without a window. StartHeadlessLevel loads a level, builds one of three board kinds,
 * makes it the current field and starts it. StepHeadless then advances it one step at a time.
 * CellDescriptorOf writes a cell back as level-file text, and ChainScript feeds scripted chains to
 * the board as frame-by-frame touch input, one call per frame.
 */
#include "game/board/autoplay/HeadlessLevel.h"

#include "game/board/autoplay/AutoPlayField.h"
#include "game/board/autoplay/PersonPlayField.h"
#include "game/board/Board.h"
#include "game/board/level/Level.h"
#include "game/board/level/LevelFile.h"
#include "game/board/running/LevelGoals.h"
#include "game/board/running/LevelStart.h"
#include "game/core/model/TileSize.h"
#include "game/board/running/LevelRunning.h"
#include "game/core/graphics/GameTextureHost.h"
#include "game/effects/GameFXHost.h"

std::unique_ptr<PQField> StartHeadlessLevel(const std::string& keyOrText, const HeadlessStart& options) {
  // Checked before anything is loaded, so a failed call leaves the current level untouched.
  if (!options.tutorial || !options.events) return nullptr;
  const bool isText = keyOrText.find("<Level>") != std::string::npos;
  const bool loaded = isText ? LoadLevelFromText(options.fileName, keyOrText, options.expert)
                             : LoadLevel(keyOrText + ".lvl", options.expert);
  // An alchemy level is rejected only after loading, so CurrentLevel has already been replaced by
  // then.
  if (!loaded || CurrentLevel.mode == kModeAlchemy) return nullptr;
  FXHostInstance.DeleteAll();
  PrepareLevelData(CurrentLevel);

  std::unique_ptr<PQField> field;
  if (!options.autoPlay) field = std::make_unique<PQField>();
  else if (options.player == AutoPlayer::Person) field = std::make_unique<PersonPlayField>();
  else field = std::make_unique<AutoPlayField>();
  field->Configure(*options.tutorial, *options.events, options.fastMode);
  TileSize = options.cellSize;
  const float s = field->CellSize();
  // The centre lies four cells from the origin on each axis, measured in the field's own cell
  // size.
  field->SetCenter(Vec2(4 * s, 4 * s));
  SetCurrentField(field.get());
  field->SetupLevel();

  CurrentLevel.snapshot.startBoosters = options.startBoosters;
  // The second argument is always false here, because alchemy levels returned earlier.
  ResetChipSlotOrder((unsigned)CurrentLevel.chipColourNames.size(), CurrentLevel.mode == kModeAlchemy);
  StartLevelField();
  ApplyExtraMovesBooster();
  return field;
}

void StepHeadless(float step) {
  UpdateLevel(step);
  AdvanceTaskWindowWithoutPanel();
  FXHostInstance.Update(step);
}

std::string CellDescriptorOf(const Tile& tile) {
  std::string d;
  switch (tile.kind) {
    // Outside cells return at once, with no layer, obstacle or bonus letters.
    case kKindOutsideExit: return "-";
    case kKindOutside: return "+";
    case kKindWildcard: d = "a"; break;
    case kKindEmpty: d = "b"; break;
    case kKindDiamond: d = "n"; break;
    // Items are written as "d" and any other kind as its number plus one, so kind 2 becomes "3".
    default: d = tile.IsItem() ? "d" : std::to_string(tile.kind + 1); break;
  }
  // Two layers add 'x' and one adds 'y'; any other count adds nothing.
  if (tile.layers == 2) d += 'x';
  if (tile.layers == 1) d += 'y';
  if (const Obstacle* o = tile.obstacle.get()) {
    static const char* const kNames[] = {"plate", "daemon1", "daemon2", "daemon3", "daemon4"};
    for (int i = 0; i < 5; ++i)
      if (o->desc && o->desc->name == kNames[i]) {
        // The letter is 'e' plus the name's position in the list, followed by the hit points. A
        // timed daemon2 with 2 hit points and an idle period of 5000 gives "g2t5"; the division
        // truncates.
        d += (char)('e' + i);
        d += std::to_string(o->hitPoints);
        if (o->desc->Moves()) {
          // The period as read, before the level factor.
          if (o->timed)
            d += "t" + std::to_string(o->idlePeriod / 1000);
          else
            d += "m" + std::to_string(o->idlePeriod);
        }
        break;
      }
  }
  static const char kBonusLetters[] = "jklpq";
  for (int k = 0; k < 5; ++k)
    if (tile.bonusBits & (2 << k)) d += kBonusLetters[k];
  return d;
}

ChainScript::Outcome ChainScript::Feed(PQField& field) {
  if (Done()) return kNone;
  const std::vector<TileIdx>& chain = chains_[next_];
  if (at_ == 0) {
    // An empty chain is passed over whatever the state is; a non-empty one waits here until the
    // board waits for input.
    if (field.State() != kStateWaitInput || chain.empty()) {
      if (chain.empty()) ++next_;
      return kNone;
    }
    const Tile* first = field.GetTile(chain[0]);
    // A missing tile is pressed far off the board.
    const Vec2 p = first ? first->centre : Vec2(-1e6f, -1e6f);
    field.OnTouchDown(p.x, p.y);
    at_ = 1;
    return kNone;
  }
  // A chain of 3 cells takes four frames: the press, two drags and the release.
  if (at_ < chain.size()) {
    const Tile* tile = field.GetTile(chain[at_]);
    const Vec2 p = tile ? tile->centre : Vec2(-1e6f, -1e6f);
    field.OnTouchMove(p.x, p.y);
    ++at_;
    return kNone;
  }
  // Read before the release. A chain counts as accepted only if it was active and the board is in
  // the resolve state after the release.
  const bool drawing = field.ChainActive();
  field.OnTouchUp(0, 0);
  ++next_;
  at_ = 0;
  return drawing && field.State() == kStateResolve ? kAccepted : kRefused;
}
