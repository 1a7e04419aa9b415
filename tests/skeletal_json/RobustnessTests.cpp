// Truncated and randomly damaged documents go through the parsers (and, when accepted, through the
// pose, animation and clipping code) without a crash; run under ASan/UBSan this catches reads
// and writes out of range.
#include "Fixtures.h"
#include "Platform/Random.h"
#include "SkeletonExercise.h"
#include "skeletal/Atlas.h"
#include "skeletal/Json.h"
#include "skeletal/SkeletonJson.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Characters that steer the parsers: structure, numbers, escapes and the atlas separators.
const char kInteresting[] = "{}[]\":,\\u0123456789-.eE tfn\n\rxy";

std::vector<std::string> Variants(const std::string& original, int count, uint32_t seed) {
    GameSrand(seed);
    std::vector<std::string> out;
    const size_t n = original.size();
    for (int i = 0; i < count; ++i) {
        std::string text = original;
        switch (i % 4) {
        case 0:  // cut at a spread of places
            text.resize((size_t)i * n / (size_t)count);
            break;
        case 1:  // one byte replaced
            text[(size_t)GameRand() * n / (kGameRandMax + 1)] = kInteresting[GameRand() % (sizeof kInteresting - 1)];
            break;
        case 2:  // a few bytes replaced, then cut
            for (int k = 0; k < 4; ++k)
                text[(size_t)GameRand() * n / (kGameRandMax + 1)] = kInteresting[GameRand() % (sizeof kInteresting - 1)];
            text.resize(n / 2 + (size_t)GameRand() * (n / 2) / (kGameRandMax + 1));
            break;
        default:  // digits changed: counts, indices and offsets go wrong
            for (size_t k = 0; k < n; ++k) {
                if (text[k] >= '0' && text[k] <= '9' && GameRand() % 16 == 0) text[k] = (char)('0' + GameRand() % 10);
            }
            if (GameRand() % 2) text.insert((size_t)GameRand() * n / (kGameRandMax + 1), "-9");
            break;
        }
        out.push_back(text);
    }
    return out;
}

TEST(SkRobustness, JsonParserSurvivesDamage) {
    const std::string original = ReadFixture("skeltest.json");
    ASSERT_FALSE(original.empty());
    int parsed = 0;
    for (const std::string& text : Variants(original, 400, 11)) {
        // Exactly sized heap copies let ASan see a read past the end.
        std::vector<char> bytes(text.begin(), text.end());
        Json* root = Json_createWithLength(bytes.data(), (int)bytes.size());
        if (root) {
            ++parsed;
        } else if (!bytes.empty()) {
            EXPECT_GE(Json_getErrorOffset(), 0);
        }
        Json_dispose(root);
    }
    EXPECT_GT(parsed, 0);
}

TEST(SkRobustness, AtlasReaderSurvivesDamage) {
    const std::string original = ReadFixture("skeltest.atlas");
    ASSERT_FALSE(original.empty());
    for (const std::string& text : Variants(original, 400, 12)) {
        std::vector<char> bytes(text.begin(), text.end());
        skAtlas* atlas = skAtlas_create(bytes.data(), (int)bytes.size());
        if (atlas) {
            for (skAtlasRegion* r = atlas->regions; r; r = r->next) ASSERT_NE(skAtlas_findRegion(atlas, r->name), nullptr);
        }
        skAtlas_dispose(atlas);
    }
}

TEST(SkRobustness, SkeletonReaderSurvivesDamage) {
    const std::string atlasText = ReadFixture("skeltest.atlas");
    skAtlas* atlas = skAtlas_create(atlasText.data(), (int)atlasText.size());
    ASSERT_NE(atlas, nullptr);
    const std::string original = ReadFixture("skeltest.json");
    int accepted = 0;
    for (const std::string& text : Variants(original, 400, 13)) {
        skSkeletonJson* json = skSkeletonJson_create(atlas);
        json->scale = 0.5f;
        skSkeletonData* data = skSkeletonJson_readSkeletonData(json, text.c_str());
        if (data) {
            ++accepted;
            ExerciseSkeleton(data);
        } else {
            EXPECT_NE(json->error, nullptr);
        }
        skSkeletonJson_dispose(json);
        skSkeletonData_dispose(data);
    }
    EXPECT_GT(accepted, 0);
    skAtlas_dispose(atlas);
}

}  // namespace
