// libFuzzer entry for one decoder; the file extension picks it (PQ_FUZZ_EXT).
#include <cstddef>
#include <cstdint>
#include <string>

#include "Engine/Texture/ImageDecode.h"
#include "Platform/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetLogCapture([](const std::string&) {});  // a line per rejected input would drown the run
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const ImageDecodeOptions options{(size & 1) != 0, 4096};
  DecodedImage img = DecodeImageFile("fuzz." PQ_FUZZ_EXT, data, size, options);
  return 0;
}
