#pragma once
// A value the tagged text reader hands out: a view into the reader's text until someone keeps it.
// Copying a value (into a list of one's own, a member, another entry) copies its characters, so
// the copy outlives the reader; the reader's own entries cost no allocation. Assigning a string
// also makes the value hold its own characters.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

template <class C>
class BasicTextValue : public std::basic_string_view<C> {
 public:
  using View = std::basic_string_view<C>;
  using String = std::basic_string<C>;

  BasicTextValue() = default;
  BasicTextValue(String s) { Keep(std::move(s)); }
  BasicTextValue(const C* s) { Keep(String(s)); }
  BasicTextValue(const BasicTextValue& o) : View() { Keep(String(o.data(), o.size())); }
  BasicTextValue(BasicTextValue&& o) noexcept : View(o), own_(std::move(o.own_)) { o.View::operator=(View()); }
  BasicTextValue& operator=(const BasicTextValue& o) {
    if (this != &o) Keep(String(o.data(), o.size()));
    return *this;
  }
  BasicTextValue& operator=(BasicTextValue&& o) noexcept {
    if (this != &o) {
      View::operator=(o);
      own_ = std::move(o.own_);
      o.View::operator=(View());
    }
    return *this;
  }
  BasicTextValue& operator=(String s) {
    Keep(std::move(s));
    return *this;
  }
  BasicTextValue& operator=(const C* s) { return *this = String(s); }

  operator String() const { return String(this->data(), this->size()); }
  String str() const { return String(this->data(), this->size()); }
  const View& view() const { return *this; }

  // The reader's side: view characters someone else keeps alive.
  void SetView(View v) {
    own_.reset();
    View::operator=(v);
  }
  bool Owned() const { return own_ != nullptr; }
  // True when the value views characters in [begin, begin + size].
  bool Views(const C* begin, size_t size) const {
    if (own_ || this->empty()) return false;
    std::less_equal<const C*> le;
    return le(begin, this->data()) && le(this->data() + this->size(), begin + size);
  }

 private:
  void Keep(String s) {
    if (s.empty()) {
      SetView(View());
      return;
    }
    own_ = std::make_unique<String>(std::move(s));
    View::operator=(View(*own_));
  }
  std::unique_ptr<String> own_;  // only for kept values
};

using TextValue = BasicTextValue<char>;
using WTextValue = BasicTextValue<char16_t>;
