// The C ABI: records round-trip, and no failure escapes as an exception.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bridge.h"
#include "test_support.h"

namespace fastmoor {
namespace {

using syntax::TokenStream;

// Owns the records of a stream, as the Rust side would.
struct Records {
  std::vector<FmToken> tokens;
  std::string text;
  FmInput input() const { return FmInput{tokens.data(), tokens.size(), text.data(), text.size()}; }
};

Records records_of(const TokenStream& s) {
  FmOutput* out = encode(s);
  Records r;
  r.tokens.assign(out->tokens, out->tokens + out->len);
  r.text.assign(out->text ? out->text : "", out->text_len);
  fastmoor_free(out);
  return r;
}

TEST(Bridge, RoundTripKeepsEveryTokenAndSpan) {
  testing::Source src("r#type 'a ::x -1.5f32 \"s\" ( [ {} ] ) #[pin]");
  TokenStream in = src.tokens();
  // An invisible group, as a `$t:ty` fragment arrives.
  in.push_back(syntax::make_group(syntax::Delimiter::None, testing::tokens("Vec<u8>"), 7));
  TokenStream back = decode(records_of(in).input());
  ASSERT_TRUE(syntax::same_tokens(back, in));
  ASSERT_EQ(back.size(), in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    EXPECT_EQ(back[i].span, in[i].span);
    EXPECT_EQ(back[i].open_span, in[i].open_span);
    EXPECT_EQ(back[i].close_span, in[i].close_span);
    EXPECT_EQ(back[i].spacing, in[i].spacing);
  }
  EXPECT_EQ(back[0].text, "r#type");
  EXPECT_EQ(back.back().delimiter, syntax::Delimiter::None);
}

TEST(Bridge, InternalErrorsComeBackAsMessages) {
  Records item = records_of(testing::tokens("struct S { a: u8 }"));
  FmOutput* out = nullptr;
  // An unknown entry is a bug on the Rust side: reported, not thrown.
  EXPECT_EQ(fastmoor_expand(42, FmInput{nullptr, 0, nullptr, 0}, item.input(), &out), FM_INTERNAL_ERROR);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(std::string(out->text, out->text_len), "internal error: unknown macro entry");
  fastmoor_free(out);

  // Malformed records throw inside the core; the boundary turns that into a status.
  Records bad = item;
  bad.tokens[0].kind = 9;
  EXPECT_EQ(fastmoor_expand(FM_ENTRY_DERIVE, FmInput{nullptr, 0, nullptr, 0}, bad.input(), &out), FM_INTERNAL_ERROR);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(std::string(out->text, out->text_len), "internal error: malformed token record");
  fastmoor_free(out);

  Records truncated = records_of(testing::tokens("(a b)"));
  truncated.tokens.pop_back();
  EXPECT_EQ(fastmoor_expand(FM_ENTRY_DERIVE, FmInput{nullptr, 0, nullptr, 0}, truncated.input(), &out),
            FM_INTERNAL_ERROR);
  EXPECT_EQ(std::string(out->text, out->text_len), "internal error: truncated token records");
  fastmoor_free(out);
}

TEST(Bridge, UserErrorsAreTokensNotInternalErrors) {
  Records item = records_of(testing::tokens("fn f() {}"));
  FmOutput* out = nullptr;
  ASSERT_EQ(fastmoor_expand(FM_ENTRY_FASTMOOR, FmInput{nullptr, 0, nullptr, 0}, item.input(), &out), FM_OK);
  Records r;
  r.tokens.assign(out->tokens, out->tokens + out->len);
  r.text.assign(out->text, out->text_len);
  fastmoor_free(out);
  EXPECT_TRUE(testing::same_tokens_as(
      decode(r.input()),
      testing::rendered_error("\"#[fastmoor] attribute may only be used on structs or enums\"")));
}

// The core marks the input groups it hands back unchanged, and only those.
TEST(Bridge, UnchangedInputGroupsComeBackAsReferences) {
  testing::Source args_src("project = P");
  testing::Source src("struct S<T> { #[pin] a: (u8, T), b: [u8; 2] }");
  Records args = records_of(args_src.tokens());
  Records item = records_of(src.tokens());
  // Give every span its own id, as the Rust side does, args first.
  std::uint32_t next = 1;
  for (Records* r : {&args, &item})
    for (FmToken& t : r->tokens) {
      t.span = next++;
      if (t.kind == FM_KIND_GROUP) {
        t.open_span = next++;
        t.close_span = next++;
      }
    }
  FmOutput* out = nullptr;
  ASSERT_EQ(fastmoor_expand(FM_ENTRY_FASTMOOR, args.input(), item.input(), &out), FM_OK);
  std::vector<std::uint32_t> refs;
  for (std::size_t i = 0; i < out->len; ++i)
    if (out->tokens[i].kind == FM_KIND_INPUT_GROUP) refs.push_back(out->tokens[i].children);
  // The item's brace group (input group 0 of the item, the first group of
  // all: the args have none) goes back whole; nothing inside it is repeated.
  EXPECT_EQ(refs, std::vector<std::uint32_t>{0});
  TokenStream back = decode_output(*out, args.input(), item.input());
  EXPECT_TRUE(testing::same_tokens_as(
      back,
      "#[derive(::fastmoor::__private::__FastmoorInternalDerive)] #[pin(__private(project = P))]"
      "struct S<T> { #[pin] a: (u8, T), b: [u8; 2] }"));
  TokenStream direct = decode(item.input());
  EXPECT_EQ(back.back().open_span, direct.back().open_span);
  EXPECT_EQ(back.back().close_span, direct.back().close_span);
  fastmoor_free(out);

  // Without the inputs' records no reference is written.
  FmOutput* plain = encode(direct);
  for (std::size_t i = 0; i < plain->len; ++i) EXPECT_NE(plain->tokens[i].kind, FM_KIND_INPUT_GROUP);
  fastmoor_free(plain);
}

}  // namespace
}  // namespace fastmoor

namespace fastmoor {
namespace {

// Whether two streams hold the same trees: kinds, texts, spacing,
// delimiters and all three spans, all the way down.
bool same_trees(const TokenStream& a, const TokenStream& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const syntax::TokenTree& x = a[i];
    const syntax::TokenTree& y = b[i];
    if (x.kind != y.kind || x.text != y.text || x.span != y.span || x.open_span != y.open_span ||
        x.close_span != y.close_span)
      return false;
    if (x.is_punct() && x.spacing != y.spacing) return false;
    if (x.is_group() && (x.delimiter != y.delimiter || !same_trees(x.stream, y.stream))) return false;
  }
  return true;
}

// Runs of call-site trees go as one source record once they hold 8 tokens
// (groups count with all they hold); a token elsewhere, an invisible group or a
// group with a span of its own ends a run, and a run may start again inside
// such a group. `shape` writes one entry per record: `S'text'` for a source
// run, `G<n>{` .. for a group of n child records, else the token's text.
TEST(Bridge, CallSiteRunsGoAsSourceText) {
  using syntax::Delimiter;
  using syntax::make_group;
  using syntax::make_ident;
  using syntax::make_punct;
  using syntax::Spacing;
  auto idents = [](int n, syntax::SpanId span = 0) {
    TokenStream s;
    for (int i = 0; i < n; ++i) s.push_back(make_ident("a" + std::to_string(i), span));
    return s;
  };
  auto cat = [](std::initializer_list<TokenStream> parts) {
    TokenStream s;
    for (const TokenStream& p : parts) s.insert(s.end(), p.begin(), p.end());
    return s;
  };
  auto one = [](syntax::TokenTree t) { return TokenStream{std::move(t)}; };
  struct Case {
    const char* what;
    TokenStream tokens;
    const char* shape;
  };
  std::vector<Case> cases;
  cases.push_back({"seven tokens are built one by one", idents(7), "a0 a1 a2 a3 a4 a5 a6"});
  cases.push_back({"eight are one run", idents(8), "S'a0 a1 a2 a3 a4 a5 a6 a7 '"});
  cases.push_back({"a token with a span splits a run", cat({idents(4), one(make_ident("x", 7)), idents(8)}),
                   "a0 a1 a2 a3 x S'a0 a1 a2 a3 a4 a5 a6 a7 '"});
  cases.push_back({"a plain group counts with its tokens",
                   cat({one(make_group(Delimiter::Parenthesis, idents(3))), idents(4),
                        one(make_punct(':', Spacing::Joint)), one(make_punct(':', Spacing::Alone))}),
                   "S'(a0 a1 a2 ) a0 a1 a2 a3 :: '"});
  cases.push_back({"a group with a span holds a run of its own",
                   cat({idents(2), one(make_group(Delimiter::Brace, idents(9), 5)), idents(2)}),
                   "a0 a1 G1{ S'a0 a1 a2 a3 a4 a5 a6 a7 a8 ' a0 a1"});
  cases.push_back(
      {"a token with a span deep inside keeps its groups out of runs",
       cat({one(make_group(
                Delimiter::Bracket,
                cat({idents(3), one(make_group(Delimiter::Parenthesis, cat({idents(2), one(make_ident("x", 9))})))}))),
            idents(3)}),
       "G4[ a0 a1 a2 G3( a0 a1 x a0 a1 a2"});
  cases.push_back({"an invisible group is never source text",
                   cat({idents(4), one(make_group(Delimiter::None, idents(8))), idents(4)}),
                   "a0 a1 a2 a3 G1\xC2\xB7 S'a0 a1 a2 a3 a4 a5 a6 a7 ' a0 a1 a2 a3"});
  for (const Case& c : cases) {
    FmInput none{nullptr, 0, nullptr, 0};
    InputGroups inputs(none, none);
    FmOutput* out = encode(c.tokens, &inputs);
    std::string shape;
    for (std::size_t i = 0; i < out->len; ++i) {
      const FmToken& r = out->tokens[i];
      if (!shape.empty()) shape += ' ';
      std::string text(out->text + r.text_offset, r.text_len);
      if (r.kind == FM_KIND_SOURCE) {
        shape += "S'" + text + "'";
      } else if (r.kind == FM_KIND_GROUP) {
        static const char* kOpen[] = {"(", "{", "[", "\xC2\xB7"};
        shape += "G" + std::to_string(r.children) + kOpen[r.flag];
      } else {
        shape += text;
      }
    }
    EXPECT_EQ(shape, c.shape) << c.what;
    // Whatever went as text comes back as the same trees, every span included.
    TokenStream back = decode_output(*out, none, none);
    EXPECT_TRUE(same_trees(back, c.tokens)) << c.what;
    fastmoor_free(out);
  }
}

TEST(Bridge, DeepNestingIsASyntaxErrorNotACrash) {
  // 100,000 nested parentheses, built as records directly.
  const std::size_t depth = 100000;
  Records r;
  for (std::size_t i = 0; i < depth; ++i) {
    FmToken t{};
    t.kind = 3;
    t.span = static_cast<std::uint32_t>(i + 1);
    t.children = i + 1 < depth ? 1 : 0;
    r.tokens.push_back(t);
  }
  FmOutput* out = nullptr;
  ASSERT_EQ(fastmoor_expand(FM_ENTRY_DERIVE, FmInput{nullptr, 0, nullptr, 0}, r.input(), &out), FM_OK);
  Records back;
  back.tokens.assign(out->tokens, out->tokens + out->len);
  back.text.assign(out->text, out->text_len);
  fastmoor_free(out);
  TokenStream err = decode(back.input());
  EXPECT_TRUE(testing::same_tokens_as(err, testing::rendered_error("\"nesting too deep: recursion limit reached\"")));
  EXPECT_EQ(err[0].span, kMaxGroupDepth + 1);
}

}  // namespace
}  // namespace fastmoor
