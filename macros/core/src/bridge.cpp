#include "bridge.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "syntax/error.h"

namespace fastmoor {
namespace {

using syntax::Delimiter;
using syntax::Spacing;
using syntax::TokenKind;
using syntax::TokenStream;
using syntax::TokenTree;

// Decodes iteratively so that deep nesting cannot exhaust the stack.
struct Frame {
  TokenStream* out;
  std::uint32_t remaining;
};

TokenTree decode_leaf(const FmInput& in, const FmToken& r) {
  TokenTree t;
  if (r.kind > 3) syntax::internal_error("internal error: malformed token record");
  t.kind = static_cast<TokenKind>(r.kind);
  t.span = r.span;
  t.open_span = r.open_span;
  t.close_span = r.close_span;
  if (t.kind == TokenKind::Group) {
    if (r.flag > 3) syntax::internal_error("internal error: malformed group record");
    t.delimiter = static_cast<Delimiter>(r.flag);
  } else {
    if (static_cast<std::size_t>(r.text_offset) + r.text_len > in.text_len)
      syntax::internal_error("internal error: token text out of range");
    t.text.assign(in.text + r.text_offset, r.text_len);
    if (t.kind == TokenKind::Ident) t.keyword = syntax::keyword_of(t.text);
    if (t.kind == TokenKind::Punct) t.spacing = r.flag ? Spacing::Joint : Spacing::Alone;
  }
  return t;
}

struct Encoder {
  std::vector<FmToken> tokens;
  std::string text;

  void run(const TokenStream& top) {
    // Explicit stack of (stream, index) for iterative preorder.
    std::vector<std::pair<const TokenStream*, std::size_t>> stack;
    stack.emplace_back(&top, 0);
    while (!stack.empty()) {
      auto& [stream, index] = stack.back();
      if (index >= stream->size()) {
        stack.pop_back();
        continue;
      }
      const TokenTree& t = (*stream)[index++];
      FmToken r{};
      r.kind = static_cast<std::uint8_t>(t.kind);
      r.span = t.span;
      r.open_span = t.open_span;
      r.close_span = t.close_span;
      if (t.kind == TokenKind::Group) {
        r.flag = static_cast<std::uint8_t>(t.delimiter);
        r.children = static_cast<std::uint32_t>(t.stream.size());
        tokens.push_back(r);
        stack.emplace_back(&t.stream, 0);
      } else {
        r.flag = t.kind == TokenKind::Punct && t.spacing == Spacing::Joint ? 1 : 0;
        r.text_offset = static_cast<std::uint32_t>(text.size());
        r.text_len = static_cast<std::uint32_t>(t.text.size());
        text += t.text;
        tokens.push_back(r);
      }
    }
  }
};

template <typename T>
T* copy_out(const T* data, std::size_t n) {
  if (n == 0) return nullptr;
  T* p = static_cast<T*>(std::malloc(n * sizeof(T)));
  if (!p) throw std::bad_alloc();
  std::memcpy(p, data, n * sizeof(T));
  return p;
}

}  // namespace

syntax::TokenStream decode(const FmInput& in, std::optional<syntax::SpanId>* too_deep) {
  TokenStream top;
  std::vector<Frame> stack;
  stack.push_back(Frame{&top, static_cast<std::uint32_t>(-1)});
  std::size_t i = 0;
  while (i < in.len) {
    while (stack.size() > 1 && stack.back().remaining == 0) stack.pop_back();
    const FmToken& r = in.tokens[i++];
    Frame& f = stack.back();
    if (f.remaining != static_cast<std::uint32_t>(-1)) --f.remaining;
    f.out->push_back(decode_leaf(in, r));
    if (r.kind == 3 && r.children > 0 && stack.size() > kMaxGroupDepth) {
      if (!too_deep) syntax::internal_error("internal error: token trees nested too deep");
      *too_deep = r.span;
      return {};
    }
    if (r.kind == 3 && r.children > 0) {
      f.out->back().stream.reserve(r.children);
      TokenStream* child = &f.out->back().stream;
      stack.push_back(Frame{child, r.children});
    }
  }
  while (stack.size() > 1 && stack.back().remaining == 0) stack.pop_back();
  if (stack.size() != 1) syntax::internal_error("internal error: truncated token records");
  return top;
}

FmOutput* encode(const TokenStream& tokens) {
  Encoder e;
  e.run(tokens);
  FmOutput* out = static_cast<FmOutput*>(std::calloc(1, sizeof(FmOutput)));
  if (!out) throw std::bad_alloc();
  out->tokens = copy_out(e.tokens.data(), e.tokens.size());
  out->len = e.tokens.size();
  out->text = copy_out(e.text.data(), e.text.size());
  out->text_len = e.text.size();
  return out;
}

FmOutput* encode_error(const char* message) noexcept {
  FmOutput* out = static_cast<FmOutput*>(std::calloc(1, sizeof(FmOutput)));
  if (!out) return nullptr;
  std::size_t n = std::strlen(message);
  out->text = static_cast<char*>(std::malloc(n ? n : 1));
  if (out->text) {
    std::memcpy(out->text, message, n);
    out->text_len = n;
  }
  return out;
}

}  // namespace fastmoor
