// scramble: converts files between their readable form and the forms the game reads.
//
//   scramble IN OUT            keyed XOR over the bytes; it is its own inverse, so the same call
//                              scrambles a description or unscrambles a save file
//   scramble -w IN OUT         UTF-8 text -> scrambled UTF-16 LE with a BOM (player-name files)
//   scramble -w -d IN OUT      such a UTF-16 file (either byte order) -> UTF-8 text
//   scramble -w -p IN OUT      UTF-8 text -> plain UTF-16 LE with a BOM (localised strings)
//   scramble -w -p -d IN OUT   plain UTF-16 -> UTF-8 text
//   scramble -s [-w] IN OUT    readable save text -> the save file, sealed with its checksum line
//                              as the game writes it (an old checksum line in IN is replaced), so
//                              a save edited by hand reads as the player's own
//
// IN or OUT may be "-" for stdin / stdout; OUT defaults to stdout.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "Engine/Store/Store.h"
#include "Engine/Text/Scrambler.h"
#include "Engine/Text/StringUtils.h"
#include "game/core/settings/SaveFile.h"

namespace {
int Usage(bool help = false) {
  std::fprintf(help ? stdout : stderr,
               "usage: scramble [-s] [-w [-p] [-d]] IN [OUT]\n"
               "  (none)  XOR the bytes with the file key (scramble and unscramble alike)\n"
               "  -w      UTF-8 -> scrambled UTF-16 LE with BOM\n"
               "  -w -d   scrambled UTF-16 -> UTF-8\n"
               "  -p      with -w: plain UTF-16 (no scrambling)\n"
               "  -s      readable save text -> save file ending with its checksum line\n");
  return help ? 0 : 2;
}

bool ReadAll(const std::string& path, std::string& out) {
  if (path == "-") {
    out.assign(std::istreambuf_iterator<char>(std::cin), {});
    return true;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), {});
  return !in.bad();
}

bool WriteAll(const std::string& path, const std::string& bytes) {
  if (path == "-") {
    std::cout.write(bytes.data(), (std::streamsize)bytes.size());
    return (bool)std::cout.flush();
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), (std::streamsize)bytes.size());
  return (bool)out.flush();
}

std::string EncodeWide(const std::string& utf8, bool scramble, bool seal) {
  std::string text = utf8;
  if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  WString wide = FromUtf8(text);
  if (seal) {
    TakeChecksum(wide);
    wide = WithChecksum(wide);
  }
  if (scramble) XorScrambleWide(wide);
  std::string bytes = "\xFF\xFE";
  for (WChar c : wide) {
    bytes.push_back((char)(c & 0xFF));
    bytes.push_back((char)(c >> 8));
  }
  return bytes;
}

bool DecodeWide(const std::string& bytes, bool unscramble, std::string& utf8) {
  Store::Entry entry;
  entry.isFile = true;
  entry.data.assign(bytes.begin(), bytes.end());
  WString wide;
  if (!entry.DecodeTextW(wide, unscramble)) return false;
  utf8 = ToUtf8(wide);
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  bool wide = false, plain = false, decode = false, seal = false;
  std::string paths[2] = {"", "-"};
  int npaths = 0;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "-w") {
      wide = true;
    } else if (arg == "-p") {
      plain = true;
    } else if (arg == "-d") {
      decode = true;
    } else if (arg == "-s") {
      seal = true;
    } else if (arg == "-h" || arg == "--help") {
      return Usage(true);
    } else if (npaths < 2 && (arg == "-" || arg[0] != '-')) {
      paths[npaths++] = arg;
    } else {
      return Usage();
    }
  }
  if (npaths == 0 || ((plain || decode) && !wide) || (seal && (decode || plain))) return Usage();

  std::string in;
  if (!ReadAll(paths[0], in)) {
    std::fprintf(stderr, "scramble: cannot read %s\n", paths[0].c_str());
    return 1;
  }
  std::string out;
  if (!wide) {
    out = in;
    if (seal) {
      TakeChecksum(out);
      out = WithChecksum(out);
    }
    XorScramble(out);
  } else if (!decode) {
    out = EncodeWide(in, !plain, seal);
  } else if (!DecodeWide(in, !plain, out)) {
    std::fprintf(stderr, "scramble: %s is not UTF-16 text (odd or too short)\n", paths[0].c_str());
    return 1;
  }
  if (!WriteAll(paths[1], out)) {
    std::fprintf(stderr, "scramble: cannot write %s\n", paths[1].c_str());
    return 1;
  }
  return 0;
}
