// The text of a token: bytes in the call's arena (or in a lexed template's
// permanent one), NUL-terminated, never edited in place. A copy shares the
// bytes; making a text copies them once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <string_view>

namespace fastmoor::syntax {

class Text {
 public:
  Text() = default;
  Text(const char* s) : Text(s, std::strlen(s)) {}  // NOLINT: implicit by design
  Text(const char* s, std::size_t n);
  Text(std::string_view s) : Text(s.data(), s.size()) {}    // NOLINT: implicit by design

  // The `n` bytes at `s`, already in the arena and NUL-terminated, not copied.
  static Text adopt(const char* s, std::size_t n) {
    Text t;
    t.ptr_ = s;
    t.len_ = static_cast<std::uint32_t>(n);
    return t;
  }

  std::size_t size() const { return len_; }
  bool empty() const { return len_ == 0; }
  const char* data() const { return ptr_; }
  const char* c_str() const { return ptr_; }
  const char* begin() const { return ptr_; }
  const char* end() const { return ptr_ + len_; }
  char operator[](std::size_t i) const { return ptr_[i]; }
  char front() const { return ptr_[0]; }
  char back() const { return ptr_[len_ - 1]; }
  std::string_view view() const { return std::string_view(ptr_, len_); }
  operator std::string_view() const { return view(); }  // NOLINT: implicit by design
  std::string_view substr(std::size_t pos, std::size_t n = std::string_view::npos) const { return view().substr(pos, n); }
  std::size_t find(char c, std::size_t pos = 0) const { return view().find(c, pos); }
  std::size_t find(std::string_view s, std::size_t pos = 0) const { return view().find(s, pos); }
  int compare(const char* s) const { return std::strcmp(ptr_, s); }

  // Found only beside a `Text` (hidden friends), so they add no candidates
  // to comparisons of other strings.
  friend bool operator==(const Text& a, const char* b) { return a.view() == std::string_view(b); }
  friend bool operator!=(const Text& a, const char* b) { return !(a == b); }
  friend bool operator==(const Text& a, std::string_view b) { return a.view() == b; }
  friend bool operator!=(const Text& a, std::string_view b) { return a.view() != b; }
  friend bool operator==(const Text& a, const Text& b) { return a.view() == b.view(); }
  friend bool operator!=(const Text& a, const Text& b) { return a.view() != b.view(); }
  friend bool operator==(std::string_view a, const Text& b) { return a == b.view(); }
  friend bool operator!=(std::string_view a, const Text& b) { return a != b.view(); }
  friend bool operator==(const char* a, const Text& b) { return b == a; }


  // Printing, for tests and tools; a template, so the core needs no stream header.
  template <class C, class Traits>
  friend std::basic_ostream<C, Traits>& operator<<(std::basic_ostream<C, Traits>& os, const Text& t) {
    return os << t.view();
  }

 private:
  const char* ptr_ = "";
  std::uint32_t len_ = 0;
};

// A text written piece by piece into the arena; `done` hands it over.
class TextBuilder {
 public:
  void add(const char* s, std::size_t n);
  void add(std::string_view s) { add(s.data(), s.size()); }
  void add(char c) { add(&c, 1); }
  std::size_t size() const { return len_; }
  Text done();

 private:
  char* data_ = nullptr;
  std::uint32_t len_ = 0;
  std::uint32_t cap_ = 0;
};

}  // namespace fastmoor::syntax
