#pragma once
// Skeletal animations as the engine core sees them: the skeleton pool (AnimationPool.h) and the
// playing instance. Effects live in Engine/Effects.
#include "Engine/Anim/AnimationPool.h"
#include "Engine/Anim/SkeletalAnimation.h"
