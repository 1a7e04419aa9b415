#pragma once
// One hidden SDL window with the game's renderer initialised on it, shared by the GL tests.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

constexpr int kWindowW = 640;
constexpr int kWindowH = 480;

// False when no display or context could be made (the tests then fail with the reason).
bool GLReady();
const std::string& GLFailure();

// Reads a shader source of the data set (data-src/files/shaders).
bool ReadShaderSource(const std::string& name, std::string& text);
// The "Shaders" list of the data set's "shaders.desc".
std::vector<std::string> DataShaderNames();
// Registers the data set's programs with the shader host (again after a release).
void LoadDataShaders();

// RGBA of a pixel of the current framebuffer, (x, y) from the top-left corner.
std::array<uint8_t, 4> ReadPixel(int x, int y, int height = kWindowH);
// The whole test window's RGBA bytes, bottom row first (as GL reads them).
std::vector<uint8_t> ReadScreen();

#define REQUIRE_GL() ASSERT_TRUE(GLReady()) << GLFailure()
