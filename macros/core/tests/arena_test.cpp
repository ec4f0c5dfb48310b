// The memory model under the tokens and trees: arrays whose copies are deep
// and whose growth keeps an element being added valid, arena marks that free
// what came after them only, texts built piece by piece, and internal errors
// that end the innermost guarded run.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "syntax/arena.h"
#include "syntax/error.h"
#include "syntax/node.h"
#include "syntax/print.h"
#include "test_support.h"

namespace fastmoor {
namespace {

using namespace syntax;

std::string text_of(const TokenStream& s) { return std::string(to_string(s)); }

TEST(Arena, CopiesAreDeepAndEditsStayInTheCopy) {
  TokenStream original = testing::tokens("a (b [c]) d");
  TokenStream copy = original;
  copy[1].stream[1].stream[0].set_ident_text("x");
  copy[1].stream.push_back(make_ident("y"));
  copy.erase(copy.begin());
  EXPECT_EQ(text_of(original), "a(b[c]) d");
  EXPECT_EQ(text_of(copy), "(b[x] y) d");

  // A node assigned one of its own children, as rewrites of wrappers do.
  Node outer(NodeKind::TypeParen);
  Node& inner = outer.children.emplace_back(NodeKind::TypePath);
  inner.children.emplace_back(make_ident("T"));
  inner.children.emplace_back(make_ident("U"));
  outer = outer.children[0];
  ASSERT_EQ(outer.kind, NodeKind::TypePath);
  ASSERT_EQ(outer.children.size(), 2u);
  EXPECT_EQ(outer.children[1].token.text, "U");
}

TEST(Arena, ElementsOfTheArrayItselfCanBeAdded) {
  // Growth while the added element lives in the old buffer.
  TokenStream s = testing::tokens("a b c d");
  for (int i = 0; i < 100; ++i) s.push_back(s[static_cast<std::size_t>(i % 4)]);
  ASSERT_EQ(s.size(), 104u);
  EXPECT_EQ(s[103].text, "d");
  // A range of the array inserted into itself, with and without growth.
  TokenStream t = testing::tokens("a b c");
  t.reserve(16);
  t.insert(t.begin() + 1, t.begin(), t.end());
  EXPECT_EQ(text_of(t), "a a b c b c");
  t.insert(t.begin(), t.begin() + 4, t.end());
  EXPECT_EQ(text_of(t), "b c a a b c b c");
  t.erase(t.begin() + 2, t.begin() + 5);
  EXPECT_EQ(text_of(t), "b c c b c");
}

TEST(Arena, ReleaseFreesOnlyWhatCameAfterTheMark) {
  Text kept("kept before the mark");
  for (int round = 0; round < 3; ++round) {
    ArenaMark mark = arena_mark();
    // Several blocks' worth, and one allocation larger than a block.
    TokenStream many;
    for (int i = 0; i < 20000; ++i) many.push_back(make_ident("name"));
    char* big = static_cast<char*>(arena_alloc(300 * 1024));
    std::memset(big, 'x', 300 * 1024);
    arena_release(mark);
    EXPECT_EQ(kept, "kept before the mark");
  }
  // What comes after a release is usable like any other memory.
  TokenStream after = testing::tokens("still works");
  EXPECT_EQ(text_of(after), "still works");
}

TEST(Arena, TextsAreBuiltAcrossGrowth) {
  TextBuilder b;
  std::string expected;
  for (int i = 0; i < 500; ++i) {
    b.add("ab");
    b.add('c');
    expected += "abc";
  }
  Text t = b.done();
  EXPECT_EQ(t, expected);
  EXPECT_EQ(t.c_str()[t.size()], '\0');
  EXPECT_TRUE(TextBuilder().done().empty());
}

TEST(Arena, InternalErrorsEndTheInnermostGuardedRun) {
  // The inner run ends with its message; the outer one goes on and returns.
  std::string inner;
  std::optional<std::string> outer = testing::internal_error_of([&] {
    inner = testing::internal_error_of([] { internal_error("internal error: ", "inner"); }).value_or("none");
  });
  EXPECT_EQ(inner, "internal error: inner");
  EXPECT_FALSE(outer);
  EXPECT_EQ(testing::internal_error_of([] { unreachable(); }), "internal error: entered unreachable code");
  // A detail past the record's room is cut, never overrun.
  std::string long_detail(5000, 'd');
  std::optional<std::string> cut = testing::internal_error_of([&] { internal_error("bug: ", long_detail); });
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->size(), 1023u);
  EXPECT_EQ(cut->substr(0, 6), "bug: d");
}

}  // namespace
}  // namespace fastmoor
