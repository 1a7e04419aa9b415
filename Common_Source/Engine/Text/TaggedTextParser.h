#pragma once
// The tagged-text scan shared by ScriptReader (bytes) and ScriptWReader (UTF-16 units).
//
// Parsing edits the text as it goes: comments are cut from each line the scan reaches, while the
// bodies of blocks and the continuation lines of lists are taken raw. Instead of erasing in place
// (quadratic on large files) the scan reads the source and writes the cleaned text out once, and
// every "first X at or after p" search goes through a forward-only cache, so the work stays
// linear in the text size whatever the input. Values and block bodies are views into the cleaned
// text (see TextValue.h): nothing is copied for them.
#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Engine/Text/StringUtils.h"
#include "Engine/Text/TextValue.h"

namespace tagged_text {

template <class C>
class Finder {
 public:
  using View = std::basic_string_view<C>;
  Finder(View s, C a, C b = 0) : s_(s), a_(a), b_(b) {}
  // First occurrence at or after `from`, or npos.
  size_t Next(size_t from) {
    if (!valid_ || from < lastFrom_ || (at_ != View::npos && at_ < from)) {
      at_ = Search(from);
      valid_ = true;
    }
    lastFrom_ = from;
    return at_;
  }

 private:
  size_t Search(size_t from) const {
    if (!b_) return s_.find(a_, from);
    const C pair[] = {a_, b_};
    return s_.find(View(pair, 2), from);
  }
  View s_;
  C a_, b_;
  bool valid_ = false;
  size_t lastFrom_ = 0;
  size_t at_ = View::npos;
};

// Finds where a block closes. While blocks close, a scan of each body from brace to brace is
// linear overall (the reader resumes after the body). The first block that never closes makes it
// match every brace of the text once with a stack, so later searches jump over whole groups
// instead of rescanning the rest of the text each time.
template <class C>
class BlockCloser {
 public:
  using View = std::basic_string_view<C>;
  explicit BlockCloser(View s) : s_(s), open_(s, C('{')), close_(s, C('}')) {}
  // Position of the '}' that brings `depth` open braces (at `from`) to 0, or npos.
  size_t FindClose(size_t from, long depth) {
    if (!indexed_) {
      for (size_t k = from;;) {
        const size_t open = open_.Next(k), close = close_.Next(k);
        if (close == View::npos) break;
        if (open < close) {
          ++depth;
          k = open + 1;
        } else {
          if (--depth == 0) return close;
          k = close + 1;
        }
      }
      Index();
      return View::npos;
    }
    size_t i = std::lower_bound(pos_.begin(), pos_.end(), from) - pos_.begin();
    while (i < pos_.size()) {
      if (s_[pos_[i]] == C('}')) {
        if (--depth == 0) return pos_[i];
        ++i;
      } else if (partner_[i] == View::npos) {
        return View::npos;  // never closed: the depth cannot come back down past it
      } else {
        i = partner_[i] + 1;  // a closed group leaves the depth as it was
      }
    }
    return View::npos;
  }

 private:
  void Index() {
    indexed_ = true;
    std::vector<size_t> open;
    for (size_t k = 0; k < s_.size(); ++k) {
      const auto c = s_[k];
      if (c != '{' && c != '}') continue;
      pos_.push_back(k);
      partner_.push_back(View::npos);
      if (c == '{') {
        open.push_back(pos_.size() - 1);
      } else if (!open.empty()) {
        partner_[open.back()] = pos_.size() - 1;
        open.pop_back();
      }
    }
  }
  View s_;
  Finder<C> open_, close_;
  bool indexed_ = false;
  std::vector<size_t> pos_;      // every brace, in order
  std::vector<size_t> partner_;  // for an opening brace: the index of its closing one, or npos
};

// Names (keys, tags, bracket lines) are narrow: bytes as they are, UTF-16 units narrowed.
inline void AssignName(std::string& out, std::string_view src, size_t a, size_t len) {
  out.assign(src.data() + a, len);
}
inline void AssignName(std::string& out, std::u16string_view src, size_t a, size_t len) {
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

// Scans `src` and writes the cleaned text to `out`: either in place (`src` views `out`, the write
// position never passes the line being read, and everything the scan reads lies at or after
// that line) or appended to an emptied `out` (one pass instead of a copy and a pass).
template <class S, class VarT>
void Scan(std::basic_string_view<typename S::value_type> src, S& out, bool inPlace,
          std::vector<std::string>& sectionLines, std::vector<VarT>& values, std::vector<VarT>& blocks) {
  using C = typename S::value_type;
  using View = std::basic_string_view<C>;
  if (!inPlace) {
    out.clear();
    out.reserve(src.size());  // values point into this buffer: it must not move while scanning
  }
  const C* const outBase = out.data();
  const C sep = src.find(C('\n')) != View::npos ? C('\n') : C('\r');
  const size_t n = src.size();

  Finder<C> sepFinder(src, sep), commentFinder(src, C('/'), C('/')), eqFinder(src, C('=')),
      gtFinder(src, C('>')), bracketFinder(src, C(']')), closeFinder(src, C('}'));
  BlockCloser<C> closer(src);

  // The current line is src[p, cut) followed by the dropped comment [cut, e) and the separator
  // at e; what lies beyond e is raw text.
  size_t consumed = 0, written = 0, cut = 0, e = 0;
  auto keep = [&](size_t a, size_t b) {
    if (!inPlace)
      out.append(src.data() + a, b - a);
    else if (written != a)
      std::copy(src.data() + a, src.data() + b, out.data() + written);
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
  // Values are set while their line is read, but point where the cleaned text will hold them
  // once the scan is done (the buffer is never reallocated). `lineOut` is
  // where the current line (starting at p) goes; the dropped comment [cut, e) takes no room.
  size_t p = 0, lineOut = 0;
  auto outPos = [&](size_t x) { return x <= cut ? lineOut + (x - p) : lineOut + (cut - p) + (x - e); };
  // src[a, b) without the dropped comment.
  auto between = [&](size_t a, size_t b) {
    if (a >= cut && a < e) a = e;
    if (b > cut && b < e) b = cut;
    const size_t oa = outPos(a), ob = outPos(b);
    return View(outBase + oa, ob > oa ? ob - oa : 0);
  };
  // The same, without blanks at either end.
  auto trimmedBetween = [&](size_t a, size_t b) {
    while (b > a) {
      if (b - 1 >= cut && b - 1 < e) {
        b = cut;
      } else if (IsBlank(src[b - 1])) {
        --b;
      } else {
        break;
      }
    }
    while (a < b) {
      if (a >= cut && a < e) {
        a = e;
      } else if (IsBlank(src[a])) {
        ++a;
      } else {
        break;
      }
    }
    return a < b ? between(a, b) : View();
  };
  Slots<std::string> sectionSlots(sectionLines);
  Slots<VarT> valueSlots(values), blockSlots(blocks);

  while (p < n) {
    lineOut = written;
    e = sepFinder.Next(p);
    if (e == View::npos) e = n;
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
          size_t close = View::npos;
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
          if (close == View::npos) close = closer.FindClose(std::max(k, e), depth);
          if (close != View::npos) {
            VarT& block = blockSlots.Next();
            AssignName(block.name, src, ls, gt - ls + 1);
            block.value.SetView(between(bodyStart, close));
            // The character after the closing brace is skipped: the line end when a comment
            // follows the brace at once, since the comment is gone from the text.
            next = close + 1 == cut ? e + 1 : close + 2;
          } else {
            // No brace closes the block. When the text ends on a brace the scan visited, the
            // body runs to just before it; otherwise the block is dropped.
            size_t last = e < n ? n - 1 : (cut > 0 ? cut - 1 : View::npos);
            if (last != View::npos && last >= bodyStart && (src[last] == C('{') || src[last] == C('}'))) {
              VarT& block = blockSlots.Next();
              AssignName(block.name, src, ls, gt - ls + 1);
              block.value.SetView(between(bodyStart, last));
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
        if (v < cut && src[v] == C('{')) {
          // The list opens at the value's own '{', not at a '{' in the key: restarting inside
          // the key would re-read it once per brace, quadratic in time and in stored keys.
          size_t open = v;
          size_t close = closeFinder.Next(open + 1);
          if (close != View::npos && close >= cut && close < e) close = closeFinder.Next(e);
          if (close != View::npos) {
            entry.value.SetView(trimmedBetween(open + 1, close));
            next = close + 1;
          } else {
            entry.value.SetView(trimmedBetween(v, cut));
          }
        } else {
          entry.value.SetView(between(v, cut));
        }
      }
    }
    consumeTo(next);
    p = next;
  }
  consumeTo(n);
  if (inPlace) out.resize(written);  // shrinking keeps the buffer the values point into
  sectionSlots.Finish();
  valueSlots.Finish();
  blockSlots.Finish();
}

// Parses `text` in place. A text holding "\r\n" loses every '\r' first.
template <class S, class VarT>
void Parse(S& text, std::vector<std::string>& sectionLines, std::vector<VarT>& values, std::vector<VarT>& blocks) {
  using C = typename S::value_type;
  const C crlf[] = {C('\r'), C('\n'), C(0)};
  if (text.find(crlf) != S::npos) text.erase(std::remove(text.begin(), text.end(), C('\r')), text.end());
  Scan(std::basic_string_view<C>(text), text, true, sectionLines, values, blocks);
}

// text = source, parsed: in one pass unless the source holds "\r\n" or lies inside `text`.
template <class S, class VarT>
void ParseFrom(std::basic_string_view<typename S::value_type> source, S& text, std::vector<std::string>& sectionLines,
               std::vector<VarT>& values, std::vector<VarT>& blocks) {
  using C = typename S::value_type;
  const C crlf[] = {C('\r'), C('\n')};
  std::less<const C*> before;
  const bool inside = !before(source.data(), text.data()) && !before(text.data() + text.size(), source.data());
  if (inside || source.find(std::basic_string_view<C>(crlf, 2)) != std::basic_string_view<C>::npos) {
    text = S(source);
    Parse(text, sectionLines, values, blocks);
    return;
  }
  Scan(source, text, false, sectionLines, values, blocks);
}

// A reader copied or moved: its entries that viewed the old text view the same place in the new
// one; kept values are copied as they are.
template <class VarT, class C>
void CopyEntries(std::vector<VarT>& out, const std::vector<VarT>& in, const C* from, size_t size, const C* to) {
  out.clear();
  out.reserve(in.size());
  for (const VarT& v : in) {
    VarT& copy = out.emplace_back();
    copy.name = v.name;
    if (v.value.Views(from, size))
      copy.value.SetView({to + (v.value.data() - from), v.value.size()});
    else if (!v.value.empty())
      copy.value = v.value;
  }
}

template <class VarT, class C>
void RebaseEntries(std::vector<VarT>& vars, const C* from, size_t size, const C* to) {
  if (from == to) return;
  for (VarT& v : vars) {
    if (v.value.Views(from, size))
      v.value.SetView({to + (v.value.data() - from), v.value.size()});
    else if (!v.value.Owned())
      v.value.SetView({});
  }
}

}  // namespace tagged_text
