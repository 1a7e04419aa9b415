// The in-game scene's alchemy parts: the panel the alchemy board lies on ("alchemy.desc", mapped
// onto the board), the overlay above the board (goal mounts, dim layer, pop-ups), the view's
// log lines and the developer key that opens the alchemy log.
#include <string>
#include <vector>

#include "Engine/Render/DrawHelpers.h"
#include "Engine/Store/Store.h"
#include "Engine/Texture/TextureHost.h"
#include "Platform/Log.h"
#include "game/board/level/AlchemyDesc.h"
#include "game/board/alchemy/AlchemyField.h"
#include "game/board/Board.h"
#include "game/board/level/GameDescTables.h"
#include "game/board/level/Level.h"
#include "game/core/gui/SceneDrawing.h"
#include "game/core/scene/LayoutControl.h"
#include "game/core/scene/SceneServices.h"
#include "game/scenes/SceneDirectory.h"
#include "game/scenes/level/GameScene.h"

namespace {
// The one key OnAlchemyKey answers; any other key is left to the caller.
constexpr int kKeyL = 76;
// How many ring slots the field lays out when alchemy.desc gives no usable "rect_al_field".
constexpr int kFallbackSlots = 8;
// A board goal icon takes this share of its mount's mapped rectangle. DrawAlchemyOverlay divides
// by it to draw the backing at the full size, so a 100-wide mount gives a 90-wide icon and a
// 100-wide backing.
constexpr float kGoalMountInner = 0.9f;

// Read and parsed on the first call only. `loaded` is set even when the file is missing, so it is
// not read again and the list stays empty, and every PanelControl lookup then returns null.
std::vector<SceneLayoutControl>& PanelControls() {
  static std::vector<SceneLayoutControl> controls;
  static bool loaded = false;
  if (!loaded) {
    loaded = true;
    std::string text;
    if (GetStore().ReadText("alchemy.desc", text, true))
      ParseLayoutControls(text, 1.0f, controls);
    else
      LogDebug("GameScene: no alchemy.desc, the alchemy board lies on a plain ring\n");
  }
  return controls;
}

// Linear search; the first control with the name wins.
const SceneLayoutControl* PanelControl(const std::string& name) {
  for (const SceneLayoutControl& c : PanelControls())
    if (c.name == name) return &c;
  return nullptr;
}

// Scales about the centre: f = 0.9 on (0,0,100,50) gives (5,2.5,95,47.5).
FloatRect Shrunk(const FloatRect& r, float f) {
  const Vec2 c = r.Center();
  const float hw = r.Width() * f * 0.5f, hh = r.Height() * f * 0.5f;
  return FloatRect(c.x - hw, c.y - hh, c.x + hw, c.y + hh);
}

AlchemyField* CurrentAlchemyField() { return dynamic_cast<AlchemyField*>(CurrentField); }

std::string ElementName(const AFElement& e) { return e.element ? e.element->name : std::string("?"); }
}  // namespace

void GameScene::LayoutAlchemyPanel() {
  AlchemyField* field = CurrentAlchemyField();
  if (!field) return;
  const SceneLayoutControl* panel = PanelControl("rect_al_field");
  // A missing or zero-width panel would make `scale` divide by zero, so the plain ring is used
  // instead.
  if (!panel || panel->rect.Width() <= 0) {
    field->LayOutRing(field->bounds, kFallbackSlots);
    return;
  }
  const FloatRect board = field->bounds;
  // One uniform scale, from the panel's width to the board's, with centre mapped onto centre. With
  // a 200-wide panel centred at 100 and a 400-wide board centred at 300, panel x = 150 maps to 300
  // + 50 × 2 = 400.
  const float scale = board.Width() / panel->rect.Width();
  const Vec2 from = panel->rect.Center(), to = board.Center();
  auto map = [&](const FloatRect& r) {
    return FloatRect(to.x + (r.x0 - from.x) * scale, to.y + (r.y0 - from.y) * scale, to.x + (r.x1 - from.x) * scale,
                     to.y + (r.y1 - from.y) * scale);
  };
  std::vector<FloatRect> slots;
  // Slots are numbered from 1 with no gaps; the first missing number ends the list, so later
  // numbers are never read.
  for (int n = 1;; ++n) {
    const SceneLayoutControl* slot = PanelControl("rect_al_element" + std::to_string(n));
    if (!slot) break;
    slots.push_back(map(slot->rect));
  }
  const SceneLayoutControl* centre = PanelControl("rect_al_element_center");
  const SceneLayoutControl* circle = PanelControl("alchemy_circle");
  const FloatRect centreRect = centre ? map(centre->rect) : FloatRect();
  const FloatRect circleRect = circle ? map(circle->rect) : FloatRect();
  // The centre and circle are optional; their addresses point at locals that are null-replaced
  // when the control is absent.
  field->PlacePanel(std::move(slots), centre ? &centreRect : nullptr, circle ? &circleRect : nullptr,
                    circle ? circle->texture : nullptr);
  // The goals stand in the HUD's goal column (placed as the HUD draws); a layout without one has
  // them on the board's own mounts.
  if (BoardGoalMounts()) {
    std::vector<FloatRect> mounts;
    for (int n = 1;; ++n) {
      const SceneLayoutControl* mount = PanelControl("rect_goal_mount" + std::to_string(n));
      if (!mount) break;
      mounts.push_back(Shrunk(map(mount->rect), kGoalMountInner));
    }
    field->PlaceGoalMounts(std::move(mounts));
  }
}

// Looks in the scene's own layout, not alchemy.desc: lacking either the HUD's "mount_up" or its
// "rect_goal_mount1" puts the goals on the board.
bool GameScene::BoardGoalMounts() const { return !FindControl("mount_up") || !FindControl("rect_goal_mount1"); }

void GameScene::DrawAlchemyOverlay() {
  AlchemyField* field = CurrentAlchemyField();
  if (!field) return;
  // The board's own goal mounts (a layout without the HUD's column), each with its task's final
  // element until the task is done.
  std::vector<AEType> finals;
  int done = 0;
  field->GetGoalElements(finals, done);
  const SceneLayoutControl* mountLook = PanelControl("rect_goal_mount1");
  const std::vector<FloatRect>& mounts = field->GoalMountRects();
  // Stops at the shorter of the mounts and the goal elements.
  for (size_t i = 0; BoardGoalMounts() && i < mounts.size() && i < finals.size(); ++i) {
    const FloatRect& r = mounts[i];
    if (mountLook && mountLook->texture) mountLook->DrawInRect(Shrunk(r, 1.0f / kGoalMountInner), Color(1, 1, 1, 1));
    float uv[4] = {0, 0, 1, 1};
    if (Texture* icon = GetAlchemyElementSprite(finals[i], uv)) {
      SetTexture(icon);
      // Tasks before `done` are finished and drawn faded at 0.35 alpha.
      const float a = (int)i < done ? 0.35f : 1.0f;
      DrawQuadCentered(r.Center(), {r.Width(), r.Height()}, FloatRect(uv[0], uv[1], uv[2], uv[3]), Color(1, 1, 1, a));
    }
  }
  // Order matters: the dim quad covers the mounts and the board, and pop-ups are drawn over the
  // dim. The state range relies on the enum order between kALNewElementPopup and
  // kALTaskCompleteClose.
  field->PlaceElementAnimations();
  const float dim = field->GetDimAlpha();
  if (dim > 0) scene_services::DrawDimmingQuad(dim);
  if (field->State() >= kALNewElementPopup && field->State() <= kALTaskCompleteClose) field->DrawPopups();
}

void GameScene::LogAlchemyBoard() {
  const AlchemyField* field = CurrentAlchemyField();
  if (!field) return;
  // A reaction count that changed while there is no current group is not reported, because the
  // count is stored below either way.
  if (field->ReactionsMade() != logged.reactions && field->CurrentGroup()) {
    const auto& elements = field->CurrentGroup()->elements;
    if (!elements.empty())
      LogDebug("GameScene: alchemy element %s made\n", ElementName(*elements.back()).c_str());
  }
  logged.reactions = field->ReactionsMade();
  // The elements' names where the board last drew them (their slots are the shapes they fit).
  for (const AlchemyField::DrawnLabel& label : field->DrawnLabels())
    LogTextPlacement(*this, label.control, label.text, label.area);
  const bool waiting = field->State() == kALWaitInput;
  // Logged only on entering kALWaitInput, not on every frame of the wait.
  if (waiting && !logged.alchemyWaiting && field->CurrentGroup()) {
    // name@x,y in window pixels, one per element of the current task.
    std::string line;
    for (const auto& e : field->CurrentGroup()->elements) {
      const Vec2 c = e->rect.Center();
      line += " " + ElementName(*e) + "@" + std::to_string((int)c.x) + "," + std::to_string((int)c.y);
    }
    // The task number is shown from 1.
    LogDebug("GameScene: alchemy waiting, task %u, moves used %d:%s\n", field->CurrentTask() + 1,
             CurrentLevel.movesUsed, line.c_str());
    LogAlchemyGoals();
  }
  logged.alchemyWaiting = waiting;
}

void GameScene::LogAlchemyGoals() const {
  auto logRect = [](const char* what, const std::string& name, const FloatRect& r) {
    LogDebug("GameScene: %s %s at %.0f,%.0f,%.0f,%.0f\n", what, name.c_str(), r.x0, r.y0, r.x1, r.y1);
  };
  // A non-empty action panel is logged for both goal layouts. Board mounts return before the HUD
  // goal lines, since the column holds no goals then.
  if (const FloatRect actions = ActionPanelRect(); actions.Width() != 0 || actions.Height() != 0)
    logRect("panel", "actions", actions);
  if (BoardGoalMounts()) return;
  LogHudPanels();
  const std::vector<FloatRect>& icons = hudGoalPanel.LayoutRects();
  const std::vector<FloatRect>& labels = hudGoalPanel.LabelRects();
  for (size_t i = 0; i < icons.size(); ++i) logRect("goal", "icon" + std::to_string(i + 1), icons[i]);
  for (size_t i = 0; i < labels.size(); ++i) logRect("goal", "label" + std::to_string(i + 1), labels[i]);
}

bool GameScene::OnAlchemyKey(int virtualKey) {
  // Returns false off alchemy boards, so the key stays unhandled there.
  if (virtualKey != kKeyL || !CurrentAlchemyField()) return false;
  return OpenAlchemyLog();
}
