// Lists of "animations.desc", chip colour look-ups and element icons.
#include <gtest/gtest.h>

#include "../common/SkeletonFixture.h"
#include "Engine/Text/ScriptReader.h"
#include "game/board/level/AlchemyDesc.h"
#include "game/board/level/GameDescTables.h"
#include "game/core/model/ChipColors.h"
#include "game/core/graphics/GameTextureHost.h"

namespace {
class ChipColorTables : public ::testing::Test {
 protected:
  void SetUp() override {
    // Twelve components make three colours of four 0–255 values each: red, green, blue. The single
    // outline entry, 51 of 255, reads back as 0.2.
    LoadGameDescLists(ScriptReader(
        "Match3ModeAtlases = {a, b}\nChipColors = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255}\n"
        "ChipOutlineColors = {51, 51, 51, 255}"));
  }
  // These lists and the slot and subset vectors are globals, so each test resets them here, and
  // later tests start empty.
  void TearDown() override {
    LoadGameDescLists(ScriptReader(""));
    ChipSlotOrder.clear();
    LevelChipColorSubset.clear();
  }
};

TEST_F(ChipColorTables, ListsLoadAndMissingKeysStayEmpty) {
  EXPECT_EQ(Match3ModeAtlases, (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(AlchemyModeAtlases.empty());
  // 12 components / 4 = 3 colours; a component of 255 becomes 1.0.
  ASSERT_EQ(ChipColors.size(), 3u);
  EXPECT_FLOAT_EQ(ChipColors[1].g, 1.0f);
}

TEST_F(ChipColorTables, ColourLookUps) {
  const Color white(1, 1, 1, 1), grey(0.5f, 0.5f, 0.5f, 1), red(1, 0, 0, 1), green(0, 1, 0, 1), blue(0, 0, 1, 1);
  const Color outline(0.2f, 0.2f, 0.2f, 1);
  struct Case {
    std::vector<unsigned> slots;
    std::vector<std::string> subset;
    unsigned kind;
    Color colour, outlineColour;
  };
  // A kind maps through the slot order to a subset entry, and the entry's digit minus one picks
  // the colour. Kind 0 takes "3", which is colour 2, blue. There is no outline entry 2, so grey is
  // used instead.
  const Case cases[] = {
      {{0, 1, 2}, {"3", "1", "2"}, 0, blue, grey},    // "3" -> colour 2; no outline entry 2
      {{0, 1, 2}, {"3", "1", "2"}, 1, red, outline},  // "1" -> colour 0
      {{1, 0, 2}, {"3", "1", "2"}, 0, red, outline},  // the slot order picks the subset entry
      {{0, 1, 2}, {"3", "1", "2"}, 100, green, grey},  // the wildcard: the last slot
      {{0, 1, 2}, {"3", "1", "2"}, 7, blue, grey},    // beyond the slots: subset entry 0
      {{0, 1, 2}, {}, 1, white, grey},                // empty subset
      {{0, 1, 2}, {"9", "x", ""}, 1, white, grey},    // out of range and not a digit
      {{}, {"2"}, 4, green, grey},                    // no slots: subset entry 0
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    ChipSlotOrder = c.slots;
    SetChipColorSubset(c.subset);
    Color got = GetChipColor(c.kind), line = GetChipOutlineColor(c.kind);
    // The fill colour must match exactly; only the outline's red channel is compared, within a
    // small tolerance.
    EXPECT_TRUE(got.r == c.colour.r && got.g == c.colour.g && got.b == c.colour.b && got.a == c.colour.a) << i;
    EXPECT_NEAR(line.r, c.outlineColour.r, 1e-6) << i;
  }
  // Each subset string is stored as its number minus one: "3" becomes 2 and "1" becomes 0.
  SetChipColorSubset({"3", "1"});
  EXPECT_EQ(LevelChipColorSubset, (std::vector<int32_t>{2, 0}));
  SetChipColorSubset({"0", "-1"});
  for (int32_t v : LevelChipColorSubset) EXPECT_GE(v, 0);  // never a negative index
}

class ElementIcons : public skeleton_fixture::SkeletonData {};

TEST_F(ElementIcons, IconFoundInTheSecondAtlas) {
  // The first atlas lacks the icon; the second one (the fixture's second page) has it.
  WriteFiles({{"fix.atlas", skeleton_fixture::kAtlas},
              {"plain.atlas", "\nfixa.png\nsize: 8,8\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"}});
  LoadAtlas("plain");
  LoadAtlas("fix");
  RegisterAlchemyElement(0, "water");
  RegisterAlchemyElement(1, "fire");
  // The atlases are searched in list order. "missing" is not loaded and "plain" lacks the icon, so
  // the "fire" icon comes from "fix".
  LoadGameDescLists(ScriptReader("AlchemyModeAtlases = {missing, plain, fix}"));
  float rect[4] = {-1, -1, -1, -1};
  EXPECT_EQ(GetAlchemyElementSprite(1, rect), FindTexture("fixb.png"));
  EXPECT_FLOAT_EQ(rect[0], 0.5f);
  EXPECT_FLOAT_EQ(rect[2], 1.0f);
  float untouched[4] = {-1, -1, -1, -1};
  // For an element found in no atlas, the result is null and the rect stays unchanged.
  EXPECT_EQ(GetAlchemyElementSprite(0, untouched), nullptr);
  EXPECT_EQ(untouched[0], -1);
  LoadGameDescLists(ScriptReader(""));
}
TEST_F(ElementIcons, BindStepsMakeEveryPageOfTheModeResident) {
  // "X" first, then "X.png"; a missing one unbinds.
  LoadGameDescLists(ScriptReader("Match3ModeAtlases = {fixa, missing, fixb.png}"));
  Texture* a = FindTexture("fixa.png");
  Texture* b = FindTexture("fixb.png");
  // Resetting each texture to no GL name makes it unloaded, so the bind step itself has to load
  // it.
  a->glName = b->glName = kNoGLTexture;
  BindMatch3ModeAtlases();
  // One binding per list entry, in order: "fixa" resolves through its ".png" form, and "missing"
  // binds null.
  EXPECT_EQ(renderer.boundTextures, (std::vector<Texture*>{a, nullptr, b}));
  EXPECT_TRUE(a->IsLoaded());
  EXPECT_TRUE(b->IsLoaded());
  LoadGameDescLists(ScriptReader(""));
}
}  // namespace
