#pragma once
// A recording renderer in place of the device, page textures registered without pixels, and
// small hand-written font files.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Engine/Font/Font.h"
#include "Engine/Render/RecordingRenderer.h"

// Glyphs: 'A' (65) 8x20 at xoffset 3, 'B' (66) 6x22, 'V' (86), 'X' 50x20 at yoffset 0, 'a' 10x10
// advancing 10; spacing.x 1 except for 'a' tests, which use kFixedFont.
extern const char* const kSmallFont;
// Every glyph 10x10, yoffset 0, xadvance 10, no spacing: widths are 10 per character.
extern const char* const kFixedFont;

class FontTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // A registry font parsed from text (appended to Fonts).
  Font* AddFont(const std::string& text);

  std::unique_ptr<RecordingRenderer> renderer;
  Renderer* savedRenderer = nullptr;
};
