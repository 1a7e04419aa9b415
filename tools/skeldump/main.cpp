// skeldump: prints what the runtime reads from a skeleton file and its atlas.
//   skeldump skeleton.json [skeleton.atlas] [--scale S]
// Without an atlas argument the skeleton's name with ".atlas" is tried.
#include "SkelDump.h"
#include "skeletal/Atlas.h"
#include "skeletal/SkeletonJson.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Reads the whole file byte for byte into text; it fails only when the file can't be opened.
bool ReadFile(const std::string& path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream data;
    data << in.rdbuf();
    *text = data.str();
    return true;
}

// --help prints to stdout and exits 0; misuse prints the same text to stderr and gives exit status
// 2.
int Usage(bool help = false) {
    std::fprintf(help ? stdout : stderr,
                 "usage: skeldump skeleton.json [skeleton.atlas] [--scale S]\n"
                 "Prints a skeletal animation's bones, slots, constraints, skins and animations.\n");
    return help ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string jsonPath, atlasPath;
    float scale = 1;
    // Positional arguments fill the skeleton path, then the atlas path; a third one is a usage
    // error. --scale takes the next argument, and strtof yields 0 for text that isn't a number.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            return Usage(true);
        } else if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc) {
            scale = std::strtof(argv[++i], nullptr);
        } else if (jsonPath.empty()) {
            jsonPath = argv[i];
        } else if (atlasPath.empty()) {
            atlasPath = argv[i];
        } else {
            return Usage();
        }
    }
    if (jsonPath.empty()) return Usage();
    if (atlasPath.empty()) {
        // The text after the last dot is replaced: "art/hero.json" becomes "art/hero.atlas", and a
        // name without a dot just gets ".atlas" appended.
        size_t dot = jsonPath.rfind('.');
        atlasPath = (dot == std::string::npos ? jsonPath : jsonPath.substr(0, dot)) + ".atlas";
    }

    std::string jsonText, atlasText;
    if (!ReadFile(jsonPath, &jsonText)) {
        std::fprintf(stderr, "skeldump: cannot read %s\n", jsonPath.c_str());
        return 1;
    }
    // A missing or malformed atlas is reported but not fatal; reading goes on with a null atlas.
    skAtlas* atlas = nullptr;
    if (ReadFile(atlasPath, &atlasText)) {
        atlas = skAtlas_create(atlasText.data(), (int)atlasText.size());
        if (!atlas) std::fprintf(stderr, "skeldump: malformed atlas %s\n", atlasPath.c_str());
    } else {
        std::fprintf(stderr, "skeldump: cannot read %s\n", atlasPath.c_str());
    }
    if (atlas) {
        // Pages and regions are linked lists, counted by walking their next pointers.
        int pages = 0, regions = 0;
        for (skAtlasPage* p = atlas->pages; p; p = p->next) ++pages;
        for (skAtlasRegion* r = atlas->regions; r; r = r->next) ++regions;
        std::printf("atlas: %s, %d pages, %d regions\n", atlasPath.c_str(), pages, regions);
    }

    skSkeletonJson* json = skSkeletonJson_create(atlas);
    // The scale is set before the read, the only call made with this reader.
    json->scale = scale;
    skSkeletonData* data = skSkeletonJson_readSkeletonData(json, jsonText.c_str());
    int status = 0;
    // A failed read prints the reader's error text, or "unreadable" when it has none, and the
    // program exits with status 1.
    if (!data) {
        std::fprintf(stderr, "skeldump: %s: %s\n", jsonPath.c_str(), json->error ? json->error : "unreadable");
        status = 1;
    } else {
        std::fputs(DumpSkeleton(data).c_str(), stdout);
        skSkeletonData_dispose(data);
    }
    skSkeletonJson_dispose(json);
    skAtlas_dispose(atlas);
    return status;
}
