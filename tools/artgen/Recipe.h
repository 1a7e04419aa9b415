#pragma once
// The picture recipe format (see data-src/art/README.md): line based, '#' starts a comment.
//   atlas FILE.tatlas PAGE.png WIDTH [padding=N]   the pictures of this file go into one page
//   image NAME WIDTH HEIGHT                        starts a picture; NAME's extension picks the form
//   quality Q | sizes S... | hotspot X Y          options of the current picture
//   any other line                                 a drawing command of the current picture
// Command lines are words; a word with '=' is a keyword argument, "quoted text" is one word;
// a comment is a line starting with '#' or a lone '#' word and what follows it.
#include <map>
#include <string>
#include <vector>

struct RecipeCommand {
  std::string name;
  std::vector<std::string> args;
  std::map<std::string, std::string> keys;
  int line = 0;
};

struct RecipePicture {
  std::string name;
  int width = 0, height = 0;
  int quality = 90;          // JPEG
  std::vector<int> sizes;    // cursor entry sizes (pixels); empty = the picture's own size
  float hotX = 0, hotY = 0;  // cursor hotspot, recipe units
  std::vector<RecipeCommand> commands;
  int line = 0;
};

struct RecipeAtlas {
  std::string file;  // empty: the pictures are written one by one
  std::string page;
  int width = 0;
  int padding = 2;
};

struct Recipe {
  RecipeAtlas atlas;
  std::vector<RecipePicture> pictures;
};

// Splits one line into words: blanks separate, double quotes group (\" and \\ escape).
bool SplitWords(const std::string& line, std::vector<std::string>& words, std::string& error);
bool ParseRecipe(const std::string& text, Recipe& out, std::string& error);
