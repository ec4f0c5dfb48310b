// The core's one growable array: a pointer, a size and a capacity in its
// arena. Elements are relocated bytewise when it grows and are never
// destroyed (the arena releases them with the call), so the template is a
// handful of small members over one grow function that is not a template.
// Copies are deep, as a standard vector's are: a copied tree can be edited
// without touching the one it came from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>
#include <type_traits>

// `std::move` without a call to a template instance at -O0.
#define FM_MOVE(x) static_cast<std::remove_reference_t<decltype(x)>&&>(x)

namespace fastmoor::syntax {

// Gives `*data` (holding `count` elements of `size` bytes) room for `need`
// elements: a new arena buffer, at least twice as large, with the old bytes
// copied. The old buffer stays valid until the arena is released, so an
// element of it may be what is being added.
void array_grow(void** data, std::uint32_t* cap, std::uint32_t count, std::size_t size, std::size_t need);

template <class T>
class Array {
 public:
  using value_type = T;
  using iterator = T*;
  using const_iterator = const T*;
  using size_type = std::size_t;

  Array() = default;
  explicit Array(std::size_t n) { resize(n); }
  Array(const T* first, const T* last) { append_copies(first, static_cast<std::size_t>(last - first)); }
  Array(std::initializer_list<T> init) { append_copies(init.begin(), init.size()); }
  Array(const Array& o) { append_copies(o.data_, o.size_); }
  Array(Array&& o) noexcept : data_(o.data_), size_(o.size_), cap_(o.cap_) { o.reset(); }
  Array& operator=(const Array& o) {
    // Into a new buffer: `o` may live inside this array's elements.
    Array copy(o);
    return *this = static_cast<Array&&>(copy);
  }
  Array& operator=(Array&& o) noexcept {
    if (this != &o) {
      data_ = o.data_;
      size_ = o.size_;
      cap_ = o.cap_;
      o.reset();
    }
    return *this;
  }

  std::size_t size() const { return size_; }
  std::size_t capacity() const { return cap_; }
  bool empty() const { return size_ == 0; }
  T* data() { return data_; }
  const T* data() const { return data_; }
  T* begin() { return data_; }
  T* end() { return data_ + size_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }
  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }
  T& front() { return data_[0]; }
  const T& front() const { return data_[0]; }
  T& back() { return data_[size_ - 1]; }
  const T& back() const { return data_[size_ - 1]; }

  void reserve(std::size_t n) {
    if (n > cap_) array_grow(reinterpret_cast<void**>(&data_), &cap_, size_, sizeof(T), n);
  }
  void clear() { size_ = 0; }
  void pop_back() { --size_; }
  void resize(std::size_t n) {
    reserve(n);
    while (size_ < n) new (data_ + size_++) T();
    size_ = static_cast<std::uint32_t>(n);
  }
  void push_back(const T& v) { new (slot()) T(v); }
  void push_back(T&& v) { new (slot()) T(static_cast<T&&>(v)); }
  template <class... A>
  T& emplace_back(A&&... a) {
    return *new (slot()) T(static_cast<A&&>(a)...);
  }

  T* insert(const T* pos, const T& v) {
    T copy(v);
    T* at = open_gap(pos, 1);
    new (at) T(static_cast<T&&>(copy));
    return at;
  }
  T* insert(const T* pos, T&& v) {
    T moved(static_cast<T&&>(v));
    T* at = open_gap(pos, 1);
    new (at) T(static_cast<T&&>(moved));
    return at;
  }
  // Copies of [first, last), which may lie in this array.
  T* insert(const T* pos, const T* first, const T* last) {
    std::size_t n = static_cast<std::size_t>(last - first);
    if (first >= data_ && first < data_ + size_) {
      Array copy;
      copy.append_copies(first, n);
      return insert(pos, copy.begin(), copy.end());
    }
    T* at = open_gap(pos, n);
    for (std::size_t i = 0; i < n; ++i) new (at + i) T(first[i]);
    return at;
  }
  T* erase(const T* pos) { return erase(pos, pos + 1); }
  T* erase(const T* first, const T* last) {
    T* at = data_ + (first - data_);
    std::size_t n = static_cast<std::size_t>(last - first);
    std::size_t tail = size_ - static_cast<std::size_t>(last - data_);
    if (n && tail) std::memmove(static_cast<void*>(at), static_cast<const void*>(last), tail * sizeof(T));
    size_ -= static_cast<std::uint32_t>(n);
    return at;
  }

 private:
  void reset() {
    data_ = nullptr;
    size_ = cap_ = 0;
  }
  T* slot() {
    if (size_ == cap_) array_grow(reinterpret_cast<void**>(&data_), &cap_, size_, sizeof(T), size_ + 1u);
    return data_ + size_++;
  }
  void append_copies(const T* from, std::size_t n) {
    reserve(size_ + n);
    for (std::size_t i = 0; i < n; ++i) new (data_ + size_ + i) T(from[i]);
    size_ += static_cast<std::uint32_t>(n);
  }
  // Moves the elements from `pos` on `n` places up and returns the gap.
  T* open_gap(const T* pos, std::size_t n) {
    std::size_t index = static_cast<std::size_t>(pos - data_);
    reserve(size_ + n);
    T* at = data_ + index;
    std::size_t tail = size_ - index;
    if (n && tail) std::memmove(static_cast<void*>(at + n), static_cast<const void*>(at), tail * sizeof(T));
    size_ += static_cast<std::uint32_t>(n);
    return at;
  }

  T* data_ = nullptr;
  std::uint32_t size_ = 0;
  std::uint32_t cap_ = 0;
};

}  // namespace fastmoor::syntax
