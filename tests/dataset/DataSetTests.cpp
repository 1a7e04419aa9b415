// Checks the data set the start-up reads: every picture decodes, the atlas pages hold their
// sprites, every texture a description names exists, the balance lists have the lengths the game
// indexes, the alchemy tables are complete and the cursor file is well formed.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "Engine/Store/Language.h"
#include "Engine/Store/LocalizedStrings.h"
#include "Engine/Store/Store.h"
#include "Engine/Text/ScriptReader.h"
#include "Engine/Text/StringUtils.h"
#include "Engine/Texture/ImageDecode.h"
#include "Engine/Texture/TextureAtlas.h"
#include "Platform/Folders.h"
#include "game/board/DescObstacle.h"
#include "game/core/model/LevelWithType.h"
#include "game/core/vocab/Vocabulary.h"
#include "game/scenes/tutorial/TutorialHost.h"
#include "../common/ShippedData.h"
#include "../common/TestTemp.h"

namespace fs = std::filesystem;

namespace {
// All data set tests share this fixture. The data is located and the store initialised once per
// suite, and every test reads through that one store.
class DataSet : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Only the folder, the temp path and the error are kept from the located data.
    ShippedData data = ShippedData::Locate();
    folder_ = data.folder;
    temp_ = data.temp;
    buildError_ = data.error;
    // Returns early, leaving the store uninitialised, when no folder was found or the save folder
    // cannot be made. SetUp then fails or skips each test.
    if (folder_.empty()) return;
    std::string saveText = TestTempTemplate("pq_datasetsave_");
    char* save = saveText.data();
    if (!mkdtemp(save)) return;
    save_ = save;
    // The folders are set and the language cleared before Init, so the store is built over the
    // located data.
    DataFolder() = folder_;
    SaveFolder() = save_ + "/";
    LanguageCode().clear();
    GetStore().Init();
  }
  static void TearDownTestSuite() {
    // temp_ comes from Locate and is removed along with the save folder at the end of the suite.
    if (!temp_.empty()) fs::remove_all(temp_);
    if (!save_.empty()) fs::remove_all(save_);
  }
  void SetUp() override {
    if (!buildError_.empty()) FAIL() << buildError_;
    if (folder_.empty()) GTEST_SKIP() << "no data folder (PQ_SOURCE_DIR unset)";
  }

  // A description as the game loader reads it: unscrambled, line breaks and tabs made blanks.
  static ScriptReader Description(const std::string& name, bool scrambled = true) {
    std::string text;
    // A failed read is recorded, and parsing goes on with whatever text holds.
    EXPECT_TRUE(GetStore().ReadText(name, text, scrambled)) << name << " is missing or empty";
    ReplaceControlChars(text);
    return ScriptReader(text);
  }
  static std::vector<uint8_t> Bytes(const std::string& name) {
    std::vector<uint8_t> out;
    // Reads straight from the file on disk at the entry's path, not through the store; an unknown
    // name gives no bytes.
    Store::Entry* e = GetStore().Find(name);
    if (!e) return out;
    std::ifstream in(e->FullPath(), std::ios::binary);
    out.assign(std::istreambuf_iterator<char>(in), {});
    return out;
  }
  static DecodedImage Decode(const std::string& name) {
    std::vector<uint8_t> bytes = Bytes(name);
    return DecodeImageFile(name, bytes.data(), bytes.size(), ImageDecodeOptions());
  }
  static std::vector<std::string> List(const ScriptReader& r, const std::string& key) {
    std::vector<std::string> out;
    r.GetStringList(key, out);
    return out;
  }

  static std::string folder_, temp_, save_, buildError_;
};
std::string DataSet::folder_, DataSet::temp_, DataSet::save_, DataSet::buildError_;

struct AtlasInfo {
  TextureAtlas atlas;
  int pageWidth = 0, pageHeight = 0;
};

// Little-endian reads for the cursor file: the low byte comes first, so {0x02, 0x00} gives 2.
uint16_t Le16(const uint8_t* p) { return (uint16_t)(p[0] | (p[1] << 8)); }
// The top byte is widened to 32 bits before the shift by 24, so its high bit does not land in a
// signed int.
uint32_t Le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | ((uint32_t)p[3] << 24); }
}  // namespace

TEST_F(DataSet, EveryFileTheStartUpReadsIsThere) {
  // Files the start-up reads through the store; each must be found by its bare name.
  for (const char* name :
       {"shaders.desc", "textures.preload", "textures.atlases", "fonts.desc", "strings.txt", "tutorial.txt",
        "boosters.txt", "alchemy.txt", "levelpacks.desc", "gameplay.desc", "offers.desc", "sounds.preload",
        "titlescreen.desc", "sprites.preload", "common.ani", "animations.desc", "obstacles.desc", "crosspromo.desc",
        "mapdecals.desc", "maplevelicons.desc", "autotests.desc", "elements.desc", "reactions.desc",
        "alchemylevels.desc", "bezier.desc", "comics.desc", "credits.txt", "titlescreen.jpg", "splash1.jpg",
        "tilelocked.png", "icon.png", "music_menu.ogg"})
    EXPECT_NE(GetStore().Find(name), nullptr) << name;
  // The board's pictures it names by number: the goal icons of the intro and the bonus a drawn
  // chain will make.
  for (int mode = 0; mode <= 5; ++mode)
    for (const char* stem : {"gm_mode", "gm_timemode"})
      EXPECT_NE(GetStore().Find(stem + std::to_string(mode) + ".png"), nullptr) << stem << mode;
  // The bonus pictures are numbered 1 to 6.
  for (int kind = 1; kind <= 6; ++kind)
    EXPECT_NE(GetStore().Find("bonus_prediction_" + std::to_string(kind) + ".png"), nullptr) << kind;
  // The window reads these two by path, not through the store.
  EXPECT_TRUE(fs::is_regular_file(folder_ + "/cursor.cur"));
  EXPECT_TRUE(fs::is_regular_file(folder_ + "/icon.png"));
}

TEST_F(DataSet, PicturesDecodeWithTheEngineDecoders) {
  std::vector<std::string> images;
  // Every image the store lists must decode.
  GetStore().ListImages(images);
  ASSERT_FALSE(images.empty());
  for (const std::string& name : images) {
    DecodedImage img = Decode(name);
    EXPECT_TRUE(img) << name;
  }
  struct Expect {
    const char* name;
    int width, height;
  };
  for (Expect e : {Expect{"titlescreen.jpg", 1024, 1024}, Expect{"splash1.jpg", 1024, 1024}, Expect{"icon.png", 64, 64},
                   Expect{"tilelocked.png", 32, 32}}) {
    DecodedImage img = Decode(e.name);
    ASSERT_TRUE(img) << e.name;
    EXPECT_EQ(img.width, e.width) << e.name;
    EXPECT_EQ(img.height, e.height) << e.name;
  }
  // The dimming layer is one dark translucent colour all over.
  DecodedImage dim = Decode("tilelocked.png");
  // Rows are stepped by strideBytes rather than width * 4.
  ASSERT_EQ(dim.format, 2);  // RGBA
  for (int y = 0; y < dim.height; ++y)
    for (int x = 0; x < dim.width; ++x) {
      const uint8_t* p = &dim.pixels[(size_t)y * dim.strideBytes + (size_t)x * 4];
      // Each pixel must be black, with an alpha between 128 and 200.
      ASSERT_TRUE(p[0] == 0 && p[1] == 0 && p[2] == 0 && p[3] >= 128 && p[3] <= 200) << x << "," << y;
    }
}

TEST_F(DataSet, AtlasSpritesLieInsideTheirPagesWithoutOverlap) {
  std::string listText;
  ASSERT_TRUE(GetStore().ReadText("textures.atlases", listText, false));
  // The atlas list is plain tagged text, read without unscrambling.
  std::vector<std::string> files = List(ScriptReader(listText), "TextureAtlases");
  ASSERT_FALSE(files.empty());
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    EXPECT_NE(GetExtension(file), "atlas");  // ".atlas" belongs to the skeletal animations
    std::string text;
    ASSERT_TRUE(GetStore().ReadText(file, text, false));
    TextureAtlas atlas;
    atlas.ReadFromText(text);
    // The atlas takes its file's name without the extension, so "ui.tatlas" gives "ui".
    EXPECT_EQ(atlas.name, file.substr(0, file.rfind('.')));
    ASSERT_FALSE(atlas.sprites.empty());
    DecodedImage page = Decode(atlas.textureName);
    ASSERT_TRUE(page) << atlas.textureName;
    for (size_t i = 0; i < atlas.sprites.size(); ++i) {
      const auto& s = atlas.sprites[i];
      // Each sprite must have a positive size and lie on the page. Sharing an edge with another
      // sprite is allowed, since the test below uses <=.
      EXPECT_TRUE(s.Width > 0 && s.Height > 0 && s.OffsetX >= 0 && s.OffsetY >= 0 &&
                  s.OffsetX + s.Width <= page.width && s.OffsetY + s.Height <= page.height)
          << s.texture << " at " << s.OffsetX << "," << s.OffsetY << " " << s.Width << "x" << s.Height;
      for (size_t j = i + 1; j < atlas.sprites.size(); ++j) {
        const auto& o = atlas.sprites[j];
        // Two rectangles are apart when one ends at or before the other starts, along x or along
        // y.
        bool apart = s.OffsetX + s.Width <= o.OffsetX || o.OffsetX + o.Width <= s.OffsetX ||
                     s.OffsetY + s.Height <= o.OffsetY || o.OffsetY + o.Height <= s.OffsetY;
        EXPECT_TRUE(apart) << s.texture << " overlaps " << o.texture;
      }
    }
  }
}

TEST_F(DataSet, EveryTextureADescriptionNamesExists) {
  std::set<std::string> known;
  std::vector<std::string> images;
  GetStore().ListImages(images);
  // known starts as every image file the store lists; sprite names from the atlases are then added
  // to it.
  known.insert(images.begin(), images.end());
  std::string listText;
  ASSERT_TRUE(GetStore().ReadText("textures.atlases", listText, false));
  for (const std::string& file : List(ScriptReader(listText), "TextureAtlases")) {
    std::string text;
    GetStore().ReadText(file, text, false);
    TextureAtlas atlas;
    atlas.ReadFromText(text);
    // The insert fails when a sprite's name is already an image file or a sprite of an earlier
    // atlas, and that is reported as a duplicate.
    for (const auto& s : atlas.sprites) EXPECT_TRUE(known.insert(s.texture).second) << s.texture << " twice";
  }

  // Each named texture is kept with where it was found, for the failure message.
  std::vector<std::pair<std::string, std::string>> named;  // (where, texture)
  ScriptReader preload = Description("textures.preload");
  for (const char* key : {"AlphaMaskTextures", "PreloadedTextures", "GameTextures", "MapTextures",
                          "SelectBoosterTextures", "AdditionalTextures", "CharacterTextures"})
    for (const std::string& t : List(preload, key)) named.emplace_back(std::string("textures.preload ") + key, t);
  // An empty preload list would leave this key unchecked.
  EXPECT_FALSE(List(preload, "PreloadedTextures").empty());
  ScriptReader anim = Description("animations.desc");
  for (const char* key : {"Match3ModeAtlases", "AlchemyModeAtlases", "MapAtlases"})
    for (const std::string& t : List(anim, key)) named.emplace_back(std::string("animations.desc ") + key, t);

  ScriptReader layout = Description("titlescreen.desc");
  std::set<std::string> controls;
  for (const ScriptReader::Var& block : layout.blocks) {
    // Only control blocks are read. Each must give a four-number Rect and may give a Texture.
    if (block.name != "<GUIControl>") continue;
    ScriptReader c(block.value);
    std::string name, texture;
    c.GetString("Name", name);
    controls.insert(name);
    FloatRect rect;
    EXPECT_TRUE(c.GetFloat4("Rect", rect)) << name;
    if (c.GetString("Texture", texture)) named.emplace_back("titlescreen.desc " + name, texture);
  }
  for (const char* name : {"rect_bind_to_bottom", "rect_scene_border", "rect_title_logo", "rect_loading_text"})
    EXPECT_TRUE(controls.count(name)) << name;

  std::vector<std::string> spriteFiles = List(Description("sprites.preload"), "PreloadedSprites");
  ASSERT_FALSE(spriteFiles.empty());
  std::set<std::string> sprites;
  for (const std::string& file : spriteFiles) {
    std::string text;
    // Sprite files are scrambled, unlike the atlas files.
    ASSERT_TRUE(GetStore().ReadText(file, text, true)) << file;
    ScriptReader r(text);
    for (const ScriptReader::Var& block : r.blocks) {
      ScriptReader s(block.value);
      std::string name, texture;
      s.GetString("Name", name);
      s.GetString("Texture", texture);
      sprites.insert(name);
      named.emplace_back(file + " " + name, texture);
    }
  }
  for (const char* name : {"chip_connect", "select_prediction", "match3_decal"}) EXPECT_TRUE(sprites.count(name)) << name;

  // A mode atlas X is the skeleton atlas "X.atlas" with its page "X.png".
  for (const auto& [where, texture] : named)
    EXPECT_TRUE(known.count(texture) || (where.rfind("animations.desc", 0) == 0 && known.count(texture + ".png")))
        << where << ": " << texture;
}

TEST_F(DataSet, GameplayListsHaveTheLengthsTheGameIndexes) {
  ScriptReader g = Description("gameplay.desc");
  // Gives the length of an integer list; a missing key fails and counts as 0.
  auto length = [&](const char* key) {
    std::vector<int32_t> v;
    EXPECT_TRUE(g.GetIntList(key, v)) << key;
    return v.size();
  };
  int offers = 0;
  ASSERT_TRUE(g.GetInt("BoosterOfferNumber", offers));
  // 13 entries per offer; for example, 3 offers make 39 prices and 39 buy amounts.
  EXPECT_EQ(length("BoosterPrice"), 13u * offers);
  EXPECT_EQ(length("BoosterNumberToBuy"), 13u * offers);
  for (const char* key : {"BoosterUnlockLevel", "BoosterEarlyUnlockPrice", "BoosterRefillLevel", "BoosterRefillTime"})
    EXPECT_EQ(length(key), 13u) << key;
  EXPECT_EQ(length("WheelReward"), 8u);
  // The daily sequence must be non-empty, with one Num for each Type. The big rewards likewise
  // need Day, Type and Num lists of equal length.
  EXPECT_GT(length("DailyBonusSequenceType"), 0u);
  EXPECT_EQ(length("DailyBonusSequenceType"), length("DailyBonusSequenceNum"));
  EXPECT_EQ(length("DailyBonusBigRewardDay"), length("DailyBonusBigRewardType"));
  EXPECT_EQ(length("DailyBonusBigRewardDay"), length("DailyBonusBigRewardNum"));
  EXPECT_EQ(length("BonusRefill") % 2, 0u);
  EXPECT_EQ(length("InAppPrice"), length("InAppValue"));
  for (const char* key : {"RateGameStartLevel", "SurveyGameStartLevel", "FacebookConnectButtonStartLevel",
                          "FacebookConnectSceneStartLevel", "TutorialStartLevel", "TutorialCompleteLevel",
                          "FirstTimeLevelStartBoosterLevel", "DailyBonusStartLevel", "RVCardsStartLevel",
                          "NotificationPermissionRequestAtLevel"})
    EXPECT_EQ(length(key), 2u) << key;
  // Must be even, since it is read below as (level number, type) pairs.
  EXPECT_EQ(length("MapAutoOpenNextLevel") % 2, 0u);
  // One rule for every level: a win that walks the avatar on opens the next level from any of them.
  std::vector<int32_t> autoOpen;
  g.GetIntList("MapAutoOpenNextLevel", autoOpen);
  std::set<std::pair<int32_t, int32_t>> listed;
  // i + 1 < size stops before a trailing odd entry, so 7 numbers give 3 pairs.
  for (size_t i = 0; i + 1 < autoOpen.size(); i += 2) listed.insert({autoOpen[i], autoOpen[i + 1]});
  for (const ScriptReader::Var& block : Description("levelpacks.desc").blocks) {
    ScriptReader pack(block.value);
    // Type 0 is a pack's Levels, 1 its Alchemy and 2 its Branches; every number in them must
    // appear with its type.
    for (auto [key, type] : {std::pair<const char*, int32_t>{"Levels", 0}, {"Alchemy", 1}, {"Branches", 2}}) {
      std::vector<int32_t> numbers;
      pack.GetIntList(key, numbers);
      for (int32_t n : numbers)
        EXPECT_TRUE(listed.count({n, type})) << LevelWithType(n, type).ToString() << " is not in MapAutoOpenNextLevel";
    }
  }
  // Every value is in braces: nothing may run into the next key once line breaks are blanks.
  for (const ScriptReader::Var& v : g.values) EXPECT_EQ(v.value.find('='), std::string::npos) << v.name;
  EXPECT_GE(g.values.size(), 75u);
}

TEST_F(DataSet, ObstaclesTheDescriptorsNameAreDescribedWithTheirSounds) {
  // The obstacle table is global. It is freed before loading and again at the end, leaving none
  // for other tests.
  FreeObstacleDescs();
  LoadObstacleDescs(Description("obstacles.desc"));
  struct Expect {
    const char* name;
    int type;
  };
  // Each name must be found, with this type number.
  for (Expect e : {Expect{"plate", 1}, Expect{"daemon1", 0}, Expect{"daemon2", 2}, Expect{"daemon3", 3},
                   Expect{"daemon4", 4}}) {
    const DescObstacle* desc = FindObstacleDesc(e.name);
    ASSERT_NE(desc, nullptr) << e.name;
    EXPECT_EQ(desc->type, e.type) << e.name;
    // The hit and die sounds must be files the store finds.
    for (const std::string& sound : {desc->hitSound, desc->dieSound})
      EXPECT_NE(GetStore().Find(sound), nullptr) << e.name << ": " << sound;
    // Only moving obstacles need a move time of 1000 and a move sound.
    if (desc->Moves()) {
      EXPECT_EQ(desc->moveTime, 1000) << e.name;
      EXPECT_NE(GetStore().Find(desc->moveSound), nullptr) << e.name << ": " << desc->moveSound;
    }
    // A child, when one is named, must itself be described.
    if (!desc->child.empty()) {
      EXPECT_NE(FindObstacleDesc(desc->child), nullptr) << e.name;
    }
  }
  bool leavesPlate = false;
  for (const DescObstacle* desc : ObstacleDescs())
    leavesPlate |= desc->Moves() && desc->child == "plate" && desc->childHP >= 1;
  EXPECT_TRUE(leavesPlate);
  FreeObstacleDescs();
}

TEST_F(DataSet, LevelPacksListTheirLevelsInOrder) {
  ScriptReader r = Description("levelpacks.desc");
  // last runs across packs, so the numbering continues from one pack to the next: a first pack of
  // {1, 2, 3} makes the next start at 4.
  int last = 0, packs = 0;
  for (const ScriptReader::Var& block : r.blocks) {
    // Blocks other than LevelPack are ignored here.
    if (block.name != "<LevelPack>") continue;
    ScriptReader pack(block.value);
    std::string name;
    EXPECT_TRUE(pack.GetString("Name", name));
    std::vector<int32_t> levels;
    ASSERT_TRUE(pack.GetIntList("Levels", levels)) << name;
    ASSERT_FALSE(levels.empty()) << name;
    for (int32_t level : levels) EXPECT_EQ(level, ++last) << name;
    ++packs;
  }
  EXPECT_GE(packs, 1);
}

// Every pack entry has its level file, every alchemy entry its "<AlchemyLevel>", and every decal
// of a level's companion file a picture of a listed decal family.
TEST_F(DataSet, EveryPackEntryHasItsFiles) {
  std::set<std::string> alchemyLevels;
  // Alchemy level keys, taken from the Level string of each block.
  for (const ScriptReader::Var& block : Description("alchemylevels.desc").blocks) {
    std::string key;
    ScriptReader(block.value).GetString("Level", key);
    alchemyLevels.insert(key);
  }
  std::vector<std::string> images;
  GetStore().ListImages(images);
  const std::set<std::string> known(images.begin(), images.end());
  const std::vector<std::string> prefixes = List(Description("textures.preload"), "FieldDecalPrefixes");
  // A decal is a picture file whose name without ".png" is a listed prefix followed by a digit;
  // for example, prefix p and name p3.
  auto isDecal = [&](const std::string& name) {
    if (!known.count(name + ".png")) return false;
    for (const std::string& p : prefixes)
      if (name.rfind(p, 0) == 0 && name.size() > p.size() && std::isdigit((unsigned char)name[p.size()])) return true;
    return false;
  };

  int files = 0, decals = 0;
  for (const ScriptReader::Var& block : Description("levelpacks.desc").blocks) {
    ScriptReader pack(block.value);
    const std::pair<const char*, int> lists[] = {{"Levels", 0}, {"Alchemy", 1}, {"Branches", 2}};
    for (auto [key, type] : lists) {
      std::vector<int32_t> numbers;
      pack.GetIntList(key, numbers);
      for (int32_t n : numbers) {
        char name[32];
        // n = 7 gives "level007", "alchemy007" or "level007branch" for types 0, 1 and 2.
        snprintf(name, sizeof name, type == 1 ? "alchemy%03d" : type == 2 ? "level%03dbranch" : "level%03d", n);
        std::string text;
        // Level files are scrambled. A missing one fails, but the file count still rises.
        EXPECT_TRUE(GetStore().ReadText(std::string(name) + ".lvl", text, true)) << name;
        ++files;
        const ScriptReader level(text);
        // An alchemy level's file need not start with a Level block; its entry must appear in
        // alchemylevels.desc instead.
        if (type == 1) {
          EXPECT_TRUE(alchemyLevels.count(name)) << name << " has no <AlchemyLevel>";
        } else {
          ASSERT_FALSE(level.blocks.empty()) << name;
          EXPECT_EQ(level.blocks[0].name, "<Level>") << name;
        }
        std::string companion;
        // The companion file is optional; without it, no decals are checked for this level.
        if (!GetStore().ReadText(std::string(name) + ".lvl_d", companion, true)) continue;
        for (const ScriptReader::Var& d : ScriptReader(companion).blocks) {
          std::string picture;
          ScriptReader(d.value).GetString("Name", picture);
          EXPECT_TRUE(isDecal(picture)) << name << ": decal " << picture;
          ++decals;
        }
      }
    }
  }
  // At least 20 level files and 2 decals must have been seen.
  EXPECT_GE(files, 20);
  EXPECT_GE(decals, 2);
}

// A tutorial the player has completed runs none of its steps again: every step of a shipped level
// tutorial is first-launch only, so a replay starts with no step current.
TEST_F(DataSet, CompletedLevelTutorialsDoNotRunAgain) {
  int tutorials = 0;
  for (const ScriptReader::Var& block : Description("levelpacks.desc").blocks) {
    ScriptReader pack(block.value);
    const std::pair<const char*, int> lists[] = {{"Levels", 0}, {"Alchemy", 1}, {"Branches", 2}};
    for (auto [key, type] : lists) {
      std::vector<int32_t> numbers;
      pack.GetIntList(key, numbers);
      for (int32_t n : numbers) {
        const LevelWithType level(n, type);
        std::string text;
        // A level whose file is not found is skipped here.
        if (!GetStore().ReadText(level.ToString() + ".lvl", text, true)) continue;
        // Line breaks and tabs become blanks, as in Description.
        ReplaceControlChars(text);
        // The level's "<Tutorial>" blocks, at the top or inside its "<Level>".
        std::vector<std::string> blocks;
        for (const ScriptReader::Var& b : ScriptReader(text).blocks) {
          if (b.name == "<Tutorial>") blocks.push_back(b.value);
          if (b.name != "<Level>") continue;
          for (const ScriptReader::Var& inner : ScriptReader(b.value).blocks)
            if (inner.name == "<Tutorial>") blocks.push_back(inner.value);
        }
        for (const std::string& body : blocks) {
          ++tutorials;
          // Each tutorial runs twice from a fresh load. On the first run no level is completed,
          // and a step must be current; on the second this level is marked completed, and no step
          // may be current.
          TutorialHost::Completed().clear();
          TutorialHost::LoadFromLevel(ScriptReader(body));
          TutorialHost::StartLevelTutorial(level);
          EXPECT_TRUE(TutorialHost::IsStepCurrent()) << level.ToString() << ": the first visit shows it";
          TutorialHost::Completed().push_back(level);
          TutorialHost::LoadFromLevel(ScriptReader(body));
          TutorialHost::StartLevelTutorial(level);
          EXPECT_FALSE(TutorialHost::IsStepCurrent()) << level.ToString() << ": step "
                                                      << TutorialHost::CurrentIndex() + 1 << " runs again";
        }
      }
    }
  }
  // Leaves the tutorial host empty for later tests.
  TutorialHost::Reset();
  TutorialHost::Completed().clear();
  EXPECT_GE(tutorials, 5);
}

TEST_F(DataSet, AlchemyTablesNameOnlyKnownElements) {
  std::vector<std::string> elements = List(Description("elements.desc"), "Elements");
  // There must be at least 43 element names, all distinct.
  ASSERT_GE(elements.size(), 43u);
  std::set<std::string> names(elements.begin(), elements.end());
  EXPECT_EQ(names.size(), elements.size()) << "element names repeat";
  // Index 0 may be empty; every later element needs a name.
  for (size_t i = 1; i < elements.size(); ++i) EXPECT_FALSE(elements[i].empty()) << i;

  std::set<int> keys;
  ScriptReader reactions = Description("reactions.desc");
  ASSERT_FALSE(reactions.blocks.empty());
  // Gives a name's position in the element list.
  auto index = [&](const std::string& n) { return (int)(std::find(elements.begin(), elements.end(), n) - elements.begin()); };
  for (const ScriptReader::Var& block : reactions.blocks) {
    ScriptReader r(block.value);
    std::string result;
    r.GetString("Element", result);
    std::vector<std::string> chain = List(r, "Chain");
    EXPECT_TRUE(names.count(result)) << result;
    ASSERT_EQ(chain.size(), 2u) << result;
    for (const std::string& c : chain) EXPECT_TRUE(names.count(c)) << result << ": " << c;
    int a = index(chain[0]), b = index(chain[1]);
    // The smaller index times 1000 plus the larger makes one key per unordered pair, so chains "a
    // b" and "b a" collide: indices 3 and 17 give 3017 either way.
    EXPECT_TRUE(keys.insert(std::min(a, b) * 1000 + std::max(a, b)).second) << result << ": pair used twice";
  }
  ScriptReader levels = Description("alchemylevels.desc");
  for (const ScriptReader::Var& block : levels.blocks) {
    ScriptReader l(block.value);
    for (const std::string& n : List(l, "FinalElements")) EXPECT_TRUE(names.count(n)) << n;
  }

  // Every element has its shown name.
  WString wide;
  ASSERT_TRUE(GetStore().ReadTextW("alchemy.txt", wide, false));
  ClearLocalizedStrings();
  AddLocalizedStrings(wide);
  // Each element from index 1 on needs an "ae_" string in alchemy.txt.
  for (size_t i = 1; i < elements.size(); ++i)
    EXPECT_FALSE(GetLocalizedStringOrEmpty("ae_" + elements[i]).empty()) << elements[i];
  ClearLocalizedStrings();
}

TEST_F(DataSet, StartUpStringsAndSwitches) {
  // All four strings files go into one table, in this order, before the lookups.
  ClearLocalizedStrings();
  for (const char* file : {"strings.txt", "tutorial.txt", "boosters.txt", "alchemy.txt"}) {
    WString wide;
    ASSERT_TRUE(GetStore().ReadTextW(file, wide, false)) << file;
    AddLocalizedStrings(wide);
  }
  EXPECT_EQ(GetLocalizedString("window_header_steamf2p"), u"Pebblequest");
  EXPECT_EQ(GetLocalizedString("loading"), u"Loading\u2026");
  EXPECT_FALSE(GetLocalizedStringOrEmpty("player").empty());
  for (const char* key : {"booster_2lightnings_at_start_name", "ingame_action_restart_level_desc",
                          "start_booster_3_lightnings_name"})
    EXPECT_FALSE(GetLocalizedStringOrEmpty(key).empty()) << key;
  // Each notification name needs a "notify_" string.
  for (const char* name : vocab::NotificationNames)
    EXPECT_FALSE(GetLocalizedStringOrEmpty(std::string("notify_") + name).empty()) << name;
  for (const char* key : {"notify_action", "nonetwork_title", "nonetwork_message"})
    EXPECT_FALSE(GetLocalizedStringOrEmpty(key).empty()) << key;
  ClearLocalizedStrings();

  // Shipped with the automatic test off, and readable without unscrambling.
  ScriptReader autotests = Description("autotests.desc", false);
  // Starts true, so a read that leaves it untouched cannot pass as off.
  bool enabled = true;
  ASSERT_TRUE(autotests.GetBool("Enabled", enabled));
  EXPECT_FALSE(enabled);
  std::vector<std::string> elements = List(Description("common.ani"), "Animations");
  std::vector<std::string> atlases = List(Description("common.ani"), "Atlases");
  EXPECT_EQ(elements.size(), atlases.size());
}

TEST_F(DataSet, CursorFileHoldsEveryCursorSize) {
  std::vector<uint8_t> f;
  {
    // Read from disk by path, in a scope that closes the file before the checks.
    std::ifstream in(folder_ + "/cursor.cur", std::ios::binary);
    f.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_GE(f.size(), 6u);
  // A standard cursor file header: a reserved zero, type 2, then the entry count.
  EXPECT_EQ(Le16(&f[0]), 0);
  EXPECT_EQ(Le16(&f[2]), 2);  // cursor, not icon
  const int count = Le16(&f[4]);
  // Directory entries are 16 bytes each and start right after the 6-byte header.
  ASSERT_GE(f.size(), 6u + count * 16u);
  std::vector<int> sizes;
  for (int i = 0; i < count; ++i) {
    const uint8_t* e = &f[6 + i * 16];
    // A width or height byte of 0 stands for 256.
    int w = e[0] ? e[0] : 256, h = e[1] ? e[1] : 256;
    SCOPED_TRACE(w);
    sizes.push_back(w);
    EXPECT_EQ(w, h);
    // In a cursor entry, the 16-bit fields at 4 and 6 hold the hotspot, 8 holds the image's byte
    // size, and 12 holds its offset in the file.
    int hotX = Le16(e + 4), hotY = Le16(e + 6);
    uint32_t bytes = Le32(e + 8), offset = Le32(e + 12);
    // Widened to 64 bits, so offset plus size cannot wrap before the comparison.
    ASSERT_LE((uint64_t)offset + bytes, f.size());
    const uint8_t* dib = &f[offset];
    ASSERT_GE(bytes, 40u);
    // A 40-byte bitmap header follows, at 32 bits per pixel. Its height is twice the cursor's,
    // counting both the colour image and the mask after it.
    EXPECT_EQ(Le32(dib), 40u);
    EXPECT_EQ((int)Le32(dib + 4), w);
    EXPECT_EQ((int)Le32(dib + 8), 2 * h);
    EXPECT_EQ(Le16(dib + 14), 32);
    // Mask rows use one bit per pixel, padded to 32 bits: width 48 gives (48 + 31) / 32 * 4 = 8
    // bytes.
    const size_t maskStride = ((size_t)w + 31) / 32 * 4;
    // The header, 4 bytes per colour pixel and then the mask must all fit within the entry.
    ASSERT_GE(bytes, 40 + (size_t)w * h * 4 + maskStride * h);
    // The hotspot is at the arrow's tip: top left, on a drawn pixel.
    EXPECT_TRUE(hotX < w / 4 && hotY < h / 4) << hotX << "," << hotY;
    // Rows are stored bottom up, so hotspot row 0 is the last stored row, h - 1.
    const uint8_t* px = dib + 40 + ((size_t)(h - 1 - hotY) * w + hotX) * 4;  // bottom-up rows
    // The pixel under the hotspot must not be fully transparent.
    EXPECT_GT(px[3], 0);
  }
  // The sizes must come in exactly this order.
  EXPECT_EQ(sizes, (std::vector<int>{32, 48, 64, 96, 128}));
}

// The decal editor's data: every decal picture has an alpha mask (picking goes by opaque
// pixels), every gradient comes in both shapes, the level companions name listed gradients, and
// the editor layout has its controls and button pictures.
TEST_F(DataSet, DecalEditorDataIsComplete) {
  std::vector<std::string> images;
  GetStore().ListImages(images);
  const std::set<std::string> known(images.begin(), images.end());
  const ScriptReader preload = Description("textures.preload");
  const std::vector<std::string> masks = List(preload, "AlphaMaskTextures");
  const std::set<std::string> masked(masks.begin(), masks.end());
  int decals = 0;
  // For each prefix, pictures are counted from 1 up to the first missing number, and each one must
  // be in the alpha mask list.
  for (const std::string& prefix : List(preload, "FieldDecalPrefixes")) {
    int n = 1;
    for (; known.count(prefix + std::to_string(n) + ".png"); ++n, ++decals)
      EXPECT_TRUE(masked.count(prefix + std::to_string(n) + ".png")) << prefix << n << " has no alpha mask";
    // n above 1 means that at least picture 1 exists.
    EXPECT_GT(n, 1) << prefix << " has no pictures";
  }
  EXPECT_GE(decals, 6);
  const std::vector<std::string> gradients = List(preload, "FieldGradients");
  EXPECT_GE(gradients.size(), 2u);
  for (const std::string& g : gradients) {
    EXPECT_TRUE(known.count(g)) << g;
    // The variant puts "_h" before the extension, so "a.png" needs "a_h.png".
    EXPECT_TRUE(known.count(g.substr(0, g.rfind('.')) + "_h" + g.substr(g.rfind('.')))) << g << " has no _h variant";
  }
  int levelGradients = 0;
  for (const char* level : {"level003", "level012"}) {
    std::string text;
    // Both companion files must exist. The Gradient key in them is optional, but at least one of
    // them must name a listed gradient.
    ASSERT_TRUE(GetStore().ReadText(std::string(level) + ".lvl_d", text, true)) << level;
    std::string gradient;
    if (!ScriptReader(text).GetString("Gradient", gradient)) continue;
    EXPECT_NE(std::find(gradients.begin(), gradients.end(), gradient), gradients.end()) << level << ": " << gradient;
    ++levelGradients;
  }
  EXPECT_GE(levelGradients, 1);

  std::set<std::string> controls;
  // Every editor control that gives a Texture must name a known picture.
  for (const ScriptReader::Var& block : Description("decaleditor.desc").blocks) {
    const ScriptReader control(block.value);
    std::string name, texture;
    control.GetString("Name", name);
    controls.insert(name);
    if (control.GetString("Texture", texture)) {
      EXPECT_TRUE(known.count(texture)) << name << ": " << texture;
    }
  }
  for (const char* name :
       {"rect_de_decal1", "rect_de_decal2", "rect_de_decal3", "rect_de_decal4", "rect_de_decal5", "rect_de_gradient1",
        "rect_de_gradient2", "rect_de_gradient3", "rect_de_gr_scroll_left", "rect_de_gr_scroll_right", "de_save",
        "de_save_hl", "de_scroll_left", "de_scroll_right"})
    EXPECT_TRUE(controls.count(name)) << name;
}

// Every daily gift gives something, and a big-reward day shows the gift its claim gives.
TEST_F(DataSet, DailyGiftsGiveWhatTheirCellsShow) {
  ScriptReader g = Description("gameplay.desc");
  std::vector<int32_t> types, amounts, bigDays, bigTypes, bigAmounts;
  ASSERT_TRUE(g.GetIntList("DailyBonusSequenceType", types));
  ASSERT_TRUE(g.GetIntList("DailyBonusSequenceNum", amounts));
  ASSERT_TRUE(g.GetIntList("DailyBonusBigRewardDay", bigDays));
  ASSERT_TRUE(g.GetIntList("DailyBonusBigRewardType", bigTypes));
  ASSERT_TRUE(g.GetIntList("DailyBonusBigRewardNum", bigAmounts));
  ASSERT_EQ(types.size(), amounts.size());
  for (size_t i = 0; i < types.size(); ++i) {
    // The allowed types are 1, 2 and 4 to 8; 3 is not among them.
    EXPECT_TRUE(types[i] == 1 || types[i] == 2 || (types[i] >= 4 && types[i] <= 8)) << "day " << i + 1;
    EXPECT_GT(amounts[i], 0) << "day " << i + 1;
  }
  ASSERT_EQ(bigDays.size(), bigTypes.size());
  ASSERT_EQ(bigDays.size(), bigAmounts.size());
  for (size_t i = 0; i < bigDays.size(); ++i) {
    ASSERT_GE(bigDays[i], 1);
    // Big-reward days count from 1 into the sequence, so day 7 is compared with entry 6.
    ASSERT_LE((size_t)bigDays[i], types.size());
    EXPECT_EQ(bigTypes[i], types[bigDays[i] - 1]) << "big day " << bigDays[i];
    EXPECT_EQ(bigAmounts[i], amounts[bigDays[i] - 1]) << "big day " << bigDays[i];
  }
}
