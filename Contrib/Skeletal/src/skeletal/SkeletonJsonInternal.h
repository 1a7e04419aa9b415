// Shared by the two halves of the skeleton reader (document sections and animations).
#pragma once

#include "skeletal/Json.h"
#include "skeletal/SkeletonJson.h"

// Hex colour component i (0 red .. 3 alpha) of a colour text; -1 when the text is too short or
// the pair is not hexadecimal; a null text counts as white.
float _skSkeletonJson_toColor(const char* value, int index);

// Reads one animation into skeletonData->animations; false with the error set (the caller
// disposes the data and the tree).
bool _skSkeletonJson_readAnimation(skSkeletonJson* self, Json* root, Json* animationMap, skSkeletonData* skeletonData);
