// The reader scans with caches to stay linear; this plain in-place version of
// the same algorithm (quadratic, but obviously right) checks it on many small
// random texts.
#include <gtest/gtest.h>

#include "Engine/Text/ScriptReader.h"
#include "Engine/Text/StringUtils.h"
#include <algorithm>
#include <random>
namespace {
// Ref holds what the reader should report: the cleaned text, the section lines in order, and
// name/value pairs for entries and for blocks.
struct Ref {
  std::string text;
  std::vector<std::string> sections;
  std::vector<std::pair<std::string, std::string>> values, blocks;
};
// RefParse takes the text by value and edits it in place while scanning it line by line. The
// offsets p and e always index the edited text, and r.text ends as the comment-stripped result.
Ref RefParse(std::string t) {
  Ref r;
  // CRs are removed only when a CRLF appears somewhere in the text. Otherwise a lone CR stays, and
  // when there is no LF at all the CR becomes the line separator.
  if (t.find("\r\n") != std::string::npos)
    t.erase(std::remove(t.begin(), t.end(), '\r'), t.end());
  char sep = t.find('\n') != std::string::npos ? '\n' : '\r';
  size_t p = 0;
  while (p < t.size()) {
    size_t e = t.find(sep, p);
    if (e == std::string::npos)
      e = t.size();
    // A "//" cuts text only within the current line. The erase shortens t, so e moves back to
    // where the cut began.
    size_t c = t.find("//", p);
    if (c != std::string::npos && c < e) {
      t.erase(c, e - c);
      e = c;
    }
    std::string line = t.substr(p, e - p);
    TrimLeft(line);
    if (line.empty()) {
    } else if (line[0] == '[') {
      size_t rb = line.find(']');
      if (rb != std::string::npos)
        r.sections.push_back(line.substr(0, rb + 1));
    } else if (line[0] == '<') {
      size_t gl = line.find('>');
      if (gl != std::string::npos) {
        std::string tag = line.substr(0, gl + 1);
        // The search runs in t from p rather than in the trimmed line, because the block's brace
        // may lie on a later line.
        size_t q = t.find('>', p) + 1;
        while (q < t.size() && IsBlank((unsigned char)t[q]))
          ++q;
        if (q < t.size() && t[q] == '{') {
          size_t bs = q + 1, k = bs;
          long depth = 1;
          // Depth starts at 1 after the opening brace. If no further brace is found, none is set:
          // the block is dropped and its lines are read as ordinary lines. If the text ends right
          // after a brace before depth reaches 0, the body runs up to that brace; for "<S>{ a=1 {"
          // the body is " a=1 ".
          bool none = bs >= t.size();
          for (; !none;) {
            if (k >= t.size())
              break;
            size_t b = t.find_first_of("{}", k);
            if (b == std::string::npos) {
              none = true;
              break;
            }
            depth += t[b] == '{' ? 1 : -1;
            k = b + 1;
            if (depth == 0)
              break;
          }
          if (!none) {
            q = k;
            // The body excludes both braces. e becomes q, one past the closing brace, so scanning
            // resumes at q + 1.
            r.blocks.push_back({tag, t.substr(bs, q - 1 - bs)});
            e = q;
          }
        }
      }
    } else {
      size_t eq = line.find('=');
      if (eq != std::string::npos) {
        std::string key = line.substr(0, eq);
        TrimRight(key);
        std::string value = line.substr(eq + 1);
        TrimLeft(value);
        if (!value.empty() && value[0] == '{') {
          size_t o = t.find('{', t.find('=', p));  // the value's brace, never one in the key
          // A list ends at the first '}' after its '{', with no nesting, and may span lines, so e
          // jumps to that brace. With no '}' the value stays the line's own text from the brace
          // on, as in "{1, 2".
          size_t cl = t.find('}', o + 1);
          if (cl != std::string::npos) {
            value = t.substr(o + 1, cl - o - 1);
            e = cl;
          }
          TrimRight(value);
          TrimLeft(value);
        }
        r.values.push_back({key, value});
      }
    }
    // p always moves past e, so each round consumes at least one character and the loop ends.
    p = e + 1;
  }
  r.text = t;
  return r;
}
} // namespace
// Seeded random texts of 0 to 47 characters, drawn from the format's own symbols, are parsed both
// ways. Every list the reader exposes must then equal the reference.
TEST(ScriptReader, MatchesPlainInPlaceScan) {
  std::mt19937 rng(7);
  const char alphabet[] = "{}<>[]=/ \r\n\tab=1";
  int bad = 0;
  // The loop stops after five mismatches so that a broken reader does not flood the output.
  for (int round = 0; round < 50000 && bad < 5; ++round) {
    std::string in;
    size_t n = rng() % 48;
    for (size_t i = 0; i < n; ++i)
      in.push_back(alphabet[rng() % (sizeof alphabet - 1)]);
    Ref ref = RefParse(in);
    ScriptReader r(in);
    std::vector<std::pair<std::string, std::string>> v, b;
    for (auto &x : r.values)
      v.push_back({x.name, x.value});
    for (auto &x : r.blocks)
      b.push_back({x.name, x.value});
    if (v != ref.values || b != ref.blocks || r.sectionLines != ref.sections ||
        r.text != ref.text) {
      ++bad;
      // Control characters are escaped so that a failing input prints on one line and can be
      // pasted back as a string literal.
      std::string esc;
      for (char c : in)
        esc += c == '\n'   ? "\\n"
               : c == '\r' ? "\\r"
               : c == '\t' ? "\\t"
                           : std::string(1, c);
      ADD_FAILURE() << "input: " << esc << " vals " << (v == ref.values)
                    << " blocks " << (b == ref.blocks) << " sec "
                    << (r.sectionLines == ref.sections) << " text "
                    << (r.text == ref.text);
    }
  }
}
