/*
 * Finds, binds and releases the game's textures through the texture host, and keeps the boards'
 * chip slot order and sprite-frame lookups. ReadTextureLists has to run before FindFixedTextures,
 * which walks the decal prefixes it fills. Booster records are built once and kept until
 * UnloadTextures clears them together with the level textures. Release deletes only a texture's
 * own GL texture, never one inside an atlas, and marks it unloaded so a second release of the same
 * texture does nothing.
 */
#include "game/core/graphics/GameTextureHost.h"

#include <algorithm>
#include <cstdint>

#include "Engine/Text/ScriptReader.h"
#include "Engine/Text/StringUtils.h"
#include "Engine/Texture/Sprite.h"
#include "Engine/Texture/Texture.h"
#include "Engine/Texture/TextureAtlas.h"
#include "Engine/Texture/TextureHost.h"
#include "Engine/Texture/TextureServices.h"
#include "game/core/vocab/Vocabulary.h"
#include "Platform/Random.h"
#include "game/core/vocab/Vocabulary.h"

GameTextureHost gameTextureHost;
std::vector<unsigned> ChipSlotOrder;

namespace {
void Release(Texture* t) {
  if (t && !t->atlas && t->glName != kNoGLTexture) {
    GetTextureServices().DeleteTexture(t);
    t->glName = kNoGLTexture;
  }
}

void Bind(Texture* t) {
  if (t) GetTextureServices().BindTexture(t);
}

std::string WithoutExtension(const std::string& name) {
  std::string base, ext;
  SplitExtension(name, base, ext);
  return base;
}
}  // namespace

void InitGameTextureHost() { gameTextureHost.Reset(); }

// Assigns a freshly constructed host, so every list, pointer and record returns to its default; no
// texture is released here.
void GameTextureHost::Reset() { *this = GameTextureHost(); }

void GameTextureHost::ReadTextureLists(const ScriptReader& preload) {
  preload.GetStringList("GameTextures", gameTextures);
  preload.GetStringList("MapTextures", mapTextures);
  preload.GetStringList("SelectBoosterTextures", selectBoosterTextures);
  preload.GetStringList("AdditionalTextures", additionalTextures);
  preload.GetStringList("CharacterTextures", characterTextures);
  preload.GetStringList("FieldDecalPrefixes", fieldDecalPrefixes);
  std::vector<std::string> gradients;
  preload.GetStringList("FieldGradients", gradients);
  // The gradient list always starts with an empty name, so the file's first gradient sits at index
  // 1 and index 0 exists even when the file lists none.
  fieldGradients.assign(1, std::string());
  fieldGradients.insert(fieldGradients.end(), gradients.begin(), gradients.end());
}

void GameTextureHost::FindFixedTextures() {
  backgrounds.clear();
  for (int n = 0;; ++n) {
    // The first background is a must; the family ends at the first number missing.
    Texture* t = n == 0 ? RequireTexture("back0.jpg") : FindTexture("back" + std::to_string(n) + ".jpg");
    if (!t) break;
    backgrounds.push_back(t);
  }
  tileLocked = RequireTexture("tilelocked.png");
  avatar = RequireTexture("avatar.png");
  match3Field = RequireTexture("match3_field.png");
  alchemyElements = FindTexture("alchemy_elements.png");  // not shipped: the elements have their own pictures
  elementHighlight = RequireTexture("elementhl.png");
  decalTextures.clear();
  // Each prefix numbers its decals from 1 up to the first missing number, for example
  // "grass1.png", "grass2.png"; decals of all prefixes share one list in prefix order.
  for (const std::string& prefix : fieldDecalPrefixes) {
    for (int n = 1;; ++n) {
      Texture* t = FindTexture(prefix + std::to_string(n) + ".png");
      if (!t) break;
      decalTextures.push_back(t);
    }
  }
  for (int n = 0; n < kDailyBonusCount; ++n) dailyBonusTextures[n] = RequireTexture("daily_bonus" + std::to_string(n) + ".png");
}

void GameTextureHost::LoadLevelTextures(const std::string& fieldTexture) {
  // Appends without clearing; UnloadTextures is what empties the list between levels.
  for (int n = 0; n < 4; ++n) levelTextures.push_back(FindTexture(fieldTexture + "f" + std::to_string(n) + ".png"));
}

void GameTextureHost::LoadBoosterTextures() {
  // Built once: later calls return at once until UnloadTextures empties the records.
  if (!boosterTextures.empty()) return;
  for (int i = 0; i < kBoosterRecordCount; ++i) {
    const BoosterKind* kind = FindBoosterKind(i);
    // A number with no booster kind falls back to "booster<i>", so record 13 looks for
    // "booster13.png".
    const std::string b = kind ? std::string(kind->picture) : "booster" + std::to_string(i);
    BoosterTexture r;
    // Every booster has its three looks; the countdown looks are optional. The two records past
    // the last booster stand for none: their pictures are not asked for by name.
    Texture* (*look)(const std::string&) = kind ? RequireTexture : FindTexture;
    r.normal = look(b + ".png");
    r.highlighted = look(b + "_hl.png");
    r.gray = look(b + "_gray.png");
    r.time = FindTexture(b + "_time.png");
    r.timeHighlighted = FindTexture(b + "_time_hl.png");
    r.timeGray = FindTexture(b + "_time_gray.png");
    // Missing countdown looks fall back to the plain ones, so a timed field is null only where its
    // plain look is null too.
    if (!r.time) r.time = r.normal;
    if (!r.timeHighlighted) r.timeHighlighted = r.highlighted;
    if (!r.timeGray) r.timeGray = r.gray;
    boosterTextures.push_back(r);
  }
}

void GameTextureHost::LoadObstacleAtlas() {
  TextureAtlas* atlas = FindAtlas("obstacles");
  if (!atlas) return;
  obstaclePage = atlas->page;
  Bind(obstaclePage);
  atlas->UpdateSpriteUVs();
}

void GameTextureHost::UnloadTextures() {
  for (Texture* t : levelTextures) Release(t);
  levelTextures.clear();
  for (const BoosterTexture& r : boosterTextures)
    for (Texture* t : {r.normal, r.highlighted, r.gray, r.time, r.timeHighlighted, r.timeGray}) Release(t);
  boosterTextures.clear();
  obstaclePage = nullptr;
}

Texture* GameTextureHost::GetBoosterTexture(int booster, bool available, bool timed) {
  // Only a request for an available picture builds the records on demand; a gray request on empty
  // records returns null.
  if (available && boosterTextures.empty()) LoadBoosterTextures();
  if (booster < 0 || booster >= (int)boosterTextures.size()) return nullptr;
  const BoosterTexture& r = boosterTextures[booster];
  if (available) return timed ? r.time : r.normal;
  return timed ? r.timeGray : r.gray;
}

Texture* GameTextureHost::GetBonusPredictionTexture(int n) {
  return FindTexture("bonus_prediction_" + std::to_string(n) + ".png");
}

Texture* GameTextureHost::GetGameModeTexture(int mode, bool timed) {
  return FindTexture((timed ? "gm_timemode" : "gm_mode") + std::to_string(mode) + ".png");
}

void GameTextureHost::UnloadGameModeTextures() {
  for (int mode = 0; mode <= 6; ++mode) {
    Release(GetGameModeTexture(mode, true));
    Release(GetGameModeTexture(mode, false));
  }
}

void GameTextureHost::PrefetchLevelStartTextures(bool alchemyBoard) {
  PrefetchTexture(RequireTexture("booster3.png"));
  PrefetchTexture(alchemyBoard ? alchemyElements : match3Field);
}

void GameTextureHost::PreloadLevelStartTextures(bool alchemyBoard) {
  Bind(RequireTexture("booster3.png"));
  Bind(alchemyBoard ? alchemyElements : match3Field);
}

void GameTextureHost::PrefetchTextures(const std::vector<std::string>& names) {
  for (const std::string& n : names)
    if (Texture* t = FindTexture(n)) PrefetchTexture(t);
}

void GameTextureHost::PreloadTextures(const std::vector<std::string>& names) {
  for (const std::string& n : names) Bind(FindTexture(n));
}

void GameTextureHost::PreloadCharacterTextures() {
  for (const std::string& n : characterTextures) Bind(RequireTexture(n));
}

Texture* GameTextureHost::FindDecalTexture(const std::string& name) const {
  // Compares names without their extension, so "moss.jpg" finds a decal loaded as "moss.png".
  const std::string wanted = WithoutExtension(name);
  for (Texture* t : decalTextures)
    if (t && WithoutExtension(t->name) == wanted) return t;
  return nullptr;
}

void PreloadTextureRange(const std::vector<std::string>& names) {
  for (const std::string& n : names) PrefetchTexture(RequireTexture(n));
}

// ---- Drawing lookups ----

void ResetChipSlotOrder(unsigned colourCount, bool alchemyBoard) {
  if (alchemyBoard) return;
  const unsigned n = colourCount;
  ChipSlotOrder.clear();
  // n colours plus one slot at the end: 4 colours give {0, 1, 2, 3, 4}.
  for (unsigned i = 0; i <= n; ++i) ChipSlotOrder.push_back(i);
}

void ShuffleChipSlotOrder() {
  if (ChipSlotOrder.size() < 2) return;
  // The last slot is left out of the shuffle, so it keeps its place while the colour slots are
  // permuted among themselves.
  ShuffleWith(ChipSlotOrder.begin(), ChipSlotOrder.end() - 1, GameplayRandom());
}

unsigned GetChipSlot(unsigned kind) {
  // Kind 100 maps to the last slot of the order; any other kind past the order, or any kind on an
  // empty order, gives slot 0.
  if (kind < ChipSlotOrder.size()) return ChipSlotOrder[kind];
  if (kind == 100 && !ChipSlotOrder.empty()) return ChipSlotOrder.back();
  return 0;
}

Sprite* FindChipConnectSprite() { return FindSprite(vocab::fx::kChipConnectSprite); }

FloatRect SpriteFrameRect(int frame, int columns, int rows) {
  // Zero columns or rows are treated as 1 to avoid dividing by zero. With 4 columns and 2 rows,
  // frame 5 is column 1, row 1, giving {0.25, 0.5, 0.5, 1.0}.
  columns = std::max(columns, 1);
  rows = std::max(rows, 1);
  const float u = (float)(frame % columns) / (float)columns;
  const float v = (float)(frame / columns) / (float)rows;
  return FloatRect(u, v, u + 1.0f / columns, v + 1.0f / rows);
}

void GetMatch3DecalFrame(int n, FloatRect& rect) {
  const Sprite* s = FindSprite(vocab::fx::kMatch3DecalSprite);
  // An unknown sprite or an out-of-range frame yields the whole texture, while a sprite without a
  // texture leaves rect unchanged.
  if (!s || n < 0 || n >= s->FrameCount()) {
    rect = FloatRect(0, 0, 1, 1);
    return;
  }
  if (!s->texture) return;
  const int64_t frames = s->FrameCount(), t = std::max(s->Time, 1);
  // Maps the frame to a time in the cycle and back to a frame index in 64-bit arithmetic; with 8
  // frames and Time 400, n = 3 gives time 150 and frame 3.
  const int64_t f = ((t * n / frames) % t) * frames / t;
  rect = SpriteFrameRect((int)f, s->SizeX, s->SizeY);
}

bool GetSelectPredictionFrame(int n, FloatRect& rect, float& scale) {
  scale = 1.25f;
  const Sprite* s = FindSprite(vocab::fx::kSelectPredictionSprite);
  if (!s || !s->texture) return false;
  const int64_t frames = s->FrameCount(), t = std::max(s->Time, 1);
  // With Time 1000, n = -250 gives -250 % 1000 = -250, plus 1000 gives 750, so with 10 frames the
  // result is frame 7.
  const int64_t time = ((int64_t)n % t + t) % t;  // a negative time still lands in the cycle
  rect = SpriteFrameRect((int)(time * frames / t), s->SizeX, s->SizeY);
  return true;
}

std::string MakeLevelTutorialName(const LevelWithType& level) { return level.ToString() + "_tutorial"; }
