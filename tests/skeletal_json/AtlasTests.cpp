/*
 * Tests the atlas text parser through AtlasDoc, which parses a string on construction and disposes
 * the result on destruction. One test checks the two-page fixture, including rotated, split,
 * padded and duplicate-named regions. Others check prefix matching of page keywords, pages with no
 * size line, very large coordinates, and malformed text, which must yield a null atlas. The
 * texture hooks are process-wide state: the hook test installs them before parsing and clears them
 * at the end, and that keeps rendererObject null in the other tests.
 */
#include "Fixtures.h"
#include "skeletal/Atlas.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The holder's destructor runs even when parsing failed and atlas is null, as in
// MalformedTextFails.
struct AtlasDoc {
    skAtlas* atlas;
    // The length is passed explicitly rather than relying on the terminator.
    explicit AtlasDoc(const std::string& text) : atlas(skAtlas_create(text.data(), (int)text.size())) {}
    ~AtlasDoc() { skAtlas_dispose(atlas); }
};

// It walks the singly linked next chain and returns 0 for an atlas with no pages.
int PageCount(const skAtlas* atlas) {
    int n = 0;
    for (skAtlasPage* p = atlas->pages; p; p = p->next) ++n;
    return n;
}

TEST(SkAtlas, FixtureHasTwoPagesAndTheirRegions) {
    std::string text = ReadFixture("skeltest.atlas");
    ASSERT_FALSE(text.empty());
    AtlasDoc doc(text);
    ASSERT_NE(doc.atlas, nullptr);
    ASSERT_EQ(PageCount(doc.atlas), 2);

    skAtlasPage* first = doc.atlas->pages;
    skAtlasPage* second = first->next;
    EXPECT_STREQ(first->name, "skeltest.png");
    EXPECT_EQ(first->width, 256);
    EXPECT_EQ(first->height, 128);
    EXPECT_EQ(first->format, SP_ATLAS_RGBA8888);
    EXPECT_EQ(first->minFilter, SP_ATLAS_LINEAR);
    EXPECT_EQ(first->magFilter, SP_ATLAS_LINEAR);
    EXPECT_EQ(first->uWrap, SP_ATLAS_CLAMPTOEDGE);
    EXPECT_EQ(first->vWrap, SP_ATLAS_CLAMPTOEDGE);
    EXPECT_EQ(first->rendererObject, nullptr);  // no texture hook installed
    EXPECT_STREQ(second->name, "skeltest2.png");
    EXPECT_EQ(second->format, SP_ATLAS_RGBA4444);
    EXPECT_EQ(second->minFilter, SP_ATLAS_MIPMAP_LINEAR_LINEAR);
    EXPECT_EQ(second->uWrap, SP_ATLAS_REPEAT);
    EXPECT_EQ(second->vWrap, SP_ATLAS_REPEAT);

    skAtlasRegion* head = skAtlas_findRegion(doc.atlas, "head");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->page, first);
    EXPECT_EQ(head->rotate, 0);
    // Coordinates are divided by the page size: x = 2 on a 256-wide page gives u = 2/256, and x +
    // width = 2 + 64 gives u2 = 66/256.
    EXPECT_FLOAT_EQ(head->u, 2.f / 256);
    EXPECT_FLOAT_EQ(head->v, 2.f / 128);
    EXPECT_FLOAT_EQ(head->u2, 66.f / 256);
    EXPECT_FLOAT_EQ(head->v2, 66.f / 128);
    EXPECT_EQ(head->splits, nullptr);
    EXPECT_EQ(head->pads, nullptr);
    EXPECT_EQ(head->index, -1);

    // Rotated: the packed width runs along v.
    skAtlasRegion* arm = skAtlas_findRegion(doc.atlas, "arm");
    ASSERT_NE(arm, nullptr);
    EXPECT_EQ(arm->rotate, 1);
    EXPECT_EQ(arm->width, 32);
    EXPECT_EQ(arm->height, 16);
    // In a rotated region the height is added along u and the width along v: 70 + 16 over 256 and
    // 2 + 32 over 128.
    EXPECT_FLOAT_EQ(arm->u2, (70.f + 16) / 256);
    EXPECT_FLOAT_EQ(arm->v2, (2.f + 32) / 128);
    // The original 34×18 size exceeds the packed 32×16 by 2 on each axis.
    EXPECT_EQ(arm->originalWidth, 34);
    EXPECT_EQ(arm->originalHeight, 18);
    EXPECT_EQ(arm->offsetX, 1);
    EXPECT_EQ(arm->offsetY, 1);

    skAtlasRegion* panel = skAtlas_findRegion(doc.atlas, "panel");
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->splits, nullptr);
    ASSERT_NE(panel->pads, nullptr);
    // Splits and pads are read as exactly four ints each.
    EXPECT_EQ(std::vector<int>(panel->splits, panel->splits + 4), (std::vector<int>{10, 10, 12, 12}));
    EXPECT_EQ(std::vector<int>(panel->pads, panel->pads + 4), (std::vector<int>{4, 4, 6, 6}));
    EXPECT_EQ(panel->originalWidth, 40);

    skAtlasRegion* button = skAtlas_findRegion(doc.atlas, "button");
    ASSERT_NE(button, nullptr);
    // The splits and pads lines are independent: button has splits but a null pads array.
    EXPECT_NE(button->splits, nullptr);
    EXPECT_EQ(button->pads, nullptr);
    EXPECT_EQ(button->originalHeight, 20);

    // Regions after the blank line belong to the second page; the first of two names wins.
    skAtlasRegion* tail = skAtlas_findRegion(doc.atlas, "tail");
    ASSERT_NE(tail, nullptr);
    EXPECT_EQ(tail->page, second);
    // The index line is kept as written for this region.
    EXPECT_EQ(tail->index, 1);
    EXPECT_EQ(tail->x, 66);
    // Lookup is case-sensitive, and an unknown name gives null rather than failing.
    EXPECT_EQ(skAtlas_findRegion(doc.atlas, "Tail"), nullptr);
    EXPECT_EQ(skAtlas_findRegion(doc.atlas, "missing"), nullptr);
}

// The minimal page header has no size line, so the page width stays 0, as checked at 268.
std::string OnePage(const std::string& format, const std::string& filter, const std::string& repeat) {
    return "p.png\nformat: " + format + "\nfilter: " + filter + "\nrepeat: " + repeat + "\n";
}

// Filter values are "min,mag". In the repeat cases, "x" repeats only u, "y" only v, and "xy" both,
// while "none" and "n" clamp both. Unknown keywords give the UNKNOWN enum values instead of a
// parse failure.
TEST(SkAtlas, PageKeywordsMatchByPrefix) {
    struct Case {
        const char* format; const char* filter; const char* repeat;
        skAtlasFormat f; skAtlasFilter min, mag; skAtlasWrap u, v;
    };
    const Case cases[] = {
        {"RGB888", "Nearest,Nearest", "none", SP_ATLAS_RGB888, SP_ATLAS_NEAREST, SP_ATLAS_NEAREST, SP_ATLAS_CLAMPTOEDGE, SP_ATLAS_CLAMPTOEDGE},
        {"Alpha", "MipMap,Linear", "x", SP_ATLAS_ALPHA, SP_ATLAS_MIPMAP_LINEAR_LINEAR, SP_ATLAS_LINEAR, SP_ATLAS_REPEAT, SP_ATLAS_CLAMPTOEDGE},
        {"LuminanceAlpha", "MipMapNearestNearest,MipMap", "y", SP_ATLAS_LUMINANCE_ALPHA, SP_ATLAS_MIPMAP_NEAREST_NEAREST, SP_ATLAS_MIPMAP_LINEAR_LINEAR, SP_ATLAS_CLAMPTOEDGE, SP_ATLAS_REPEAT},
        {"Bogus", "Bogus,Bogus", "xy", SP_ATLAS_UNKNOWN_FORMAT, SP_ATLAS_UNKNOWN_FILTER, SP_ATLAS_UNKNOWN_FILTER, SP_ATLAS_REPEAT, SP_ATLAS_REPEAT},
        {"RGBA4444", "Linear,Nearest", "n", SP_ATLAS_RGBA4444, SP_ATLAS_LINEAR, SP_ATLAS_NEAREST, SP_ATLAS_CLAMPTOEDGE, SP_ATLAS_CLAMPTOEDGE},
    };
    for (const Case& c : cases) {
        AtlasDoc doc(OnePage(c.format, c.filter, c.repeat));
        // Each failure message carries the case's keyword so the failing row can be seen.
        ASSERT_NE(doc.atlas, nullptr) << c.format;
        skAtlasPage* page = doc.atlas->pages;
        EXPECT_EQ(page->format, c.f) << c.format;
        EXPECT_EQ(page->minFilter, c.min) << c.filter;
        EXPECT_EQ(page->magFilter, c.mag) << c.filter;
        EXPECT_EQ(page->uWrap, c.u) << c.repeat;
        EXPECT_EQ(page->vWrap, c.v) << c.repeat;
        EXPECT_EQ(page->width, 0);
    }
}

TEST(SkAtlas, RegionWithoutPageSizeAndLooseRotate) {
    // In region r the rotate line has an empty value; in region s the offset line has neither a
    // colon nor values.
    AtlasDoc doc(OnePage("RGBA8888", "Linear,Linear", "none") +
                 "r\n rotate:\n xy: 4, 4\n size: 8, 8\n orig: 8, 8\n offset: 0, 0\n index: 3\n"
                 "s\n rotate: false\n xy: 1,2\n size: 3,4\n orig: 3,4\n offset\n index: 0\n");
    ASSERT_NE(doc.atlas, nullptr);
    skAtlasRegion* r = skAtlas_findRegion(doc.atlas, "r");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->rotate, 1);  // an empty rotate value counts as true
    EXPECT_EQ(r->u, 0.f);     // no page size: no division by zero
    EXPECT_EQ(r->u2, 0.f);
    EXPECT_EQ(r->index, 3);
    skAtlasRegion* s = skAtlas_findRegion(doc.atlas, "s");
    ASSERT_NE(s, nullptr);  // the offset line's form is not checked
    EXPECT_EQ(s->rotate, 0);
    EXPECT_EQ(s->offsetX, 0);
}

TEST(SkAtlas, SaturatedCoordinatesDoNotOverflowTheCorners) {
    // The page is 64×64; one coordinate is far past the int range and another is exactly INT_MAX.
    AtlasDoc doc("p.png\nsize: 64,64\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
                 "r\n rotate: true\n xy: 99999999999, 2\n size: 70, 99999999999\n orig: 1, 1\n offset: 0, 0\n index: -1\n"
                 "s\n rotate: false\n xy: 2147483647, 1\n size: 32, 2147483647\n orig: 1, 1\n offset: 0, 0\n index: -1\n");
    ASSERT_NE(doc.atlas, nullptr);
    for (const char* name : {"r", "s"}) {
        const skAtlasRegion* region = skAtlas_findRegion(doc.atlas, name);
        ASSERT_NE(region, nullptr) << name;
        // Values this large lose their low digits as floats; the sums must only stay defined.
        EXPECT_GE(region->u2, region->u) << name;
        EXPECT_GE(region->v2, region->v) << name;
        // An x near 2.1e9 over 64 gives about 3.4e7 for u2, so 1e6 catches a wrapped or zeroed
        // corner.
        EXPECT_GT(region->u2, 1e6f) << name;
    }
}

TEST(SkAtlas, MalformedTextFails) {
    const std::string page = OnePage("RGBA8888", "Linear,Linear", "none");
    const std::string region = "r\n rotate: false\n xy: 1, 2\n size: 3, 4\n orig: 3, 4\n offset: 0, 0\n index: 0\n";
    // In order, the rows break these lines: the header colon, header length, xy with three values,
    // size with one value, the rotate colon, and the index line.
    const std::string cases[] = {
        "p.png\nformat RGBA8888\nfilter: Linear,Linear\nrepeat: none\n",  // missing colon in the header
        "p.png\nformat: RGBA8888\n",                                       // header cut short
        page + "r\n rotate: false\n xy: 1, 2, 3\n size: 3, 4\n orig: 3, 4\n offset: 0, 0\n index: 0\n",
        page + "r\n rotate: false\n xy: 1, 2\n size: 3\n orig: 3, 4\n offset: 0, 0\n index: 0\n",
        page + "r\n rotate false\n xy: 1, 2\n size: 3, 4\n orig: 3, 4\n offset: 0, 0\n index: 0\n",
        page + region.substr(0, region.size() - 10),                       // no index line
    };
    for (const std::string& text : cases) {
        AtlasDoc doc(text);
        EXPECT_EQ(doc.atlas, nullptr) << text;
    }
    // The same page and the intact region do parse, so each failure above comes from its edit.
    AtlasDoc good(page + region);
    EXPECT_NE(good.atlas, nullptr);
}

// The engine's texture host stand-in: knows only the first page.
int g_released = 0;
// Its address serves as the texture handle, and LookUp hands it out only for the first page's
// name.
int g_texture = 42;
void* LookUp(const char* name) {
    return std::strcmp(name, "skeltest.png") == 0 ? &g_texture : nullptr;
}
void Release(void* texture) {
    // Only releases of the handle that LookUp gave out are counted.
    if (texture == &g_texture) ++g_released;
}

TEST(SkAtlas, PageTexturesComeFromTheHook) {
    // The hooks must be installed before parsing, because the lookup happens while the atlas is
    // created.
    skAtlas_setTextureHooks(LookUp, Release);
    g_released = 0;
    {
        AtlasDoc doc(ReadFixture("skeltest.atlas"));
        ASSERT_NE(doc.atlas, nullptr);
        EXPECT_EQ(doc.atlas->pages->rendererObject, &g_texture);
        EXPECT_EQ(doc.atlas->pages->next->rendererObject, nullptr);  // a missing texture is no error
    }
    // One release matches the single texture that was looked up.
    EXPECT_EQ(g_released, 1);
    skAtlas_setTextureHooks(nullptr, nullptr);
}

}  // namespace
