#pragma once
// How a pop-up and the scene it covers are drawn. Once the pop-up has come to rest, what it covers
// (the scene beneath and its veil) stands still: it is taken once as a still picture
// (CoveredScenePicture) and taken again only when it changes more than its skeletons idling under
// the veil (a text, a picture, the window's size). The pop-up and that picture come from one live
// cached layer (CachedLayer), so only what moves on the pop-up (its character, a counter) is drawn
// again; the pop-up joins the layer when no effect is drawn between them. Both layers' window-sized
// textures are asked for while the pop-up opens, one a frame from its second frame on (the first
// is the scene's own start): making one touches 4 MB afresh, done off the frame thread where it
// can be, and the frames where the pop-up comes to rest only copy the window into them. The
// layers are freed once no pop-up is up.
class BaseScene;

namespace popup_backdrop {
// The frame's bottom: the current scene's background, or, under a pop-up, the covered scene (and
// the pop-up itself when it joins the layer).
void DrawBackground();
// The current scene's content, unless DrawBackground already drew it in the pop-up's layer.
void DrawScene();
// True while a pop-up other than `scene` covers the screen: its layer holds what `scene` draws, so
// `scene` draws directly and keeps no layer of its own.
bool Covers(const BaseScene* scene);
// Frees both layers' textures (before the renderer goes).
void Release();
}  // namespace popup_backdrop
