#include "Platform/SoftwareRasterizer.h"

#include <cctype>
#include <string>

bool IsSoftwareRasterizer(const char* glRenderer) {
  if (!glRenderer) return false;
  std::string lower(glRenderer);
  for (char& c : lower) c = (char)std::tolower((unsigned char)c);
  // A hardware driver may name LLVM too ("AMD Radeon ... (radeonsi, LLVM 15.0.7 ...)"): only the
  // rasterizers' own names count.
  for (const char* name : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
    if (lower.find(name) != std::string::npos) return true;
  return false;
}
