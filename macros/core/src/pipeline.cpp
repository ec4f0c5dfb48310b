/*
 * Chains the macro steps over token streams: the attribute rewrites the item, the hidden derive it
 * added is cut out, and the remaining item is fed to the derive. The pinned-drop step stands apart
 * and parses its block first, choosing between the rewrite and the parse-error path. Failures come
 * back as tokens, so callers get a stream either way.
 */
#include "pipeline.h"

#include <cstring>

#include "fastmoor/fastmoor.h"
#include "pinned_drop/pinned_drop.h"
#include "syntax/parser.h"

namespace fastmoor::pipeline {

using syntax::Delimiter;
using syntax::TokenStream;
using syntax::TokenTree;

TokenStream run_attribute(const TokenStream& args, TokenStream item) {
  return fastmoor::attribute(args, FM_MOVE(item));
}

TokenStream run_derive(TokenStream item) { return fastmoor::expand_derive(FM_MOVE(item)); }

TokenStream run_pinned_drop(const TokenStream& args, TokenStream block) {
  // `block` is passed without a move because the failure path reads its tokens again.
  auto parsed = syntax::parse_item_impl(block);
  if (!parsed.ok()) return pinned_drop::unparsed(block, parsed.error());
  return pinned_drop::attribute(args, parsed.take());
}

namespace {

// Whether `t` is the identifier `text` of `len` bytes.
bool is_ident_text(const TokenTree& t, const char* text, std::size_t len) {
  return t.kind == syntax::TokenKind::Ident && t.text.size() == len && std::memcmp(t.text.data(), text, len) == 0;
}

// Whether `group` is the bracket of `#[derive(...)]` naming the hidden derive.
bool is_internal_derive(const TokenTree& group) {
  // The bracket must hold exactly two trees, `derive` and its list, which also keeps the indexing
  // below in range.
  if (group.kind != syntax::TokenKind::Group || group.delimiter != Delimiter::Bracket || group.stream.size() != 2)
    return false;
  const TokenTree& list = group.stream[1];
  if (!is_ident_text(group.stream[0], "derive", 6) || list.kind != syntax::TokenKind::Group ||
      list.delimiter != Delimiter::Parenthesis)
    return false;
  for (std::size_t i = 0; i < list.stream.size(); ++i)
    if (is_ident_text(list.stream[i], "__FastmoorInternalDerive", 24)) return true;
  return false;
}

}  // namespace

bool strip_internal_derive(TokenStream& tokens) {
  // Writing the bound as `i + 1` keeps an empty stream from wrapping around and leaves room to
  // look at the bracket after `#`.
  for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
    const TokenTree& t = tokens[i];
    if (t.kind == syntax::TokenKind::Punct && t.text.size() == 1 && t.text[0] == '#' &&
        is_internal_derive(tokens[i + 1])) {
      // Both trees go, `#` and its bracket, along with any other names in that list.
      tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(i), tokens.begin() + static_cast<std::ptrdiff_t>(i + 2));
      return true;
    }
  }
  return false;
}

Expansion expand(const TokenStream& args, TokenStream item) {
  Expansion e;
  e.item = run_attribute(args, FM_MOVE(item));
  e.derived = strip_internal_derive(e.item);
  // The derive gets a copy, so `e.item` survives as the part that stays in place.
  if (e.derived) e.generated = run_derive(e.item);
  return e;
}

}  // namespace fastmoor::pipeline
