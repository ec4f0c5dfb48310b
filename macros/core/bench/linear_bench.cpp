// Expansion cost against input size: builds items of about 10k, 100k and 1M
// tokens in several shapes, runs each through the C ABI entry exactly as the
// macro crate calls it (records in, decode, parse, generate, encode, records
// out), and prints the best time of a few runs, the cost per input token and
// the growth from one size to the next (10x the tokens should cost about 10x).
//
// usage: fastmoor_bench_linear [--runs N] [--min TOKENS] [--max TOKENS] [--factor F] [--shape NAME]
// (NAME: one shape, as the table names it)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bridge.h"
#include "syntax/lexer.h"

namespace {

using fastmoor::syntax::TokenStream;

// One input shape: the entry it goes to, and its source for n repetitions of
// its repeated part (the item's attribute arguments, when any, are empty).
struct Shape {
  const char* name;
  FmEntry entry;
  std::function<std::string(std::size_t)> source;
};

std::string repeat(std::size_t n, const std::function<std::string(std::size_t)>& part) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += part(i);
  return s;
}

const std::vector<Shape>& shapes() {
  static const std::vector<Shape> all = {
      // The derive's input, as `#[fastmoor]` leaves it: a struct with n fields, every other one pinned.
      {"struct fields (derive)", FM_ENTRY_DERIVE,
       [](std::size_t n) {
         return "#[pin(__private(project_replace))] pub struct S<'a, T: Clone, U> where T: Default { " +
                repeat(n,
                       [](std::size_t i) {
                         return (i % 2 ? "#[pin] f" : "pub f") + std::to_string(i) + ": Option<&'a (T, U)>, ";
                       }) +
                "}";
       }},
      // The attribute's rewrite of the same struct.
      {"struct fields (#[fastmoor])", FM_ENTRY_FASTMOOR,
       [](std::size_t n) {
         return "pub struct S<'a, T: Clone, U> where T: Default { " +
                repeat(n,
                       [](std::size_t i) {
                         return (i % 2 ? "#[pin] f" : "pub f") + std::to_string(i) + ": Option<&'a (T, U)>, ";
                       }) +
                "}";
       }},
      // A tuple struct with n fields.
      {"tuple struct fields (derive)", FM_ENTRY_DERIVE,
       [](std::size_t n) {
         return "#[pin(__private())] struct S<T>(" +
                repeat(n, [](std::size_t i) { return std::string(i % 2 ? "#[pin] T, " : "Vec<T>, "); }) + ");";
       }},
      // An enum with n variants of two fields.
      {"enum variants (derive)", FM_ENTRY_DERIVE,
       [](std::size_t n) {
         return "#[pin(__private(project = P, project_ref = R, project_replace = O))] enum E<T> { " +
                repeat(n,
                       [](std::size_t i) {
                         return "V" + std::to_string(i) + (i % 2 ? " { #[pin] a: T, b: u8 }, " : "(#[pin] T, Self), ");
                       }) +
                "}";
       }},
      // Generic parameters and where predicates: n of each.
      {"generics and where clause (derive)", FM_ENTRY_DERIVE,
       [](std::size_t n) {
         return "#[pin(__private())] struct S<" +
                repeat(n, [](std::size_t i) { return "T" + std::to_string(i) + ": Clone, "; }) + "> where " +
                repeat(n, [](std::size_t i) { return "T" + std::to_string(i) + ": Default, "; }) + "{ #[pin] f: (" +
                repeat(n, [](std::size_t i) { return "T" + std::to_string(i) + ", "; }) + ") }";
       }},
      // A `#[pinned_drop]` body of one very long expression: an array of n elements using `self`.
      {"pinned_drop long expression", FM_ENTRY_PINNED_DROP,
       [](std::size_t n) {
         return "impl<T> PinnedDrop for S<T> { fn drop(self: Pin<&mut Self>) { let _v = [" +
                repeat(n, [](std::size_t i) { return "self.f(" + std::to_string(i) + ") + Self::K, "; }) + "]; } }";
       }},
      // A `#[pinned_drop]` body of many statements, each a long operator chain.
      {"pinned_drop long statements", FM_ENTRY_PINNED_DROP,
       [](std::size_t n) {
         std::string body;
         for (std::size_t i = 0; i < n; i += 100)
           body +=
               "let _x = " + repeat(std::min<std::size_t>(100, n - i), [](std::size_t) { return "self.a * 2 + "; }) +
               "0; match self.b { Some(ref x) if *x > 0 => {} _ => { self.c(); } }\n";
         return "impl<T> PinnedDrop for S<T> { fn drop(self: Pin<&mut Self>) { " + body + "} }";
       }},
  };
  return all;
}

std::size_t count_records(const TokenStream& s) {
  std::size_t n = s.size();
  for (const auto& t : s)
    if (t.is_group()) n += count_records(t.stream);
  return n;
}

// Repetitions of the shape's part for about `tokens` input tokens.
std::size_t reps_for(const Shape& shape, std::size_t tokens) {
  auto measure = [&](std::size_t n) { return count_records(fastmoor::syntax::lex(shape.source(n)).tokens); };
  std::size_t base = measure(100), per100 = measure(200) - base;
  std::size_t fixed = base - per100;
  return tokens > fixed ? (tokens - fixed) * 100 / per100 : 1;
}

struct Timing {
  std::size_t tokens_in = 0;
  std::size_t tokens_out = 0;
  double seconds = 0;
};

Timing time_shape(const Shape& shape, std::size_t reps, int runs) {
  fastmoor::syntax::LexResult lexed = fastmoor::syntax::lex(shape.source(reps));
  if (lexed.error) {
    std::fprintf(stderr, "%s: the generated source does not lex: %s\n", shape.name, lexed.error->message.c_str());
    std::exit(1);
  }
  // The records the macro crate would pass (the encoder writes the same layout).
  FmOutput* records = fastmoor::encode(lexed.tokens);
  FmInput item{records->tokens, records->len, records->text, records->text_len};
  FmInput args{nullptr, 0, "", 0};
  Timing t;
  t.tokens_in = records->len;
  t.seconds = 1e30;
  for (int r = 0; r < runs; ++r) {
    FmOutput* out = nullptr;
    auto start = std::chrono::steady_clock::now();
    std::int32_t status = fastmoor_expand(shape.entry, args, item, &out);
    auto end = std::chrono::steady_clock::now();
    if (status != FM_OK) {
      std::fprintf(stderr, "%s: internal error: %.*s\n", shape.name, static_cast<int>(out->text_len), out->text);
      std::exit(1);
    }
    // An error instead of an expansion would measure the wrong thing.
    std::string head(out->text, std::min<std::size_t>(out->text_len, 64));
    if (head.find("compile_error") != std::string::npos) {
      std::fprintf(stderr, "%s: the item is refused: %.*s\n", shape.name,
                   static_cast<int>(std::min<std::size_t>(out->text_len, 300)), out->text);
      std::exit(1);
    }
    t.tokens_out = out->len;
    fastmoor_free(out);
    t.seconds = std::min(t.seconds, std::chrono::duration<double>(end - start).count());
  }
  fastmoor_free(records);
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 5;
  std::size_t min_tokens = 10000, max_tokens = 1000000, factor = 10;
  const char* only = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--runs") && i + 1 < argc)
      runs = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--min") && i + 1 < argc)
      min_tokens = std::strtoull(argv[++i], nullptr, 10);
    else if (!std::strcmp(argv[i], "--max") && i + 1 < argc)
      max_tokens = std::strtoull(argv[++i], nullptr, 10);
    else if (!std::strcmp(argv[i], "--factor") && i + 1 < argc)
      factor = std::max<std::size_t>(2, std::strtoull(argv[++i], nullptr, 10));
    else if (!std::strcmp(argv[i], "--shape") && i + 1 < argc)
      only = argv[++i];
    else {
      std::fprintf(
          stderr,
          "usage: fastmoor_bench_linear [--runs N] [--min TOKENS] [--max TOKENS] [--factor F] [--shape NAME]\n");
      return 2;
    }
  }
  std::printf("%-36s %10s %10s %10s %9s %7s\n", "shape", "tokens in", "tokens out", "best ms", "ns/token",
              ("x" + std::to_string(factor)).c_str());
  for (const Shape& shape : shapes()) {
    if (only && std::strcmp(shape.name, only) != 0) continue;
    double previous = 0;
    for (std::size_t tokens = min_tokens; tokens <= max_tokens; tokens *= factor) {
      Timing t = time_shape(shape, reps_for(shape, tokens), tokens >= 1000000 ? std::max(1, runs / 2) : runs);
      double per_token = t.seconds * 1e9 / static_cast<double>(t.tokens_in);
      if (previous > 0)
        std::printf("%-36s %10zu %10zu %10.2f %9.1f %6.1fx\n", shape.name, t.tokens_in, t.tokens_out, t.seconds * 1e3,
                    per_token, t.seconds / previous);
      else
        std::printf("%-36s %10zu %10zu %10.2f %9.1f %7s\n", shape.name, t.tokens_in, t.tokens_out, t.seconds * 1e3,
                    per_token, "");
      std::fflush(stdout);
      previous = t.seconds;
    }
  }
  return 0;
}
