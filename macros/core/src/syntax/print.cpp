/*
 * Turns token streams into readable text and compares two streams for equality. Printing walks the
 * siblings of one level in order, asks `glued` about each neighbouring pair, and recurses into a
 * group for its contents. Comparison recurses the same way, pairing tokens by position. The two
 * treat spacing differently: the printer may add or drop spaces freely, while the comparison
 * counts a spacing difference only where it could split or join an operator.
 */
#include "syntax/print.h"

#include "syntax/text.h"

namespace fastmoor::syntax {
namespace {

void print_stream(const TokenStream& tokens, TextBuilder& out);

void print_tree(const TokenTree& t, TextBuilder& out) {
  if (t.kind != TokenKind::Group) {
    out.add(t.text);
    return;
  }
  const char* open = "";
  const char* close = "";
  switch (t.delimiter) {
    case Delimiter::Parenthesis: open = "("; close = ")"; break;
    case Delimiter::Brace: open = "{ "; close = " }"; break;
    case Delimiter::Bracket: open = "["; close = "]"; break;
    // The contents print with nothing around them, so the text no longer shows where such a group
    // began or ended.
    case Delimiter::None: break;
  }
  // The padded delimiters would otherwise give `{  }` with two spaces inside.
  if (t.delimiter == Delimiter::Brace && t.stream.empty()) {
    out.add("{}");
    return;
  }
  out.add(open);
  print_stream(t.stream, out);
  out.add(close);
}

bool glued_before(const TokenTree& t) {
  return t.is_punct(',') || t.is_punct(';') || t.is_punct('.') || t.is_punct('?');
}

// Whether no space goes between `prev` and `t`: close to how rustfmt lays out
// paths, generics, calls and attributes; only layout, never meaning.
}  // namespace

bool glued(const TokenTree* before_prev, const TokenTree& prev, const TokenTree& t) {
  // Must come first: it keeps `->` or `&&` in one piece whatever the later rules say about the
  // second character.
  if (prev.is_punct() && prev.spacing == Spacing::Joint) return true;
  if (glued_before(t)) return true;
  // `a: T` glues; a path's `::` glues after a name but not after `>`, where
  // `impl<T> ::path` must not read as `impl<T>::path`.
  if (t.is_punct(':') && !prev.is_punct(':') && (t.spacing == Spacing::Alone || !prev.is_punct('>'))) return true;
  if (prev.is_punct(':') && before_prev && before_prev->is_punct(':')) return true;  // after `::`
  if (prev.is_punct('.') || prev.is_punct('#') || prev.is_punct('&') || prev.is_punct('\'')) return true;
  if (prev.is_punct('!') && t.is_group()) return true;
  if (t.is_punct('!') && prev.is_ident()) return !is_keyword(prev.text);  // `name!(..)`, but `if !x`
  // Decides for good, so no later rule sees these groups: `f(x)`, `f(a)(b)` and `Vec<T>(x)` glue,
  // while `if (x)` and `= [x]` keep their space.
  if (t.is_group(Delimiter::Parenthesis) || t.is_group(Delimiter::Bracket))
    return (prev.is_ident() && (!is_keyword(prev.text) || prev.text == "Self" || prev.text == "self")) ||
           prev.is_punct('>') || prev.is_punct('!') || prev.is_punct('#') ||
           (prev.is_group() && !prev.is_group(Delimiter::Brace));
  if (t.is_punct('<') && (prev.is_ident() || prev.is_punct(':'))) return true;
  // Looks one token further back to tell an opening `<` from others: `Vec<T` glues, but in `= <T`
  // the token before `<` is `=`, so a space follows it.
  if (prev.is_punct('<') && before_prev && (before_prev->is_ident() || before_prev->is_punct(':'))) return true;
  // A joint `->` or `=>` has already returned above; here `-` or `=` stands alone, and the space
  // keeps the pair from reading as an arrow.
  if (t.is_punct('>') && !prev.is_punct('-') && !prev.is_punct('=')) return true;
  return false;
}

namespace {

void print_stream(const TokenStream& tokens, TextBuilder& out) {
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const TokenTree& t = tokens[i];
    if (i > 0 && !glued(i > 1 ? &tokens[i - 2] : nullptr, tokens[i - 1], t)) out.add(' ');
    print_tree(t, out);
  }
}

// Whether a punct and the next token form a multi-character operator, where
// joint spacing is part of the meaning; elsewhere spacing is only layout.
bool forms_operator(const TokenTree& a, const TokenTree* next) {
  // Comes before the test of `next` because a lifetime such as `'a` continues with an identifier,
  // not a punct.
  if (a.punct_char() == '\'') return true;
  if (!next || !next->is_punct()) return false;
  // Pairs are enough for longer operators, since each character is checked against its follower:
  // `..=` matches `..` and then `.=`, `<<=` matches `<<` and then `<=`.
  static constexpr const char* kOps[] = {"::", "->", "=>", "..", "==", "!=", "<=", ">=", "&&", "||", "+=", "-=",
                                         "*=", "/=", "%=", "^=", "&=", "|=", "<<", ">>", ".="};
  for (const char* op : kOps)
    if (op[0] == a.punct_char() && op[1] == next->punct_char()) return true;
  return false;
}

bool same_tree(const TokenTree& a, const TokenTree* a_next, const TokenTree& b, const TokenTree* b_next) {
  if (a.kind != b.kind) return false;
  if (a.kind == TokenKind::Group) return a.delimiter == b.delimiter && same_tokens(a.stream, b.stream);
  // `::` differs from `: :`, but a `>` before `,` compares equal whether joint or alone.
  if (a.kind == TokenKind::Punct && a.spacing != b.spacing && (forms_operator(a, a_next) || forms_operator(b, b_next)))
    return false;
  return a.text == b.text;
}

}  // namespace

Text to_string(const TokenStream& tokens) {
  TextBuilder out;
  print_stream(tokens, out);
  return out.done();
}

Text to_string(const TokenTree& token) {
  TextBuilder out;
  print_tree(token, out);
  return out.done();
}

bool same_tokens(const TokenStream& a, const TokenStream& b) {
  // Also keeps `b[i]` in range below, where only the size of `a` bounds the loop.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Null for the last token of a level, so an operator is never matched across a group's edge.
    const TokenTree* an = i + 1 < a.size() ? &a[i + 1] : nullptr;
    const TokenTree* bn = i + 1 < b.size() ? &b[i + 1] : nullptr;
    if (!same_tree(a[i], an, b[i], bn)) return false;
  }
  return true;
}

}  // namespace fastmoor::syntax
