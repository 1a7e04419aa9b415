#pragma once
// Cross promotion: buttons on the level map that advertise other games. The items come from
// "crosspromo.desc"; each return to the map draws a few of them at random, weighted by chance.
// The remote configuration that would switch the buttons on is asked for once after loading;
// the request is composed and dropped, so the buttons stay off.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ScriptReader;

struct CrossPromoItem {
  int32_t AppId = 0;
  std::string Icon;    // button texture
  std::string IconHL;  // highlighted button texture
  std::string URL;     // without the scheme
  int32_t Chance = 0;  // weight of the draw
};

struct CrossPromo {
  int32_t ItemOnScreenNum = 0;
  std::string GameId;
  std::string Store;
  bool crossPromoEnabled = false;  // the map's buttons and the shown events
  bool ratePromptEnabled = true;   // the map may open the rate scene
  std::vector<std::unique_ptr<CrossPromoItem>> allItems;  // file order
  std::vector<CrossPromoItem*> itemsOnScreen;             // draw order
};
extern CrossPromo crossPromo;

// Reads the top-level values and one item per "<Item>" block; with at least one item the remote
// configuration is requested.
void LoadCrossPromoDesc(const ScriptReader& reader);
// The request address, or empty when "Pebblequest.ini" names no usable statistics host.
std::string CrossPromoConfigAddress(const std::string& statisticsHost);
void RequestCrossPromoConfig();
// Draws the map's items anew: weighted, without repeats, from the gameplay random stream.
void PickCrossPromoItems();
size_t CrossPromoItemCount();
const CrossPromoItem* CrossPromoItemOnScreen(size_t index);
// Exit and tests: items freed, switches back to their start-up values.
void ReleaseCrossPromo();

// The "StatisticsHost" of the "[Services]" section of "Pebblequest.ini" beside the executable;
// empty when unset. Tests set it directly.
std::string& StatisticsHostSetting();
