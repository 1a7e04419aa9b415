// RGBA colour of the runtime: four floats 0..1.
#pragma once

struct skColor {
    float r, g, b, a;
};
typedef struct skColor skColor;

skColor* skColor_create(void); // white
void skColor_dispose(skColor* self);
void skColor_setFromFloats(skColor* self, float r, float g, float b, float a);
void skColor_setFromColor(skColor* self, const skColor* other);
// Adds each component and clamps each result to 0..1.
void skColor_addFloats(skColor* self, float r, float g, float b, float a);
void skColor_clamp(skColor* self);
