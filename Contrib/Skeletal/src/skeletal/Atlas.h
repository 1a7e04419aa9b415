// Text texture atlas (".atlas"): pages and the named regions packed on them.
#pragma once

enum skAtlasFormat {
    SP_ATLAS_UNKNOWN_FORMAT,
    SP_ATLAS_ALPHA,
    SP_ATLAS_INTENSITY,
    SP_ATLAS_LUMINANCE_ALPHA,
    SP_ATLAS_RGB565,
    SP_ATLAS_RGBA4444,
    SP_ATLAS_RGB888,
    SP_ATLAS_RGBA8888
};

enum skAtlasFilter {
    SP_ATLAS_UNKNOWN_FILTER,
    SP_ATLAS_NEAREST,
    SP_ATLAS_LINEAR,
    SP_ATLAS_MIPMAP,
    SP_ATLAS_MIPMAP_NEAREST_NEAREST,
    SP_ATLAS_MIPMAP_LINEAR_NEAREST,
    SP_ATLAS_MIPMAP_NEAREST_LINEAR,
    SP_ATLAS_MIPMAP_LINEAR_LINEAR
};

enum skAtlasWrap {
    SP_ATLAS_MIRROREDREPEAT,
    SP_ATLAS_CLAMPTOEDGE,
    SP_ATLAS_REPEAT
};

struct skAtlas;

struct skAtlasPage {
    skAtlas* atlas;
    char* name;
    skAtlasFormat format;
    skAtlasFilter minFilter, magFilter;
    skAtlasWrap uWrap, vWrap;
    void* rendererObject;  // the page texture as the engine resolved it, or null
    int width, height;     // from the "size" line, 0 when absent
    skAtlasPage* next;
};

struct skAtlasRegion {
    char* name;
    int x, y, width, height;  // pixels on the page, as packed (before rotation)
    float u, v, u2, v2;
    int offsetX, offsetY;     // whitespace stripped at the bottom left
    int originalWidth, originalHeight;
    int index;
    int rotate;
    int flip;                 // never set by the parser
    int* splits;              // 4 ints or null
    int* pads;                // 4 ints or null
    skAtlasPage* page;
    skAtlasRegion* next;
};

struct skAtlas {
    skAtlasPage* pages;
    skAtlasRegion* regions;
    void* rendererObject;
};

// Texture hooks. The runtime knows nothing of textures: the engine installs a lookup that turns a
// page name into its renderer object (null when unknown, which is not an error) and a release
// that frees what the lookup returned when the atlas is disposed. Both are unset by default, so
// pages keep a null renderer object and nothing is released.
typedef void* (*skAtlasTextureLookup)(const char* pageName);
typedef void (*skAtlasTextureRelease)(void* rendererObject);
void skAtlas_setTextureHooks(skAtlasTextureLookup lookup, skAtlasTextureRelease release);

// Parses `length` bytes of atlas text. `dir`, when not null or empty, is put before each page name
// for the texture lookup ("dir/name"). Null when the text is malformed.
skAtlas* skAtlas_create(const char* text, int length, const char* dir = nullptr, void* rendererObject = nullptr);
void skAtlas_dispose(skAtlas* atlas);

// The first region of that exact name in file order, or null.
skAtlasRegion* skAtlas_findRegion(const skAtlas* atlas, const char* name);
