// Filling a tagged-text save from its last good copy ("NAME.prev").
#include <algorithm>
#include <string>
#include <vector>

#include "Engine/Text/ScriptReader.h"
#include "game/core/settings/SaveFile.h"

namespace {

constexpr int kMaxDepth = 8;

struct Block;
struct Node {
  std::vector<std::pair<std::string, std::string>> values;
  std::vector<Block> blocks;  // a vector may hold a type completed later
};
struct Block {
  std::string tag, id;  // id: "Name" when the block has one, else its place among its tag
  Node body;
};

Node Parse(const std::string& text, int depth) {
  Node node;
  ScriptReader reader(text);
  for (const ScriptReader::Var& v : reader.values) node.values.emplace_back(v.name, std::string(v.value));
  if (depth >= kMaxDepth) return node;
  std::vector<std::pair<std::string, int>> seen;
  for (const ScriptReader::Var& b : reader.blocks) {
    Block block;
    block.tag = b.name;
    block.body = Parse(std::string(b.value), depth + 1);
    std::string name;
    if (ScriptReader(std::string(b.value)).GetString("Name", name) && !name.empty()) {
      block.id = "Name=" + name;
    } else {
      int n = 0;
      for (auto& [tag, count] : seen)
        if (tag == b.name) n = ++count;
      if (n == 0) seen.emplace_back(b.name, 0);
      block.id = "#" + std::to_string(n);
    }
    node.blocks.push_back(std::move(block));
  }
  return node;
}

bool HasValue(const Node& node, const std::string& name) {
  for (const auto& v : node.values)
    if (v.first == name) return true;
  return false;
}

Block* FindBlock(Node& node, const Block& like) {
  for (Block& b : node.blocks)
    if (b.tag == like.tag && b.id == like.id) return &b;
  return nullptr;
}

void Merge(Node& into, const Node& from, const std::string& path, std::string& added,
           const std::vector<std::string>& settledOnce) {
  auto note = [&](const std::string& what) { added += (added.empty() ? "" : ", ") + path + what; };
  for (const auto& v : from.values) {
    if (HasValue(into, v.first)) continue;
    into.values.push_back(v);
    note(v.first);
  }
  for (const Block& b : from.blocks) {
    // What such a block held was settled, or its absence is the state: never brought back.
    if (std::find(settledOnce.begin(), settledOnce.end(), b.tag) != settledOnce.end()) continue;
    if (Block* mine = FindBlock(into, b)) {
      Merge(mine->body, b.body, path + b.tag + " ", added, settledOnce);
      continue;
    }
    into.blocks.push_back(b);
    note(b.tag);
  }
}

void Emit(const Node& node, std::string& out) {
  for (const auto& [name, value] : node.values) {
    // Lists come back without their braces; a value on several lines or with commas gets them again.
    const bool list = value.find_first_of(",\n") != std::string::npos;
    out += name + "=" + (list ? "{ " + value + " }" : value) + "\n";
  }
  for (const Block& b : node.blocks) {
    out += b.tag + "\n{\n";
    Emit(b.body, out);
    out += "}\n";
  }
}

}  // namespace

std::string MergeMissingEntries(const std::string& text, const std::string& previous, std::string* added,
                                const std::vector<std::string>& settledOnce) {
  Node mine = Parse(text, 0);
  std::string names;
  Merge(mine, Parse(previous, 0), "", names, settledOnce);
  if (added) *added = names;
  if (names.empty()) return text;
  std::string out;
  Emit(mine, out);
  return out;
}
