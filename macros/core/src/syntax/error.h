// The error model. A user's error (bad input) is a `SyntaxError` naming its
// entry of diagnostics.def, handed up as a value: `Result<T>` or `Status`, never
// thrown. An internal error (a bug, never input) has one path: `internal_error`
// records its text and jumps back to the innermost `run_guarded` (the C ABI
// entry, lib.cpp), which hands it to the Rust side as a panic message. Nothing
// on the way has a destructor to skip: the call's memory is its arena.
#pragma once

#include <initializer_list>
#include <new>
#include <string_view>
#include <type_traits>

#include "syntax/diagnostics.h"
#include "syntax/token.h"

namespace fastmoor::syntax {

// One user-facing error: a message over the range from `start` to `end`, made
// from the table entry `diag` (for an error at the end of the input, the entry
// is `UnexpectedEnd`, which wraps the message of the entry that failed).
struct SyntaxError {
  Text message;
  SpanId start = kCallSite;
  SpanId end = kCallSite;
  Diag diag = Diag::UnexpectedToken;
};

// The error of entry `d` with its `{}` filled from `args`, at `span` or over `start`..`end`.
SyntaxError error_at(SpanId span, Diag d, std::initializer_list<std::string_view> args = {});
SyntaxError error_spanning(SpanId start, SpanId end, Diag d, std::initializer_list<std::string_view> args = {});

// The error as items: `compile_error! { "message" }`, then the same call
// through a crate of its own in an anonymous constant, which no user macro
// or module named `compile_error` or `core` can shadow. The path and `!`
// carry the start span, the braces and the message the end span, so rustc
// underlines the whole range (and reports the two, identical, once).
TokenStream to_compile_error(const SyntaxError& e);
// `#prefix compile_error! { "message" }` alone, spanned as above: for places
// where no item may stand (an impl's items), with `prefix` a path to `core`
// that the caller has made unshadowable (`alias ::`).
TokenStream compile_error_call(const SyntaxError& e, TokenStream prefix);

// The first error that `to_compile_error` rendered in `tokens`, searched depth
// first: its `compile_error` name and its message literal (both null if none).
struct RenderedError {
  const TokenTree* name = nullptr;
  const TokenTree* message = nullptr;
};
RenderedError find_compile_error(const TokenStream& tokens);

// A condition that validation already excluded failed: a bug, never user
// input. The error's text is `message` followed by `detail`; it ends the
// innermost `run_guarded` of the thread (without one, the process, with the
// text on stderr).
[[noreturn]] void internal_error(const char* message, std::string_view detail = {});
// The fixed internal error for code that validation made unreachable.
[[noreturn]] void unreachable();

// Runs `fn(context)`. If that ends in an internal error, returns false with
// `*message` its text, valid until the thread's next internal error.
bool run_guarded(void (*fn)(void*), void* context, const char** message);

// The arena copies of errors that `Status` and `Result` hold, made here
// rather than inline in every `Result<T>`.
SyntaxError* heap_error(SyntaxError&& error);
SyntaxError* copy_error(const SyntaxError* error);  // null for null

// Success or the first syntax error. It reads as an optional error
// (`if (status)`, `*status`, `status->message`, `return Status();`), and
// holds the error, rare, in the arena: a status is one pointer wide, so the
// parser's frames stay small, and moving one up a production is a pointer copy.
class Status {
 public:
  Status() = default;
  Status(SyntaxError error);                        // NOLINT: implicit by design
  Status(Status&& other) noexcept : error_(other.error_) { other.error_ = nullptr; }
  Status(const Status& other);
  Status& operator=(Status other) noexcept {
    SyntaxError* e = error_;
    error_ = other.error_;
    other.error_ = e;
    return *this;
  }

  explicit operator bool() const { return error_ != nullptr; }
  bool has_value() const { return error_ != nullptr; }
  SyntaxError& operator*() { return *error_; }
  const SyntaxError& operator*() const { return *error_; }
  SyntaxError* operator->() { return error_; }
  const SyntaxError* operator->() const { return error_; }
  SyntaxError& value() { return *error_; }
  const SyntaxError& value() const { return *error_; }
  void reset();
  // The status that owns `error` (success for null).
  static Status adopt(SyntaxError* error) {
    Status s;
    s.error_ = error;
    return s;
  }
  // Hands the error over to the caller, who deletes it; the status is then success.
  SyntaxError* release() {
    SyntaxError* e = error_;
    error_ = nullptr;
    return e;
  }

 private:
  SyntaxError* error_ = nullptr;
};

// A value or the first syntax error of the operation that made it. The value
// lives in a union of its own rather than a `std::optional`: every `Result<T>`
// is then a handful of small functions, where an optional brings some forty
// layers of payload and base classes per `T`. The error, rare, lives apart
// in the arena, so that a result takes little more stack than its value: every
// production of the parser returns one, and unoptimised builds give each a
// slot of its own in a frame that deep nesting repeats.
template <typename T>
class [[nodiscard]] Result {
  // Nothing is destroyed: the value lives in the call's arena like the error.
  static_assert(std::is_trivially_destructible_v<T>, "a result holds arena data only");

 public:
  Result(T&& value) : has_value_(true) { new (&value_) T(static_cast<T&&>(value)); }  // NOLINT: implicit by design
  Result(const T& value) : has_value_(true) { new (&value_) T(value); }             // NOLINT: implicit by design
  Result(SyntaxError error) : error_(heap_error(static_cast<SyntaxError&&>(error))) {}  // NOLINT: implicit by design
  // The error of a failed status, taken over without a copy.
  Result(Status&& failed) : error_(failed.release()) {}  // NOLINT: implicit by design
  Result(Result&& other) noexcept : has_value_(other.has_value_), error_(other.error_) {
    if (has_value_) new (&value_) T(static_cast<T&&>(other.value_));
    other.error_ = nullptr;
  }
  Result(const Result& other)
      : has_value_(other.has_value_), error_(copy_error(other.error_)) {
    if (has_value_) new (&value_) T(other.value_);
  }
  Result& operator=(Result other) noexcept {
    new (this) Result(static_cast<Result&&>(other));
    return *this;
  }
  bool ok() const { return error_ == nullptr; }
  T& value() { return value_; }
  const T& value() const { return value_; }
  T&& take() { return static_cast<T&&>(value_); }
  SyntaxError& error() { return *error_; }
  // The error as a status, taken over without a copy; this result is spent.
  Status take_error() {
    SyntaxError* e = error_;
    error_ = nullptr;
    return Status::adopt(e);
  }

 private:
  union {
    T value_;
  };
  bool has_value_ = false;
  SyntaxError* error_ = nullptr;
};

}  // namespace fastmoor::syntax

// Hands a failure up unchanged: `FM_TRY(auto x, parse())` or `FM_CHECK(status)`.
#define FM_CONCAT_INNER(a, b) a##b
#define FM_CONCAT(a, b) FM_CONCAT_INNER(a, b)
#define FM_TRY_IMPL(tmp, decl, expr)     \
  auto tmp = (expr);                     \
  if (!tmp.ok()) return tmp.take_error(); \
  decl = tmp.take()
#define FM_TRY(decl, expr) FM_TRY_IMPL(FM_CONCAT(fm_try_, __LINE__), decl, expr)
#define FM_CHECK(expr)                                                           \
  do {                                                                           \
    if (auto fm_status = (expr)) return static_cast<decltype(fm_status)&&>(fm_status); \
  } while (0)
