#pragma once
// The texture bound for drawing. Binding is lazy (the texture already bound is not bound again)
// and loads a texture that is not on the device first. Drawing helpers and texture code share it.
struct Texture;

extern Texture* BoundTexture;
// The wrap mode textures are created and drawn with.
extern int TextureWrapMode;

// Binds `texture` on the main renderer; null unbinds.
void SetTexture(Texture* texture);

// The loader of unloaded textures used by SetTexture; defaults to the texture host's
// LoadTexture. Tests replace it.
using TextureLoadFn = void (*)(Texture*);
void SetTextureLoader(TextureLoadFn fn);
