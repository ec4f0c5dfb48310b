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

bool same_trees(const TokenStream& a, const TokenStream& b);

// Gives every span its own id, as the Rust side does, args first.
void number_spans(Records& args, Records& item) {
  std::uint32_t next = 1;
  for (Records* r : {&args, &item})
    for (FmToken& t : r->tokens) {
      t.span = next++;
      if (t.kind == FM_KIND_GROUP) {
        t.open_span = next++;
        t.close_span = next++;
      }
    }
}

// One entry per record: `R<n>` for a reference to input record n, `S'text'`
// for a source run, `G<n>{` .. for a group of n child records, else the
// token's text.
std::string shape_of(const FmOutput& out) {
  static const char* const kOpen[] = {"(", "{", "[", "\xC2\xB7"};
  std::string shape;
  for (std::size_t i = 0; i < out.len; ++i) {
    const FmToken& r = out.tokens[i];
    if (!shape.empty()) shape += ' ';
    std::string text(out.text + r.text_offset, r.text_len);
    if (r.kind == FM_KIND_INPUT_TREE) {
      shape += "R" + std::to_string(r.children);
    } else if (r.kind == FM_KIND_SOURCE) {
      shape += "S'" + text + "'";
    } else if (r.kind == FM_KIND_GROUP) {
      shape += "G" + std::to_string(r.children) + kOpen[r.flag];
    } else {
      shape += text;
    }
  }
  return shape;
}

// The core's output refers to the input trees it hands back unchanged, by
// record number (args first), and only to those.
TEST(Bridge, UnchangedInputTreesComeBackAsReferences) {
  testing::Source args_src("project = P");
  testing::Source src("struct S<T> { #[pin] a: (u8, T), b: [u8; 2] }");
  Records args = records_of(args_src.tokens());
  Records item = records_of(src.tokens());
  number_spans(args, item);
  FmOutput* out = nullptr;
  ASSERT_EQ(fastmoor_expand(FM_ENTRY_FASTMOOR, args.input(), item.input(), &out), FM_OK);
  // The args' three tokens (records 0-2) inside the new attribute, then the
  // item's `struct S<T>` (3-7) and its brace group (8) whole: nothing inside
  // it is repeated.
  EXPECT_EQ(shape_of(*out),
            "S'# [derive (:: fastmoor :: __private :: __FastmoorInternalDerive ) ] # ' "
            "G2[ pin G2( __private G3( R0 R1 R2 R3 R4 R5 R6 R7 R8");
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
  for (std::size_t i = 0; i < plain->len; ++i) EXPECT_NE(plain->tokens[i].kind, FM_KIND_INPUT_TREE);
  fastmoor_free(plain);
}

// A reference stands only for a tree that is still exactly its input record:
// whatever was edited after decoding goes back as new records, and so does a
// group holding an edited tree (the unchanged trees inside it still go back
// as references). A token made anew that equals an input token exactly is
// that token, and goes back as a reference too.
TEST(Bridge, EditedTreesGoBackAsNewRecords) {
  using syntax::TokenTree;
  Records none;
  Records item = records_of(testing::tokens("a b ( c :: d ) 1"));
  number_spans(none, item);
  // Records: a0 b1 (2 c3 :4 :5 d6 1 7; spans a1 b2 (3,4,5) c6 :7 :8 d9 1 10.
  struct Case {
    const char* what;
    void (*edit)(TokenStream&);
    const char* shape;
  };
  const Case cases[] = {
      {"unchanged", [](TokenStream&) {}, "R0 R1 R2 R7"},
      {"an identifier renamed", [](TokenStream& s) { s[0].set_ident_text("x"); }, "x R1 R2 R7"},
      {"a span moved to another token's", [](TokenStream& s) { s[0].span = s[1].span; }, "a R1 R2 R7"},
      {"a span resolved at the mixed site", [](TokenStream& s) { s[1].span |= syntax::kMixedSiteBit; },
       "R0 b R2 R7"},
      {"a literal's text", [](TokenStream& s) { s[3].text = "2"; }, "R0 R1 R2 2"},
      {"a punct's spacing, inside a group", [](TokenStream& s) { s[2].stream[1].spacing = syntax::Spacing::Alone; },
       "R0 R1 G4( R3 : R5 R6 R7"},
      {"a group's delimiter spans joined", [](TokenStream& s) { s[2].set_span(s[2].span); },
       "R0 R1 G4( R3 R4 R5 R6 R7"},
      {"a group's delimiter", [](TokenStream& s) { s[2].delimiter = syntax::Delimiter::Bracket; },
       "R0 R1 G4[ R3 R4 R5 R6 R7"},
      {"a tree added to a group", [](TokenStream& s) { s[2].stream.push_back(syntax::make_ident("e")); },
       "R0 R1 G5( R3 R4 R5 R6 e R7"},
      {"a new token equal to an input token", [](TokenStream& s) { s[0] = syntax::make_ident("a", s[0].span); },
       "R0 R1 R2 R7"},
  };
  for (const Case& c : cases) {
    TokenStream tokens = decode(item.input());
    c.edit(tokens);
    FmInput args = none.input();
    FmInput input = item.input();
    InputRecords inputs(args, input);
    FmOutput* out = encode(tokens, &inputs);
    EXPECT_EQ(shape_of(*out), c.shape) << c.what;
    // The references come back as the input's trees: the output is the edited stream.
    TokenStream back = decode_output(*out, args, input);
    EXPECT_TRUE(same_trees(back, tokens)) << c.what;
    fastmoor_free(out);
  }
}

// The compiler glues a joint punct to the punct after it (`>` and `>` into
// `>>`) with one span over both, which would put a user's token in the macro
// crate's edition. So a joint punct before a punct of the other side (user
// against macro, either way round) goes alone, as a new record where it was an
// input tree; joint puncts before a punct of their own side keep their spacing.
TEST(Bridge, JointPunctsOfUserAndMacroTokensStayApart) {
  using syntax::Spacing;
  Records none;
  Records item = records_of(testing::tokens("u8>, ::"));
  number_spans(none, item);
  TokenStream tokens = decode(item.input());
  ASSERT_EQ(tokens.size(), 5u);
  ASSERT_EQ(tokens[1].spacing, Spacing::Joint);
  // u8, the user's `>`, the macro's `>` in place of the `,`, the user's `::`.
  tokens[2] = syntax::make_punct('>', Spacing::Joint);
  FmInput args = none.input();
  FmInput input = item.input();
  InputRecords inputs(args, input);
  FmOutput* out = encode(tokens, &inputs);
  EXPECT_EQ(shape_of(*out), "R0 > > R3 R4");
  TokenStream back = decode_output(*out, args, input);
  ASSERT_EQ(back.size(), 5u);
  EXPECT_EQ(back[1].span, tokens[1].span);
  EXPECT_EQ(back[1].spacing, Spacing::Alone);
  EXPECT_EQ(back[2].span, syntax::kCallSite);
  EXPECT_EQ(back[2].spacing, Spacing::Alone);
  EXPECT_EQ(back[3].spacing, Spacing::Joint);
  fastmoor_free(out);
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
    for (int i = 0; i < n; ++i) s.push_back(make_ident(syntax::Text("a" + std::to_string(i)), span));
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
    InputRecords inputs(none, none);
    FmOutput* out = encode(c.tokens, &inputs);
    std::string shape = shape_of(*out);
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
