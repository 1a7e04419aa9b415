#pragma once
// Writes a parsed skeleton recipe: the page PNG, its ".atlas" and one "<skeleton>.json" each.
#include <string>

#include "SkelRecipe.h"

bool WriteSkelRecipe(const SkelRecipe& recipe, const std::string& outDir, std::string& error);
// The skeleton document alone (pictures give each region's name).
std::string SkeletonJson(const Skeleton& skeleton);
