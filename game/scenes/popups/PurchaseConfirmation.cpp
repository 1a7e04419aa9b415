#include "game/scenes/popups/PurchaseConfirmation.h"

#include "Engine/Store/LocalizedStrings.h"
#include "Engine/Text/StringUtils.h"
#include "Platform/Log.h"
#include "game/core/gui/OnScreenNotice.h"
#include "game/core/scene/BaseScene.h"

void PurchaseConfirmation::Tell(const BaseScene& scene, const WString& text) {
  notice::Show(ToUtf8(GetLocalizedString("purchase_header")), ToUtf8(text));
  holding_ = true;
  msLeft_ = kHoldMs;
  LogDebug("%s: purchase told: %s\n", scene.name.c_str(), ToUtf8(text).c_str());
}

bool PurchaseConfirmation::Update(const BaseScene& scene, float stepMs) {
  if (!holding_) return false;
  // The hold runs from the notice's first frame (a slow frame before it takes none of it); with
  // no font to draw it, from the purchase.
  if ((notice::Drawn() || !notice::Drawable()) && stepMs > 0) msLeft_ -= stepMs;
  // A notice cleared before its time holds nothing back.
  if (msLeft_ > 0 && notice::Shown()) return false;
  holding_ = false;
  LogDebug("%s: closing after the purchase notice\n", scene.name.c_str());
  return true;
}

WString PurchaseText(const char* key, const WString& name, int number) {
  WString text = GetLocalizedString(key);
  ReplaceFirstIntMarker(text, number);  // first: a name may hold "%i" itself
  static const WString kName = u"%s";
  if (const size_t at = text.find(kName); at != WString::npos) text.replace(at, kName.size(), name);
  return text;
}
