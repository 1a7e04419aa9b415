/*
 * Draws the title's loading bar and label: the bar's frame, a fill cut to the loader's share of
 * finished stages, and the localised "loading" text once fonts exist. Each part is drawn only when
 * the title layout has its control.
 */
#include "game/scenes/startup/TitleOverlay.h"

#include <algorithm>

#include "Engine/Font/Font.h"
#include "Engine/Store/LocalizedStrings.h"
#include "game/scenes/startup/GameLoader.h"
#include "game/scenes/startup/TitleScreen.h"

void DrawTitleOverlay(TitleScreen& title) {
  const GameLoader& loader = title.loader ? *title.loader : GetGameLoader();
  // Progress is stages done over the stage count, clamped to 0..1. For example, stage 5 of 19
  // gives about 0.26. A zero stage count counts as full.
  float progress = loader.stageCount > 0 ? std::clamp((float)loader.currentStage / loader.stageCount, 0.0f, 1.0f) : 1.0f;
  if (const BaseScene::LayoutControl* bar = title.FindControl("rect_loading_bar"))
    if (bar->texture) bar->DrawInRect(bar->rect, Color(1, 1, 1, 1));
  if (const BaseScene::LayoutControl* fill = title.FindControl("rect_loading_fill")) {
    FloatRect r = fill->rect;
    // Only the right edge moves, so the fill grows from the left. A zero width skips the draw.
    r.x1 = r.x0 + (r.x1 - r.x0) * progress;
    if (fill->texture && r.x1 > r.x0) fill->DrawInRect(r, Color(1, 1, 1, 1));
  }
  if (FontsLoaded && title.FindControl("rect_loading_text"))
    title.DrawControlText("rect_loading_text", GetLocalizedString("loading"));
}
