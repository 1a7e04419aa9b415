// Runs everything a game does with freshly read skeleton data: a skeleton in every skin, every
// animation at several times, world vertices of every attachment and clipping.
#pragma once

struct skSkeletonData;

void ExerciseSkeleton(skSkeletonData* data);
