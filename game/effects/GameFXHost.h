#pragma once
// The game's one effect host and the frame's effect layers: 1..6 between a scene's background
// and its content, 7 and 8 above it; layer 0 runs unseen.
#include <vector>

#include "Engine/Effects/FXHost.h"
#include "Platform/Types.h"

class IntersceneFX;

class GameFXHost : public FXHost {};

extern GameFXHost FXHostInstance;

// Layer 6 text goes through the current font's batch when this is on (the default).
extern bool TextBatching;

void DrawEffects();
// True when an effect draws in layers 1..6, between a scene's background and its content.
bool EffectsUnderContent();
void DrawEffectLayer(int layer);

// The characters drawn over the scenes (layers 7 and 8: a task's start, a level's end): each one's
// body at full size where it stands.
std::vector<FloatRect> CharacterBodiesOverScenes();

// The interscene flights running, in list order.
void CollectIntersceneFX(std::vector<IntersceneFX*>& result);
