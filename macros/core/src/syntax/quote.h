// Quasi-quoting: token streams from templates that read like the Rust they produce.
// `#name` in a template is a slot filled with a value; every token the template
// itself writes takes the span passed in, values keep their own spans.
// `$name` writes the identifier `name` with that span resolved at the mixed
// site (`mixed_site(span)`): the way to write a generated local (`let $__guard`)
// that no user name can capture or shadow.
#pragma once

#include <initializer_list>
#include <string_view>

#include "syntax/token.h"

namespace fastmoor::syntax {

// One named value for a template slot: a stream, or a single tree (no
// one-tree stream built at the call). A temporary stream is moved into the
// output the first time its slot is filled (copied for any later use).
struct QuoteArg {
  QuoteArg(const char* n, const TokenStream& v) : name(n), value(&v) {}
  QuoteArg(const char* n, TokenStream&& v) : name(n), value(&v), movable(&v) {}
  QuoteArg(const char* n, const TokenTree& t) : name(n), tree(&t) {}
  QuoteArg() = default;  // names no slot, for arrays filled later
  const char* name = "";  // a string literal
  const TokenStream* value = nullptr;  // null for a single tree
  TokenStream* movable = nullptr;
  const TokenTree* tree = nullptr;  // the single tree, if that is the value
};

// A template lexed once; `expand` copies its tokens with the given span and
// fills the slots. Use through FM_QUOTE, which keeps one per call site. The
// `#` of a slot that the template fills once is marked (a temporary value is
// moved into it).
class Template {
 public:
  explicit Template(std::string_view text);
  TokenStream expand(SpanId span, std::initializer_list<QuoteArg> args) const;
  void expand_into(TokenStream& out, SpanId span, std::initializer_list<QuoteArg> args) const;
  // The same with the `count` arguments in an array.
  void expand_into(TokenStream& out, SpanId span, const QuoteArg* args, std::size_t count) const;

 private:
  // The slot of an argument's name, or -1: by the name's address once seen.
  int slot_of(const char* name) const;

  TokenStream tokens_;
  Array<Text> names_;  // the slots' names, numbered in order of first use
  // Argument names seen, by address, and their slots (call sites pass literals).
  mutable Array<const char*> seen_names_;
  mutable Array<int> seen_slots_;
};

// Expands `tmpl` with the span `span`. An unknown slot or a template that does
// not lex is a bug and throws an internal error.
TokenStream quote(std::string_view tmpl, SpanId span, std::initializer_list<QuoteArg> args = {});
// The same, appending to `out`.
void quote_into(TokenStream& out, std::string_view tmpl, SpanId span, std::initializer_list<QuoteArg> args = {});

// The template whose text is the string literal `tmpl`, lexed the first time
// the calling thread asks for it. Literals are told apart by address, which
// is why the macros below accept nothing but a literal.
const Template& cached_template(const char* tmpl);

// `FM_QUOTE("tmpl", span, {"name", value}, ...)`: the template is lexed once
// (per thread) and expanded on every call. (A table of templates by address
// rather than a constant local to each call site: one function call instead
// of a lambda and a guarded static per site, which the compiler would have
// to generate some sixty times.)
#define FM_QUOTE(tmpl, span, ...) \
  ::fastmoor::syntax::cached_template("" tmpl).expand((span), {__VA_ARGS__})
#define FM_QUOTE0(tmpl, span) ::fastmoor::syntax::cached_template("" tmpl).expand((span), {})
#define FM_QUOTE_INTO(out, tmpl, span, ...) \
  ::fastmoor::syntax::cached_template("" tmpl).expand_into((out), (span), {__VA_ARGS__})

// The same with the arguments in a named initializer list.
#define FM_QUOTE_INTO_ARGS(out, tmpl, span, args) \
  ::fastmoor::syntax::cached_template("" tmpl).expand_into((out), (span), (args))

// A generated local: `name` with `span` resolved at the mixed site.
TokenTree hygienic_ident(Text text, SpanId span = kCallSite);

// An identifier from a pattern: `format_ident("__{}Projection", "S", span)`.
TokenTree format_ident(std::string_view pattern, std::string_view arg, SpanId span);
TokenTree format_ident(const char* pattern, std::string_view arg, SpanId span);

}  // namespace fastmoor::syntax
