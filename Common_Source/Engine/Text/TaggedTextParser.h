#pragma once
// The tagged-text scan shared by ScriptReader (bytes) and ScriptWReader (UTF-16 units).
//
// Parsing edits the text as it goes: comments are cut from each line the scan reaches, while the
// bodies of blocks and the continuation lines of lists are taken raw. Instead of erasing in place
// (quadratic on large files) the scan reads the source and writes the cleaned text out once, and
// every "first X at or after p" search goes through a forward-only cache, so the work stays
// linear in the text size whatever the input.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Text/StringUtils.h"

namespace tagged_text {

template <class S>
class Finder {
 public:
  Finder(const S& s, typename S::value_type a, typename S::value_type b = 0) : s_(s), a_(a), b_(b) {}
  // First occurrence at or after `from`, or npos.
  size_t Next(size_t from) {
    if (!valid_ || from < lastFrom_ || (at_ != S::npos && at_ < from)) {
      at_ = Search(from);
      valid_ = true;
    }
    lastFrom_ = from;
    return at_;
  }

 private:
  size_t Search(size_t from) const {
    if (!b_) return s_.find(a_, from);
    const typename S::value_type pair[] = {a_, b_, 0};
    return s_.find(pair, from, 2);
  }
  const S& s_;
  typename S::value_type a_, b_;
  bool valid_ = false;
  size_t lastFrom_ = 0;
  size_t at_ = S::npos;
};

// Brace depth bookkeeping over the raw text, built on first use: finds where a block that is
// `depth` levels deep at `from` closes without rescanning the text for every block.
template <class S>
class BraceIndex {
 public:
  explicit BraceIndex(const S& s) : s_(s) {}
  // Position of the '}' that brings the depth from `depth` (at `from`) to 0, or npos.
  size_t FindClose(size_t from, long depth) {
    Build();
    long target = LevelAt(from) - depth;
    auto it = std::lower_bound(closeLevels_.begin(), closeLevels_.end(), std::make_pair(target, from));
    if (it == closeLevels_.end() || it->first != target) return S::npos;
    return it->second;
  }

 private:
  void Build() {
    if (built_) return;
    built_ = true;
    long level = 0;
    for (size_t i = 0; i < s_.size(); ++i) {
      if (s_[i] == '{') {
        opens_.push_back(i);
        ++level;
      } else if (s_[i] == '}') {
        closes_.push_back(i);
        --level;
        closeLevels_.emplace_back(level, i);
      }
    }
    std::stable_sort(closeLevels_.begin(), closeLevels_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
  }
  long LevelAt(size_t pos) const {
    long opens = std::lower_bound(opens_.begin(), opens_.end(), pos) - opens_.begin();
    long closes = std::lower_bound(closes_.begin(), closes_.end(), pos) - closes_.begin();
    return opens - closes;
  }
  const S& s_;
  bool built_ = false;
  std::vector<size_t> opens_, closes_;
  std::vector<std::pair<long, size_t>> closeLevels_;
};

template <class S>
void TrimRightT(S& s) {
  size_t n = s.size();
  while (n > 0 && IsBlank(s[n - 1])) --n;
  s.resize(n);
}

template <class S>
void TrimLeftT(S& s) {
  size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  s.erase(0, i);
}

inline std::string NameOf(const std::string& s) { return s; }
inline std::string NameOf(const WString& s) { return Narrow(s); }

template <class S, class VarT>
void Parse(S& text, std::vector<std::string>& sectionLines, std::vector<VarT>& values, std::vector<VarT>& blocks) {
  using C = typename S::value_type;
  S src;
  src.swap(text);
  {
    const C crlf[] = {C('\r'), C('\n'), C(0)};
    if (src.find(crlf) != S::npos) src.erase(std::remove(src.begin(), src.end(), C('\r')), src.end());
  }
  const C sep = src.find(C('\n')) != S::npos ? C('\n') : C('\r');
  const size_t n = src.size();
  S& out = text;
  out.reserve(n);

  Finder<S> sepFinder(src, sep), commentFinder(src, C('/'), C('/')), eqFinder(src, C('=')),
      gtFinder(src, C('>')), bracketFinder(src, C(']')), closeFinder(src, C('}'));
  BraceIndex<S> braces(src);

  // The current line is src[p, cut) followed by the dropped comment [cut, e) and the separator
  // at e; what lies beyond e is raw text.
  size_t consumed = 0, cut = 0, e = 0;
  auto consumeTo = [&](size_t pos) {
    pos = std::min(pos, n);
    if (pos <= consumed) return;
    size_t a = consumed;
    if (a < cut) out.append(src, a, std::min(pos, cut) - a);
    a = std::max(a, e);
    if (pos > a) out.append(src, a, pos - a);
    consumed = pos;
  };
  // src[a, b) without the dropped comment.
  auto between = [&](size_t a, size_t b) {
    S s;
    if (a < cut) s.append(src, a, std::min(b, cut) - a);
    a = std::max(a, e);
    if (b > a) s.append(src, a, b - a);
    return s;
  };

  size_t p = 0;
  while (p < n) {
    e = sepFinder.Next(p);
    if (e == S::npos) e = n;
    size_t c = commentFinder.Next(p);
    cut = c < e ? c : e;
    size_t ls = p;
    while (ls < cut && IsBlank(src[ls])) ++ls;
    size_t next = e + 1;

    if (ls < cut && src[ls] == C('[')) {
      size_t rb = bracketFinder.Next(ls);
      if (rb < cut) sectionLines.push_back(NameOf(src.substr(ls, rb - ls + 1)));
    } else if (ls < cut && src[ls] == C('<')) {
      size_t gt = gtFinder.Next(ls);
      if (gt < cut) {
        // The tag's '{' may follow on later lines; blanks in between are skipped.
        size_t q = gt + 1;
        while (q < cut && IsBlank(src[q])) ++q;
        if (q >= cut) {
          q = e;
          while (q < n && IsBlank(src[q])) ++q;
        }
        if (q < n && src[q] == C('{')) {
          size_t bodyStart = q + 1;
          size_t close = S::npos;
          long depth = 1;
          size_t k = bodyStart;
          for (; k < cut; ++k) {
            if (src[k] == C('{')) {
              ++depth;
            } else if (src[k] == C('}') && --depth == 0) {
              close = k;
              break;
            }
          }
          if (close == S::npos) close = braces.FindClose(std::max(k, e), depth);
          if (close != S::npos) {
            blocks.push_back({NameOf(src.substr(ls, gt - ls + 1)), between(bodyStart, close)});
            // The character after the closing brace is skipped: the line end when a comment
            // follows the brace at once, since the comment is gone from the text.
            next = close + 1 == cut ? e + 1 : close + 2;
          } else {
            // No brace closes the block. When the text ends on a brace the scan visited, the
            // body runs to just before it; otherwise the block is dropped.
            size_t last = e < n ? n - 1 : (cut > 0 ? cut - 1 : S::npos);
            if (last != S::npos && last >= bodyStart && (src[last] == C('{') || src[last] == C('}'))) {
              blocks.push_back({NameOf(src.substr(ls, gt - ls + 1)), between(bodyStart, last)});
              next = n + 1;
            }
          }
        }
      }
    } else if (ls < cut) {
      size_t eq = eqFinder.Next(ls);
      if (eq < cut) {
        S key = src.substr(ls, eq - ls);
        TrimRightT(key);
        size_t v = eq + 1;
        while (v < cut && IsBlank(src[v])) ++v;
        S value;
        if (v < cut && src[v] == C('{')) {
          // The list opens at the value's own '{', not at a '{' in the key: restarting inside
          // the key would re-read it once per brace, quadratic in time and in stored keys.
          size_t open = v;
          size_t close = closeFinder.Next(open + 1);
          if (close != S::npos && close >= cut && close < e) close = closeFinder.Next(e);
          if (close != S::npos) {
            value = between(open + 1, close);
            next = close + 1;
          } else {
            value = src.substr(v, cut - v);
          }
          TrimRightT(value);
          TrimLeftT(value);
        } else {
          value = src.substr(v, cut - v);
        }
        values.push_back({NameOf(key), std::move(value)});
      }
    }
    consumeTo(next);
    p = next;
  }
  consumeTo(n);
}

}  // namespace tagged_text
