// Layout files, layout controls and their textures.
#include "Engine/Anim/Animations.h"
#include "Platform/Log.h"
#include "game/core/scene/BaseScene.h"

std::string BaseScene::GetLayoutFileName(size_t index) const {
  if (index >= resourceNames.size()) return {};
  std::string n = resourceNames[index];
  if (NameHasOrientationVariants(n)) {
    Vec2 s = SceneScreenSize();
    n += s.y > s.x ? "_v" : "_h";
  }
  return n + ".desc";
}

void BaseScene::LoadLayout(bool initial) {
  Vec2 screen = SceneScreenSize();
  if (layoutScreenSize == screen && !layoutControls.empty()) {
    if (!initial) LoadTextures();
    return;
  }
  layoutScreenSize = screen;
  layoutReloadRequested = false;
}

void BaseScene::LoadTextures() {}
void BaseScene::UnloadTextures() {}

BaseScene::LayoutControl* BaseScene::FindControl(const std::string& controlName) {
  for (LayoutControl& c : layoutControls)
    if (c.name == controlName) return &c;
  return nullptr;
}

const BaseScene::LayoutControl* BaseScene::FindControl(const std::string& controlName) const {
  return const_cast<BaseScene*>(this)->FindControl(controlName);
}

BaseScene::LayoutControl* BaseScene::GetControl(const std::string& controlName) {
  LayoutControl* c = FindControl(controlName);
  if (!c) LogDebug("BaseScene::GetControl failed: %s\n", controlName.c_str());
  return c;
}

const BaseScene::LayoutControl* BaseScene::GetControl(const std::string& controlName) const {
  return const_cast<BaseScene*>(this)->GetControl(controlName);
}

FloatRect BaseScene::GetControlRect(const std::string& controlName) const {
  const LayoutControl* c = GetControl(controlName);
  return c ? c->rect : FloatRect();
}

FloatRect BaseScene::GetControlRectIn(const std::string& controlName, SkeletalAnimation* animation, Vec2 offset) const {
  if (animation) return animation->GetSlotRect(controlName, offset);
  return GetControlRect(controlName);
}
