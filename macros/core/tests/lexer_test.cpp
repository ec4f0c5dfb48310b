/*
 * Checks the token stream that `lex` makes from source text: how operators, literals and lifetimes
 * are cut up, what doc comments turn into, and which inputs set `error`. The span test goes
 * through `Source`, which lexes the text and maps span ids back to it.
 */
#include "syntax/lexer.h"

#include <gtest/gtest.h>

#include "syntax/print.h"
#include "test_support.h"

namespace fastmoor::syntax {
namespace {

TEST(Lexer, SplitsOperatorsIntoJointPuncts) {
  LexResult r = lex("a::b -> 'a &&x");
  ASSERT_FALSE(r.error);
  const TokenStream& t = r.tokens;
  // Eleven: `a`, `:`, `:`, `b`, `-`, `>`, `'`, `a`, `&`, `&`, `x`. A lifetime is a quote and an
  // identifier.
  ASSERT_EQ(t.size(), 11u);
  EXPECT_TRUE(t[1].is_punct(':'));
  EXPECT_EQ(t[1].spacing, Spacing::Joint);
  EXPECT_EQ(t[2].spacing, Spacing::Alone);
  EXPECT_TRUE(t[4].is_punct('-'));
  EXPECT_EQ(t[4].spacing, Spacing::Joint);
  EXPECT_TRUE(t[6].is_punct('\''));
  EXPECT_TRUE(t[7].is_ident("a"));
  EXPECT_EQ(t[8].spacing, Spacing::Joint);
}

TEST(Lexer, LiteralsCharsAndLifetimes) {
  LexResult r = lex(R"(b"x" r#"a"b"# 'c' '\n' 1.5e3f64 0x1Fu8 1..2 x.0 'static r#type)");
  ASSERT_FALSE(r.error) << r.error->message;
  std::vector<std::string> texts;
  for (const TokenTree& t : r.tokens) texts.push_back(std::string(t.text));
  // `1..2` must not start a float `1.`, so the range gives four tokens; raw strings and `r#type`
  // keep their prefix.
  std::vector<std::string> want = {"b\"x\"", "r#\"a\"b\"#", "'c'", "'\\n'", "1.5e3f64", "0x1Fu8", "1", ".", ".",
                                   "2", "x", ".", "0", "'", "static", "r#type"};
  EXPECT_EQ(texts, want);
}

TEST(Lexer, DocCommentsBecomeAttributes) {
  LexResult r = lex("/// hi \"there\"\n//! inner\nstruct S;");
  ASSERT_FALSE(r.error);
  EXPECT_TRUE(fastmoor::testing::same_tokens_as(r.tokens, R"(#[doc = " hi \"there\""] #![doc = " inner"] struct S;)"));
}

TEST(Lexer, SpansMapBackToSource) {
  fastmoor::testing::Source src("struct S { a: u8 }");
  // Index 2, after `struct` and `S`.
  const TokenTree& group = src.tokens()[2];
  EXPECT_EQ(src.range(group.span, group.span), "{ a: u8 }");
  EXPECT_EQ(src.range(group.open_span, group.open_span), "{");
  EXPECT_EQ(src.range(src.tokens()[0].span, group.close_span), "struct S { a: u8 }");
}

TEST(Lexer, ReportsUnbalancedDelimiters) {
  EXPECT_TRUE(lex("(]").error);
  EXPECT_TRUE(lex("{").error);
  EXPECT_TRUE(lex("\"open").error);
}

}  // namespace
}  // namespace fastmoor::syntax
