#pragma once
// Shared by skelview and the skeletal draw benchmark: the data folder as the game reads it, a
// list's skeletons acquired and playing, laid out in a grid.
#include <string>
#include <vector>

class SkeletalAnimation;

// Indexes DATA through the store and registers every image; false when DATA is no folder.
bool OpenDataFolder(const std::string& folder);
// Loads the list at the given scales and returns one playing instance per listed skeleton
// (each looping its first animation), or `count` instances cycling over them when count > 0.
std::vector<SkeletalAnimation*> StartListSkeletons(const std::string& list, int count = 0);
// Scales and places each instance to fit a cell of a columns x rows grid over width x height.
void LayOutGrid(const std::vector<SkeletalAnimation*>& instances, float width, float height);
