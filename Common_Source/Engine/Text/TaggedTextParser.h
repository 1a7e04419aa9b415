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

// Finds where a block closes. While blocks close, a plain scan of each body is linear overall
// (the reader resumes after the body). The first block that never closes makes it match every
// brace of the text once with a stack, so later searches jump over whole groups instead of
// rescanning the rest of the text each time.
template <class S>
class BlockCloser {
 public:
  explicit BlockCloser(const S& s) : s_(s) {}
  // Position of the '}' that brings `depth` open braces (at `from`) to 0, or npos.
  size_t FindClose(size_t from, long depth) {
    using C = typename S::value_type;
    if (!indexed_) {
      const C* d = s_.data();
      for (size_t k = from, n = s_.size(); k < n; ++k) {
        if (d[k] == C('{')) {
          ++depth;
        } else if (d[k] == C('}') && --depth == 0) {
          return k;
        }
      }
      Index();
      return S::npos;
    }
    size_t i = std::lower_bound(pos_.begin(), pos_.end(), from) - pos_.begin();
    while (i < pos_.size()) {
      if (s_[pos_[i]] == C('}')) {
        if (--depth == 0) return pos_[i];
        ++i;
      } else if (partner_[i] == S::npos) {
        return S::npos;  // never closed: the depth cannot come back down past it
      } else {
        i = partner_[i] + 1;  // a closed group leaves the depth as it was
      }
    }
    return S::npos;
  }

 private:
  void Index() {
    indexed_ = true;
    std::vector<size_t> open;
    for (size_t k = 0; k < s_.size(); ++k) {
      const auto c = s_[k];
      if (c != '{' && c != '}') continue;
      pos_.push_back(k);
      partner_.push_back(S::npos);
      if (c == '{') {
        open.push_back(pos_.size() - 1);
      } else if (!open.empty()) {
        partner_[open.back()] = pos_.size() - 1;
        open.pop_back();
      }
    }
  }
  const S& s_;
  bool indexed_ = false;
  std::vector<size_t> pos_;      // every brace, in order
  std::vector<size_t> partner_;  // for an opening brace: the index of its closing one, or npos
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

// Names (keys, tags, bracket lines) are narrow: bytes as they are, UTF-16 units narrowed.
inline void AssignName(std::string& out, const std::string& src, size_t a, size_t len) {
  out.assign(src, a, len);
}
inline void AssignName(std::string& out, const WString& src, size_t a, size_t len) {
  out = Narrow(src.data() + a, len);
}

// Fills a list entry by entry, reusing the entries (and their strings' storage) a previous parse
// left in it: a reader reused for many bodies then hardly allocates.
template <class T>
class Slots {
 public:
  explicit Slots(std::vector<T>& list) : list_(list) {}
  T& Next() {
    if (used_ == list_.size()) list_.emplace_back();
    return list_[used_++];
  }
  void Finish() { list_.resize(used_); }

 private:
  std::vector<T>& list_;
  size_t used_ = 0;
};

template <class S, class VarT>
void Parse(S& text, std::vector<std::string>& sectionLines, std::vector<VarT>& values, std::vector<VarT>& blocks) {
  using C = typename S::value_type;
  // The cleaned text is written over the source from the front: the write position never passes
  // the line being read, and everything the scan reads lies at or after that line.
  S& src = text;
  {
    const C crlf[] = {C('\r'), C('\n'), C(0)};
    if (src.find(crlf) != S::npos) src.erase(std::remove(src.begin(), src.end(), C('\r')), src.end());
  }
  const C sep = src.find(C('\n')) != S::npos ? C('\n') : C('\r');
  const size_t n = src.size();

  Finder<S> sepFinder(src, sep), commentFinder(src, C('/'), C('/')), eqFinder(src, C('=')),
      gtFinder(src, C('>')), bracketFinder(src, C(']')), closeFinder(src, C('}'));
  BlockCloser<S> closer(src);

  // The current line is src[p, cut) followed by the dropped comment [cut, e) and the separator
  // at e; what lies beyond e is raw text.
  size_t consumed = 0, written = 0, cut = 0, e = 0;
  auto keep = [&](size_t a, size_t b) {
    if (written != a) std::copy(src.begin() + (std::ptrdiff_t)a, src.begin() + (std::ptrdiff_t)b,
                                src.begin() + (std::ptrdiff_t)written);
    written += b - a;
  };
  auto consumeTo = [&](size_t pos) {
    pos = std::min(pos, n);
    if (pos <= consumed) return;
    size_t a = consumed;
    if (a < cut) keep(a, std::min(pos, cut));
    a = std::max(a, e);
    if (pos > a) keep(a, pos);
    consumed = pos;
  };
  // out = src[a, b) without the dropped comment.
  auto assignBetween = [&](S& out, size_t a, size_t b) {
    out.clear();
    if (a < cut) out.append(src, a, std::min(b, cut) - a);
    a = std::max(a, e);
    if (b > a) out.append(src, a, b - a);
  };
  Slots<std::string> sectionSlots(sectionLines);
  Slots<VarT> valueSlots(values), blockSlots(blocks);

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
      if (rb < cut) AssignName(sectionSlots.Next(), src, ls, rb - ls + 1);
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
          if (close == S::npos) close = closer.FindClose(std::max(k, e), depth);
          if (close != S::npos) {
            VarT& block = blockSlots.Next();
            AssignName(block.name, src, ls, gt - ls + 1);
            assignBetween(block.value, bodyStart, close);
            // The character after the closing brace is skipped: the line end when a comment
            // follows the brace at once, since the comment is gone from the text.
            next = close + 1 == cut ? e + 1 : close + 2;
          } else {
            // No brace closes the block. When the text ends on a brace the scan visited, the
            // body runs to just before it; otherwise the block is dropped.
            size_t last = e < n ? n - 1 : (cut > 0 ? cut - 1 : S::npos);
            if (last != S::npos && last >= bodyStart && (src[last] == C('{') || src[last] == C('}'))) {
              VarT& block = blockSlots.Next();
              AssignName(block.name, src, ls, gt - ls + 1);
              assignBetween(block.value, bodyStart, last);
              next = n + 1;
            }
          }
        }
      }
    } else if (ls < cut) {
      size_t eq = eqFinder.Next(ls);
      if (eq < cut) {
        size_t keyEnd = eq;
        while (keyEnd > ls && IsBlank(src[keyEnd - 1])) --keyEnd;
        VarT& entry = valueSlots.Next();
        AssignName(entry.name, src, ls, keyEnd - ls);
        size_t v = eq + 1;
        while (v < cut && IsBlank(src[v])) ++v;
        S& value = entry.value;
        if (v < cut && src[v] == C('{')) {
          // The list opens at the value's own '{', not at a '{' in the key: restarting inside
          // the key would re-read it once per brace, quadratic in time and in stored keys.
          size_t open = v;
          size_t close = closeFinder.Next(open + 1);
          if (close != S::npos && close >= cut && close < e) close = closeFinder.Next(e);
          if (close != S::npos) {
            assignBetween(value, open + 1, close);
            next = close + 1;
          } else {
            value.assign(src, v, cut - v);
          }
          TrimRightT(value);
          TrimLeftT(value);
        } else {
          value.assign(src, v, cut - v);
        }
      }
    }
    consumeTo(next);
    p = next;
  }
  consumeTo(n);
  src.resize(written);
  sectionSlots.Finish();
  valueSlots.Finish();
  blockSlots.Finish();
}

}  // namespace tagged_text
