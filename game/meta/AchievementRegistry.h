#pragma once
// The achievements of this run, by Id in byte order, built from "ad.desc" and with their progress
// in "ap.txt" (both scrambled). The text forms are parsed and written apart from the store.
//
// "ap.txt", one block per achievement in registry order:
//   <Progress>
//   {
//   Id=chain_5
//      Value=12          (one-shot kinds: Triggered=1 or 0)
//   }
#include <map>
#include <memory>
#include <string>

#include "game/meta/Achievement.h"

using AchievementMap = std::map<std::string, std::unique_ptr<Achievement>>;
const AchievementMap& Achievements();
Achievement* FindAchievement(const std::string& id);

// A new achievement of the kind a block tag names ("<ChainAchievement>"); null for other tags.
std::unique_ptr<Achievement> MakeAchievement(const std::string& tag);

// Replaces every achievement (and the event lists' subscriptions) with the definitions of the
// text: blocks in order, other tags skipped, the first definition of an Id kept, a counting
// kind without "Steps" skipped (logged).
void CreateAchievementsFromText(const std::string& text);
void CreateAchievements();  // from "ad.desc"

// Every block of the text, whatever its tag: the achievement its "Id" names reads its progress.
void ReadAchievementProgressText(const std::string& text);
void ReadAchievementProgress();  // from "ap.txt"; nothing changes without the file
std::string AchievementProgressText();
void WriteAchievementProgress();  // to "ap.txt"; nothing is written without achievements

// Teardown: the achievements go; the event lists are emptied after them by their own step.
void DestroyAchievements();
