#pragma once
// Stand-in until the daily-bonus model exists: the length of the daily-bonus sequence
// ("DailyBonusSequenceType" of the gameplay values), the most day records a save may hold.
int DailyBonusSequenceLength();
