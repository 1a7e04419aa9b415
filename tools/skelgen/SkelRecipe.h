#pragma once
// The skeleton recipe format (see data-src/skeletons/README.md). A recipe holds pictures (artgen
// "image" blocks, packed on the recipe's one page) and skeletons built from them:
//   page NAME WIDTH                     the page: NAME.atlas and NAME.png
//   skeleton NAME                       starts a skeleton (bones "root" and "body" exist)
//   bone NAME parent=P x= y= rot=       another bone
//   slot NAME picture=P bone= x= y= w= h= rot= blend=additive|multiply alpha= color=#rrggbb
//   skin NAME SLOT=PICTURE ...          a named skin giving slots other pictures
//   anim NAME SECONDS MOTION...         an animation; motions act on the bone named by the last
//                                       target= (default "body"):
//       pulse=S  spin=DEG  bob=DY  grow=A:B  move=X0:Y0:X1:Y1  fade=A:B (every visible slot)
//       glow=A:B (slot "glow")  sound=T:FILE (a "play_sound" event)
//   anims SET                           a named set of animations: chip, scene, counter
#include <map>
#include <string>
#include <vector>

#include "Recipe.h"

struct SkelSlot {
  std::string name, picture, bone = "body", blend;
  float x = 0, y = 0, w = 0, h = 0, rotation = 0;
  float alpha = 1;
  std::string color = "ffffff";
};

struct SkelBone {
  std::string name, parent;
  float x = 0, y = 0, rotation = 0;
};

struct SkelKey {
  float time;
  float a, b;
};

struct SkelAnimation {
  std::string name;
  float duration = 1;
  // bone -> timeline ("rotate", "translate", "scale") -> keys
  std::map<std::string, std::map<std::string, std::vector<SkelKey>>> bones;
  std::map<std::string, std::vector<SkelKey>> slotAlpha;  // slot -> alpha keys (a)
  std::vector<std::pair<float, std::string>> sounds;
};

struct Skeleton {
  std::string name;
  std::vector<SkelBone> bones;
  std::vector<SkelSlot> slots;
  std::map<std::string, std::map<std::string, std::string>> skins;  // skin -> slot -> picture
  std::vector<SkelAnimation> animations;
};

struct SkelRecipe {
  std::string page;
  int pageWidth = 1024;
  Recipe pictures;
  std::vector<Skeleton> skeletons;
};

bool ParseSkelRecipe(const std::string& text, SkelRecipe& out, std::string& error);
