#pragma once
// The rules every shipped level keeps, checked on CurrentLevel after loading.
#include <string>
#include <vector>

struct Level;

// Problems of one loaded match-3 level ("" prefix-free texts); empty when it is sound.
std::vector<std::string> CheckLevel(const Level& level);
// Problems of one cell descriptor for a level of `colours` chip colours.
std::vector<std::string> CheckDescriptor(const std::string& descriptor, size_t colours);
