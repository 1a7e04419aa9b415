#pragma once
// Tells the settings store which parts its file holds, in file order, and where its money moves
// are counted. Start-up does it before the settings are read; tests that read or write the whole
// file do it too.
void RegisterSettingsBlocks();
void InstallMoneyLedger();
