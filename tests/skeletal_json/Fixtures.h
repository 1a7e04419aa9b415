// Reads the hand-written skeleton fixtures from data-src/test-skeletons.
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

// Uses PQ_SOURCE_DIR as the root when it is set, otherwise the current directory.
inline std::string FixturePath(const std::string& name) {
    const char* root = std::getenv("PQ_SOURCE_DIR");
    return std::string(root ? root : ".") + "/data-src/test-skeletons/" + name;
}

// Reads the whole file in binary mode; a file that cannot be opened gives an empty string, not an
// error.
inline std::string ReadFixture(const std::string& name) {
    std::ifstream in(FixturePath(name), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
