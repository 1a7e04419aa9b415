// Text listing of skeleton data for animation authors: bones, slots, constraints, skins, events
// and animations with their timelines.
#pragma once

#include <string>

struct skSkeletonData;

std::string DumpSkeleton(const skSkeletonData* data);
