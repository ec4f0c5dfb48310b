// Deep nesting through the whole road of a macro call (C ABI decode, parse,
// generate, print, encode and free): 1,000 levels of types, patterns and
// expressions expand on a thread with the 8 MiB stack a compiler thread has,
// and input past the limits is a clean error, not a crash.
#include <pthread.h>

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "bridge.h"
#include "syntax/lexer.h"
#include "syntax/parser.h"

namespace fastmoor {
namespace {

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// What a call gives back: the output's text (token texts or the internal error) and status.
struct Outcome {
  std::int32_t status = -1;
  std::string text;
};

FmOutput* encode_text(const std::string& text) {
  syntax::LexResult lexed = syntax::lex(text);
  EXPECT_FALSE(lexed.error) << text.substr(0, 60);
  return encode(lexed.tokens);
}

FmInput as_input(const FmOutput* o) { return FmInput{o->tokens, o->len, o->text, o->text_len}; }

// One macro call through the C ABI; the attribute's output goes on to the derive.
Outcome call(std::uint32_t entry, const std::string& args, const std::string& item) {
  FmOutput* a = encode_text(args);
  FmOutput* i = encode_text(item);
  FmOutput* out = nullptr;
  Outcome r;
  r.status = fastmoor_expand(entry, as_input(a), as_input(i), &out);
  if (r.status == FM_OK && entry == FM_ENTRY_FASTMOOR && std::string(out->text, out->text_len).find("compile_error") ==
                                                            std::string::npos) {
    FmOutput* none = encode_text("");
    // As the Rust side does: the unchanged groups come back as the input's own.
    FmOutput* rebuilt = encode(decode_output(*out, as_input(a), as_input(i)));
    FmOutput* derived = nullptr;
    r.status = fastmoor_expand(FM_ENTRY_DERIVE, as_input(none), as_input(rebuilt), &derived);
    fastmoor_free(none);
    fastmoor_free(rebuilt);
    fastmoor_free(out);
    out = derived;
  }
  r.text.assign(out->text, out->text_len);
  fastmoor_free(out);
  fastmoor_free(a);
  fastmoor_free(i);
  return r;
}

// Runs `call` on a thread with an 8 MiB stack.
Outcome call_on_8mib_stack(std::uint32_t entry, const std::string& args, const std::string& item) {
  struct Job {
    std::uint32_t entry;
    const std::string* args;
    const std::string* item;
    Outcome outcome;
  } job{entry, &args, &item, {}};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, std::size_t(8) << 20);
  pthread_t t;
  auto run = [](void* p) -> void* {
    Job* j = static_cast<Job*>(p);
    j->outcome = call(j->entry, *j->args, *j->item);
    return nullptr;
  };
  EXPECT_EQ(pthread_create(&t, &attr, run, &job), 0);
  pthread_join(t, nullptr);
  pthread_attr_destroy(&attr);
  return job.outcome;
}

std::string deep_struct(int n) {
  std::string option = repeat("Option<", n) + "u8" + repeat(">", n);
  std::string array = repeat("[", n) + "u8" + repeat("; 1]", n);
  std::string fn = repeat("fn() -> ", n) + "u8";
  return "struct S<'a> { #[pin] a: " + option + ", b: &'a " + array + ", #[pin] c: " + fn + " }";
}

std::string deep_drop(int n) {
  return "impl PinnedDrop for S { fn drop(self: Pin<&mut Self>) { if let " + repeat("Some(", n) + "x" +
         repeat(")", n) + " = None { let y: " + repeat("&", n) + "u8 = " + repeat("&", n) + "x; } let _ = " +
         repeat("(", n) + "self.a" + repeat(")", n) + "; let _ = " + repeat("-", n) + "1; } }";
}

TEST(DeepNesting, AThousandLevelsExpandOnAnEightMebibyteStack) {
  Outcome s = call_on_8mib_stack(FM_ENTRY_FASTMOOR, "project_replace", deep_struct(1000));
  EXPECT_EQ(s.status, FM_OK);
  EXPECT_EQ(s.text.find("compile_error"), std::string::npos);
  Outcome d = call_on_8mib_stack(FM_ENTRY_PINNED_DROP, "", deep_drop(1000));
  EXPECT_EQ(d.status, FM_OK);
  EXPECT_EQ(d.text.find("compile_error"), std::string::npos);
}

TEST(DeepNesting, PastTheLimitsIsACleanError) {
  // Past the parser's limit, and past the bridge's limit on nested groups.
  for (int n : {syntax::kMaxDepth + 1, int(kMaxGroupDepth) + 1}) {
    for (const Outcome& o : {call_on_8mib_stack(FM_ENTRY_FASTMOOR, "", deep_struct(n)),
                             call_on_8mib_stack(FM_ENTRY_PINNED_DROP, "", deep_drop(n))}) {
      EXPECT_EQ(o.status, FM_OK) << o.text;
      EXPECT_NE(o.text.find("compile_error"), std::string::npos) << n;
      EXPECT_NE(o.text.find("nesting too deep: recursion limit reached"), std::string::npos) << n;
    }
  }
}

}  // namespace
}  // namespace fastmoor
