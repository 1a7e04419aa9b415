#pragma once
// The rules of the wheel of fortune apart from its scene: which prize each sector shows, the
// prizes that stay on the wheel (a life, diamonds), and the drawn prize kept in "settings.txt"
// (a "<WheelOfFortune>" block, written only while a prize is pending) so that a paid or stopped
// spin is neither lost nor given twice, whatever happens to the program in between.
#include <array>
#include <cstdint>
#include <vector>

#include "game/core/model/LevelWithType.h"

class ScriptReader;
class ScriptWriter;

constexpr int kWheelSectorCount = 8;
using WheelSectors = std::array<int32_t, kWheelSectorCount>;

// sectors[i] = rewards[(start + i) mod 8]; an entry the list does not have gives nothing (kind 0);
// kind 6 shows as kind 4 while the lightning start booster (id 10) is locked.
WheelSectors FillWheelSectors(const std::vector<int>& rewards, int start, bool lightningBoosterUnlocked);

// Prize kinds 1 to 3 stay on the wheel; 4 to 6 continue the level.
bool IsResourceWheelPrize(int32_t kind);
bool IsLevelWheelPrize(int32_t kind);
// Moves (or time units) a level prize adds: 1, 2, 1 for kinds 4, 5, 6; 0 otherwise.
int32_t WheelPrizeMoves(int32_t kind);

// Adds a life (above the maximum too) or diamonds, counts them in the money record's received
// totals and reports them. False (nothing given) for other kinds. The caller saves.
bool GrantWheelResourcePrize(int32_t kind, const LevelWithType& level);

// The drawn prize not given yet; 0 when none.
int32_t& WheelPendingPrize();
// "<WheelOfFortune>" with "PendingPrize", only while a prize is pending.
void SaveWheelOfFortune(ScriptWriter& writer, const char* tag);
void LoadWheelOfFortune(const ScriptReader& block);
// After the settings are read: a pending life or diamond prize is given, a level prize (its
// level is gone) is dropped with a log line. True when the settings changed and want saving.
bool SettleWheelPrizeAfterLoad();
