// Defines the array operations for float, int, short and unsigned short items, and for arrays of
// float arrays and short arrays, matching the declarations in Array.h.
#define SK_SOURCE_UNIT "..\\..\\Contrib\\Skeletal\\src\\skeletal\\Array"
#include "skeletal/Array.h"

SK_ARRAY_IMPLEMENT(skFloatArray, float)
SK_ARRAY_IMPLEMENT(skIntArray, int)
SK_ARRAY_IMPLEMENT(skShortArray, short)
SK_ARRAY_IMPLEMENT(skUnsignedShortArray, unsigned short)
SK_ARRAY_IMPLEMENT(skArrayFloatArray, skFloatArray*)
SK_ARRAY_IMPLEMENT(skArrayShortArray, skShortArray*)
