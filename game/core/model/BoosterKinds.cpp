// Checks the booster table at compile time: a row that breaks a rule the game relies on does not
// build.
#include "game/core/model/BoosterKinds.h"

namespace {

constexpr bool EndsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// "booster" followed by the row's number in decimal.
constexpr bool PictureNamedByNumber(std::string_view picture, int id) {
  constexpr std::string_view kPrefix = "booster";
  if (picture.substr(0, kPrefix.size()) != kPrefix) return false;
  std::string_view digits = picture.substr(kPrefix.size());
  if (digits.empty()) return false;
  int n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  return n == id && !(digits.size() > 1 && digits[0] == '0');
}

constexpr bool IsStartRule(BoosterRule r) {
  return r == BoosterRule::kLightningsAtStart || r == BoosterRule::kExtraMovesAtStart || r == BoosterRule::kWildcardsAtStart;
}

constexpr bool RowsHoldTogether() {
  for (int id = 0; id < kBoosterKindCount; ++id) {
    const BoosterKind& k = kBoosterKinds[(size_t)id];
    const std::string_view name = k.nameKey, desc = k.descKey;
    // The name and description keys share their stem.
    if (!EndsWith(name, "_name") || !EndsWith(desc, "_desc")) return false;
    if (name.substr(0, name.size() - 5) != desc.substr(0, desc.size() - 5)) return false;
    if (!PictureNamedByNumber(k.picture, id)) return false;
    // Start rules are applied by the level before either board; the others are a board's actions.
    const bool start = IsStartRule(k.rule);
    if (start != (k.use == BoosterUse::kBeforeLevel) || start != (k.board == BoosterBoard::kAny)) return false;
    if ((k.startSelector >= 0) != (k.rule == BoosterRule::kLightningsAtStart || k.rule == BoosterRule::kWildcardsAtStart))
      return false;
    if (k.targetCells < 0 || k.targetCells > 2 || (k.targetCells > 0 && k.board != BoosterBoard::kMatch3)) return false;
    if (k.videoOffer && k.use != BoosterUse::kBeforeLevel) return false;
    // Keys are unique.
    for (int other = 0; other < id; ++other)
      if (std::string_view(kBoosterKinds[(size_t)other].key) == k.key) return false;
  }
  return true;
}

static_assert(RowsHoldTogether(), "a booster row breaks the table's rules");
static_assert(CountVideoOfferBoosters() > 0, "the rewarded video before a level needs a prize");
static_assert(FirstInGameBooster() <= LastInGameBooster(), "the boards need their actions");

}  // namespace
