// Runtime-wide helpers: the one allocation hook every unit allocates through, owned-text copies and
// the angle constants shared by the pose maths.
#pragma once

#include <cstddef>

// A debug allocator can be installed to see where the runtime allocates; it receives the size and
// the allocating unit's path and line. Without one the standard allocator is used. Freeing and
// reallocation always go to the standard allocator.
typedef void* (*skDebugMallocFunc)(size_t size, const char* file, int line);
void skSetDebugMalloc(skDebugMallocFunc malloc);
skDebugMallocFunc skGetDebugMalloc(void);

void* _skMalloc(size_t size, const char* file, int line);
void* _skCalloc(size_t num, size_t size, const char* file, int line); // zero-filled
void* _skRealloc(void* ptr, size_t size);
void _skFree(void* ptr);
char* _skStrdup(const char* text, const char* file, int line); // null stays null

// A unit may name itself for the hook by defining SK_SOURCE_UNIT before its first include,
// e.g. "..\\..\\Contrib\\Skeletal\\src\\skeletal\\Bone"; otherwise the compiler's file name is used.
#ifndef SK_SOURCE_UNIT
#define SK_SOURCE_UNIT __FILE__
#endif

#define SK_MALLOC(TYPE, COUNT) ((TYPE*)_skMalloc(sizeof(TYPE) * (size_t)(COUNT), SK_SOURCE_UNIT, __LINE__))
#define SK_CALLOC(TYPE, COUNT) ((TYPE*)_skCalloc((size_t)(COUNT), sizeof(TYPE), SK_SOURCE_UNIT, __LINE__))
#define SK_NEW(TYPE) SK_CALLOC(TYPE, 1)
#define SK_REALLOC(PTR, TYPE, COUNT) ((TYPE*)_skRealloc(PTR, sizeof(TYPE) * (size_t)(COUNT)))
#define SK_FREE(PTR) _skFree((void*)(PTR))
#define SK_STRDUP(TEXT) _skStrdup(TEXT, SK_SOURCE_UNIT, __LINE__)

// Degree and radian factors are the float values the pose maths is defined with.
#define SK_PI 3.1415927f
#define SK_PI2 6.2831855f
#define SK_DEG_RAD 0.017453292f
#define SK_RAD_DEG 57.295776f

float skCosDeg(float degrees);
float skSinDeg(float degrees);
float skAtan2Deg(float y, float x);
// Brings degrees into -180..180 the way every rotation blend does.
float skWrapDegrees(float degrees);
