/*
 * Parses skeleton recipe text into a SkelRecipe: each line's first word picks a command, skeleton
 * commands fill the current Skeleton, and every other line goes on unchanged to ParseRecipe for
 * the pictures. Animations are built from motion words: AddAnimation runs each word through
 * ApplyMotion, which turns it into keyframes on a bone or slots, and AddSet expands a named preset
 * table into such calls. A skeleton line must come before any bone, slot, skin or anim line, since
 * those act on the last skeleton started, and a page line is required.
 */
#include "SkelRecipe.h"

#include <cstdlib>
#include <sstream>

namespace {
// Accepts only when the whole string parses: "1.5" passes, while "" and "1.5x" fail.
bool ToFloat(const std::string& s, float& out) {
  char* end = nullptr;
  out = std::strtof(s.c_str(), &end);
  return !s.empty() && *end == '\0';
}

// getline drops a trailing empty piece: "1:2:" gives two parts and "" gives none, but "1::2" keeps
// an empty middle part that ToFloat rejects.
std::vector<std::string> SplitOn(const std::string& s, char sep) {
  std::vector<std::string> parts;
  std::stringstream in(s);
  std::string part;
  while (std::getline(in, part, sep)) parts.push_back(part);
  return parts;
}

// The count must match exactly, so "grow=1" fails for its two values and ApplyMotion falls through
// to its "bad motion" branch.
bool Floats(const std::string& s, size_t count, std::vector<float>& out) {
  out.clear();
  for (const std::string& p : SplitOn(s, ':')) {
    float v;
    if (!ToFloat(p, v)) return false;
    out.push_back(v);
  }
  return out.size() == count;
}

// Only the last extension goes: "gem.png" becomes "gem" and "a.b.png" becomes "a.b".
std::string StripExtension(const std::string& name) {
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// Replaces any earlier keys for that bone and timeline, so with "pulse=1.2 grow=1:2" on one target
// only the grow keys remain.
void SetKeys(SkelAnimation& a, const std::string& bone, const std::string& timeline, std::vector<SkelKey> keys) {
  a.bones[bone][timeline] = std::move(keys);
}

// The slots a fade reaches: every visible slot, or only those on `bone` when it is not "body".
std::vector<std::string> FadedSlots(const Skeleton& s, const std::string& bone) {
  // Visible means alpha above 0; names come out in slot order.
  std::vector<std::string> names;
  for (const SkelSlot& slot : s.slots)
    if (slot.alpha > 0 && (bone == "body" || slot.bone == bone)) names.push_back(slot.name);
  return names;
}

// Each branch checks its key and its value count together, so a known key with wrong values lands
// in the final "bad motion" branch. A key holds a time and two values: both scale axes, x and y
// for translate, or alpha in a alone.
bool ApplyMotion(Skeleton& s, SkelAnimation& a, std::string& target, const std::string& word, std::string& error) {
  size_t eq = word.find('=');
  if (eq == std::string::npos) return (error = "motion without '=': " + word), false;
  const std::string key = word.substr(0, eq), value = word.substr(eq + 1);
  const float d = a.duration;
  std::vector<float> v;
  if (key == "target") {
    // target only redirects later motions in this animation; AddAnimation starts each animation at
    // "body".
    target = value;
  } else if (key == "pulse" && Floats(value, 1, v)) {
    // pulse=1.15 over 0.8 s keys scale 1 at 0, 1.15 at 0.4 and 1 again at 0.8.
    SetKeys(a, target, "scale", {{0, 1, 1}, {d / 2, v[0], v[0]}, {d, 1, 1}});
  } else if (key == "spin" && Floats(value, 1, v)) {
    // Quarter steps, so a whole turn is not read as no turn at all.
    std::vector<SkelKey> keys;
    // spin=360 over 0.8 s gives angles 0, 90, 180, 270 and 360 at times 0, 0.2, 0.4, 0.6 and 0.8.
    for (int i = 0; i <= 4; ++i) keys.push_back({d * i / 4, v[0] * i / 4, 0});
    SetKeys(a, target, "rotate", keys);
  } else if (key == "bob" && Floats(value, 1, v)) {
    // bob moves only y, out to DY at mid-time and back.
    SetKeys(a, target, "translate", {{0, 0, 0}, {d / 2, 0, v[0]}, {d, 0, 0}});
  } else if (key == "grow" && Floats(value, 2, v)) {
    SetKeys(a, target, "scale", {{0, v[0], v[0]}, {d, v[1], v[1]}});
  } else if (key == "move" && Floats(value, 4, v)) {
    SetKeys(a, target, "translate", {{0, v[0], v[1]}, {d, v[2], v[3]}});
  } else if (key == "fade" && Floats(value, 2, v)) {
    // Each reached slot gets its own alpha keys from A to B; a target with no visible slots adds
    // nothing.
    for (const std::string& slot : FadedSlots(s, target)) a.slotAlpha[slot] = {{0, v[0], 0}, {d, v[1], 0}};
  } else if (key == "glow" && Floats(value, 2, v)) {
    // glow always writes slot "glow", whatever the target, rising to B at mid-time and returning
    // to A.
    a.slotAlpha["glow"] = {{0, v[0], 0}, {d / 2, v[1], 0}, {d, v[0], 0}};
  } else if (key == "sound") {
    // The time is the text before the first colon; the rest, later colons included, is the file
    // name. The time isn't checked against the duration.
    size_t colon = value.find(':');
    float t;
    if (colon == std::string::npos || !ToFloat(value.substr(0, colon), t)) return (error = "sound=T:FILE"), false;
    a.sounds.push_back({t, value.substr(colon + 1)});
  } else {
    return (error = "bad motion: " + word), false;
  }
  return true;
}

bool AddAnimation(Skeleton& s, const std::string& name, float seconds, const std::vector<std::string>& motions,
                  std::string& error) {
  SkelAnimation a;
  a.name = name;
  // Non-positive lengths become 0.1 s, so the end keys sit after the start keys.
  a.duration = seconds > 0 ? seconds : 0.1f;
  std::string target = "body";
  // The first bad motion stops the build, and since the animation is pushed only at the end,
  // nothing is added.
  for (const std::string& m : motions)
    if (!ApplyMotion(s, a, target, m, error)) return false;
  // An animation with no bone or slot keys, such as "stand" or one with only sounds, gets a flat
  // body rotate so it still carries a timeline over its duration.
  if (a.bones.empty() && a.slotAlpha.empty()) a.bones["body"]["rotate"] = {{0, 0, 0}, {a.duration, 0, 0}};
  s.animations.push_back(std::move(a));
  return true;
}

// One preset animation: its name, its length in seconds and its motion words separated by spaces.
struct SetEntry {
  const char* name;
  float seconds;
  const char* motions;
};

// The chip's sixteen animations; each also comes in a "_bomb" form with the glow slot lit.
const SetEntry kChipSet[] = {
    {"stand", 1.0f, ""},
    {"hint", 0.8f, "pulse=1.15"},
    {"select_tap", 0.2f, "grow=1:1.18"},
    {"unselect_notap", 0.2f, "grow=1.18:1"},
    {"up_and_down", 0.6f, "bob=24"},
    {"unselect_tap", 0.2f, "grow=1.18:1"},
    {"break", 0.35f, "grow=1:0.2 fade=1:0"},
    {"level_complete", 0.8f, "spin=360"},
    {"level_fail", 0.8f, "fade=1:0.35"},
    {"idle1", 1.2f, "spin=12"},
    {"idle2", 1.0f, "bob=14"},
    {"idle3", 0.9f, "pulse=1.08"},
    {"idle4", 1.2f, "spin=-12"},
    {"idle5", 1.0f, "bob=-10"},
    {"idle6", 0.9f, "pulse=0.93"},
    {"idle7", 1.6f, "spin=360"},
};

// Scene presets come in from y -160 to 0 while fading in and leave from 0 to y 160 while fading
// out.
const SetEntry kSceneSet[] = {
    {"activate", 0.5f, "move=0:-160:0:0 fade=0:1"},
    {"active", 2.0f, "bob=6"},
    {"deactivate", 0.4f, "move=0:0:0:160 fade=1:0"},
    {"inactive", 0.1f, "fade=0:0"},
    {"video_lock_click", 0.3f, "pulse=1.04"},
};

// The resource bar: diamonds and lives counters on their own bones. Each counter is its own
// instance of the skeleton, so every animation of one counter keeps the other one's pieces hidden.
const SetEntry kCounterSet[] = {
    {"activate_diamonds", 0.4f, "target=diamonds move=0:120:0:0 fade=0:1 target=live fade=0:0"},
    {"activate_diamonds_new", 0.8f, "target=diamonds move=0:120:0:0 fade=0:1 pulse=1.3 target=live fade=0:0"},
    {"active_diamonds", 2.0f, "target=diamonds bob=3 target=live fade=0:0"},
    {"deactivate_diamonds", 0.4f, "target=diamonds move=0:0:0:120 fade=1:0 target=live fade=0:0"},
    {"inactive_diamonds", 0.1f, "target=diamonds fade=0:0 target=live fade=0:0"},
    {"activate_live", 0.4f, "target=live move=0:120:0:0 fade=0:1 target=diamonds fade=0:0"},
    {"activate_live_new", 0.8f, "target=live move=0:120:0:0 fade=0:1 pulse=1.3 target=diamonds fade=0:0"},
    {"active_live", 2.0f, "target=live bob=3 target=diamonds fade=0:0"},
    {"deactivate_live", 0.4f, "target=live move=0:0:0:120 fade=1:0 target=diamonds fade=0:0"},
    {"inactive_live", 0.1f, "target=live fade=0:0 target=diamonds fade=0:0"},
    {"activate_diamonds_field", 0.5f, "target=diamonds pulse=1.2"},
    {"deactivate_diamonds_field", 0.4f, "target=diamonds grow=1:0.8"},
    {"activate", 0.4f, "fade=0:1"},
    {"deactivate", 0.4f, "fade=1:0"},
};

// Chip entries also get a "_bomb" twin made by appending glow=0.9:0.35 to the same motions, so the
// chip set adds 32 animations. A failing entry stops the loop, and the animations already added
// stay on the skeleton.
bool AddSet(Skeleton& s, const std::string& set, std::string& error) {
  auto add = [&](const SetEntry* begin, const SetEntry* end, bool bombForms) {
    for (const SetEntry* e = begin; e != end; ++e) {
      std::vector<std::string> motions;
      std::istringstream in(e->motions);
      for (std::string w; in >> w;) motions.push_back(w);
      if (!AddAnimation(s, e->name, e->seconds, motions, error)) return false;
      if (bombForms) {
        motions.push_back("glow=0.9:0.35");
        if (!AddAnimation(s, std::string(e->name) + "_bomb", e->seconds, motions, error)) return false;
      }
    }
    return true;
  };
  if (set == "chip") return add(std::begin(kChipSet), std::end(kChipSet), true);
  if (set == "scene") return add(std::begin(kSceneSet), std::end(kSceneSet), false);
  if (set == "counter") return add(std::begin(kCounterSet), std::end(kCounterSet), false);
  return (error = "unknown animation set: " + set), false;
}

// rfind from position 0 tests the prefix: "x=12" stores 12, while "x=" and "xx=1" fail.
bool KeyFloat(const std::string& word, const char* key, float& out) {
  std::string prefix = std::string(key) + "=";
  return word.rfind(prefix, 0) == 0 && ToFloat(word.substr(prefix.size()), out);
}
}  // namespace

bool ParseSkelRecipe(const std::string& text, SkelRecipe& out, std::string& error) {
  // Resetting first means whatever out holds after a failure comes only from this call.
  out = SkelRecipe();
  std::istringstream in(text);
  std::string line, pictureText;
  int lineNo = 0;
  Skeleton* current = nullptr;
  // Prefixes the error with the current 1-based line number and returns false, so it can be used
  // directly in return statements.
  auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(lineNo) + ": " + why;
    return false;
  };
  while (std::getline(in, line)) {
    ++lineNo;
    std::vector<std::string> words;
    // An inline comment needs a space on both sides of '#', so values such as color=#ff8800
    // survive; a line starting with '#' is dropped whole for skeleton parsing.
    std::string stripped = line.substr(0, line.find(" # "));
    if (!stripped.empty() && stripped[0] == '#') stripped.clear();
    if (!SplitWords(stripped, words, error)) return fail(error);
    const std::string cmd = words.empty() ? "" : words[0];
    const bool skeletal = cmd == "page" || cmd == "skeleton" || cmd == "bone" || cmd == "slot" || cmd == "skin" ||
                          cmd == "anim" || cmd == "anims";
    // Everything else belongs to the pictures (artgen's own format); line numbers stay aligned.
    pictureText += (skeletal ? std::string() : line) + "\n";
    if (!skeletal) continue;
    if (cmd == "page") {
      if (words.size() < 3) return fail("page NAME WIDTH");
      out.page = words[1];
      // atoi gives 0 for a non-number, and a later page line replaces an earlier one.
      out.pageWidth = std::atoi(words[2].c_str());
      continue;
    }
    if (cmd == "skeleton") {
      if (words.size() < 2) return fail("skeleton NAME");
      out.skeletons.push_back(Skeleton());
      // current is taken after push_back, which can move earlier elements; it always points at the
      // last skeleton started.
      current = &out.skeletons.back();
      current->name = words[1];
      // Every skeleton starts with root and body, body under root, so motions aimed at body always
      // have a bone.
      current->bones = {{"root", "", 0, 0, 0}, {"body", "root", 0, 0, 0}};
      continue;
    }
    if (!current) return fail(cmd + " outside a skeleton");
    if (cmd == "bone") {
      if (words.size() < 2) return fail("bone NAME");
      // New bones hang from body unless parent= names another; the parent name isn't checked here.
      SkelBone b{words[1], "body", 0, 0, 0};
      for (size_t i = 2; i < words.size(); ++i) {
        if (words[i].rfind("parent=", 0) == 0) b.parent = words[i].substr(7);
        else if (!KeyFloat(words[i], "x", b.x) && !KeyFloat(words[i], "y", b.y) && !KeyFloat(words[i], "rot", b.rotation))
          return fail("bad bone key: " + words[i]);
      }
      current->bones.push_back(b);
    } else if (cmd == "slot") {
      if (words.size() < 2) return fail("slot NAME");
      SkelSlot s;
      s.name = words[1];
      // color= needs exactly six characters after '#', 13 in all; any other length falls through
      // to the number keys and fails as a bad slot key.
      for (size_t i = 2; i < words.size(); ++i) {
        const std::string& w = words[i];
        if (w.rfind("picture=", 0) == 0) s.picture = StripExtension(w.substr(8));
        else if (w.rfind("bone=", 0) == 0) s.bone = w.substr(5);
        else if (w.rfind("blend=", 0) == 0) s.blend = w.substr(6);
        else if (w.rfind("color=#", 0) == 0 && w.size() == 13) s.color = w.substr(7);
        else if (!KeyFloat(w, "x", s.x) && !KeyFloat(w, "y", s.y) && !KeyFloat(w, "w", s.w) && !KeyFloat(w, "h", s.h) &&
                 !KeyFloat(w, "rot", s.rotation) && !KeyFloat(w, "alpha", s.alpha))
          return fail("bad slot key: " + w);
      }
      if (s.picture.empty() || s.w <= 0 || s.h <= 0) return fail("a slot needs picture=, w= and h=");
      current->slots.push_back(s);
    } else if (cmd == "skin") {
      if (words.size() < 2) return fail("skin NAME SLOT=PICTURE...");
      // operator[] creates the skin or extends an existing one of that name, and a repeated slot
      // keeps its last picture.
      auto& skin = current->skins[words[1]];
      for (size_t i = 2; i < words.size(); ++i) {
        size_t eq = words[i].find('=');
        if (eq == std::string::npos) return fail("skin entries are SLOT=PICTURE");
        skin[words[i].substr(0, eq)] = StripExtension(words[i].substr(eq + 1));
      }
    } else if (cmd == "anim") {
      float seconds = 0;
      if (words.size() < 3 || !ToFloat(words[2], seconds)) return fail("anim NAME SECONDS MOTION...");
      // The motion words are everything after the seconds.
      if (!AddAnimation(*current, words[1], seconds, std::vector<std::string>(words.begin() + 3, words.end()), error))
        return fail(error);
    } else if (cmd == "anims") {
      // The usage text is reported only when no error message was set.
      if (words.size() < 2 || !AddSet(*current, words[1], error)) return fail(error.empty() ? "anims SET" : error);
    }
  }
  // The page check runs after all lines, so the page line may appear anywhere.
  if (out.page.empty()) return (error = "no page line"), false;
  // Picture lines are parsed only after every skeleton line succeeded, from text whose line count
  // matches the recipe's.
  return ParseRecipe(pictureText, out.pictures, error);
}
