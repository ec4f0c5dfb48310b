// Hygiene of generated names: `$name` in templates and mixed-site span ids,
// the generated locals of `project_replace` and of the pinned-drop rewrite,
// helper names that step aside for the item's own names, and const arguments.
#include <algorithm>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bridge.h"
#include "fastmoor/fastmoor.h"
#include "pinned_drop/pinned_drop.h"
#include "syntax/parser.h"
#include "syntax/print.h"
#include "syntax/quote.h"
#include "test_support.h"

namespace fastmoor {
namespace {

using namespace syntax;
using testing::Source;

// Every token of the stream, groups' contents included, in order.
void each_token(const TokenStream& tokens, const std::function<void(const TokenTree&)>& f) {
  for (const TokenTree& t : tokens) {
    f(t);
    if (t.is_group()) each_token(t.stream, f);
  }
}

std::vector<TokenTree> idents(const TokenStream& tokens, std::string_view text) {
  std::vector<TokenTree> out;
  each_token(tokens, [&](const TokenTree& t) {
    if (t.is_ident(text)) out.push_back(t);
  });
  return out;
}

// The derive's output for `item` with the arguments `args`.
TokenStream derive_of(const Source& src) {
  auto out = parse_derive(src.tokens());
  EXPECT_TRUE(out.ok()) << (out.ok() ? "" : out.error().message) << "\n" << src.text;
  return out.ok() ? out.take() : TokenStream{};
}

TEST(Hygiene, TemplatesWriteDollarNamesAtTheMixedSite) {
  TokenStream value = testing::tokens("v");
  TokenStream out = FM_QUOTE("let $x = #value; $x", 5, {"value", value});
  ASSERT_EQ(out.size(), 6u);
  EXPECT_EQ(out[0].span, 5u);  // `let`
  EXPECT_TRUE(out[1].is_ident("x"));
  EXPECT_EQ(out[1].span, mixed_site(5));
  EXPECT_EQ(out[2].span, 5u);             // `=`
  EXPECT_EQ(out[3].span, value[0].span);  // the value keeps its own span
  EXPECT_TRUE(out[5].is_ident("x"));
  EXPECT_EQ(out[5].span, mixed_site(5));
  // `$` leaves no trace: a character before it is not glued to the name.
  TokenStream deref = FM_QUOTE0("&mut *$p", kCallSite);
  ASSERT_EQ(deref.size(), 4u);
  EXPECT_EQ(deref[2].spacing, Spacing::Alone);
  // The same with a template lexed on each call, nested in a group.
  TokenStream once = quote("{ $a b }", 3);
  ASSERT_EQ(once.size(), 1u);
  ASSERT_EQ(once[0].stream.size(), 2u);
  EXPECT_TRUE(once[0].stream[0].is_ident("a"));
  EXPECT_EQ(once[0].stream[0].span, mixed_site(3));
  EXPECT_EQ(once[0].stream[1].span, 3u);
  // At the call site too: the bit, not the id, makes a span mixed-site.
  TokenStream at_call_site = FM_QUOTE0("$c", kCallSite);
  EXPECT_EQ(at_call_site[0].span, kMixedSiteBit);
  EXPECT_TRUE(is_mixed_site(hygienic_ident("d", 9).span));
  EXPECT_FALSE(is_mixed_site(make_ident("d", 9).span));
}

TEST(Hygiene, SingleTreeSlotsKeepTheTreeAndItsSpan) {
  // A slot filled with one tree: every use writes a copy, with its own span,
  // groups included, and the template's own tokens take the call's span.
  TokenTree name = make_ident("n", 7);
  TokenTree group = make_group(Delimiter::Parenthesis, TokenStream{make_ident("g", 8)}, 9);
  TokenStream out = FM_QUOTE("#name + #name * #group", 5, {"name", name}, {"group", group});
  ASSERT_EQ(out.size(), 5u);
  EXPECT_TRUE(out[0].is_ident("n"));
  EXPECT_EQ(out[0].span, 7u);
  EXPECT_TRUE(out[1].is_punct('+'));
  EXPECT_EQ(out[1].span, 5u);
  EXPECT_TRUE(out[2].is_ident("n"));
  EXPECT_EQ(out[2].span, 7u);
  ASSERT_TRUE(out[4].is_group(Delimiter::Parenthesis));
  EXPECT_EQ(out[4].open_span, 9u);
  ASSERT_EQ(out[4].stream.size(), 1u);
  EXPECT_TRUE(out[4].stream[0].is_ident("g"));
  EXPECT_EQ(out[4].stream[0].span, 8u);
  // A template lexed on each call fills it the same way.
  TokenStream once = quote("[#name]", 3, {{"name", name}});
  ASSERT_EQ(once.size(), 1u);
  ASSERT_EQ(once[0].stream.size(), 1u);
  EXPECT_EQ(once[0].stream[0].span, 7u);
}

TEST(Hygiene, MixedSiteSpanIdsCrossTheBridge) {
  TokenStream in;
  in.push_back(hygienic_ident("__guard", 4));
  in.push_back(hygienic_ident("__result"));
  in.push_back(make_group(Delimiter::Brace, TokenStream{hygienic_ident("x", 2)}, mixed_site(6)));
  FmOutput* out = encode(in);
  TokenStream back = decode(FmInput{out->tokens, out->len, out->text, out->text_len});
  fastmoor_free(out);
  ASSERT_EQ(back.size(), 3u);
  EXPECT_EQ(back[0].span, mixed_site(4));
  EXPECT_EQ(back[1].span, kMixedSiteBit);
  EXPECT_EQ(back[2].span, mixed_site(6));
  EXPECT_EQ(back[2].open_span, mixed_site(6));
  EXPECT_EQ(back[2].stream[0].span, mixed_site(2));
}

TEST(Hygiene, ReplaceLocalsAndReceiverResolveAtTheMixedSite) {
  Source src(
      "#[pin(__private(project_replace))] struct S { #[pin] __guard: u8, #[pin] __result: u8, __self_ptr: u8 }");
  TokenStream out = derive_of(src);
  // Generated locals: every occurrence, definitions and uses alike.
  std::vector<std::pair<std::string, int>> generated = {{"__guard", 3}, {"__result", 2}, {"__self_ptr", 3},
                                                        {"__replacement", 2}};
  for (const auto& [name, count] : generated) {
    int mixed = 0;
    for (const TokenTree& t : idents(out, name)) {
      if (is_mixed_site(t.span)) {
        ++mixed;
      } else {
        // The others are the user's field names and bindings, at their own spans.
        EXPECT_EQ(src.range(t.span, t.span), name) << name;
      }
    }
    EXPECT_EQ(mixed, count) << name;
  }
  // `self` in `project_replace`: the parameter points at the argument, the
  // use in the body at the call site, and both resolve at the mixed site;
  // `project` and `project_ref` keep plain call-site receivers.
  std::vector<TokenTree> selfs = idents(out, "self");
  ASSERT_EQ(selfs.size(), 6u);
  for (int i : {0, 1, 2, 3}) EXPECT_EQ(selfs[i].span, kCallSite) << i;
  EXPECT_TRUE(is_mixed_site(selfs[4].span));
  EXPECT_EQ(src.range(selfs[4].span, selfs[4].span), "project_replace");
  EXPECT_EQ(selfs[5].span, kMixedSiteBit);
}

TEST(Hygiene, LocalsStepAsideForConstParameters) {
  // A pattern binds a const parameter by name whatever the hygiene.
  Source src(
      "#[pin(__private(project_replace))] struct S<const __guard: usize, const N: usize> { #[pin] a: [u8; __guard] }");
  TokenStream out = derive_of(src);
  for (const TokenTree& t : idents(out, "__guard")) {
    // The user's parameter and its uses (the packed-layout guard copies the
    // generics at the call site).
    EXPECT_FALSE(is_mixed_site(t.span));
    if (t.span != kCallSite) {
      EXPECT_EQ(src.range(t.span, t.span), "__guard");
    }
  }
  std::vector<TokenTree> fresh = idents(out, "__guard_");
  EXPECT_EQ(fresh.size(), 2u);
  for (const TokenTree& t : fresh) EXPECT_TRUE(is_mixed_site(t.span));
  // Other locals keep their names.
  EXPECT_EQ(idents(out, "__result").size(), 2u);
}

struct NameCase {
  const char* item;
  std::vector<std::string> present;  // generated names the output declares
  std::vector<std::string> absent;   // names the generator must not write
};

TEST(Hygiene, HelperNamesStepAsideForTheItemsOwnNames) {
  const NameCase cases[] = {
      {"struct S<T> { #[pin] a: T }", {"_fastmoor", "__S", "SMustNotImplDropUsePinnedDropInstead", "__SProjection", "__SProjectionRef"},
       {"_fastmoor_", "__S_"}},
      {"struct G2<__G2> { #[pin] a: __G2 }", {"__G2_"}, {}},
      {"struct G3<G3MustNotImplDropUsePinnedDropInstead> { #[pin] a: G3MustNotImplDropUsePinnedDropInstead }", {"G3MustNotImplDropUsePinnedDropInstead_"}, {}},
      {"struct G4<__G4Projection, __G4Projection_> { #[pin] a: __G4Projection, b: __G4Projection_ }",
       {"__G4Projection__", "__G4ProjectionRef"}, {}},
      // A field type naming a user type spelled like the hidden struct.
      {"struct U { #[pin] a: __U }", {"__U_"}, {}},
      {"struct _fastmoor { #[pin] a: u8 }", {"_fastmoor_"}, {}},
      {"struct P<_fastmoor> { #[pin] a: _fastmoor }", {"_fastmoor_"}, {}},
  };
  for (const NameCase& c : cases) {
    Source src(std::string("#[pin(__private())] ") + c.item);
    TokenStream out = derive_of(src);
    for (const std::string& name : c.present) EXPECT_FALSE(idents(out, name).empty()) << name << " in " << c.item;
    for (const std::string& name : c.absent) EXPECT_TRUE(idents(out, name).empty()) << name << " in " << c.item;
  }
}

TEST(Hygiene, TheCrateAliasRenamesOnlyGeneratedTokens) {
  Source src("#[pin(__private(PinnedDrop))] struct P<'a, _fastmoor: Clone> where _fastmoor: 'a { #[pin] a: &'a _fastmoor }");
  TokenStream out = derive_of(src);
  std::string text(to_string(out));
  EXPECT_NE(text.find("extern crate fastmoor as _fastmoor_;"), std::string::npos) << text;
  // Every `_fastmoor` left is one the user wrote (the packed-layout guard
  // copies the generics at the call site).
  std::vector<TokenTree> left = idents(out, "_fastmoor");
  EXPECT_GE(left.size(), 8u);
  for (const TokenTree& t : left) {
    if (t.span != kCallSite) {
      EXPECT_EQ(src.range(t.span, t.span), "_fastmoor");
    }
  }
  // And every path into the runtime library goes through the alias.
  EXPECT_EQ(text.find("_fastmoor ::"), std::string::npos) << text;
  EXPECT_EQ(text.find("_fastmoor::"), std::string::npos) << text;
}

TEST(Hygiene, ConstParametersAreWrittenAsBlocks) {
  Source src("#[pin(__private(project_replace))] struct Arr<'a, T, const N: usize> { #[pin] a: &'a [T; N] }");
  TokenStream out = derive_of(src);
  std::string text(to_string(out));
  EXPECT_NE(text.find("for Arr<'a, T, { N }>"), std::string::npos) << text;
  EXPECT_NE(text.find("where Arr<'a, T, { N }>: 'pin"), std::string::npos) << text;
  EXPECT_EQ(text.find("T, N>"), std::string::npos) << text;
}

// The rewritten block of a body, printed.
std::string drop_expansion(const std::string& generics, const char* body) {
  Source src("impl" + generics + " PinnedDrop for S { fn drop(self: Pin<&mut Self>) { " + body + " } }");
  auto block = parse_item_impl(src.tokens());
  EXPECT_TRUE(block.ok()) << body;
  if (!block.ok()) return {};
  TokenStream out = pinned_drop::attribute({}, block.take());
  return std::string(to_string(out));
}

// The helpers that the body can see by name (the local trait, its method,
// the runtime library's alias) take other names when the block spells them,
// wherever it does: the user's own `__drop_inner` stays the one called.
TEST(Hygiene, DropHelpersAvoidTheBlocksNames) {
  struct Case {
    std::string generics;
    const char* body;
    const char* trait_name;
    const char* method;
    const char* alias;
  };
  const Case cases[] = {
      {"", "let x = 1;", "__DropInner", "__drop_inner", "_fastmoor"},
      {"", "__drop_inner();", "__DropInner", "__drop_inner_", "_fastmoor"},
      {"", "use a::b as __drop_inner;", "__DropInner", "__drop_inner_", "_fastmoor"},
      {"", "m!(__drop_inner); m!(__drop_inner_);", "__DropInner", "__drop_inner__", "_fastmoor"},
      {"<const __drop_inner: usize>", "", "__DropInner", "__drop_inner_", "_fastmoor"},
      {"<__DropInner>", "", "__DropInner_", "__drop_inner", "_fastmoor"},
      {"", "let _: _fastmoor::X;", "__DropInner", "__drop_inner", "_fastmoor_"},
  };
  for (const Case& c : cases) {
    std::string text = drop_expansion(c.generics, c.body);
    // Compared without spaces, and each name followed by what ends it.
    auto squeeze = [](std::string s) {
      s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
      return s;
    };
    std::string flat = squeeze(text);
    auto has = [&](const std::string& s) { return flat.find(squeeze(s)) != std::string::npos; };
    EXPECT_TRUE(has(std::string("trait ") + c.trait_name + " {")) << c.body << "\n" << text;
    EXPECT_TRUE(has(std::string("fn ") + c.method + " (self")) << c.body << "\n" << text;
    EXPECT_TRUE(has(std::string(c.trait_name) + " :: " + c.method + " (self)")) << c.body << "\n" << text;
    EXPECT_TRUE(has(std::string("extern crate fastmoor as ") + c.alias + " ;")) << c.body << "\n" << text;
  }
}

}  // namespace
}  // namespace fastmoor

namespace fastmoor {
namespace {

using namespace syntax;
using testing::Source;

// The body is the user's method as written: its `self` and `__self` tokens
// keep their text, spans and hygiene.
TEST(Hygiene, DropBodyTokensStayAsWritten) {
  Source src(
      "impl PinnedDrop for S { fn drop(self: Pin<&mut Self>) {"
      " let __self = &other; m!(__self, self); self.n + __self.n; } }");
  auto block = parse_item_impl(src.tokens());
  ASSERT_TRUE(block.ok());
  TokenStream out = pinned_drop::attribute({}, block.take());
  std::vector<TokenTree> names = idents(out, "__self");
  ASSERT_EQ(names.size(), 3u);
  for (const TokenTree& t : names) {
    EXPECT_EQ(src.range(t.span, t.span), "__self");
    EXPECT_FALSE(is_mixed_site(t.span));
  }
  // The outer receiver, the trait's, the inner receiver, the body's two, the call.
  EXPECT_EQ(idents(out, "self").size(), 6u);
}

}  // namespace
}  // namespace fastmoor
