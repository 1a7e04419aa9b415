// Parses atlas text into a list of pages and a list of regions, both kept in file order. A Reader
// walks the text line by line. A blank line ends the current page, and the next non-blank line
// names a new page, followed by its size (optional), format, filter and repeat lines. Every other
// non-blank line names a region, followed by rotate, position, size, optional split and pad, orig,
// offset and index lines. Textures come from global hooks: the lookup runs when a page is created
// and the release runs when the atlas is disposed. A required line that is missing or malformed
// disposes the partial atlas and returns null.
#define SK_SOURCE_UNIT "..\\..\\Contrib\\Skeletal\\src\\skeletal\\Atlas"
#include "skeletal/Atlas.h"
#include "skeletal/Extension.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// These hooks are shared by every atlas. The release hook in effect when skAtlas_dispose runs is
// the one used, whatever hook was set when the atlas was created.
skAtlasTextureLookup g_textureLookup = nullptr;
skAtlasTextureRelease g_textureRelease = nullptr;

// An array index is the enum value. Index 0 is the result when no name matches, and FindName never
// tests it.
const char* const kFormatNames[] = {"", "Alpha", "Intensity", "LuminanceAlpha", "RGB565", "RGBA4444", "RGB888", "RGBA8888"};
const char* const kFilterNames[] = {"",
                                    "Nearest",
                                    "Linear",
                                    "MipMap",
                                    "MipMapNearestNearest",
                                    "MipMapLinearNearest",
                                    "MipMapNearestLinear",
                                    "MipMapLinearLinear"};

// A piece of the atlas text: [begin, end).
struct Str {
    // Points into the caller's atlas text. The text is not owned and not null-terminated, which is
    // why names are copied with CopyStr.
    const char* begin = nullptr;
    const char* end = nullptr;
    int Length() const { return (int)(end - begin); }
    bool Empty() const { return begin == end; }
};

// Every byte up to 32 counts as blank, spaces and control characters such as '\r' included, so
// lines ending in CRLF lose the '\r'.
void Trim(Str* s) {
    while (s->begin < s->end && (unsigned char)*s->begin <= 32) ++s->begin;
    while (s->end > s->begin && (unsigned char)s->end[-1] <= 32) --s->end;
}

// The result is null-terminated and owned by the caller. Page and region names made this way are
// freed in skAtlas_dispose.
char* CopyStr(Str s) {
    int n = s.Length();
    char* out = SK_MALLOC(char, (size_t)n + 1);
    std::memcpy(out, s.begin, (size_t)n);
    out[n] = 0;
    return out;
}

// A name matches when it starts with the whole value (so an empty value matches everything).
bool MatchesName(Str value, const char* name) {
    int n = value.Length();
    if (n == 0) return true;
    // Example: the value "xy" matches the name "xy" but not "x".
    if ((int)std::strlen(name) < n) return false;
    return std::strncmp(name, value.begin, (size_t)n) == 0;
}

// Decimal integer from the start of the value, ignoring what follows; saturates.
int ToInt(Str s) {
    // Examples: "-12abc" gives -12, text without digits gives 0, and a 20-digit number gives
    // INT_MAX.
    const char* p = s.begin;
    bool negative = false;
    if (p < s.end && (*p == '-' || *p == '+')) {
        negative = *p == '-';
        ++p;
    }
    long long value = 0;
    while (p < s.end && *p >= '0' && *p <= '9') {
        value = value * 10 + (*p - '0');
        // Capping at INT_MAX + 1 stops the long long from overflowing and still lets a negative
        // value reach exactly INT_MIN after negation.
        if (value > (long long)INT_MAX + 1) value = (long long)INT_MAX + 1;
        ++p;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    return (int)value;
}

// Values that a comma followed lose their last character before name matching.
Str ForMatching(Str value, bool followedByComma) {
    if (followedByComma && value.end > value.begin) --value.end;
    return value;
}

// Names are tested from the highest index down to 1. Example: "Alpha" begins only kFormatNames[1],
// so the result is 1.
int FindName(Str value, const char* const* names, int count) {
    for (int i = count - 1; i >= 1; --i) {
        if (MatchesName(value, names[i])) return i;
    }
    return 0;
}

// tuple is overwritten by every ReadTuple call, so callers read the values they need before the
// next read.
struct Reader {
    const char* cur = nullptr;
    const char* end = nullptr;
    Str tuple[4];
    int tupleCount = 0;

    // Lines split only at '\n'. A last line without a newline is still returned, and the result is
    // false only once the text is used up.
    bool ReadLine(Str* line) {
        if (cur >= end) return false;
        line->begin = cur;
        while (cur < end && *cur != '\n') ++cur;
        line->end = cur;
        if (cur < end) ++cur;  // the '\n'
        Trim(line);
        return true;
    }

    // The text after the first ':'; false when the line or the colon is missing.
    bool ReadValue(Str* value) {
        Str line;
        if (!ReadLine(&line)) return false;
        // memchr is bounded by the line length because the text is not null-terminated. The key
        // before the colon is never checked, so fields are identified only by the order of their
        // lines.
        const char* colon = (const char*)std::memchr(line.begin, ':', (size_t)line.Length());
        if (!colon) return false;
        value->begin = colon + 1;
        value->end = line.end;
        Trim(value);
        return true;
    }

    // Up to four comma-separated values; the fourth takes the rest of the line. Returns the
    // count, 0 when the line or its colon is missing.
    int ReadTuple() {
        // Example: "size: 2, 4" fills tuple[0] with "2" and tuple[1] with "4" and returns 2.
        // "split: 1, 2, 3, 4, 5" returns 4, with "4, 5" in tuple[3]. The loop stops at three, so
        // the last index used is 3, which fits in tuple.
        tupleCount = 0;
        Str rest;
        if (!ReadValue(&rest)) return 0;
        const char* p = rest.begin;
        for (int i = 0; i < 3; ++i) {
            const char* comma = (const char*)std::memchr(p, ',', (size_t)(rest.end - p));
            if (!comma) break;
            tuple[i].begin = p;
            tuple[i].end = comma;
            Trim(&tuple[i]);
            ++tupleCount;
            p = comma + 1;
        }
        // The piece after the last comma is always added, so any line with a colon yields at least
        // 1, even when its value is empty.
        tuple[tupleCount].begin = p;
        tuple[tupleCount].end = rest.end;
        Trim(&tuple[tupleCount]);
        ++tupleCount;
        return tupleCount;
    }

    Str TupleForMatching(int i) const { return ForMatching(tuple[i], i < tupleCount - 1); }
};

// Called only after a tuple with four values. The caller owns the block, which skAtlas_dispose
// frees.
int* CopyTuple4(const Str* tuple) {
    int* out = SK_MALLOC(int, 4);
    for (int i = 0; i < 4; ++i) out[i] = ToInt(tuple[i]);
    return out;
}

// Both directions start as clamp. Examples: "x" repeats u only, "y" repeats v only, "xy" repeats
// both, and any other value leaves both as clamp.
void ApplyRepeat(skAtlasPage* page, Str value) {
    page->uWrap = SP_ATLAS_CLAMPTOEDGE;
    page->vWrap = SP_ATLAS_CLAMPTOEDGE;
    if (MatchesName(value, "none")) return;
    if (value.Length() == 1) {
        if (*value.begin == 'x') page->uWrap = SP_ATLAS_REPEAT;
        else if (*value.begin == 'y') page->vWrap = SP_ATLAS_REPEAT;
    } else if (MatchesName(value, "xy")) {
        page->uWrap = SP_ATLAS_REPEAT;
        page->vWrap = SP_ATLAS_REPEAT;
    }
}

// Returns null when no lookup hook is set. With a null or empty dir the name is passed unchanged.
// Otherwise the two are joined with '/' unless dir already ends in a slash, so "assets" and
// "a.png" give "assets/a.png". The joined path is freed right after the call, so a hook that keeps
// it must copy it.
void* LookUpTexture(const char* dir, const char* name) {
    if (!g_textureLookup) return nullptr;
    if (!dir || !*dir) return g_textureLookup(name);
    size_t dirLength = std::strlen(dir);
    bool slash = dir[dirLength - 1] == '/' || dir[dirLength - 1] == '\\';
    size_t total = dirLength + (slash ? 0 : 1) + std::strlen(name) + 1;
    char* path = SK_MALLOC(char, total);
    std::memcpy(path, dir, dirLength);
    size_t at = dirLength;
    if (!slash) path[at++] = '/';
    std::memcpy(path + at, name, std::strlen(name) + 1);
    void* texture = g_textureLookup(path);
    SK_FREE(path);
    return texture;
}

// Pixel position over the page size; a page without a "size" line gives 0 rather than a
// division by zero.
// Pixels are 64-bit so a corner (position + size) of saturated values cannot overflow.
float PerPage(long long pixels, int pageSize) {
    // Example: x 256 on a page 1024 wide gives u 0.25.
    return pageSize > 0 ? (float)pixels / (float)pageSize : 0.0f;
}

}  // namespace

// Takes effect for atlases created afterwards and for every later dispose.
void skAtlas_setTextureHooks(skAtlasTextureLookup lookup, skAtlasTextureRelease release) {
    g_textureLookup = lookup;
    g_textureRelease = release;
}

skAtlas* skAtlas_create(const char* text, int length, const char* dir, void* rendererObject) {
    // Only length bytes are read, so the text need not end in a zero byte. Null text or a negative
    // length returns null without allocating anything.
    if (!text || length < 0) return nullptr;
    skAtlas* atlas = SK_NEW(skAtlas);
    atlas->rendererObject = rendererObject;

    Reader reader;
    reader.cur = text;
    reader.end = text + length;
    skAtlasPage* page = nullptr;
    skAtlasPage* lastPage = nullptr;
    skAtlasRegion* lastRegion = nullptr;
    Str line;
    // Pages and regions are linked into the atlas before their lines are read, so this dispose
    // also frees the half-read one and releases the textures already looked up.
    auto fail = [&]() -> skAtlas* {
        skAtlas_dispose(atlas);
        return nullptr;
    };

    while (reader.ReadLine(&line)) {
        if (line.Empty()) {
            page = nullptr;
            continue;
        }
        // After a blank line, or at the start of the text, a non-blank line names a page.
        if (!page) {
            page = SK_NEW(skAtlasPage);
            page->atlas = atlas;
            page->name = CopyStr(line);
            if (lastPage) lastPage->next = page; else atlas->pages = page;
            lastPage = page;

            // A tuple of two values is the size line, for example "1024, 512", and the format then
            // comes from the next line. Any other count means this line already is the format
            // line.
            int count = reader.ReadTuple();
            if (count == 0) return fail();
            if (count == 2) {
                page->width = ToInt(reader.tuple[0]);
                page->height = ToInt(reader.tuple[1]);
                count = reader.ReadTuple();
                if (count == 0) return fail();
            }
            page->format = (skAtlasFormat)FindName(reader.TupleForMatching(0), kFormatNames, 8);

            if (reader.ReadTuple() == 0) return fail();
            page->minFilter = (skAtlasFilter)FindName(reader.TupleForMatching(0), kFilterNames, 8);
            page->magFilter = (skAtlasFilter)FindName(reader.tupleCount > 1 ? reader.TupleForMatching(1) : Str{}, kFilterNames, 8);

            Str repeat;
            if (!reader.ReadValue(&repeat)) return fail();
            ApplyRepeat(page, repeat);

            // May be null when there is no hook or the lookup finds nothing.
            page->rendererObject = LookUpTexture(dir, page->name);
            continue;
        }

        // Regions of all pages share one list, and each region points to its page.
        skAtlasRegion* region = SK_NEW(skAtlasRegion);
        region->page = page;
        region->name = CopyStr(line);
        if (lastRegion) lastRegion->next = region; else atlas->regions = region;
        lastRegion = region;

        Str rotate;
        if (!reader.ReadValue(&rotate)) return fail();
        // Example: "true" gives 1 and "false" gives 0.
        region->rotate = MatchesName(rotate, "true") ? 1 : 0;

        // The position and size lines must each hold exactly two values.
        if (reader.ReadTuple() != 2) return fail();
        region->x = ToInt(reader.tuple[0]);
        region->y = ToInt(reader.tuple[1]);
        if (reader.ReadTuple() != 2) return fail();
        region->width = ToInt(reader.tuple[0]);
        region->height = ToInt(reader.tuple[1]);

        // Example: x 256 and width 64 on a 1024-wide page give u 0.25 and u2 0.3125. When rotate
        // is set, height spans u and width spans v.
        region->u = PerPage(region->x, page->width);
        region->v = PerPage(region->y, page->height);
        if (region->rotate) {
            region->u2 = PerPage((long long)region->x + region->height, page->width);
            region->v2 = PerPage((long long)region->y + region->width, page->height);
        } else {
            region->u2 = PerPage((long long)region->x + region->width, page->width);
            region->v2 = PerPage((long long)region->y + region->height, page->height);
        }

        // Four values mark a split line, and a second line of four values marks a pad line. The
        // first tuple with another count is the orig line. Example: "orig: 64, 64" read here has
        // count 2, so the region gets no splits and that tuple is taken as orig.
        int count = reader.ReadTuple();
        if (count == 0) return fail();
        if (count == 4) {
            region->splits = CopyTuple4(reader.tuple);
            count = reader.ReadTuple();
            if (count == 0) return fail();
            if (count == 4) {
                region->pads = CopyTuple4(reader.tuple);
                count = reader.ReadTuple();
                if (count == 0) return fail();
            }
        }
        region->originalWidth = ToInt(reader.tuple[0]);
        region->originalHeight = count > 1 ? ToInt(reader.tuple[1]) : 0;

        // The offset line's form is not checked; a line without a colon leaves the offsets 0.
        if (reader.ReadTuple() > 0) {
            region->offsetX = ToInt(reader.tuple[0]);
            region->offsetY = reader.tupleCount > 1 ? ToInt(reader.tuple[1]) : 0;
        }

        Str index;
        // The index line is required and ends the region. Example: "index: -1" gives -1.
        if (!reader.ReadValue(&index)) return fail();
        region->index = ToInt(index);
    }
    // Empty text returns an atlas with no pages. Text that ends partway through a page or region
    // fails earlier, on its first missing line.
    return atlas;
}

void skAtlas_dispose(skAtlas* atlas) {
    // A null atlas is accepted. Each page's texture is released only when it is non-null and a
    // release hook is set.
    if (!atlas) return;
    skAtlasPage* page = atlas->pages;
    while (page) {
        skAtlasPage* next = page->next;
        if (page->rendererObject && g_textureRelease) g_textureRelease(page->rendererObject);
        SK_FREE(page->name);
        SK_FREE(page);
        page = next;
    }
    skAtlasRegion* region = atlas->regions;
    while (region) {
        skAtlasRegion* next = region->next;
        SK_FREE(region->name);
        SK_FREE(region->splits);
        SK_FREE(region->pads);
        SK_FREE(region);
        region = next;
    }
    SK_FREE(atlas);
}

// Names are compared exactly, in file order, so with duplicate names the first region wins. A null
// atlas, a null name or no match returns null.
skAtlasRegion* skAtlas_findRegion(const skAtlas* atlas, const char* name) {
    if (!atlas || !name) return nullptr;
    for (skAtlasRegion* r = atlas->regions; r; r = r->next) {
        if (std::strcmp(r->name, name) == 0) return r;
    }
    return nullptr;
}
