#pragma once
// Alchemy tables: which elements exist, which pair of elements reacts into what, what each
// alchemy level asks for and the flight paths of the elements. Filled once by the start-up
// loader from "elements.desc" (through RegisterAlchemyElement), "reactions.desc",
// "alchemylevels.desc" and "bezier.desc" (through LoadAlchemyDesc); read-only afterwards.
//
//   <Reaction>                       <AlchemyLevel>
//   {                                {
//      Element = {steam}                Level = {alchemy010}
//      Chain = {water, fire}            FinalElements = {steam, mud}
//      UnlockLevel = {0}                StartElements1 = {water, fire}
//   }                                   BaseElements11 = {1, 0, 0, 0}
//                                       BaseElements12 = {0, 1, 0, 0}
//   Bezier1 = {0, 0, 0.25, -0.35, ...}  ...
//                                    }
// Any of the three files may hold any of these records. A bad record (unknown element name,
// "Chain" of fewer than two names) is logged with its file and skipped.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Types.h"


// Element index; 0 is no element, 1..4 are the base elements.
using AEType = int32_t;

struct AlchemyElement {
  AEType index = 0;
  std::string name;
};

struct AlchemyReaction {
  AEType element = 0;  // the result
  int32_t key = 0;     // ReactionKey of the two inputs
  int32_t unlockLevel = 0;
};

struct AlchemyLevel {
  struct ALReactionSettings {
    std::vector<AEType> startElements;
    std::vector<std::vector<int32_t>> baseElements;  // one list of at most four counts per start element
    AEType finalElement = 0;
  };
  std::string name;
  int32_t number = -1;
  std::vector<ALReactionSettings> reactionSettings;

  // Four totals: counts[k] sums position k of every base-element list of every task.
  void SumBaseElements(std::vector<int32_t>& counts) const;
};

struct AlchemyTables {
  std::vector<std::unique_ptr<AlchemyElement>> AlchemyElements;    // sorted by name, names unique
  std::vector<std::unique_ptr<AlchemyReaction>> AlchemyReactions;  // sorted by key, keys unique
  std::vector<std::unique_ptr<AlchemyLevel>> AlchemyLevels;        // file order
  std::vector<std::vector<Vec2>> AlchemyBezierPaths;               // "Bezier1", "Bezier2", ...
  const AlchemyLevel* CurrentAlchemyLevel = nullptr;               // the alchemy level being played
};

extern AlchemyTables alchemyTables;

// Empties every table (tests, and a reload).
void ClearAlchemyTables();

// min(a, b) * 1000 + max(a, b): the order of the inputs does not matter.
inline int32_t ReactionKey(AEType a, AEType b) { return a < b ? a * 1000 + b : b * 1000 + a; }

// A name already registered keeps its first index.
void RegisterAlchemyElement(AEType index, const std::string& name);
// Element names by index, "" where no element is registered (icon and skin look-ups).
const std::vector<std::string>& AlchemyElementNames();

// Reads one description file through the store (scrambled).
void LoadAlchemyDesc(const std::string& fileName);
// The same over a text already read; fileName only names the file in log lines.
void LoadAlchemyDescText(const std::string& fileName, const std::string& text);

const AlchemyElement* AlchemyElementIdByName(const std::string& name);  // null for "" or unknown
const AlchemyElement* FindAlchemyElement(AEType index);                 // null for 0 or unknown
void GetAlchemyElementName(AEType index, std::string& out);              // "" when unknown
// The reaction of that key when levelNumber reaches its unlock level; null otherwise.
const AlchemyReaction* FindAlchemyReaction(int32_t key, int32_t levelNumber);
// The first reaction, in key order, that makes the element.
const AlchemyReaction* FindReactionByResult(AEType element);
// Appends the keys of the reactions that build the element from base elements, each after the
// reactions that make its inputs. A branch ends at a base element, at an element no reaction
// makes and at an element already walked (so a cycle in the data ends too).
void CollectRecipeReactions(AEType element, std::vector<int32_t>& keys);
const AlchemyLevel* FindAlchemyLevel(const std::string& name);
