// Routes runtime allocations through one optional debug hook, makes owned text copies and supplies
// degree-based trigonometry. Calloc is built on the hook-aware malloc and zeroes the memory
// itself, so the hook also sees zero-filled allocations; realloc and free bypass the hook.
#define SK_SOURCE_UNIT "..\\..\\Contrib\\Skeletal\\src\\skeletal\\Extension"
#include "skeletal/Extension.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

static skDebugMallocFunc debugMalloc = nullptr;

void skSetDebugMalloc(skDebugMallocFunc malloc) { debugMalloc = malloc; }

skDebugMallocFunc skGetDebugMalloc(void) { return debugMalloc; }

void* _skMalloc(size_t size, const char* file, int line) {
    if (debugMalloc) return debugMalloc(size, file, line);
    return std::malloc(size);
}

void* _skCalloc(size_t num, size_t size, const char* file, int line) {
    void* ptr = _skMalloc(num * size, file, line);
    if (ptr) std::memset(ptr, 0, num * size);
    return ptr;
}

void* _skRealloc(void* ptr, size_t size) { return std::realloc(ptr, size); }

void _skFree(void* ptr) { std::free(ptr); }

char* _skStrdup(const char* text, const char* file, int line) {
    if (!text) return nullptr;
    size_t length = std::strlen(text);
    char* copy = (char*)_skMalloc(length + 1, file, line);
    std::memcpy(copy, text, length + 1);
    return copy;
}

float skCosDeg(float degrees) { return std::cos(degrees * SK_DEG_RAD); }

float skSinDeg(float degrees) { return std::sin(degrees * SK_DEG_RAD); }

float skAtan2Deg(float y, float x) { return std::atan2(y, x) * SK_RAD_DEG; }

// E.g. 190: 190/360 ≈ 0.528, and 16384.4999… − 0.528 truncates to 16383, so 360 is subtracted to
// give −170. For −190 it truncates to 16385, so 360 is added to give 170.
float skWrapDegrees(float degrees) {
    // Truncated as a double, not cast to int: angles read from files may be far outside int range.
    return degrees - (float)((16384 - std::trunc(16384.499999999996 - degrees / 360)) * 360);
}
