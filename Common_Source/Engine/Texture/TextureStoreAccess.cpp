// The texture services' file access, through the resource store.
#include "Engine/Store/Store.h"
#include "Engine/Texture/TextureServices.h"

// The store counts in int: a null pointer or a count of 0 or less gives length 0 and a null
// return, so callers may test either.
const uint8_t* TextureServices::GetFileData(const std::string& name, size_t& length) {
  int count = 0;
  const uint8_t* bytes = GetStore().GetData(name, count);
  length = bytes && count > 0 ? (size_t)count : 0;
  return length ? bytes : nullptr;
}

void TextureServices::ReleaseFileData(const std::string& name) { GetStore().Release(name); }

// Off-thread reading needs the flag, an entry that is a file with no bytes loaded in the store,
// and a topmost ancestor that is the data root; anything else gives "".
std::string TextureServices::WorkerFilePath(const std::string& name) const {
  if (!storeFilesOffThread_) return {};
  const Store::Entry* entry = GetStore().Find(name);
  if (!entry || !entry->isFile || !entry->data.empty()) return {};
  const Store::Entry* root = entry;
  while (root->parent) root = root->parent;
  return root == GetStore().DataRoot() ? entry->FullPath() : std::string();
}

bool TextureServices::ReadTextFile(const std::string& name, std::string& out, bool unscramble) {
  return GetStore().ReadText(name, out, unscramble);
}

void TextureServices::ListImageFiles(std::vector<std::string>& out) { GetStore().ListImages(out); }
