#include "TextFuzzEntry.h"

// The libFuzzer entry point. Failures show only as aborts inside RunTextFuzzInput.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RunTextFuzzInput(data, size);
  return 0;
}
