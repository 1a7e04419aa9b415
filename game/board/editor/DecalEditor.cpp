/*
 * An editor for a level's decals and its background gradient. Picker slots scroll round a list of
 * template decals built from textures, and gradient slots scroll round the gradient names, both
 * through Wrap. A press picks a template, chooses a gradient, or selects the topmost decal hit; a
 * drag moves the selected decal; DropPicked adds a new decal where a picked template is let go.
 * Selections are kept as indices into the edited level's decal list, and Selected clears an index
 * that has fallen past the list.
 */
#include "game/board/editor/DecalEditor.h"

#include <algorithm>
#include <utility>

#include "Engine/Render/DrawHelpers.h"
#include "Engine/Text/StringUtils.h"
#include "Engine/Texture/Texture.h"
#include "Engine/Texture/TextureHost.h"
#include "game/board/level/Level.h"
#include "game/board/level/LevelDecals.h"
#include "Engine/Math/RectUtil.h"

namespace {

FloatRect Around(Vec2 centre, Vec2 size) {
  return FloatRect(centre.x - size.x / 2, centre.y - size.y / 2, centre.x + size.x / 2, centre.y + size.y / 2);
}

void FillRect(const FloatRect& r, const Color& c) {
  // Drawn at depth 2 with full texture coordinates and one colour on every corner; callers set the
  // texture first, null for a plain fill.
  DrawQuad({r.x0, r.y0, 2.0f}, {r.x1, r.y0, 2.0f}, {r.x0, r.y1, 2.0f}, {r.x1, r.y1, 2.0f}, FloatRect(0, 0, 1, 1), c, c,
           c, c);
}

void Outline(const FloatRect& r) {
  SetTexture(nullptr);
  DrawRectFrame({r.x0, r.y0}, {r.x1, r.y1}, Color(1, 0, 0, 1), 2.0f);
}

// n steps of `step` around a list of `count`; nothing for an empty list.
uint32_t Wrap(uint32_t index, int step, size_t count) {
  if (count == 0) return 0;
  const int64_t n = (int64_t)count;
  // The double modulo keeps the result in range for negative sums: Wrap(0, -1, 5) is 4 and Wrap(3,
  // 4, 5) is 2.
  return (uint32_t)((((int64_t)index + step) % n + n) % n);
}

Vec2 ImageSize(const Texture* t) {
  // Zero marks an image size that is unknown; callers test x > 0.
  if (!t || t->imageWidth <= 0 || t->imageHeight <= 0) return Vec2(0, 0);
  return Vec2((float)t->imageWidth, (float)t->imageHeight);
}
}  // namespace

DecalEditor::DecalEditor() : level(&CurrentLevel) {}

// A null level falls back to the current level.
Level& DecalEditor::EditedLevel() const { return level ? *level : CurrentLevel; }

LevelDecal* DecalEditor::Selected() {
  std::vector<LevelDecal>& decals = EditedLevel().decals;
  // An index past the list clears the selection.
  if (selectedDecal >= decals.size()) {
    selectedDecal = kNone;
    return nullptr;
  }
  return &decals[selectedDecal];
}

void DecalEditor::Rebuild(const std::vector<Texture*>& decalTextures, const std::vector<std::string>& gradients,
                          bool landscape) {
  const float cell = DecalCellSize();
  // The width of the first picker slot in decal cells; a negative width counts as 0.
  const float side = std::max(pickerRects[0].Width(), 0.0f) / cell;
  pickerDecals.clear();
  for (Texture* t : decalTextures) {
    if (!t) continue;
    SetTexture(t);  // loads it: the aspect needs the image size
    const Vec2 image = ImageSize(t);
    const float aspect = image.y > 0 ? image.x / image.y : 1.0f;
    LevelDecal d;
    // Named like the level files name decals: without the extension.
    std::string base, extension;
    SplitExtension(t->name, base, extension);
    d.name = base;
    d.texture = t;
    // The longer side is fitted to the slot: with a side of 3, aspect 2 gives (3, 1.5) and aspect
    // 0.5 gives (1.5, 3).
    d.scale = aspect > 1 ? Vec2(side, side / aspect) : Vec2(side * aspect, side);
    pickerDecals.push_back(d);
  }
  gradientNames = gradients;
  // An empty name goes first unless it is already there; it stands for no gradient and gets a null
  // texture. ["sky", "sea"] becomes ["", "sky", "sea"].
  if (gradientNames.empty() || !gradientNames[0].empty()) gradientNames.insert(gradientNames.begin(), std::string());
  gradientTextures.clear();
  currentGradient = 0;
  const Level& lvl = EditedLevel();
  for (size_t i = 0; i < gradientNames.size(); ++i) {
    gradientTextures.push_back(gradientNames[i].empty() ? nullptr : FindTexture(GradientNameFor(gradientNames[i], landscape)));
    // Matching starts at 1, so a level without a gradient, or with one not in the list, stays on
    // entry 0.
    if (i > 0 && gradientNames[i] == lvl.gradientName) currentGradient = (uint32_t)i;
  }
  // All scroll positions and selections are reset, because they index the lists just rebuilt.
  gradientStart = 0;
  pickerStart = 0;
  pickedSlot = kNone;
  selectedDecal = kNone;
}

// ---- Geometry ----

FloatRect DecalEditor::PickerSlot(int k) const { return Moved(pickerRects[k], viewOffset); }
FloatRect DecalEditor::GradientSlot(int k) const { return Moved(gradientRects[k], viewOffset); }

const LevelDecal* DecalEditor::PickerTemplate(int k) const {
  if (pickerDecals.empty()) return nullptr;
  // Slot k shows template pickerStart + k, wrapped. Drawing fills every slot, so with fewer
  // templates than slots they repeat.
  return &pickerDecals[Wrap(pickerStart, k, pickerDecals.size())];
}

FloatRect DecalEditor::TemplateRect(int k) const {
  const LevelDecal* t = PickerTemplate(k);
  if (!t) return FloatRect();
  const float cell = DecalCellSize();
  return Around(PickerSlot(k).Center(), Vec2(t->scale.x * cell, t->scale.y * cell));
}

FloatRect DecalEditor::PickerSquare(int k) const {
  const LevelDecal* t = PickerTemplate(k);
  if (!t) return FloatRect();
  // A square on the longer side, so a press in the margin beside a thin template still picks it.
  const float side = std::max(t->scale.x, t->scale.y) * DecalCellSize();
  return Around(PickerSlot(k).Center(), Vec2(side, side));
}

// Presses are tested only on as many slots as there are templates, so a repeated template cannot
// be picked twice.
int DecalEditor::PickableSlots() const { return std::min((int)pickerDecals.size(), kPickerSlots); }

bool DecalEditor::OverPicker(Vec2 p) const {
  for (int k = 0; k < PickableSlots(); ++k)
    if (PickerSquare(k).Contains(p.x, p.y)) return true;
  return false;
}

LevelDecal DecalEditor::PlaceNewDecal() const {
  LevelDecal d;
  const LevelDecal* t = pickedSlot == kNone ? nullptr : PickerTemplate((int)pickedSlot);
  if (!t) return d;
  const Vec2 image = ImageSize(t->texture);
  // Sized from the image pixels divided by kNewDecalDivisor, or from the template's picker scale
  // when the image size is unknown.
  const Vec2 size = image.x > 0 ? Vec2(image.x / kNewDecalDivisor, image.y / kNewDecalDivisor) : t->scale;
  d.Set(t->name, pointer, boardCentre, size);
  return d;
}

// ---- Input ----

void DecalEditor::TouchDown(Vec2 p) {
  pointer = p;
  pickedSlot = kNone;
  for (int k = 0; k < PickableSlots(); ++k) {
    if (PickerSquare(k).Contains(p.x, p.y)) {
      pickedSlot = (uint32_t)k;
      selectedDecal = kNone;
      break;
    }
  }
  // A press on a gradient slot chooses that gradient and then still goes on to the decal search
  // below.
  const int gradients = std::min((int)gradientNames.size(), kGradientSlots);
  for (int k = 0; k < gradients; ++k)
    if (GradientSlot(k).Contains(p.x, p.y)) ChooseGradient(Wrap(gradientStart, k, gradientNames.size()));
  if (pickedSlot != kNone) return;
  // The topmost decal that is opaque under the point: a transparent corner lets the press through.
  selectedDecal = kNone;
  const std::vector<LevelDecal>& decals = EditedLevel().decals;
  // Searched from the back of the list; the i-- > 0 form also handles an empty list.
  for (size_t i = decals.size(); i-- > 0;) {
    if (!decals[i].HitTest(p)) continue;
    selectedDecal = (uint32_t)i;
    const Vec2 c = decals[i].rect.Center();
    // Keeps the grab point: a decal centred at (100, 100) pressed at (90, 95) stores (10, 5), so a
    // drag to (200, 200) centres it at (210, 205).
    grabOffset = Vec2(c.x - p.x, c.y - p.y);
    break;
  }
}

void DecalEditor::TouchMove(Vec2 p) {
  if (p == pointer) return;
  pointer = p;
  if (LevelDecal* d = Selected()) d->Set(d->name, Vec2(p.x + grabOffset.x, p.y + grabOffset.y), boardCentre, d->scale);
}

void DecalEditor::DropPicked() {
  // Nothing is added when the release is over the picker, or when no template gave a name.
  if (pickedSlot != kNone && !OverPicker(pointer)) {
    LevelDecal d = PlaceNewDecal();
    if (!d.name.empty()) EditedLevel().decals.push_back(d);
  }
  pickedSlot = kNone;
}

void DecalEditor::ScrollPicker(int step) { pickerStart = Wrap(pickerStart, step, pickerDecals.size()); }

void DecalEditor::ScrollGradients(int step) { gradientStart = Wrap(gradientStart, step, gradientNames.size()); }

void DecalEditor::ChooseGradient(uint32_t index) {
  if (index >= gradientNames.size()) return;
  currentGradient = index;
  Level& lvl = EditedLevel();
  lvl.gradientName = gradientNames[index];
  lvl.gradientTexture = gradientTextures[index];
}

void DecalEditor::StepZOrder(int step) {
  std::vector<LevelDecal>& decals = EditedLevel().decals;
  if (!Selected()) return;
  // The swap wraps: with 3 decals, stepping the last one up swaps it with the first.
  const uint32_t j = Wrap(selectedDecal, step, decals.size());
  std::swap(decals[selectedDecal], decals[j]);
  selectedDecal = j;
}

void DecalEditor::DeleteSelected() {
  if (!Selected()) return;
  RemoveLevelDecal(EditedLevel(), selectedDecal);
  // Cleared because the indices after the removed decal shift.
  selectedDecal = kNone;
}

bool DecalEditor::KeyDown(int virtualKey) {
  using Action = void (*)(DecalEditor&);
  // Each listed key runs a captureless lambda: shifting the view by kViewStep, deleting, resizing
  // the selected decal by ±kResizeStep, flipping it, or stepping its order. The result is true
  // only for a listed key.
  static const struct {
    int key;
    Action action;
  } kKeys[] = {
      {37, [](DecalEditor& e) { e.viewOffset.x -= kViewStep; }},
      {38, [](DecalEditor& e) { e.viewOffset.y -= kViewStep; }},
      {39, [](DecalEditor& e) { e.viewOffset.x += kViewStep; }},
      {40, [](DecalEditor& e) { e.viewOffset.y += kViewStep; }},
      {46, [](DecalEditor& e) { e.DeleteSelected(); }},
      {65, [](DecalEditor& e) { if (LevelDecal* d = e.Selected()) d->Resize(e.boardCentre, -kResizeStep); }},
      {70, [](DecalEditor& e) { if (LevelDecal* d = e.Selected()) d->flipX = !d->flipX; }},
      {81, [](DecalEditor& e) { if (LevelDecal* d = e.Selected()) d->Resize(e.boardCentre, kResizeStep); }},
      {83, [](DecalEditor& e) { e.StepZOrder(-1); }},
      {87, [](DecalEditor& e) { e.StepZOrder(1); }},
  };
  for (const auto& k : kKeys) {
    if (k.key != virtualKey) continue;
    k.action(*this);
    return true;
  }
  return false;
}

// ---- Drawing ----

void DecalEditor::DrawPickers() const {
  const Color slotColour(1, 1, 1, 0.4f);
  for (int k = 0; k < kPickerSlots; ++k) {
    SetTexture(nullptr);
    FillRect(PickerSlot(k), slotColour);
    if (const LevelDecal* t = PickerTemplate(k)) {
      // A copy with its rect moved into the slot, so the template itself is left unchanged.
      LevelDecal shown = *t;
      shown.rect = TemplateRect(k);
      if (shown.texture) shown.Draw();
    }
  }
  if (pickedSlot != kNone && PickerTemplate((int)pickedSlot)) {
    Outline(PickerSquare((int)pickedSlot));
    // A preview of the decal a drop would add, at the pointer.
    const LevelDecal preview = PlaceNewDecal();
    if (preview.texture) preview.Draw();
  }
  const std::vector<LevelDecal>& decals = EditedLevel().decals;
  if (selectedDecal < decals.size()) Outline(decals[selectedDecal].rect);
  for (int k = 0; k < kGradientSlots; ++k) {
    SetTexture(nullptr);
    FillRect(GradientSlot(k), slotColour);
    if (gradientNames.empty()) continue;
    const uint32_t index = Wrap(gradientStart, k, gradientNames.size());
    // The gradient's texture covers the slot background; the empty entry shows only the
    // background.
    if (Texture* g = gradientTextures[index]) {
      SetTexture(g);
      FillRect(GradientSlot(k), Color(1, 1, 1, 1));
    }
    if (index == currentGradient) Outline(GradientSlot(k));
  }
}

float BoardShiftClearOfPickers(const FloatRect& frame, float pickersRight, float screenWidth, float gap) {
  // The shift needed to bring the frame's left edge to the pickers' right edge plus the gap,
  // capped by the room left before the screen's right edge and never negative. With x0 100, x1
  // 700, pickers at 150, gap 10 and width 800, need is 60 and room is 90, so the shift is 60.
  const float need = pickersRight + gap - frame.x0, room = screenWidth - gap - frame.x1;
  return std::max(0.0f, std::min(need, room));
}
