#pragma once
// The registry of every drawable image: records are created for every image file without loading
// pixels; a texture is loaded on the device on first bind or when asked. Atlas sprites are
// registered as textures of their own that draw from their atlas page.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Texture/Texture.h"
#include "Platform/Worker.h"

class TextureAtlas;

// Empties the registries; the atlas variant becomes "init" (so the first load always happens).
void InitTextureHost();
// Registers a record for every image file the store knows.
void CreateAllTextures();
// The record of exactly that name, created (unloaded) when missing.
Texture* RegisterTexture(const std::string& name);
// The record of exactly that name, or null.
Texture* FindRegisteredTexture(const std::string& name);
// Lookup used by all drawing code: the name, else the name with ".webp", else with ".pvr".
Texture* FindTexture(const std::string& name);
// FindTexture for a picture a data file names (a layout, an atlas, a list, a level): when the data
// lacks it, the name is logged once per run and null returned (it draws as missing). Quiet
// FindTexture stays the lookup for optional pictures and numbered families.
Texture* RequireTexture(const std::string& name);
// The texture whose name has `suffix` inserted before the extension (a.png + _x = a_x.png), or null.
Texture* FindTextureVariant(const std::string& name, const std::string& suffix);
// Reads, decodes and uploads the image (the atlas page for an atlas sprite). Leaves the texture
// unloaded when the file is missing or does not decode.
void LoadTexture(Texture* texture);

class StagedImageDecode;
struct DecodedImage;
struct TextureMake;
struct BackgroundDecode;
// LoadTexture spread over calls. Untimed (Step), each call decodes about `pixels` pixels of the
// picture (whole rows of a PNG or JPEG) on the calling thread, the last one uploads it. Timed
// (StepUntil, a deadline on the game's clock, milliseconds since 1970), the picture is decoded
// whole on the background worker instead (the calls return false until it is), then made on the
// device off the frame thread where the renderer can (TextureServices::StartTextureMake; the calls
// return false until it is made), else uploaded in bands of rows, the clock read between bands;
// the texture counts as loaded once all is up. StepInBackground is a timed call with no deadline
// (a prefetch's): the first reads the file and hands it to the worker. An untimed call after timed ones
// finishes the worker's decode (run on the calling thread when the worker has not started it),
// waits for the texture being made, or uploads the rest at once. A texture already on the device,
// or known not to load, is done at once. Each call is true once the texture is loaded or cannot be.
class StagedTextureLoad {
 public:
  explicit StagedTextureLoad(Texture* texture);
  ~StagedTextureLoad();
  StagedTextureLoad(const StagedTextureLoad&) = delete;
  StagedTextureLoad& operator=(const StagedTextureLoad&) = delete;
  bool Step(int64_t pixels) { return Advance(pixels, kUntimed); }
  bool StepUntil(int64_t deadlineMs) { return Advance(0, deadlineMs); }
  bool StepInBackground() { return Advance(0, kNoDeadline); }
  Texture* texture() const { return texture_; }
  // Gives up a load part-way up: its device texture, which the record never took, is deleted (the
  // GL context must still be there; a texture being made is waited for first). A load destroyed
  // without this leaves it to GL's teardown, or to the renderer once a texture being made is.
  void FreeUpload();
  // Rows of a picture uploaded per band.
  static constexpr int kUploadBandRows = 64;

 private:
  Texture* texture_;
  std::vector<uint8_t> bytes_;
  std::string decodedName_;
  std::unique_ptr<StagedImageDecode> decode_;
  std::shared_ptr<BackgroundDecode> background_;  // the worker's decode, shared with its job
  BackgroundJob backgroundDone_;                   // its job
  std::unique_ptr<DecodedImage> upload_;  // the picture going up in bands
  int32_t uploadName_ = -1;                // its texture on the device, the record's once all are up
  std::shared_ptr<TextureMake> made_;      // the texture being made off the frame thread
  std::unique_ptr<DecodedImage> madeImage_;  // its picture's size and format (the pixels are the make's)
  int uploadedRows_ = 0;
  bool done_ = false;
  bool uploadDue_ = false;  // decoded past the time: the next call uploads
  static constexpr int64_t kUntimed = 0;
  static constexpr int64_t kNoDeadline = INT64_MAX;
  // One call of the three above: `untilMs` is kUntimed, a deadline, or kNoDeadline.
  bool Advance(int64_t pixels, int64_t untilMs);
  bool UploadBands(Texture* target, int64_t untilMs);
  bool TakeMadeTexture(Texture* target, int64_t untilMs);
};

// A picture wanted soon (a scene's first frame): decoded on the background worker from now on, and
// once decoded put on the device in bands of rows by the frames' PumpTexturePrefetches. Binding it
// before then finishes it at once (the worker's decode waited for, or run then when the worker has
// not started it; never decoded twice). Nothing for a texture on the device, known not to load,
// or already on its way.
void PrefetchTexture(Texture* texture);
// From this call on, PrefetchTexture adds the name of each picture it is asked for (an atlas
// sprite's page) to `names`, until it is called with null: what a scene's opening asks for, to
// wait on. The list must outlive the collecting.
void CollectTexturePrefetches(std::vector<std::string>* names);
// Whether every named picture is on the device, known not to load, or no longer a record. One
// neither on the device nor on its way (its prefetch dropped as the textures were unloaded or the
// atlases read anew) is prefetched again.
bool TexturesOnDevice(const std::vector<std::string>& names);
// Once a frame: the prefetched pictures decoded so far go to the device, band by band, until the
// game's clock reads `untilMs` (at least one band when one is waiting).
void PumpTexturePrefetches(int64_t untilMs);
// Prefetched pictures not on the device yet.
size_t PendingTexturePrefetches();
// Frees a picture's device copy (not an atlas sprite's) once `frames` more frames have called
// ReleaseDueTextures: freeing a large one costs the frame thread about a millisecond, which a
// scene's first frame can't spare. Asked again, the count starts over; KeepTexture cancels it.
// The record must outlive the count (the host's own do; DestroyTextures forgets the list).
void ReleaseTextureLater(Texture* texture, int frames);
void KeepTexture(const Texture* texture);
// Once a frame: counts the frames down and frees at most one texture that is due.
void ReleaseDueTextures();
// Whether `texture` is one of the host's records (compared by address, never read).
bool IsRegisteredTexture(const Texture* texture);

void SetAlphaMaskTextures(const std::vector<std::string>& names);
bool NeedsAlphaMask(const Texture* texture);
// Binds (and so loads) every named texture that exists.
void PreloadTextures(const std::vector<std::string>& names);

// Reloads every atlas listed in "textures.atlases" when `variant` differs from the loaded one.
void LoadTextureAtlases(const std::string& variant, const std::string& pageSuffix);
TextureAtlas* FindAtlas(const std::string& name);
TextureAtlas* FindAtlasByName(const std::string& fileName);
TextureAtlas* LoadAtlas(const std::string& fileName, const std::string& variant, const std::string& pageSuffix);
void DestroyAtlas(TextureAtlas* atlas);
const std::vector<TextureAtlas*>& TextureAtlases();
const std::string& LoadedAtlasVariant();

// Releases every loaded texture on the device; the records stay and reload lazily.
void UnloadAllTextures();
void DestroyTextures();
void DestroyTextureAtlases();
// The device limit on a texture side (clamped to 8192); set once the renderer knows it.
void SetMaxTextureSize(int size);
// All registered textures, sorted by name.
const std::vector<Texture*>& RegisteredTextures();
// One line per texture on the device (name, size, bytes), largest first, after a total:
// "N textures, X.X MB: a.png 1024x1024 4096 KB, ...". For the --log-textures option.
std::string DescribeLoadedTextures();
