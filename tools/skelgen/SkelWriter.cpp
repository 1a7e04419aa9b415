/*
 * Turns a parsed skeleton recipe into files in one pass. WriteSkelRecipe renders every recipe
 * picture and checks that each slot and skin entry names one of them. It then packs the pictures
 * into one page PNG, writes a text atlas listing each packed sprite, and writes one JSON document
 * per skeleton built by SkeletonJson. SkeletonJson assembles that document by hand with string
 * streams, in the order bones, slots, skins, optional events, animations, using the small
 * formatting helpers above it. A failed step returns false at once with a message in error, and
 * files written before the failure stay in the output folder.
 */
#include "SkelWriter.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <set>
#include <sstream>

#include "AtlasPacker.h"
#include "ImageWriters.h"
#include "Painter.h"

namespace {
// Formats with at most four significant digits. Values within 1e-6 of zero print as 0, so rounding
// noise such as -1e-9 never comes out as "-1e-09".
std::string Num(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4g", std::fabs(v) < 1e-6f ? 0.0f : v);
  return buf;
}

// Clamps alpha to 0..1 and writes it as two lowercase hex digits, the byte that follows a
// six-digit colour. For example, 0.5 gives lround(127.5) = 128, written "80". The buffer holds
// exactly two digits and the terminator.
std::string Hex(float alpha01) {
  char buf[4];
  int a = (int)std::lround(std::fmin(std::fmax(alpha01, 0.0f), 1.0f) * 255);
  std::snprintf(buf, sizeof buf, "%02x", a);
  return buf;
}

// Drops the text from the last dot on. A name without a dot comes back whole, and "a.b.png"
// becomes "a.b".
std::string StripExtension(const std::string& name) {
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// Builds one region attachment from the slot's placement and size. path is written only when
// non-empty, so the default skin omits it and a named skin points the attachment at its own
// picture.
std::string Region(const SkelSlot& s, const std::string& path) {
  std::ostringstream o;
  o << "{ ";
  if (!path.empty()) o << "\"path\": \"" << path << "\", ";
  o << "\"x\": " << Num(s.x) << ", \"y\": " << Num(s.y) << ", \"rotation\": " << Num(s.rotation)
    << ", \"width\": " << Num(s.w) << ", \"height\": " << Num(s.h) << " }";
  return o.str();
}

// Writes a key array where each key has a time and field a, plus field b when b is non-null.
// Rotate timelines pass only "angle"; every other timeline passes "x" and "y".
std::string Keys(const std::vector<SkelKey>& keys, const char* a, const char* b) {
  std::ostringstream o;
  o << "[ ";
  for (size_t i = 0; i < keys.size(); ++i) {
    o << (i ? ", " : "") << "{ \"time\": " << Num(keys[i].time) << ", \"" << a << "\": " << Num(keys[i].a);
    if (b) o << ", \"" << b << "\": " << Num(keys[i].b);
    o << " }";
  }
  o << " ]";
  return o.str();
}
}  // namespace

// Commas are chosen by comparing the index with the size, so the last element of each array gets
// none.
std::string SkeletonJson(const Skeleton& s) {
  std::ostringstream o;
  // Used below to drop alpha timelines for slots this skeleton does not have.
  std::set<std::string> slotNames;
  for (const SkelSlot& slot : s.slots) slotNames.insert(slot.name);
  o << "{\n\"skeleton\": { \"hash\": \"skelgen\", \"spine\": \"3.6.0\" },\n\"bones\": [\n";
  for (size_t i = 0; i < s.bones.size(); ++i) {
    const SkelBone& b = s.bones[i];
    o << "  { \"name\": \"" << b.name << "\"";
    if (!b.parent.empty()) o << ", \"parent\": \"" << b.parent << "\"";
    o << ", \"x\": " << Num(b.x) << ", \"y\": " << Num(b.y) << ", \"rotation\": " << Num(b.rotation) << " }"
      << (i + 1 < s.bones.size() ? ",\n" : "\n");
  }
  o << "],\n\"slots\": [\n";
  for (size_t i = 0; i < s.slots.size(); ++i) {
    const SkelSlot& slot = s.slots[i];
    o << "  { \"name\": \"" << slot.name << "\", \"bone\": \"" << slot.bone << "\", \"attachment\": \"" << slot.picture
      << "\", \"color\": \"" << slot.color << Hex(slot.alpha) << "\"";
    if (!slot.blend.empty()) o << ", \"blend\": \"" << slot.blend << "\"";
    o << " }" << (i + 1 < s.slots.size() ? ",\n" : "\n");
  }
  // Default skin: each slot wears its own picture as its attachment, with no path.
  o << "],\n\"skins\": {\n  \"default\": {\n";
  for (size_t i = 0; i < s.slots.size(); ++i) {
    const SkelSlot& slot = s.slots[i];
    o << "    \"" << slot.name << "\": { \"" << slot.picture << "\": " << Region(slot, "") << " }"
      << (i + 1 < s.slots.size() ? ",\n" : "\n");
  }
  o << "  }";
  // Each extra skin lists only the slots it names, in slot order. It keeps the slot's attachment
  // name and uses the skin's picture as the path; skin entries for slots the skeleton lacks are
  // skipped.
  for (const auto& [skin, pictures] : s.skins) {
    o << ",\n  \"" << skin << "\": {\n";
    bool first = true;
    for (const SkelSlot& slot : s.slots) {
      auto it = pictures.find(slot.name);
      if (it == pictures.end()) continue;
      o << (first ? "" : ",\n") << "    \"" << slot.name << "\": { \"" << slot.picture << "\": " << Region(slot, it->second)
        << " }";
      first = false;
    }
    o << "\n  }";
  }
  o << "\n},\n";
  // The sound event type is declared only when some animation has sounds, because the event keys
  // below refer to it by name.
  bool events = false;
  for (const SkelAnimation& a : s.animations) events = events || !a.sounds.empty();
  if (events) o << "\"events\": { \"play_sound\": {} },\n";
  o << "\"animations\": {\n";
  for (size_t i = 0; i < s.animations.size(); ++i) {
    const SkelAnimation& a = s.animations[i];
    o << "  \"" << a.name << "\": {\n";
    // Sections are collected first so they can be joined with commas once it is known how many
    // there are.
    std::vector<std::string> parts;
    if (!a.bones.empty()) {
      std::ostringstream b;
      b << "    \"bones\": {";
      bool firstBone = true;
      for (const auto& [bone, timelines] : a.bones) {
        b << (firstBone ? " " : ", ") << "\"" << bone << "\": {";
        bool firstTimeline = true;
        for (const auto& [timeline, keys] : timelines) {
          b << (firstTimeline ? " " : ", ") << "\"" << timeline
            << "\": " << (timeline == "rotate" ? Keys(keys, "angle", nullptr) : Keys(keys, "x", "y"));
          firstTimeline = false;
        }
        b << " }";
        firstBone = false;
      }
      b << " }";
      parts.push_back(b.str());
    }
    std::ostringstream sl;
    bool anySlot = false;
    // Alpha keys become colour keys: the slot's six-digit colour followed by the key's alpha as a
    // hex byte. When several slots share a name, the last one's colour is used.
    for (const auto& [slot, keys] : a.slotAlpha) {
      if (!slotNames.count(slot)) continue;  // a glow on a skeleton without one
      std::string color = "ffffff";
      for (const SkelSlot& d : s.slots)
        if (d.name == slot) color = d.color;
      sl << (anySlot ? ", " : "    \"slots\": { ") << "\"" << slot << "\": { \"color\": [ ";
      for (size_t k = 0; k < keys.size(); ++k)
        sl << (k ? ", " : "") << "{ \"time\": " << Num(keys[k].time) << ", \"color\": \"" << color << Hex(keys[k].a)
           << "\" }";
      sl << " ] }";
      anySlot = true;
    }
    // The slots object's closing brace is added here because its opening was written along with
    // the first slot.
    if (anySlot) parts.push_back(sl.str() + " }");
    if (!a.sounds.empty()) {
      std::ostringstream e;
      e << "    \"events\": [ ";
      for (size_t k = 0; k < a.sounds.size(); ++k)
        e << (k ? ", " : "") << "{ \"time\": " << Num(a.sounds[k].first) << ", \"name\": \"play_sound\", \"string\": \""
          << a.sounds[k].second << "\" }";
      e << " ]";
      parts.push_back(e.str());
    }
    // The animation's length is its last key: make sure a key sits at the end.
    if (a.bones.empty() && !anySlot)
      parts.push_back("    \"bones\": { \"body\": { \"rotate\": [ { \"time\": 0, \"angle\": 0 }, { \"time\": " +
                      Num(a.duration) + ", \"angle\": 0 } ] } }");
    // Joins the collected sections, so a comma never follows the last one.
    for (size_t k = 0; k < parts.size(); ++k) o << parts[k] << (k + 1 < parts.size() ? ",\n" : "\n");
    o << "  }" << (i + 1 < s.animations.size() ? ",\n" : "\n");
  }
  o << "}\n}\n";
  return o.str();
}

// Pictures are rendered at scale 1 and keyed by their name without extension; slots and skins
// refer to them by that name.
bool WriteSkelRecipe(const SkelRecipe& recipe, const std::string& outDir, std::string& error) {
  std::vector<std::pair<std::string, RgbaImage>> pictures;
  for (const RecipePicture& pic : recipe.pictures.pictures) {
    std::unique_ptr<Canvas> canvas;
    if (!RenderPicture(pic, 1, canvas, error)) return false;
    RgbaImage img;
    img.width = canvas->Width();
    img.height = canvas->Height();
    img.pixels = canvas->ToRGBA8();
    pictures.emplace_back(StripExtension(pic.name), std::move(img));
  }
  // Every picture a slot or skin mentions must exist before any file is written.
  std::set<std::string> known;
  for (const auto& p : pictures) known.insert(p.first);
  for (const Skeleton& s : recipe.skeletons) {
    for (const SkelSlot& slot : s.slots)
      if (!known.count(slot.picture)) return (error = s.name + ": no picture " + slot.picture), false;
    for (const auto& [skin, slots] : s.skins)
      for (const auto& [slot, picture] : slots)
        if (!known.count(picture)) return (error = s.name + ": skin " + skin + ": no picture " + picture), false;
  }
  RgbaImage page;
  std::vector<PackedSprite> placed;
  // Packs all pictures into one page of the recipe's width; placed receives each sprite's name,
  // position and size.
  if (!PackAtlas(pictures, recipe.pageWidth, 2, page, placed, error)) return false;
  std::vector<uint8_t> bytes;
  const std::string pageName = recipe.page + ".png";
  if (!EncodePng(page, bytes) || !WriteFile(outDir + "/" + pageName, bytes))
    return (error = "cannot write " + pageName), false;
  // The atlas starts with a blank line and the page header, then one unrotated entry per sprite
  // whose original size equals its packed size, with no offset.
  std::ostringstream atlas;
  atlas << "\n" << pageName << "\nsize: " << page.width << "," << page.height
        << "\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
  for (const PackedSprite& p : placed)
    atlas << p.name << "\n  rotate: false\n  xy: " << p.x << ", " << p.y << "\n  size: " << p.width << ", " << p.height
          << "\n  orig: " << p.width << ", " << p.height << "\n  offset: 0, 0\n  index: -1\n";
  std::string text = atlas.str();
  if (!WriteFile(outDir + "/" + recipe.page + ".atlas", std::vector<uint8_t>(text.begin(), text.end())))
    return (error = "cannot write " + recipe.page + ".atlas"), false;
  // One JSON file per skeleton, named after it in the same folder as the page and atlas.
  for (const Skeleton& s : recipe.skeletons) {
    std::string json = SkeletonJson(s);
    if (!WriteFile(outDir + "/" + s.name + ".json", std::vector<uint8_t>(json.begin(), json.end())))
      return (error = "cannot write " + s.name + ".json"), false;
  }
  return true;
}
