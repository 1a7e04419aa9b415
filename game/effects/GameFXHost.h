#pragma once
// The game's one effect host and the frame's effect layers: 1..6 between a scene's background
// and its content, 7 and 8 above it; layer 0 runs unseen. Queries find running effects of the
// game's classes.
#include <vector>

#include "Engine/Effects/FXHost.h"
#include "game/core/model/TileIdx.h"

class AlchemyField;
class IntersceneFX;

class GameFXHost : public FXHost {};

extern GameFXHost FXHostInstance;

// Layer 6 text goes through the current font's batch when this is on (the default).
extern bool TextBatching;

void DrawEffects();
void DrawEffectLayer(int layer);

// A bomb flight is in the air (the match-3 board waits for it).
bool IsBonusFXRunning();
// The target cells of the bomb flights in the air, in list order.
void GetBonusFXTargets(std::vector<TileIdx>& targets);
void CollectIntersceneFX(std::vector<IntersceneFX*>& result);
// Ends every reaction flight now; each still delivers its element.
void ClearReactionFX();
// The current board when it is an alchemy board, else null.
AlchemyField* GetAlchemyField();
