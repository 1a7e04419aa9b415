// Colour helpers on four float components; only addFloats and clamp limit values to 0..1, while
// the setters store whatever they are given.
#define SK_SOURCE_UNIT "..\\..\\Contrib\\Skeletal\\src\\skeletal\\Color"
#include "skeletal/Color.h"

#include "skeletal/Extension.h"

skColor* skColor_create(void) {
    skColor* self = SK_NEW(skColor);
    // New colours start as opaque white.
    skColor_setFromFloats(self, 1, 1, 1, 1);
    return self;
}

void skColor_dispose(skColor* self) { SK_FREE(self); }

void skColor_setFromFloats(skColor* self, float r, float g, float b, float a) {
    self->r = r;
    self->g = g;
    self->b = b;
    self->a = a;
}

// A struct copy of all four components.
void skColor_setFromColor(skColor* self, const skColor* other) { *self = *other; }

void skColor_addFloats(skColor* self, float r, float g, float b, float a) {
    self->r += r;
    self->g += g;
    self->b += b;
    self->a += a;
    skColor_clamp(self);
}

// A NaN fails both comparisons and comes back unchanged.
static float clamp01(float value) { return value < 0 ? 0 : (value > 1 ? 1 : value); }

void skColor_clamp(skColor* self) {
    self->r = clamp01(self->r);
    self->g = clamp01(self->g);
    self->b = clamp01(self->b);
    self->a = clamp01(self->a);
}
