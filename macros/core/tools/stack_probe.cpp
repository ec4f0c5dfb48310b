// Measures the stack one macro call uses on deeply nested input: the whole road
// through the C ABI (decode, parse, generate, print, encode, free) runs on a
// thread whose stack is painted first; the lowest overwritten byte gives the
// high-water mark. A development tool (POSIX threads), not part of the core.
//
//   stack_probe [stack-MiB] [depth...]
//
// For each depth and input shape it prints the bytes used and whether the
// expansion succeeded; the last lines give the bytes per nesting level.
#include <pthread.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bridge.h"
#include "syntax/lexer.h"

namespace {

using fastmoor::syntax::TokenStream;

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// A struct with two pinned fields of `n` nested `Option`s, through the attribute
// entry and then the derive entry on its output.
std::string type_input(int n) {
  std::string ty = repeat("Option<", n) + "u8" + repeat(">", n);
  return "pub struct S { #[pin] a: " + ty + ", b: " + ty + " }";
}

// A `#[pinned_drop]` block whose body nests `n` deep: a pattern, an expression, a type.
std::string body_input(int n) {
  std::string pat = repeat("Some(", n) + "x" + repeat(")", n);
  std::string expr = repeat("(", n) + "1" + repeat(")", n);
  std::string ty = repeat("&", n) + "u8";
  return "impl PinnedDrop for S { fn drop(self: Pin<&mut Self>) { if let " + pat + " = None { let y: " + ty +
         " = " + repeat("&", n) + "x; } let _ = " + expr + "; } }";
}

struct Call {
  std::uint32_t entry;
  std::string args;
  std::string item;
  bool ok = false;
  std::string note;
};

FmOutput* encode_text(const std::string& text) {
  fastmoor::syntax::LexResult lexed = fastmoor::syntax::lex(text);
  if (lexed.error) {
    std::fprintf(stderr, "does not lex: %s\n", lexed.error->message.c_str());
    std::exit(2);
  }
  return fastmoor::encode(lexed.tokens);
}

FmInput as_input(const FmOutput* o) { return FmInput{o->tokens, o->len, o->text, o->text_len}; }

// Runs one call (for the attribute, then the derive on its output).
void run_call(Call& c) {
  FmOutput* args = encode_text(c.args);
  FmOutput* item = encode_text(c.item);
  FmOutput* out = nullptr;
  std::int32_t status = fastmoor_expand(c.entry, as_input(args), as_input(item), &out);
  if (status == FM_OK && c.entry == FM_ENTRY_FASTMOOR) {
    FmOutput* derived = nullptr;
    FmOutput* none = encode_text("");
    // As the Rust side does: the unchanged groups and source runs come back as tokens.
    FmOutput* rebuilt = fastmoor::encode(fastmoor::decode_output(*out, as_input(args), as_input(item)));
    status = fastmoor_expand(FM_ENTRY_DERIVE, as_input(none), as_input(rebuilt), &derived);
    fastmoor_free(none);
    fastmoor_free(rebuilt);
    fastmoor_free(out);
    out = derived;
  }
  c.ok = status == FM_OK;
  std::string text(out->text, out->text_len);
  if (status != FM_OK) c.note = text;
  else if (text.find("compile_error") != std::string::npos) c.ok = false, c.note = "compile_error";
  fastmoor_free(out);
  fastmoor_free(args);
  fastmoor_free(item);
}

void* thread_main(void* p) {
  run_call(*static_cast<Call*>(p));
  return nullptr;
}

constexpr unsigned char kPaint = 0xA5;

// The stack bytes `c` used, on a thread with `size` bytes of stack.
std::size_t measure(Call& c, std::size_t size) {
  void* stack = std::aligned_alloc(4096, size);
  std::memset(stack, kPaint, size);
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstack(&attr, stack, size);
  pthread_t t;
  if (pthread_create(&t, &attr, thread_main, &c) != 0) {
    std::fprintf(stderr, "pthread_create failed\n");
    std::exit(2);
  }
  pthread_join(t, nullptr);
  pthread_attr_destroy(&attr);
  const unsigned char* bytes = static_cast<const unsigned char*>(stack);
  std::size_t low = 0;
  while (low < size && bytes[low] == kPaint) ++low;
  std::free(stack);
  return size - low;
}

}  // namespace

// Drop bodies nesting one construct `n` deep, for the worst case near the limit.
struct BodyShape {
  const char* prefix;
  const char* open;
  const char* middle;
  const char* close;
  const char* suffix;
};
const BodyShape kBodyShapes[] = {
    {"let _ = ", "(", "1", ")", ";"},
    {"let _ = ", "-", "1", "", ";"},
    {"let _ = ", "[", "1", "]", ";"},
    {"let _ = ", "f(", "1", ")", ";"},
    {"let _ = ", "x.f(", "1", ")", ";"},
    {"let _ = ", "S { a: ", "1", " }", ";"},
    {"let _ = ", "|a| ", "1", "", ";"},
    {"let _ = ", "{ ", "1", " }", ";"},
    {"let _ = ", "x = ", "1", "", ";"},
    {"let _ = ", "Vec::<", "u8", ">::new", "();"},
    {"", "if a { ", "", " }", ""},
    {"", "match x { _ => ", "1", " }", ""},
    {"", "unsafe { ", "", " }", ""},
    {"", "loop { ", "", " }", ""},
    {"", "fn f() { ", "", " }", ""},
    {"", "mod m { ", "", " }", ""},
    {"", "impl S { fn f() { ", "", " } }", ""},
    {"let ", "(", "x", ")", " = y;"},
    {"let ", "Some(", "x", ")", " = y;"},
    {"let ", "S { a: ", "x", " }", " = y;"},
    {"let ", "[", "x", "]", " = y;"},
    {"let ", "&", "x", "", " = y;"},
    {"let ", "x @ ", "x", "", " = y;"},
    {"let _: ", "Option<", "u8", ">", " = y;"},
    {"let _: ", "&", "u8", "", " = y;"},
    {"let _: ", "Box<dyn Fn(", "u8", ")>", " = y;"},
    {"let _: ", "(", "u8", ",)", " = y;"},
    {"let _: ", "[", "u8", "; 1]", " = y;"},
    {"let _: ", "fn() -> ", "u8", "", " = y;"},
    {"let _: ", "<", "T", " as Tr>::X", " = y;"},
};

// The deepest `n` (at most `max`) at which the shape still expands, by bisection.
int deepest(const BodyShape& b, int max, std::size_t mib, std::size_t* bytes) {
  auto body = [&](int n) {
    return "impl PinnedDrop for S { fn drop(self: Pin<&mut Self>) { " + std::string(b.prefix) + repeat(b.open, n) +
           b.middle + repeat(b.close, n) + b.suffix + " } }";
  };
  int lo = 1, hi = max;
  while (lo < hi) {
    int mid = (lo + hi + 1) / 2;
    Call c{FM_ENTRY_PINNED_DROP, "", body(mid)};
    std::size_t used = measure(c, mib << 20);
    if (c.ok) {
      lo = mid;
      *bytes = used;
    } else {
      hi = mid - 1;
    }
  }
  return lo;
}

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--shapes") {
    std::size_t mib = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 8;
    for (const BodyShape& b : kBodyShapes) {
      std::size_t bytes = 0;
      int n = deepest(b, 1200, mib, &bytes);
      std::printf("%-34s deepest %5d: %8zu bytes of stack, %6.0f per level\n",
                  (std::string(b.prefix) + b.open + "..." + b.close + b.suffix).c_str(), n, bytes, double(bytes) / n);
    }
    return 0;
  }
  std::size_t mib = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 8;
  std::vector<int> depths;
  for (int i = 2; i < argc; ++i) depths.push_back(std::atoi(argv[i]));
  if (depths.empty()) depths = {0, 500, 1000};
  struct Shape {
    const char* name;
    std::uint32_t entry;
    std::string (*input)(int);
  };
  const Shape shapes[] = {{"types (#[fastmoor] + derive)", FM_ENTRY_FASTMOOR, type_input},
                          {"patterns, expressions, types (#[pinned_drop])", FM_ENTRY_PINNED_DROP, body_input}};
  for (const Shape& s : shapes) {
    std::vector<std::size_t> used;
    for (int n : depths) {
      Call c{s.entry, s.entry == FM_ENTRY_FASTMOOR ? "project_replace" : "", s.input(n)};
      std::size_t bytes = measure(c, mib << 20);
      used.push_back(bytes);
      std::printf("%-48s depth %5d: %8zu bytes of stack, %s%s%s\n", s.name, n, bytes, c.ok ? "expanded" : "failed",
                  c.note.empty() ? "" : ": ", c.note.substr(0, 60).c_str());
    }
    if (depths.size() >= 2 && depths.back() != depths.front())
      std::printf("%-48s %.0f bytes per level\n", s.name,
                  double(used.back() - used.front()) / double(depths.back() - depths.front()));
  }
  return 0;
}
