#pragma once
// The shipped data folder for tests: $PQ_SOURCE_DIR/data when it exists, else made from data-src
// into a temporary folder with this build's tools ($PQ_BINARY_DIR).
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "TestTemp.h"

struct ShippedData {
  std::string folder;  // empty when there is none
  std::string temp;    // the temporary folder to remove afterwards, if one was made
  std::string error;   // set when building the folder failed

  static ShippedData Locate() {
    ShippedData d;
    const char* source = std::getenv("PQ_SOURCE_DIR");
    const char* binary = std::getenv("PQ_BINARY_DIR");
    if (!source) return d;
    d.folder = std::string(source) + "/data";
    if (std::filesystem::is_directory(d.folder)) return d;
    d.folder.clear();
    std::string tmplText = TestTempTemplate("pq_data_");
    char* tmpl = tmplText.data();
    if (!binary || !mkdtemp(tmpl)) return d;
    d.temp = tmpl;
    std::string out = d.temp + "/data";
    std::string cmd = std::string("\"") + source + "/tools/build-data.sh\" \"" + binary + "\" \"" + out + "\"";
    if (std::system(cmd.c_str()) != 0)
      d.error = "tools/build-data.sh failed";
    else
      d.folder = out;
    return d;
  }

  void Remove() {
    if (!temp.empty()) std::filesystem::remove_all(temp);
    temp.clear();
  }
};
