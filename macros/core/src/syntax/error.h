// Syntax errors (user-facing, with a span range) and internal errors (bugs).
#pragma once

#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "syntax/token.h"

namespace fastmoor::syntax {

// One user-facing error: a message over the range from `start` to `end`.
struct SyntaxError {
  std::string message;
  SpanId start = kCallSite;
  SpanId end = kCallSite;
};

SyntaxError error_at(SpanId span, std::string message);
SyntaxError error_spanning(SpanId start, SpanId end, std::string message);

// `compile_error! { "message" }`: the name and `!` carry the start span, the
// braces and the message the end span, so rustc underlines the whole range.
TokenStream to_compile_error(const SyntaxError& e);

// A condition that validation already excluded failed: a bug, never user input.
class InternalError : public std::exception {
 public:
  explicit InternalError(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

// Throws the fixed internal error for code that validation made unreachable.
[[noreturn]] void unreachable();
[[noreturn]] void internal_error(std::string message);

// A value or the first syntax error of the operation that made it. (Two
// optionals rather than a variant: far cheaper to compile, and it is only
// ever read once.)
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}         // NOLINT: implicit by design
  Result(SyntaxError error) : error_(std::move(error)) {}  // NOLINT: implicit by design
  bool ok() const { return value_.has_value(); }
  T& value() { return *value_; }
  const T& value() const { return *value_; }
  T&& take() { return std::move(*value_); }
  SyntaxError& error() { return *error_; }

 private:
  std::optional<T> value_;
  std::optional<SyntaxError> error_;
};

// Success or the first syntax error.
using Status = std::optional<SyntaxError>;

}  // namespace fastmoor::syntax

// Hands a failure up unchanged: `FM_TRY(auto x, parse())` or `FM_CHECK(status)`.
#define FM_CONCAT_INNER(a, b) a##b
#define FM_CONCAT(a, b) FM_CONCAT_INNER(a, b)
#define FM_TRY_IMPL(tmp, decl, expr) \
  auto tmp = (expr);                 \
  if (!tmp.ok()) return std::move(tmp.error()); \
  decl = tmp.take()
#define FM_TRY(decl, expr) FM_TRY_IMPL(FM_CONCAT(fm_try_, __LINE__), decl, expr)
#define FM_CHECK(expr)                              \
  do {                                              \
    if (auto fm_status = (expr)) return std::move(*fm_status); \
  } while (0)
