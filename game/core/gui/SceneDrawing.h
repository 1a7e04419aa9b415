#pragma once
// Drawing helpers outside the scene class.
#include <string>

struct Texture;
class SkeletalAnimation;

// The rectangle of an animation's slot with the given texture, or the texture named by the slot
// name followed by ".png" when none is given.
void DrawAnimationSlotTextured(SkeletalAnimation* animation, const std::string& slot, Texture* texture);
