/*
 * Holds the cross-promotion items read from a description script and draws the subset shown on the
 * map. LoadCrossPromoDesc fills the global crossPromo. When it read at least one <Item> block, it
 * asks for the remote configuration at an address built from the ini file's statistics host; an
 * unusable host means no request is sent. PickCrossPromoItems makes weighted draws without repeats
 * from allItems into itemsOnScreen. itemsOnScreen holds non-owning pointers into allItems, so
 * those pointers stay valid only until ReleaseCrossPromo replaces the whole structure.
 */
#include "game/online/CrossPromo.h"

#include "Engine/Text/ScriptReader.h"
#include "Engine/Text/StringUtils.h"
#include "Platform/Folders.h"
#include "Platform/IniFile.h"
#include "Platform/Log.h"
#include "Platform/Random.h"
#include "game/core/events/GameEventBus.h"
#include "game/online/WebRequest.h"

CrossPromo crossPromo;

namespace {

// Makes the ini file be read only on the first call. Afterwards the host changes only through the
// returned reference.
bool settingRead = false;

// A host name with an optional port; anything that could change the path or the scheme of the
// address is refused.
bool IsHostName(const std::string& host) {
  if (host.empty()) return false;
  for (char c : host) {
    // ':' is accepted anywhere so a port can follow the host. '/', '@', '?' and '#' fail, so
    // neither the path nor the scheme can be changed.
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '-' || c == ':';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

std::string& StatisticsHostSetting() {
  static std::string host;
  if (!settingRead) {
    settingRead = true;
    const std::string folder = GetExecutableFolder();
    IniFile ini;
    // A missing folder or file leaves the host empty, and the read is not tried again.
    if (!folder.empty() && ini.Load(folder + "Pebblequest.ini")) host = ini.GetString("Services", "StatisticsHost");
  }
  return host;
}

void LoadCrossPromoDesc(const ScriptReader& reader) {
  reader.GetInt("ItemOnScreenNum", crossPromo.ItemOnScreenNum);
  reader.GetString("Store", crossPromo.Store);
  reader.GetString("GameId", crossPromo.GameId);
  // Items are appended to allItems, never cleared first, so a second load adds to the first. The
  // count covers only this call's blocks.
  size_t read = 0;
  for (const ScriptReader::Var& block : reader.blocks) {
    if (block.name != "<Item>") continue;
    // Each block's value is parsed as a script of its own, so item keys are looked up only inside
    // their block.
    ScriptReader body(block.value);
    auto item = std::make_unique<CrossPromoItem>();
    body.GetString("Icon", item->Icon);
    body.GetString("IconHL", item->IconHL);
    body.GetString("URL", item->URL);
    body.GetInt("Chance", item->Chance);
    body.GetInt("AppId", item->AppId);
    crossPromo.allItems.push_back(std::move(item));
    ++read;
  }
  if (read > 0) RequestCrossPromoConfig();
}

std::string CrossPromoConfigAddress(const std::string& statisticsHost) {
  // Only a checked host is used; Store and GameId are percent-encoded before they are joined in.
  if (!IsHostName(statisticsHost)) return std::string();
  // https only: over plain http anyone on the path could rewrite the configuration.
  return "https://" + statisticsHost + "/emberglyph/stats.php?cmd=get_config" + "&store=" + UrlEncode(crossPromo.Store) +
         "&game_id=" + UrlEncode(crossPromo.GameId) + "&udid=temp&platform=Windows&version=1.1";
}

void RequestCrossPromoConfig() {
  const std::string& host = StatisticsHostSetting();
  const std::string address = CrossPromoConfigAddress(host);
  if (address.empty()) {
    if (host.empty())
      LogDebug("CrossPromo: no StatisticsHost in the [Services] section of Pebblequest.ini; no config request\n");
    else
      // Never quoted: a rejected value may hold a user, a password or a key.
      LogDebug("CrossPromo: StatisticsHost in Pebblequest.ini ignored: only a host name with an optional :port "
               "(letters, digits, '.', '-', ':') is taken; no config request\n");
    return;
  }
  SendWebRequest(address, std::string(), std::string());
}

void PickCrossPromoItems() {
  crossPromo.itemsOnScreen.clear();
  std::vector<CrossPromoItem*> candidates;
  for (const auto& item : crossPromo.allItems) candidates.push_back(item.get());
  // Compared as unsigned: a negative count takes every item.
  uint32_t n = (uint32_t)crossPromo.ItemOnScreenNum;
  // The draw count is capped at the number of items: an ItemOnScreenNum of 5 with 3 items gives 3
  // draws.
  if (n > candidates.size()) n = (uint32_t)candidates.size();
  for (uint32_t k = 0; k < n; ++k) {
    int64_t total = 0;
    // The total is recomputed each round because the item drawn last has left the candidates.
    for (const CrossPromoItem* c : candidates) total += c->Chance;
    if (total <= 0) break;
    // Example: with chances 2, 0 and 3 the total is 5. r of 0 or 1 picks the first item and r of 2
    // to 4 picks the third; the zero-weight item is never picked.
    const int64_t r = GameRand() % total;
    int64_t running = 0;
    size_t picked = candidates.size();
    for (size_t i = 0; i < candidates.size(); ++i) {
      running += candidates[i]->Chance;
      if (r < running) {
        picked = i;
        break;
      }
    }
    if (picked == candidates.size()) break;  // only negative chances after r: nothing to draw
    CrossPromoItem* item = candidates[picked];
    // The shown event depends on the remote switch, but the drawn item is placed on screen either
    // way.
    if (crossPromo.crossPromoEnabled) GameEventBus::NotifyCrossPromoShown(item->AppId);
    crossPromo.itemsOnScreen.push_back(item);
    // Erasing keeps the remaining candidates in file order, so later draws scan them in the same
    // order.
    candidates.erase(candidates.begin() + (std::ptrdiff_t)picked);
  }
}

size_t CrossPromoItemCount() { return crossPromo.itemsOnScreen.size(); }

const CrossPromoItem* CrossPromoItemOnScreen(size_t index) {
  return index < crossPromo.itemsOnScreen.size() ? crossPromo.itemsOnScreen[index] : nullptr;
}

// Assigning a fresh value frees every item and empties itemsOnScreen in the same step, so no
// pointer to a freed item is left in the list.
void ReleaseCrossPromo() { crossPromo = CrossPromo{}; }
