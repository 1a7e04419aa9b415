#pragma once
// Hand-written skeletons in a temporary data folder, read through the store as the game reads
// them; the page textures are registered records that "load" without a device.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "Engine/Anim/AnimationPool.h"
#include "Engine/Math/MathUtil.h"
#include "Engine/Render/DrawHelpers.h"
#include "Engine/Render/RecordingRenderer.h"
#include "Engine/Store/Store.h"
#include "Engine/Text/Scrambler.h"
#include "Engine/Texture/TextureHost.h"
#include "Platform/Folders.h"
#include "TestTemp.h"

namespace skeleton_fixture {

// Two pages: "fixa.png" with back, btn and glow; "fixb.png" with other and an element icon.
inline const char* kAtlas = R"(
fixa.png
size: 64,64
format: RGBA8888
filter: Linear,Linear
repeat: none
back
  rotate: false
  xy: 0, 0
  size: 32, 32
  orig: 32, 32
  offset: 0, 0
  index: -1
btn
  rotate: false
  xy: 32, 0
  size: 16, 16
  orig: 16, 16
  offset: 0, 0
  index: -1
glow
  rotate: false
  xy: 32, 32
  size: 16, 16
  orig: 16, 16
  offset: 0, 0
  index: -1

fixb.png
size: 32,32
format: RGBA8888
filter: Linear,Linear
repeat: none
other
  rotate: false
  xy: 0, 0
  size: 16, 16
  orig: 16, 16
  offset: 0, 0
  index: -1
Alchemy_Field/elements/ae_fire
  rotate: false
  xy: 16, 16
  size: 16, 16
  orig: 16, 16
  offset: 0, 0
  index: -1
)";

// Slots in draw order: back (page a), btn (page a, on the moving "panel" bone), glow (page a,
// additive), tail (page a), mesh (page a, a mesh). Transition animations of 2, 1, 0.5 and 0.25 s.
inline const char* kLayout = R"({
"skeleton": { "width": 200, "height": 100 },
"bones": [ { "name": "root" }, { "name": "panel", "parent": "root", "x": 10, "y": 20 } ],
"slots": [
  { "name": "back", "bone": "root", "attachment": "back" },
  { "name": "btn", "bone": "panel", "attachment": "btn" },
  { "name": "glow", "bone": "root", "attachment": "glow", "blend": "additive" },
  { "name": "tail", "bone": "root", "attachment": "btn" },
  { "name": "mesh", "bone": "root", "attachment": "mesh" }
],
"skins": { "default": {
  "back": { "back": { "width": 200, "height": 100 } },
  "btn": { "btn": { "width": 40, "height": 20 } },
  "glow": { "glow": { "width": 10, "height": 10 } },
  "tail": { "btn": { "width": 10, "height": 10 } },
  "mesh": { "mesh": { "type": "mesh", "path": "back", "uvs": [ 0, 0, 1, 0, 1, 1 ], "triangles": [ 0, 1, 2 ],
                       "vertices": [ 0, 0, 10, 0, 10, 10 ], "hull": 3 } }
} },
"events": { "play_sound": {} },
"animations": {
  "activate": { "bones": { "panel": { "translate": [ { "time": 0, "x": 0 }, { "time": 2, "x": 100 } ] } } },
  "active": { "bones": { "panel": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 1, "angle": 10 } ] } } },
  "deactivate": { "bones": { "panel": { "translate": [ { "time": 0, "x": 100 }, { "time": 0.5, "x": 0 } ] } } },
  "inactive": { "bones": { "panel": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 0.25, "angle": 0 } ] } } },
  "sound": { "bones": { "panel": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 1, "angle": 0 } ] } },
             "events": [ { "time": 0.1, "name": "play_sound", "string": "chime.ogg" },
                         { "time": 0.2, "name": "play_sound" } ] }
}
})";

// Slots alternating between the two pages: a, b, a.
inline const char* kPages = R"({
"bones": [ { "name": "root" } ],
"slots": [
  { "name": "one", "bone": "root", "attachment": "back" },
  { "name": "two", "bone": "root", "attachment": "other" },
  { "name": "three", "bone": "root", "attachment": "btn" }
],
"skins": { "default": {
  "one": { "back": { "width": 10, "height": 10 } },
  "two": { "other": { "width": 10, "height": 10 } },
  "three": { "btn": { "width": 10, "height": 10 } }
} },
"animations": { "idle": { "bones": { "root": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 1, "angle": 0 } ] } } } }
})";

// A clip of x in 0..10 over a 40-wide region.
inline const char* kClipped = R"({
"bones": [ { "name": "root" } ],
"slots": [
  { "name": "clip", "bone": "root", "attachment": "clip" },
  { "name": "wide", "bone": "root", "attachment": "back" }
],
"skins": { "default": {
  "clip": { "clip": { "type": "clipping", "end": "wide", "vertexCount": 4, "vertices": [ 0, -50, 0, 50, 10, 50, 10, -50 ] } },
  "wide": { "back": { "width": 40, "height": 20 } }
} },
"animations": { "idle": { "bones": { "root": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 1, "angle": 0 } ] } } } }
})";

// "scene_resources.json" with only the diamonds counter: its icon slot and its two animations.
inline const char* kDiamondResources = R"({
"bones": [ { "name": "root" }, { "name": "diamonds", "parent": "root" } ],
"slots": [ { "name": "rect_res_diamond_icon_static", "bone": "diamonds", "attachment": "btn" } ],
"skins": { "default": { "rect_res_diamond_icon_static": { "btn": { "width": 50, "height": 50 } } } },
"animations": {
  "activate_diamonds_field": { "bones": { "diamonds": { "scale": [ { "time": 0 }, { "time": 0.5 } ] } } },
  "deactivate_diamonds_field": { "bones": { "diamonds": { "scale": [ { "time": 0 }, { "time": 0.4 } ] } } }
}
})";

inline void FakeLoad(Texture* t) { t->glName = 7; }

// A data folder holding the given files (name -> text), indexed by the store; a recording
// renderer; a 1920 x 1080 screen. Everything pooled is freed afterwards.
class SkeletonData : public ::testing::Test {
 protected:
  void WriteFiles(const std::map<std::string, std::string>& files) {
    std::string tmplText = TestTempTemplate("pq_skel_");
    char* tmpl = tmplText.data();
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    std::filesystem::create_directories(root + "/data");
    std::filesystem::create_directories(root + "/save");
    for (const auto& [name, text] : files) {
      std::string bytes = text;
      // Lists and descriptions are stored scrambled, as the data step writes them.
      if (name.ends_with(".ani") || name.ends_with(".desc")) XorScramble(bytes);
      std::ofstream(root + "/data/" + name, std::ios::binary) << bytes;
    }
    savedData = DataFolder();
    savedSave = SaveFolder();
    DataFolder() = root + "/data";
    SaveFolder() = root + "/save/";
    GetStore().Init();
  }
  void SetUp() override {
    savedRenderer = MainRenderer;
    MainRenderer = &renderer;
    savedW = ScreenWidth, savedH = ScreenHeight;
    ScreenWidth = 1920, ScreenHeight = 1080;
    SetTextureLoader(&FakeLoad);
    BoundTexture = nullptr;
    BlendSrc = kBlendSrcAlpha, BlendDst = kBlendOneMinusSrcAlpha;
    RegisterTexture("fixa.png");
    RegisterTexture("fixb.png");
  }
  void TearDown() override {
    FreeAnimations();
    FreeAtlases();
    DestroyTextures();
    SkeletonBatch().clear();
    SetTextureLoader(nullptr);
    MainRenderer = savedRenderer;
    ScreenWidth = savedW, ScreenHeight = savedH;
    if (!root.empty()) {
      DataFolder() = savedData;
      SaveFolder() = savedSave;
      std::filesystem::remove_all(root);
    }
  }
  RecordingRenderer renderer;
  Renderer* savedRenderer = nullptr;
  float savedW = 0, savedH = 0;
  std::string root, savedData, savedSave;
};

}  // namespace skeleton_fixture
