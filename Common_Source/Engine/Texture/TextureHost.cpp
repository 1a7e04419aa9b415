#include "Engine/Texture/TextureHost.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <utility>

#include "Engine/Store/Store.h"
#include "Engine/Text/ScriptReader.h"
#include "Engine/Text/StringUtils.h"
#include "Engine/Texture/ImageDecode.h"
#include "Engine/Texture/SkeletonAtlas.h"
#include "Engine/Texture/TextureAtlas.h"
#include "Engine/Texture/TextureBinding.h"
#include "Engine/Texture/TextureServices.h"
#include "Platform/Clock.h"
#include "Platform/Folders.h"
#include "Platform/Log.h"
#include "Platform/Worker.h"

namespace {
struct HostState {
  std::vector<Texture*> textures;      // owned, sorted by name
  std::vector<TextureAtlas*> atlases;  // owned, in load order
  std::string atlasVariant = "init";   // no real suffix has this value, so the first load happens
  bool decoderOption = false;
  std::map<std::string, bool> alphaMaskNames;
  int maxTextureSize = 8192;
  std::set<std::string> loggedMissing;
  std::vector<std::unique_ptr<StagedTextureLoad>> prefetches;  // in the order asked for
  const StagedTextureLoad* pumping = nullptr;  // the prefetch a pump is stepping
  std::vector<std::string>* collected = nullptr;  // CollectTexturePrefetches' list
  std::vector<std::pair<Texture*, int>> laterReleases;  // a texture and the frames it has left
};

HostState& State() {
  static HostState state;
  return state;
}

std::vector<Texture*>::iterator LowerBound(const std::string& name) {
  auto& list = State().textures;
  return std::lower_bound(list.begin(), list.end(), name, [](const Texture* t, const std::string& n) { return t->name < n; });
}

void ReleaseOnDevice(Texture* t) {
  if (t && !t->atlas && t->glName != kNoGLTexture) {
    GetTextureServices().DeleteTexture(t);
    t->glName = kNoGLTexture;
  }
}
}  // namespace

void InitTextureHost() {
  DestroyTextures();
  DestroyTextureAtlases();
  HostState& s = State();
  s.atlasVariant = "init";
  s.decoderOption = false;
  s.alphaMaskNames.clear();
  s.loggedMissing.clear();
  InstallSkeletonAtlasTextureLookup();
}

void SetMaxTextureSize(int size) {
  State().maxTextureSize = size > 0 ? std::min(size, 8192) : 8192;
}

void CreateAllTextures() {
  std::vector<std::string> names;
  GetTextureServices().ListImageFiles(names);
  for (const std::string& name : names) RegisterTexture(name);
}

Texture* RegisterTexture(const std::string& name) {
  auto it = LowerBound(name);
  if (it != State().textures.end() && (*it)->name == name) return *it;
  Texture* t = new Texture(name);
  State().textures.insert(it, t);
  return t;
}

Texture* FindRegisteredTexture(const std::string& name) {
  auto it = LowerBound(name);
  return it != State().textures.end() && (*it)->name == name ? *it : nullptr;
}

Texture* FindTexture(const std::string& name) {
  if (name.empty()) return nullptr;
  if (Texture* t = FindRegisteredTexture(name)) return t;
  if (Texture* t = FindRegisteredTexture(ReplaceExtension(name, ".webp"))) return t;
  return FindRegisteredTexture(ReplaceExtension(name, ".pvr"));
}

Texture* RequireTexture(const std::string& name) {
  if (name.empty()) return nullptr;
  if (Texture* t = FindTexture(name)) return t;
  if (!State().loggedMissing.insert(name).second) return nullptr;
  // A picture the data holds but nobody registered (a headless tool) is not missing.
  std::vector<std::string> files;
  GetTextureServices().ListImageFiles(files);
  if (std::find(files.begin(), files.end(), name) == files.end())
    LogDebug("TextureHost: no file \"%s\" in the data; it draws as missing\n", name.c_str());
  return nullptr;
}

Texture* FindTextureVariant(const std::string& name, const std::string& suffix) {
  std::string base, ext;
  SplitExtension(name, base, ext);
  return FindTexture(base + suffix + "." + ext);
}

namespace {
// What is measured from a decoded picture's pixels for its record, decided by the record before
// the decode.
struct ImageMeasures {
  bool alphaMask = false;
  bool opaqueColumns = false;
  bool visibleBox = false;  // a stand-alone picture made to clamp at its edges
};

ImageMeasures MeasuresFor(const Texture* target) {
  return {NeedsAlphaMask(target), target->measureOpaqueColumns,
          !target->atlas && GetTextureServices().TextureWrapMode() == 0};
}

// The measurements into `into` (its image size set from the picture), and a grey picture packed;
// touches nothing else, so the background worker runs it on a record of its own.
void MeasureImage(Texture& into, DecodedImage& image, const ImageMeasures& m) {
  into.imageWidth = image.width;
  into.imageHeight = image.height;
  // Only RGBA data has alpha; RGB is opaque and compressed data cannot be read here.
  if (m.alphaMask && image.format == kTexFormatRGBA) into.BuildAlphaMask(image.pixels.get(), image.strideBytes);
  else into.alphaMask.reset();
  if (m.opaqueColumns) {
    if (image.format == kTexFormatRGBA) into.MeasureOpaqueColumns(image.pixels.get(), image.strideBytes);
    else if (image.format == kTexFormatRGB || image.format == kTexFormatRGB2)
      into.opaqueColumnFrom = into.visibleColumnFrom = 0, into.opaqueColumnTo = into.visibleColumnTo = image.width - 1;
  }
  if (image.format == kTexFormatRGBA && image.mipLevels == 0 && m.visibleBox)
    into.MeasureVisibleBox(image.pixels.get(), image.strideBytes);
  else
    into.visibleX0 = into.visibleY0 = into.visibleX1 = into.visibleY1 = 0, into.visibleCells.clear();
  // Under a software GL a texture's pixels live in the process: a grey picture goes up at half size.
  PackGreyAlpha(image);
}

// The record's side of a decoded picture before it goes to the device; false (and the record
// marked as failed) when it did not decode. `measured` holds what the background worker measured
// (with `m`), or is null: then it is measured here.
bool PrepareTextureLoad(Texture* target, DecodedImage& image, Texture* measured = nullptr,
                        const ImageMeasures& m = {}) {
  if (!image) {
    LogDebug("LoadTexture: cannot decode %s; it draws as missing\n", target->name.c_str());
    if (target->glName == kNoGLTexture) target->textureWidth = target->textureHeight = 0;
    target->loadFailed = true;
    return false;
  }
  if (image.damaged) LogDebug("LoadTexture: %s is damaged; drawn as far as it decodes\n", target->name.c_str());
  ReleaseOnDevice(target);  // a reload must not leak the previous device texture
  if (!measured) {
    MeasureImage(*target, image, MeasuresFor(target));
    return true;
  }
  target->imageWidth = measured->imageWidth;
  target->imageHeight = measured->imageHeight;
  target->alphaMask = std::move(measured->alphaMask);
  if (m.opaqueColumns) {
    target->opaqueColumnFrom = measured->opaqueColumnFrom, target->opaqueColumnTo = measured->opaqueColumnTo;
    target->visibleColumnFrom = measured->visibleColumnFrom, target->visibleColumnTo = measured->visibleColumnTo;
  }
  target->visibleX0 = measured->visibleX0, target->visibleY0 = measured->visibleY0;
  target->visibleX1 = measured->visibleX1, target->visibleY1 = measured->visibleY1;
  target->visibleCells = std::move(measured->visibleCells);
  return true;
}

// The device texture `id` (kNoGLTexture: refused) holding `image` becomes the record's.
void RecordTextureMade(Texture* target, const DecodedImage& image, int32_t id) {
  if (id != kNoGLTexture) {
    target->glName = id;
    target->textureWidth = image.textureWidth;
    target->textureHeight = image.textureHeight;
    target->bitsPerPixel = TextureFormatBits(image.format);
  } else {
    LogDebug("LoadTexture: the renderer refused %s\n", target->name.c_str());
  }
}

// The decoded picture (or its failure) onto the device and into the record.
void FinishTextureLoad(Texture* target, DecodedImage& image, Texture* measured = nullptr,
                       const ImageMeasures& m = {}) {
  if (!PrepareTextureLoad(target, image, measured, m)) return;
  TextureServices& services = GetTextureServices();
  RecordTextureMade(target, image,
                    services.CreateTexture(image.textureWidth, image.textureHeight, image.pixels.get(), image.format,
                                           services.TextureWrapMode(), image.mipLevels));
}

// Rows the device reads as the decoder laid them out (RGB rows are read unpadded), no mipmaps.
bool UploadsInBands(const DecodedImage& image) {
  if (!image || image.mipLevels > 0 || image.textureHeight <= StagedTextureLoad::kUploadBandRows) return false;
  switch (image.format) {
    case kTexFormatRGB: return image.strideBytes == image.textureWidth * 3;
    case kTexFormatRGBA: return image.strideBytes == image.textureWidth * 4;
    case 8: return image.strideBytes == ((image.textureWidth * 2 + 3) & ~3);
    default: return false;
  }
}

// The texture coordinates once the page is (or is not) on the device.
void FinishTextureRecord(Texture* texture, Texture* target) {
  texture->UpdateUVTransform();
  if (target && target != texture) target->UpdateUVTransform();
  // A page loaded on its own (preloaded by name) still has to place its sprites.
  if (target && !target->atlas)
    for (TextureAtlas* atlas : State().atlases)
      if (atlas->page == target) atlas->UpdateSpriteUVs();
}

ImageDecodeOptions DecodeOptions() { return {GetTextureServices().SupportsNpot(), State().maxTextureSize}; }
}  // namespace

void LoadTexture(Texture* texture) {
  if (!texture) return;
  Texture* target = texture->atlas ? texture->atlas->page : texture;
  // On its way from the worker: finished now, not decoded a second time.
  auto& prefetches = State().prefetches;
  for (auto it = prefetches.begin(); it != prefetches.end(); ++it) {
    Texture* page = (*it)->texture()->atlas ? (*it)->texture()->atlas->page : (*it)->texture();
    if (page != target || it->get() == State().pumping) continue;
    std::unique_ptr<StagedTextureLoad> load = std::move(*it);
    prefetches.erase(it);
    load->Step(0);
    FinishTextureRecord(texture, target);
    return;
  }
  // A damaged picture is decoded once, not on every frame that draws it.
  if (target && target->loadFailed) return;
  if (target) {
    TextureServices& services = GetTextureServices();
    size_t length = 0;
    const uint8_t* bytes = services.GetFileData(target->name, length);
    if (bytes && length > 0) {
      DecodedImage image = DecodeImageFile(target->name, bytes, length, DecodeOptions());
      FinishTextureLoad(target, image);
    } else {
      LogDebug("LoadTexture: no file %s; it draws as missing\n", target->name.c_str());
      target->loadFailed = true;
    }
    services.ReleaseFileData(target->name);
  }
  FinishTextureRecord(texture, target);
}

// A picture decoded whole on the background worker from its own copy of the file.
struct BackgroundDecode {
  std::vector<uint8_t> bytes;
  bool unread = false;  // the worker could not read the file itself
  DecodedImage image;
  ImageMeasures measures;
  std::unique_ptr<Texture> measured;  // what the worker measured, on a record of its own

  // On the worker: the picture from `bytes` (let go of then), measured.
  void DecodeAndMeasure(const std::string& name, const ImageDecodeOptions& options) {
    image = DecodeImageFile(name, bytes.data(), bytes.size(), options);
    std::vector<uint8_t>().swap(bytes);
    if (!image) return;
    measured = std::make_unique<Texture>(name);
    MeasureImage(*measured, image, measures);
  }
};

StagedTextureLoad::StagedTextureLoad(Texture* texture) : texture_(texture) {}
// A load dropped in the middle of its upload leaves the device texture to GL's teardown: the record
// never took it, and the texture may be gone by now. One being made off the frame thread is
// deleted by the renderer once its make is over.
StagedTextureLoad::~StagedTextureLoad() = default;

bool StagedTextureLoad::Advance(int64_t pixels, int64_t untilMs) {
  if (done_) return true;
  Texture* target = texture_ && texture_->atlas ? texture_->atlas->page : texture_;
  if (made_) return TakeMadeTexture(target, untilMs);
  if (upload_) return UploadBands(target, untilMs);
  if (!decode_ && !background_) {
    // Already there, or known not to load: nothing to spread.
    if (!target || target->loadFailed || target->glName != kNoGLTexture) {
      done_ = true;
      return true;
    }
    TextureServices& services = GetTextureServices();
    if (const std::string path = untilMs > 0 ? services.WorkerFilePath(target->name) : std::string(); !path.empty()) {
      // Timed, from the data folder: the worker reads the file too (a large one is a
      // millisecond or more of the frame thread).
      decodedName_ = target->name;
      auto job = std::make_shared<BackgroundDecode>();
      job->measures = MeasuresFor(target);
      backgroundDone_ = PostBackgroundJob([job, path, name = target->name, options = DecodeOptions()] {
        if (ReadRegularFile(path, Store::kMaxDataBytes, job->bytes) != FileRead::Ok || job->bytes.empty()) {
          job->unread = true;
          return;
        }
        job->DecodeAndMeasure(name, options);
      });
      background_ = std::move(job);
      return false;
    }
    size_t length = 0;
    const uint8_t* data = services.GetFileData(target->name, length);
    if (!data || length == 0) {
      services.ReleaseFileData(target->name);
      LoadTexture(texture_);  // says it is missing, as a one-call load does
      done_ = true;
      return true;
    }
    decodedName_ = target->name;
    if (untilMs > 0) {
      // Timed: the worker decodes from its own copy, the frames only upload.
      auto job = std::make_shared<BackgroundDecode>();
      job->bytes.assign(data, data + length);
      job->measures = MeasuresFor(target);
      services.ReleaseFileData(target->name);
      // The handle stays with the load, not the job: the job's work holds the job, and a job
      // holding its own handle would never be freed.
      backgroundDone_ = PostBackgroundJob(
          [job, name = target->name, options = DecodeOptions()] { job->DecodeAndMeasure(name, options); });
      background_ = std::move(job);
      return false;
    }
    // The store's copy is let go at once: the decode reads its own for the frames it spans.
    bytes_.assign(data, data + length);
    services.ReleaseFileData(target->name);
    decode_ = std::make_unique<StagedImageDecode>(target->name, bytes_.data(), bytes_.size(), DecodeOptions());
  }
  DecodedImage image;
  std::shared_ptr<BackgroundDecode> measured;  // the worker's decode, measured there
  if (background_) {
    if (untilMs > 0 && !backgroundDone_.Finished()) return false;
    backgroundDone_.Wait();  // run here when the worker has not reached it
    backgroundDone_ = {};
    if (background_->unread) {
      // Gone or unreadable since the store listed it: loaded as a one-call load is, which says so.
      background_.reset();
      LoadTexture(texture_);
      done_ = true;
      return true;
    }
    image = std::move(background_->image);
    measured = std::move(background_);
  } else {
    if (!decode_->Step(pixels, untilMs)) return false;
    // The upload is a step of its own when the decode used up the time.
    if (untilMs > 0 && ClockMilliseconds() >= untilMs && !uploadDue_) {
      uploadDue_ = true;
      return false;
    }
    image = decode_->Take();
    decode_.reset();
    std::vector<uint8_t>().swap(bytes_);
  }
  if (!target || target->name != decodedName_) {
    // The atlases were read again meanwhile (a screen change): load what the texture is now.
    LoadTexture(texture_);
  } else if (untilMs > 0) {
    // Timed: the texture is made whole off the frame thread where the renderer can; else a picture
    // of many rows goes to the device as an empty texture, then a band of rows at a time.
    if (PrepareTextureLoad(target, image, measured ? measured->measured.get() : nullptr,
                           measured ? measured->measures : ImageMeasures{})) {
      TextureServices& services = GetTextureServices();
      auto held = std::make_shared<DecodedImage>(std::move(image));
      made_ = services.StartTextureMake(held->textureWidth, held->textureHeight,
                                        std::shared_ptr<const uint8_t[]>(held, held->pixels.get()), held->format,
                                        services.TextureWrapMode(), held->mipLevels);
      if (made_) {
        // The pixels are the make's alone from now on: freed on its thread once on the device.
        madeImage_ = std::make_unique<DecodedImage>();
        madeImage_->textureWidth = held->textureWidth;
        madeImage_->textureHeight = held->textureHeight;
        madeImage_->format = held->format;
        return TakeMadeTexture(target, untilMs);
      }
      image = std::move(*held);
      const bool bands = UploadsInBands(image);
      const int32_t name = services.CreateTexture(image.textureWidth, image.textureHeight,
                                                  bands ? nullptr : image.pixels.get(), image.format,
                                                  services.TextureWrapMode(), bands ? 0 : image.mipLevels);
      if (bands && name != kNoGLTexture) {
        uploadName_ = name;
        upload_ = std::make_unique<DecodedImage>(std::move(image));
        return UploadBands(target, untilMs);
      }
      RecordTextureMade(target, image, name);
    }
    FinishTextureRecord(texture_, target);
  } else {
    FinishTextureLoad(target, image, measured ? measured->measured.get() : nullptr,
                      measured ? measured->measures : ImageMeasures{});
    FinishTextureRecord(texture_, target);
  }
  done_ = true;
  return true;
}

bool StagedTextureLoad::TakeMadeTexture(Texture* target, int64_t untilMs) {
  TextureServices& services = GetTextureServices();
  if (untilMs > 0 && !services.TextureMakeDone(*made_)) return false;
  RecordTextureMade(target, *madeImage_, services.TakeMadeTexture(*made_));
  FinishTextureRecord(texture_, target);
  made_.reset();
  madeImage_.reset();
  done_ = true;
  return true;
}

void StagedTextureLoad::FreeUpload() {
  if (made_) {
    GetTextureServices().DropTextureMake(*made_);
    made_.reset();
    madeImage_.reset();
    return;
  }
  if (!upload_ || uploadName_ == kNoGLTexture) return;
  Texture held(decodedName_);
  held.glName = uploadName_;
  GetTextureServices().DeleteTexture(&held);
  uploadName_ = kNoGLTexture;
  upload_.reset();
}

bool StagedTextureLoad::UploadBands(Texture* target, int64_t untilMs) {
  TextureServices& services = GetTextureServices();
  DecodedImage& image = *upload_;
  for (int bands = 0; uploadedRows_ < image.textureHeight; ++bands) {
    if (bands > 0 && untilMs > 0 && ClockMilliseconds() >= untilMs) return false;
    const int rows = std::min(kUploadBandRows, image.textureHeight - uploadedRows_);
    const uint8_t* first = image.pixels.get() + (size_t)uploadedRows_ * (size_t)image.strideBytes;
    if (!services.UploadTextureRows(uploadName_, image.textureWidth, uploadedRows_, rows, first, image.format)) {
      // The renderer takes no bands: the empty texture goes, the picture goes up whole.
      target->glName = uploadName_;
      ReleaseOnDevice(target);
      uploadName_ = services.CreateTexture(image.textureWidth, image.textureHeight, image.pixels.get(), image.format,
                                           services.TextureWrapMode(), 0);
      break;
    }
    uploadedRows_ += rows;
  }
  RecordTextureMade(target, image, uploadName_);
  FinishTextureRecord(texture_, target);
  upload_.reset();
  done_ = true;
  return true;
}

void PrefetchTexture(Texture* texture) {
  if (!texture) return;
  const Texture* target = texture->atlas ? texture->atlas->page : texture;
  if (std::vector<std::string>* names = State().collected; names && target &&
      std::find(names->begin(), names->end(), target->name) == names->end())
    names->push_back(target->name);
  if (!target || target->glName != kNoGLTexture || target->loadFailed) return;
  auto& prefetches = State().prefetches;
  for (const auto& load : prefetches)
    if ((load->texture()->atlas ? load->texture()->atlas->page : load->texture()) == target) return;
  auto load = std::make_unique<StagedTextureLoad>(texture);
  // The first step only reads the file and hands it to the worker; no time limit reached.
  if (load->StepInBackground()) return;
  prefetches.push_back(std::move(load));
  GetTextureServices().ExpectTextureMakes();
}

void PumpTexturePrefetches(int64_t untilMs) {
  auto& prefetches = State().prefetches;
  for (size_t i = 0; i < prefetches.size();) {
    State().pumping = prefetches[i].get();
    const bool done = prefetches[i]->StepUntil(untilMs);
    State().pumping = nullptr;
    if (done) {
      prefetches.erase(prefetches.begin() + (ptrdiff_t)i);
      continue;
    }
    if (ClockMilliseconds() >= untilMs) return;
    ++i;
  }
}

size_t PendingTexturePrefetches() { return State().prefetches.size(); }

void CollectTexturePrefetches(std::vector<std::string>* names) { State().collected = names; }

bool TexturesOnDevice(const std::vector<std::string>& names) {
  std::vector<std::string>* collecting = std::exchange(State().collected, nullptr);
  bool all = true;
  for (const std::string& name : names) {
    Texture* t = FindRegisteredTexture(name);
    if (!t || t->glName != kNoGLTexture || t->loadFailed) continue;
    all = false;
    PrefetchTexture(t);  // nothing when it is on its way
  }
  State().collected = collecting;
  return all;
}

bool IsRegisteredTexture(const Texture* texture) {
  const auto& list = State().textures;
  return texture && std::find(list.begin(), list.end(), texture) != list.end();
}

namespace {
// Textures and atlases about to change under them: prefetches are dropped, a picture part-way up
// deleting its device texture. At the teardown (`freeUploads` false) the GL context may be gone
// already: what is on the device goes with it.
void DropTexturePrefetches(bool freeUploads = true) {
  auto& prefetches = State().prefetches;
  if (freeUploads)
    for (const auto& load : prefetches) load->FreeUpload();
  prefetches.clear();
}
}  // namespace

void SetAlphaMaskTextures(const std::vector<std::string>& names) {
  State().alphaMaskNames.clear();
  for (const std::string& n : names) State().alphaMaskNames[n] = true;
}

bool NeedsAlphaMask(const Texture* texture) {
  return texture && State().alphaMaskNames.count(texture->name) != 0;
}

void PreloadTextures(const std::vector<std::string>& names) {
  for (const std::string& n : names)
    if (Texture* t = RequireTexture(n)) GetTextureServices().BindTexture(t);
}

TextureAtlas* FindAtlas(const std::string& name) {
  for (TextureAtlas* a : State().atlases)
    if (a->name == name) return a;
  return nullptr;
}

TextureAtlas* FindAtlasByName(const std::string& fileName) {
  std::string base, ext;
  SplitExtension(fileName, base, ext);
  if (TextureAtlas* a = FindAtlas(base + State().atlasVariant)) return a;
  return FindAtlas(base);
}

TextureAtlas* LoadAtlas(const std::string& fileName, const std::string& variant, const std::string& pageSuffix) {
  TextureAtlas* atlas = new TextureAtlas;
  atlas->readAtlases(fileName, variant, pageSuffix);
  State().atlases.push_back(atlas);
  return atlas;
}

void DestroyAtlas(TextureAtlas* atlas) {
  if (!atlas) return;
  DropTexturePrefetches();
  for (Texture* t : State().textures) {
    if (t->atlas != atlas) continue;
    // Back to a plain file texture: it loads from its own file if there is one.
    t->atlas = nullptr;
    t->glName = kNoGLTexture;
    t->loadFailed = false;
    t->uvOffset = Vec2(0, 0);
    t->uvScale = Vec2(1, 1);
  }
  auto& list = State().atlases;
  auto it = std::find(list.begin(), list.end(), atlas);
  if (it == list.end()) return;
  ReleaseOnDevice(atlas->page);
  list.erase(it);
  delete atlas;
}

void LoadTextureAtlases(const std::string& variant, const std::string& pageSuffix) {
  HostState& s = State();
  if (variant == s.atlasVariant) return;
  DropTexturePrefetches();
  std::string text;
  std::vector<std::string> files;
  if (GetTextureServices().ReadTextFile("textures.atlases", text, false)) {
    ScriptReader reader(text);
    reader.GetStringList("TextureAtlases", files);
  }
  for (const std::string& file : files) {
    TextureAtlas* old = FindAtlasByName(file);
    LoadAtlas(file, variant, pageSuffix);
    DestroyAtlas(old);
  }
  std::vector<std::string> names;
  for (TextureAtlas* atlas : s.atlases) {
    atlas->GetSpriteNames(names);
    for (const std::string& n : names) {
      Texture* t = RegisterTexture(n);
      if (t == atlas->page) continue;  // a page cannot be a sprite of itself
      if (!t->atlas) ReleaseOnDevice(t);  // drop the stand-alone copy it may have loaded
      t->atlas = atlas;
    }
    if (atlas->page && atlas->page->glName != kNoGLTexture) atlas->UpdateSpriteUVs();
  }
  s.atlasVariant = variant;
}

const std::vector<TextureAtlas*>& TextureAtlases() { return State().atlases; }
const std::string& LoadedAtlasVariant() { return State().atlasVariant; }
const std::vector<Texture*>& RegisteredTextures() { return State().textures; }

void ReleaseTextureLater(Texture* texture, int frames) {
  if (!texture || texture->atlas) return;
  auto& due = State().laterReleases;
  for (auto& entry : due)
    if (entry.first == texture) {
      entry.second = frames;
      return;
    }
  due.emplace_back(texture, frames);
}

void KeepTexture(const Texture* texture) {
  std::erase_if(State().laterReleases, [texture](const auto& entry) { return entry.first == texture; });
}

void ReleaseDueTextures() {
  auto& due = State().laterReleases;
  for (auto& entry : due)
    if (entry.second > 0) --entry.second;
  // One a frame: the others wait for the next.
  auto it = std::find_if(due.begin(), due.end(), [](const auto& entry) { return entry.second <= 0; });
  if (it == due.end()) return;
  Texture* texture = it->first;
  due.erase(it);
  ReleaseOnDevice(texture);
}

void UnloadAllTextures() {
  State().laterReleases.clear();
  DropTexturePrefetches();
  for (Texture* t : State().textures) ReleaseOnDevice(t);
}

void DestroyTextures() {
  State().laterReleases.clear();
  DropTexturePrefetches(false);
  // The texture bound for drawing is mostly one of these records (the loading screen's picture
  // at a quit): forgotten with them, so nothing that looks at it later (a layer's texture
  // deleted after them) reads a freed record. The next SetTexture binds afresh.
  BoundTexture = nullptr;
  auto& list = State().textures;
  for (Texture* t : list) delete t;
  std::vector<Texture*>().swap(list);
}

void DestroyTextureAtlases() {
  DropTexturePrefetches(false);
  auto& list = State().atlases;
  for (TextureAtlas* a : list) delete a;
  std::vector<TextureAtlas*>().swap(list);
}

std::string DescribeLoadedTextures() {
  struct Entry {
    const Texture* texture;
    int64_t bytes;
  };
  std::vector<Entry> loaded;
  int64_t total = 0;
  for (const Texture* t : State().textures) {
    if (t->atlas || t->glName == kNoGLTexture) continue;  // sprites share their page's bytes
    const int64_t bytes = (int64_t)t->textureWidth * t->textureHeight * t->bitsPerPixel / 8;
    loaded.push_back({t, bytes});
    total += bytes;
  }
  std::stable_sort(loaded.begin(), loaded.end(), [](const Entry& a, const Entry& b) { return a.bytes > b.bytes; });
  char buf[256];
  snprintf(buf, sizeof buf, "%zu textures, %.1f MB", loaded.size(), (double)total / (1024.0 * 1024.0));
  std::string out = buf;
  for (size_t i = 0; i < loaded.size(); ++i) {
    const Texture* t = loaded[i].texture;
    snprintf(buf, sizeof buf, "%s %s %dx%d %lld KB", i == 0 ? ":" : ",", t->name.c_str(), t->textureWidth,
             t->textureHeight, (long long)(loaded[i].bytes / 1024));
    out += buf;
  }
  return out;
}
