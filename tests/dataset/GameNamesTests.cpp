// Every name the game asks the data for is in the shipped data: each scene's layout groups, the
// textures its layouts name, its transition sounds and the controls its code looks up; the map
// pieces' descriptions, zoom places, animations and sounds; the sound tables; the animations
// the name helpers give for every element and obstacle; every string key the code names.
//
// Names come from the game's own tables and objects wherever it has them (the scene list, the
// sound tables, the vocabulary, the animation helpers, the map's name rules). Control names and
// string keys have no table: they are read from the string literals of the calls that look them
// up in the game's sources. Each missing name is printed on its own line.
#include <cxxabi.h>
#include <gtest/gtest.h>
#include <json/reader.h>
#include <json/value.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "../common/ShippedData.h"
#include "Engine/Sound/GameSounds.h"
#include "Engine/Store/Language.h"
#include "Engine/Store/LocalizedStrings.h"
#include "Engine/Store/Store.h"
#include "Engine/Text/ScriptReader.h"
#include "Engine/Text/StringUtils.h"
#include "Engine/Texture/TextureAtlas.h"
#include "Platform/Folders.h"
#include "game/board/DescObstacle.h"
#include "game/app/Globals.h"
#include "game/core/scene/BaseScene.h"
#include "game/core/model/BoosterKinds.h"
#include "game/core/vocab/Vocabulary.h"
#include "game/effects/AnimationNames.h"
#include "game/scenes/popups/AlchemyLogScene.h"
#include "game/scenes/level/AutoTestScenes.h"
#include "game/scenes/level/DecalEditorScene.h"
#include "game/scenes/level/GameScene.h"
#include "game/scenes/map/MapDrawables.h"
#include "game/scenes/map/MapScene.h"
#include "game/scenes/level/StartAlchemyLevelScene.h"
#include "../common/TestTemp.h"

namespace fs = std::filesystem;

namespace {

// A skeleton as its JSON file lists it: slots, skins and animations.
struct SkeletonNames {
  std::set<std::string> slots, skins, animations;
};

class GameNames : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    data_ = ShippedData::Locate();
    const char* source = std::getenv("PQ_SOURCE_DIR");
    if (source) sourceDir_ = source;
    if (data_.folder.empty()) return;
    std::string saveText = TestTempTemplate("pq_namessave_");
    char* save = saveText.data();
    if (!mkdtemp(save)) return;
    save_ = save;
    DataFolder() = data_.folder;
    SaveFolder() = save_ + "/";
    LanguageCode().clear();
    GetStore().Init();
    ConstructGlobals();
    // The scenes the start-up does not build, made on first use.
    (void)GetGameScene(), (void)GetRunAutoTestScene(), (void)GetStartAlchemyLevelScene();
    (void)GetAlchemyLogScene(), (void)GetDecalEditorScene(), (void)DevLevelScene();
  }
  static void TearDownTestSuite() {
    DestroyGlobals();
    data_.Remove();
    if (!save_.empty()) fs::remove_all(save_);
  }
  void SetUp() override {
    if (!data_.error.empty()) FAIL() << data_.error;
    if (data_.folder.empty() || sourceDir_.empty()) GTEST_SKIP() << "no data folder (PQ_SOURCE_DIR unset)";
  }

  void Missing(const std::string& what) { missing_.insert(what); }

  static std::string Text(const std::string& name, bool scrambled) {
    std::string text;
    if (!GetStore().ReadText(name, text, scrambled)) return {};
    ReplaceControlChars(text);
    return text;
  }
  static bool Exists(const std::string& name) { return GetStore().Find(name) != nullptr; }

  // Controls of a layout file: name -> texture (empty when none). Empty map when the file is missing.
  static const std::map<std::string, std::string>* Layout(const std::string& file) {
    static std::map<std::string, std::map<std::string, std::string>> cache;
    auto it = cache.find(file);
    if (it == cache.end()) {
      std::map<std::string, std::string> controls;
      if (Exists(file)) {
        for (const ScriptReader::Var& block : ScriptReader(Text(file, true)).blocks) {
          if (block.name != "<GUIControl>") continue;
          ScriptReader c(block.value);
          std::string name, texture;
          c.GetString("Name", name);
          c.GetString("Texture", texture);
          controls[name] = texture;
        }
      }
      it = cache.emplace(file, std::move(controls)).first;
    }
    return Exists(file) ? &it->second : nullptr;
  }
  // The layout files of a group: "NAME.desc", or both orientations.
  static std::vector<std::string> GroupFiles(const std::string& group) {
    if (NameHasOrientationVariants(group)) return {group + "_h.desc", group + "_v.desc"};
    return {group + ".desc"};
  }
  static const SkeletonNames* Skeleton(const std::string& name) {
    static std::map<std::string, std::unique_ptr<SkeletonNames>> cache;
    auto it = cache.find(name);
    if (it != cache.end()) return it->second.get();
    std::unique_ptr<SkeletonNames> names;
    const std::string text = Exists(name + ".json") ? Text(name + ".json", false) : std::string();
    Json::Value root;
    if (!text.empty() && Json::Reader().parse(text, root)) {
      names = std::make_unique<SkeletonNames>();
      for (const Json::Value& slot : root["slots"]) names->slots.insert(slot["name"].asString());
      const Json::Value& skins = root["skins"];
      if (skins.isArray()) {
        for (const Json::Value& skin : skins) names->skins.insert(skin["name"].asString());
      } else {
        for (const std::string& skin : skins.getMemberNames()) names->skins.insert(skin);
      }
      for (const std::string& a : root["animations"].getMemberNames()) names->animations.insert(a);
    }
    return cache.emplace(name, std::move(names)).first->second.get();
  }
  void ExpectAnimation(const AnimNames& n, const std::string& who) {
    const SkeletonNames* s = Skeleton(n.skeleton);
    if (!s) return Missing("skeleton " + n.skeleton + " (" + who + ")");
    if (!n.skin.empty() && !s->skins.count(n.skin)) Missing("skin " + n.skeleton + "/" + n.skin + " (" + who + ")");
    for (const std::string& a : {n.animation, n.animation2})
      if (!a.empty() && !s->animations.count(a)) Missing("animation " + n.skeleton + "/" + a + " (" + who + ")");
  }

  static ShippedData data_;
  static std::string save_, sourceDir_;
  std::set<std::string> missing_;
};
ShippedData GameNames::data_;
std::string GameNames::save_, GameNames::sourceDir_;

std::string ClassName(const BaseScene& scene) {
  int status = 0;
  char* name = abi::__cxa_demangle(typeid(scene).name(), nullptr, nullptr, &status);
  std::string out = status == 0 && name ? name : typeid(scene).name();
  free(name);
  return out;
}

// ---- Reading the game's sources ----

struct Literal {
  std::string text;
  std::string owner;  // the class of the member function it stands in ("" outside one)
  std::string file;
  std::string where;  // file:line
};

// The string literals inside the argument lists of calls to `functions`, with the class of the
// enclosing member function. Literals joined to others with "+" are parts of built names and
// are left out.
std::vector<Literal> CallLiterals(const std::string& root, const std::set<std::string>& functions) {
  std::vector<Literal> out;
  static const std::regex definition(R"(^[A-Za-z][^;(]*?\b([A-Z]\w*)::~?\w+\()");
  static const std::regex call(R"(\b([A-Z]\w*)\s*\()");
  for (const auto& entry : fs::recursive_directory_iterator(root + "/game")) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".cpp" && ext != ".h") continue;
    std::ifstream in(entry.path());
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string code = buffer.str();
    const std::string file = fs::relative(entry.path(), root).string();
    // Class of each line: the last member definition at the start of a line above it.
    std::vector<std::string> lineOwner;
    std::vector<size_t> lineStart;
    {
      std::istringstream lines(code);
      std::string line, owner;
      size_t at = 0;
      while (std::getline(lines, line)) {
        std::smatch m;
        if (std::regex_search(line, m, definition)) owner = m[1];
        lineOwner.push_back(owner);
        lineStart.push_back(at);
        at += line.size() + 1;
      }
    }
    auto lineOf = [&](size_t pos) {
      return (size_t)(std::upper_bound(lineStart.begin(), lineStart.end(), pos) - lineStart.begin()) - 1;
    };
    for (auto it = std::sregex_iterator(code.begin(), code.end(), call); it != std::sregex_iterator(); ++it) {
      if (!functions.count((*it)[1])) continue;
      // The literals standing as arguments of their own (not inside a nested call, not joined
      // to other text with "+"), up to the matching parenthesis.
      size_t pos = it->position(0) + it->length(0);
      int depth = 1;
      while (pos < code.size() && depth > 0) {
        const char c = code[pos];
        if (c == '"') {
          const size_t open = pos;
          for (++pos; pos < code.size() && code[pos] != '"'; ++pos)
            if (code[pos] == '\\') ++pos;
          const size_t close = pos++;
          const size_t before = code.find_last_not_of(" \t\n", open - 1);
          const size_t after = code.find_first_not_of(" \t\n", pos);
          const bool joined = (before != std::string::npos && code[before] == '+') ||
                              (after != std::string::npos && code[after] == '+');
          if (depth == 1 && !joined && close > open + 1) {
            const size_t line = lineOf(open);
            out.push_back({code.substr(open + 1, close - open - 1), lineOwner[line], file,
                           file + ":" + std::to_string(line + 1)});
          }
          continue;
        }
        if (c == '(') ++depth;
        if (c == ')') --depth;
        ++pos;
      }
    }
  }
  return out;
}

}  // namespace

TEST_F(GameNames, EveryNameTheGameAsksForIsShipped) {
  // Textures by name: the pictures and the atlas sprites.
  std::set<std::string> textures;
  {
    std::vector<std::string> images;
    GetStore().ListImages(images);
    textures.insert(images.begin(), images.end());
    std::vector<std::string> atlases;
    ScriptReader(Text("textures.atlases", false)).GetStringList("TextureAtlases", atlases);
    for (const std::string& file : atlases) {
      TextureAtlas atlas;
      atlas.ReadFromText(Text(file, false));
      for (const auto& s : atlas.sprites) textures.insert(s.texture);
    }
  }

  // ---- Scenes: layout groups and their textures, transition sounds, controls ----
  std::map<std::string, std::vector<BaseScene*>> scenesByClass;
  std::map<BaseScene*, std::set<std::string>> controlsOf;
  std::set<std::string> everyControl;
  for (BaseScene* scene : SceneList()) {
    if (auto* map = dynamic_cast<class MapScene*>(scene)) DiscoverMapStageFiles(*map);
    const std::string who = scene->name.empty() ? ClassName(*scene) : scene->name;
    scenesByClass[ClassName(*scene)].push_back(scene);
    std::set<std::string>& controls = controlsOf[scene];
    for (const std::string& group : scene->resourceNames)
      for (const std::string& file : GroupFiles(group)) {
        const auto* layout = Layout(file);
        if (!layout) {
          Missing("layout " + file + " (scene " + who + ")");
          continue;
        }
        for (const auto& [control, texture] : *layout) {
          controls.insert(control);
          if (!texture.empty() && !textures.count(texture)) Missing("texture " + texture + " (" + file + " " + control + ")");
        }
      }
    // The layout animation: its slots stand for controls, and each transition word it plays
    // sounds its file.
    std::vector<std::string> skeletons = {scene->name};
    if (NameHasOrientationVariants(scene->name)) skeletons = {scene->name + "_h", scene->name + "_v"};
    if (std::find(scene->resourceNames.begin(), scene->resourceNames.end(), "resources") != scene->resourceNames.end())
      skeletons.push_back("scene_resources");
    for (const std::string& name : skeletons) {
      const SkeletonNames* s = name.empty() ? nullptr : Skeleton(name);
      if (!s) continue;
      controls.insert(s->slots.begin(), s->slots.end());
      if (name == "scene_resources") continue;
      for (const BaseScene::TransitionWord& word : BaseScene::kStateWords) {
        if (!s->animations.count(word.animation)) continue;
        const std::string sound = scene->MakeSoundName(name, word.animation);
        if (!Exists(sound)) Missing("sound " + sound + " (scene " + who + ")");
      }
    }
    everyControl.insert(controls.begin(), controls.end());
  }

  // Controls the code looks up by name, checked against the scene whose member function asks
  // (any scene's layouts for shared helpers).
  const std::set<std::string> lookups = {
      "GetControl",          "GetControlRect",       "GetControlRectIn",   "DrawControl",
      "DrawControlAt",       "DrawControlInRect",    "DrawControlText",
      "DrawTextStyled",      "ApplyTextStyle",       "CreateButton",       "CreateButtonWithNonUniformText",
      "CreateTimePartButton", "CreateStateButton",   "PlaceButton",        "PlaceButtonWithText",
      "CreateOrPlaceButton", "FitScaleForControl"};
  // A name the code first tries with FindControl is optional.
  std::set<std::pair<std::string, std::string>> optional;
  for (const Literal& l : CallLiterals(sourceDir_, {"FindControl"})) optional.insert({l.file, l.text});
  int controlNames = 0;
  for (const Literal& l : CallLiterals(sourceDir_, lookups)) {
    if (optional.count({l.file, l.text})) continue;
    ++controlNames;
    auto owner = scenesByClass.find(l.owner);
    bool found = false;
    if (owner != scenesByClass.end()) {
      for (BaseScene* scene : owner->second) found = found || controlsOf[scene].count(l.text);
    } else {
      found = everyControl.count(l.text) > 0;
    }
    if (!found) Missing("control " + l.text + " (" + l.where + ")");
  }
  EXPECT_GT(controlNames, 100);

  // ---- The map's pieces: description, zoom place, completion animation and sound ----
  ClearMapDrawableDescs();
  ParseMapDrawableDescs(Text("mapdecals.desc", true));
  for (int stage = 1; Exists("map_stage" + std::to_string(stage) + ".desc"); ++stage) {
    const std::string file = "map_stage" + std::to_string(stage) + ".desc";
    for (const auto& [control, texture] : *Layout(file)) {
      const MapDrawableNameParts parts = SplitMapDrawableName(control);
      if ((!parts.decal && !parts.icon) || parts.name.empty()) continue;
      const DescMapDrawable* desc = FindDescMapDrawable(parts.name, parts.icon);
      if (!desc) {
        Missing("map piece description " + parts.name + (parts.icon ? " (icon)" : "") + " (" + file + ")");
        continue;
      }
      std::set<std::string> mapControls;
      for (const std::string& group : MapScene()->resourceNames)
        for (const std::string& f : GroupFiles(group))
          if (const auto* layout = Layout(f))
            for (const auto& entry : *layout) mapControls.insert(entry.first);
      if (!mapControls.count("rect_" + parts.name + "_zoom")) Missing("control rect_" + parts.name + "_zoom (map)");
      const int animStage = desc->stageForAnimations > 0 ? desc->stageForAnimations : stage;
      if (parts.icon) {
        AnimNames n = GetStageDecalAnimationNames(animStage, true, 1);
        n.skin = parts.name;
        for (const char* a : {"activate", "active"}) {
          n.animation = a;
          ExpectAnimation(n, "map piece " + parts.name);
        }
        if (!Exists("map_activate.ogg")) Missing("sound map_activate.ogg (map piece " + parts.name + ")");
      } else {
        for (int state : {parts.deactivate ? 2 : 0, 1}) {
          AnimNames n = GetStageDecalAnimationNames(animStage, false, state);
          n.animation = parts.name + n.animation;
          ExpectAnimation(n, "map piece " + parts.name);
          if (state != 1 && !Exists("map_" + n.animation + ".ogg"))
            Missing("sound map_" + n.animation + ".ogg (map piece " + parts.name + ")");
        }
      }
    }
  }
  ClearMapDrawableDescs();

  // ---- Sound tables ----
  std::vector<std::string> sounds;
  for (const char* n : FieldSoundNames)
    if (std::string(n).find('.') != std::string::npos) sounds.push_back(n);
  for (unsigned i = 0; i < kChipSelectSteps; ++i) sounds.push_back(ChipSelectSoundName(i));
  // The chain's sound sets: the colours the levels name, and the wildcard's "a".
  for (const char* set : {"red", "amber", "green", "blue", "violet", "pearl", "a"})
    for (unsigned i = 0; i < kChipSelectSteps; ++i) sounds.push_back(ChipSelectSoundName(set, i));
  for (const char* n : Match3SoundNames) sounds.push_back(n);
  for (const char* n : AlchemyLevelSoundNames) sounds.push_back(n);
  for (const char* n : MapSoundNames) sounds.push_back(n);
  for (const char* n : MusicNames) sounds.push_back(n);
  std::vector<std::string> preloaded;
  for (const char* list : {"PreloadedSounds", "LevelSounds"}) {
    ScriptReader(Text("sounds.preload", true)).GetStringList(list, preloaded);
    sounds.insert(sounds.end(), preloaded.begin(), preloaded.end());
  }
  for (const std::string& s : sounds)
    if (!Exists(s)) Missing("sound " + s);

  // ---- Animations of every element and obstacle the data describes ----
  std::vector<std::string> elements;
  ScriptReader(Text("elements.desc", true)).GetStringList("Elements", elements);
  for (size_t i = 1; i < elements.size(); ++i)
    for (size_t state = 0; state < vocab::ElementAnimationNames.size(); ++state)
      ExpectAnimation(GetElementAnimationNames(elements[i], (int)state), "element " + elements[i]);
  FreeObstacleDescs();
  LoadObstacleDescs(ScriptReader(Text("obstacles.desc", true)));
  for (const DescObstacle* desc : ObstacleDescs()) {
    for (size_t state = 0; state < vocab::ObstacleAnimationNames.size(); ++state)
      ExpectAnimation(GetObstacleAnimationNames(desc->name, (int)state), "obstacle " + desc->name);
    for (const std::string& s : {desc->hitSound, desc->dieSound})
      if (!s.empty() && !Exists(s)) Missing("sound " + s + " (obstacle " + desc->name + ")");
  }
  FreeObstacleDescs();

  // ---- String keys: the vocabulary's and those the code names ----
  ClearLocalizedStrings();
  for (const char* file : {"strings.txt", "tutorial.txt", "boosters.txt", "alchemy.txt"}) {
    WString wide;
    if (!GetStore().ReadTextW(file, wide, false)) {
      Missing(std::string("strings file ") + file);
      continue;
    }
    AddLocalizedStrings(wide);
  }
  auto expectKey = [&](const std::string& key, const std::string& who) {
    if (GetLocalizedStringOrEmpty(key).empty()) Missing("string " + key + " (" + who + ")");
  };
  for (const BoosterKind& kind : kBoosterKinds) {
    expectKey(kind.nameKey, "booster names");
    expectKey(kind.descKey, "booster descriptions");
  }
  for (const char* name : vocab::NotificationNames) expectKey(std::string("notify_") + name, "notifications");
  for (size_t i = 1; i < elements.size(); ++i) expectKey("ae_" + elements[i], "elements");
  int keys = 0;
  for (const Literal& l : CallLiterals(sourceDir_, {"GetLocalizedString"})) {
    ++keys;
    expectKey(l.text, l.where);
  }
  EXPECT_GT(keys, 30);
  ClearLocalizedStrings();

  for (const std::string& name : missing_) ADD_FAILURE() << "missing: " << name;
}
