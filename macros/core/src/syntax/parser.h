// Recursive-descent parser for Rust over token trees. One `parse_*` method per
// production, split by grammar area into parse_*.cpp files. Every production
// returns `bool`: true when it parsed, its node written into the node its caller
// hands it (`out`, a fresh node, mostly a new last child of the caller's own
// node), or false after the first error was recorded in the shared state, which
// every caller up the chain then returns unchanged. Lookahead is explicit;
// nothing backtracks. The `Result`/`Status` members and functions at the end of
// each group are the entry points for code outside the parser, thin wrappers
// over the productions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "syntax/error.h"
#include "syntax/node.h"
#include "syntax/token.h"

namespace fastmoor::syntax {

// State shared by a parser and the sub-parsers it opens on groups.
struct ParseState {
  int depth = 0;
  int max_depth = 0;  // the deepest nesting reached, for tools that measure inputs
  int chain = 0;      // nodes that loops nested left (`a + b + c`, `x.f().g()`, `else if`)
  // The first error, recorded where a production failed (its message formatted
  // there, once); the productions above it only return false.
  bool failed = false;
  SyntaxError error;
};

// How deep productions may nest before the parser gives up with an error. One
// level of a type, an expression or a pattern counts once (`Option<..>`, `(..)`,
// `&..`, `Some(..)`), so 1,000 levels fit with room for the item around them.
// Unoptimised, as build.rs compiles the parser, a level of types takes about
// 0.9 KB of stack through parsing and generation (scripts/stack-depth.sh; a
// production keeps a `bool` and references in its frame): the limit stays near
// 1 MB of the 8 MiB a compiler thread has.
constexpr int kMaxDepth = 1100;
// How many nodes loops may nest into each other without recursing: they cost no
// parser stack, only depth in the tree, which later passes walk recursively.
constexpr int kMaxChain = 2048;

// Restrictions on an expression's context.
struct ExprContext {
  bool no_struct = false;  // `if`/`while`/`match` scrutinee: `S { }` is not a struct literal
  bool stmt = false;       // statement position: block-like expressions end the statement
  bool let_chain = false;  // `if`/`while` condition or match guard: `let` may join `&&` chains
};

// Binding power of binary operators and of the prefix and postfix levels, weakest first.
enum class Prec : std::uint8_t {
  Assign, Range, Or, And, Compare, BitOr, BitXor, BitAnd, Shift, Sum, Product, Cast, Prefix, Postfix
};

// A set of keywords, one bit each, to test a token against several at once
// with one call: `kKeywordSet<Keyword::Fn, Keyword::Unsafe>`, a constant.
using KeywordSet = std::uint64_t;
template <Keyword... K>
constexpr KeywordSet kKeywordSet = ((KeywordSet{1} << static_cast<unsigned>(K)) | ...);
// Whether `k` is one of `set` (never `Keyword::None`, which no set holds).
bool keyword_in(Keyword k, KeywordSet set);
// The keywords a path may start with (`self::x`, `Self::X`, `super::x`, `crate::x`).
constexpr KeywordSet kPathKeywords = kKeywordSet<Keyword::SelfValue, Keyword::SelfType, Keyword::Super, Keyword::Crate>;
// `fn` and the words that qualify a function before it (`const async unsafe extern "C" fn`).
constexpr KeywordSet kFnStartKeywords =
    kKeywordSet<Keyword::Fn, Keyword::Const, Keyword::Async, Keyword::Unsafe, Keyword::Extern, Keyword::Safe>;

// Appends a fresh node to `into`'s children and returns it, for a production to fill.
Node& add_child(Node& into);
// Turns `n` into a node of kind `k` whose one child is what `n` was.
void wrap_node(Node& n, NodeKind k);
// Makes `n` a plain node of kind `k`, no longer a group, its children kept.
void set_plain_node(Node& n, NodeKind k);
// Replaces `n` by its child `i`.
void replace_with_child(Node& n, std::size_t i);

class Parser {
 public:
  // A parser over `tokens`; `end_span` is where "unexpected end of input" points.
  Parser(const TokenStream& tokens, SpanId end_span, ParseState& state);

  // ---- cursor ----------------------------------------------------------------
  const TokenTree* peek(std::size_t k = 0) const { return pos_ + k < size_ ? tokens_ + pos_ + k : nullptr; }
  bool at_end() const { return pos_ >= size_; }
  std::size_t position() const { return pos_; }
  void reset(std::size_t pos) { pos_ = pos; }
  // The next token is the identifier or keyword `s`.
  bool peek_ident(std::string_view s, std::size_t k = 0) const;
  // The next token is the keyword `kw` (a raw identifier never is).
  bool peek(Keyword kw, std::size_t k = 0) const;
  // The next token is one of the keywords in `set`.
  bool peek_any(KeywordSet set, std::size_t k = 0) const;
  // The next token is an identifier that is not a keyword (raw identifiers count).
  bool peek_plain_ident(std::size_t k = 0) const;
  // The next token is the punctuation character `c`.
  bool peek_punct(char c, std::size_t k = 0) const;
  // The next token is one of the punctuation characters of `set` (`",>="`).
  bool peek_punct_in(const char* set, std::size_t k = 0) const;
  // The next tokens spell the operator `op` (`::`, `->`, `..=`), glued by joint spacing.
  bool peek_punct(const char* op, std::size_t k = 0) const;
  // The next token is `c` and not glued to a following `next` (`:` but not `::`).
  bool peek_lone(char c, char next, std::size_t k = 0) const;
  // A lifetime `'a` starts at offset k, or a `$lt:lifetime` fragment: an invisible
  // group holding one.
  bool peek_lifetime(std::size_t k = 0) const;
  // How many tokens the lifetime at offset k takes: 2, or 1 for a fragment.
  std::size_t lifetime_width(std::size_t k = 0) const;
  // Whether an invisible group holds a lifetime only (maybe wrapped again).
  static bool is_lifetime_fragment(const TokenTree& t);
  bool peek_group(Delimiter d, std::size_t k = 0) const;

  // Steps past the next `n` tokens: a group a sub-parser has just read in place,
  // or tokens the caller has looked at.
  void bump(std::size_t n = 1) { pos_ += n; }
  // The group at the cursor (the caller has peeked it), stepped past.
  const TokenTree& take_group() { return tokens_[pos_++]; }

  // The same steps for readers that keep no nodes (the argument grammar): the
  // token taken, or the error. `expect_punct` takes a one-character operator.
  Result<const TokenTree*> expect_punct(char op);
  Result<const TokenTree*> expect_ident();
  Result<const TokenTree*> expect_group(Delimiter d);

  // Appends the next token to `into` as a leaf node.
  void take_into(Node& into);
  // The same for the next `n` tokens (the caller has peeked them: `..=`, `'a`).
  void take_into(Node& into, std::size_t n);
  // Appends the tokens of `c` or `op` to `into`, or records "expected `op`".
  bool expect(Node& into, char c);
  bool expect(Node& into, const char* op);
  bool expect_keyword(Node& into, Keyword kw);
  // An identifier that is not a keyword: "expected identifier[, found keyword `kw`]".
  bool expect_ident(Node& into);
  // Takes `c`, `op` or `kw` when present.
  bool eat_punct(Node& into, char c);
  bool eat_punct(Node& into, const char* op);
  bool eat_keyword(Node& into, Keyword kw);
  // Records "unexpected token" at the first leftover token, unless the input is consumed.
  bool expect_done();
  // For outside readers: the same over `Status`.
  [[nodiscard]] Status expect_end() const;

  // ---- errors ----------------------------------------------------------------
  // The error `d` at the next token (`UnexpectedEnd` around it at the end).
  SyntaxError error_here(Diag d, std::initializer_list<std::string_view> args = {}) const;
  // Records the error `d` at the next token, or `d` at `span`, unless an error
  // is recorded already; false, for `return fail(..)`.
  bool fail(Diag d);
  bool fail(Diag d, std::string_view arg);
  bool fail_at(SpanId span, Diag d);
  bool fail_at(SpanId span, Diag d, std::string_view arg);
  bool fail_with(SyntaxError e);
  // Records "expected `what`" at the next token.
  bool fail_expected(const char* what);
  // The recorded error, taken out of the state (which may record another then).
  SyntaxError take_error();
  SpanId end_span() const { return end_span_; }
  ParseState& state() { return *state_; }

  // A parser over the contents of `group`.
  Parser sub(const TokenTree& group) { return Parser(group.stream, group.close_span, *state_); }

  // Counts one level of nesting; past the limit, records the error at the next
  // token and counts it back. `leave` ends a level `enter` began.
  bool enter();
  void leave() { --state_->depth; }
  // Counts one node a loop nests around the previous one; the error past the limit.
  bool enter_chain();

  // A production that fills the fresh node it is given.
  using Element = bool (Parser::*)(Node&);
  // Elements separated by commas up to the end of the input, a trailing comma
  // allowed; each comma is kept in `into` beside the elements.
  bool parse_comma_separated(Node& into, Element element);

  // ---- attributes, visibility (parse_attr.cpp) -------------------------------
  bool parse_attribute(Node& out, bool inner);    // `#[...]` or `#![...]`
  // The path and arguments inside an attribute's brackets, into `content`.
  bool parse_attr_meta(Node& content);
  bool read_outer_attrs(Node& into);              // zero or more, appended to `into`
  bool read_inner_attrs(Node& into);
  bool peek_outer_attr() const;
  bool peek_inner_attr() const;
  bool parse_visibility(Node& out);               // possibly empty
  // `path! (...)` into `mac`, whose only child is the path already parsed.
  bool parse_macro_invocation(Node& mac);
  bool parse_abi(Node& out);                      // `extern "C"` or `extern`
  Result<Node> parse_attribute(bool inner);
  [[nodiscard]] Status parse_outer_attrs(Node& into);
  [[nodiscard]] Status parse_inner_attrs(Node& into);
  Result<Node> parse_visibility();

  // ---- paths (parse_path.cpp) ------------------------------------------------
  enum class PathStyle { Type, Expr, Mod };
  bool parse_path(Node& out, PathStyle style);
  bool parse_path_segment(Node& out, PathStyle style);
  bool parse_angle_args(Node& out, bool turbofish);
  bool parse_generic_arg(Node& out);
  bool parse_const_generic_arg(Node& out);        // a ConstArg around `{ N }`, `3`, `-1`
  // `Item = T`, `Item<'a>: Bound`, `N = 3`, the name at the cursor.
  bool parse_assoc_arg(Node& out, bool has_args, bool eq);
  bool parse_paren_args(Node& out);               // `(A, B) -> C` after `Fn`
  bool parse_path_group(Node& out, PathStyle style);  // an invisible `$p:path`
  bool fail_path_segment();  // "expected identifier" for the token at the cursor
  bool parse_qself_path_into(Node& into, PathStyle style);  // `<T as Tr>::x`
  bool parse_qself(Node& out);                    // `<T as Trait>`
  bool parse_lifetime(Node& out);
  // Type-style path or qualified path: TypePath-like children appended to `into`.
  bool parse_qpath_into(Node& into, PathStyle style);
  Result<Node> parse_path(PathStyle style);

  // ---- types (parse_type.cpp) ------------------------------------------------
  bool parse_type(Node& out);
  bool parse_type_no_bounds(Node& out);           // `&dyn A + B` is an error; used after `&` and `as`
  // `-> T` appended to `into`; nothing without an arrow.
  bool parse_return_type_into(Node& into, bool allow_plus);
  bool parse_return_type(Node& out, bool allow_plus = true);  // `-> T`, or an empty node
  bool parse_bounds(Node& into, bool allow_plus);  // trait and lifetime bounds joined by `+`
  bool parse_bound(Node& out);
  bool parse_bound_lifetimes(Node& out);          // `for<'a, 'b>`

  // ---- generics (parse_generics.cpp) -----------------------------------------
  bool parse_generics(Node& out);                 // `<...>` or an empty node
  bool parse_generic_param(Node& out);
  bool parse_where_clause(Node& out);             // `where ...` or an empty WhereClause node
  bool parse_where_predicate(Node& out);
  // Lifetimes joined by `+` after the `:` of a lifetime parameter or predicate.
  bool parse_lifetime_bounds(Node& into);

  // ---- items (parse_item.cpp, parse_item_other.cpp) --------------------------
  bool parse_item(Node& out);                     // any item with its attributes
  bool parse_derive_input(Node& out);             // struct, enum or union
  // An impl into `item`, which holds its outer attributes.
  bool parse_item_impl(Node& item);
  // `impl<..> Trait for T where ..` into `item`.
  bool parse_impl_header(Node& item);
  bool parse_fields_named(Node& out, const TokenTree& group);
  bool parse_fields_unnamed(Node& out, const TokenTree& group);
  bool parse_field(Node& out, bool named);
  bool parse_named_field(Node& out);
  bool parse_unnamed_field(Node& out);
  bool parse_enum_body(Node& out, const TokenTree& group);
  bool parse_variant(Node& out);
  bool parse_signature(Node& out);                // from `const`/`async`/`unsafe`/`extern`/`fn`
  bool parse_fn_params(Node& out, const TokenTree& group);
  bool parse_impl_item(Node& out);
  bool parse_trait_item(Node& out);
  bool parse_foreign_item(Node& out);
  bool parse_use_tree(Node& out);
  // An item starts at the cursor (after its outer attributes).
  bool peek_item_start() const;
  Result<Node> parse_item();

  // ---- statements and blocks (parse_stmt.cpp) --------------------------------
  bool parse_block(Node& out);                    // `{ ... }` at the cursor
  bool parse_block_group(Node& out, const TokenTree& group);
  bool parse_stmt(Node& out);
  // A `let` statement into `local`, which holds its outer attributes.
  bool parse_local(Node& local);

  // ---- expressions (parse_expr.cpp) ------------------------------------------
  bool parse_expr(Node& out);
  bool parse_expr(Node& out, ExprContext cx);
  bool parse_expr_no_struct(Node& out) { return parse_expr(out, ExprContext{true, false, false}); }
  // A const generic argument: `{ N + 1 }`, a literal or `-` literal.
  bool parse_const_arg(Node& out);
  Result<Node> parse_expr(ExprContext cx = {});

  // ---- patterns (parse_pat.cpp) ----------------------------------------------
  bool parse_pat(Node& out);                      // with top-level `|` alternatives
  bool parse_pat_no_alt(Node& out);
  bool parse_pat_param(Node& out);                // fn parameter / closure parameter

  // ---- whole streams (parse_core.cpp) ------------------------------------------
  bool parse_impl_input(Node& out);               // an impl with its outer attributes
  bool parse_block_contents(Node& out);           // inner attributes and statements
  bool parse_file(Node& out);                     // inner attributes and items

 private:
  // The node `ok` made, or the recorded error.
  Result<Node> result(bool ok, Node& n);
  Status status(bool ok);

  // ---- items ---------------------------------------------------------------------
  // The item after its outer attributes, which `head` holds.
  bool parse_item_rest(Node& head);
  // The production of the item at the cursor (its visibility taken into `head`
  // first where the production expects it there); null after an error.
  Element item_production(Node& head);
  bool parse_item_adt(Node& head);                // struct, enum or union, with the attributes in `head`
  bool parse_item_macro2(Node& head);             // `macro m(..) { .. }`, kept as tokens
  // Peek offset of the item keyword past a visibility at the cursor.
  std::size_t item_keyword_offset() const;
  // Whether an invisible group holds a visibility only (a `$vis` fragment, maybe empty).
  static bool is_vis_fragment(const TokenTree& t);
  // Functions, constants and type aliases, also those of impls and traits: a
  // `head` of kind ImplItemVerbatim (from impl_item_production) takes the impl
  // item's kind.
  bool parse_item_fn(Node& head);                 // `fn` with its qualifiers, body or `;`
  bool parse_item_mod(Node& head);                // `mod m;` or `mod m { ... }`
  bool parse_item_trait(Node& head);              // trait or trait alias
  bool parse_trait_body(Node& out, const TokenTree& group);
  bool parse_item_use(Node& head);
  bool parse_use_group(Node& out, const TokenTree& group);
  bool parse_item_extern_crate(Node& head);
  bool parse_item_foreign_mod(Node& head);        // `unsafe? extern "abi" { ... }`
  bool parse_foreign_body(Node& out, const TokenTree& group);
  bool parse_item_const(Node& head);              // `const NAME: T = e;`
  bool parse_item_static(Node& head);             // also in an extern block
  bool parse_item_type(Node& head);               // `type X: B = T;`
  bool parse_item_macro(Node& head);              // `macro_rules! m {}`, `m! {}`, `m!();`
  bool parse_item_group(Node& out, const TokenTree& group);  // an invisible `$i:item` fragment
  bool parse_impl_item_macro(Node& item);         // `m!(..);` or `m! {}` in an impl or trait, attributes in `item`
  bool parse_impl_item_group(Node& out);          // an invisible `$i:item` in an impl or trait
  // The production of the impl item after the attributes in `item` (its
  // visibility and `default` taken into `item`); null after an error.
  Element impl_item_production(Node& item);
  bool parse_mod_body(Node& out, const TokenTree& group);
  // A macro call `path!(..)` at the cursor into `mac` (a Macro node).
  bool parse_macro_call(Node& mac);

  // ---- statements ----------------------------------------------------------------
  bool parse_stmt_group(Node& out, const TokenTree& group);  // an invisible `$s:stmt` fragment
  // A macro invocation at the start of a statement: a statement, or the head of
  // an expression; `attrs` holds the attributes.
  bool parse_stmt_macro(Node& attrs);
  // The tokens at the cursor spell `path!` followed by a delimited group.
  bool peek_macro_call() const;

  // ---- expressions ---------------------------------------------------------------
  // Operators binding at least as tightly as `min`.
  bool parse_expr_prec(Node& out, ExprContext cx, Prec min);
  // Continues `lhs` (made at level `lhs_prec`) with binary operators of at least
  // `min`, in place: `lhs` becomes the whole expression.
  bool parse_expr_binary(Node& lhs, ExprContext cx, Prec min, Prec lhs_prec);
  bool parse_expr_unary(Node& out, ExprContext cx);  // prefix operators over a postfix expression
  // Calls, indexing, fields, methods, `?` and `.await` after `base`, in place. `complete`
  // marks a block-like statement expression, which only `.` and `?` may continue.
  bool parse_expr_postfix(Node& base, bool complete);
  bool parse_expr_dot(Node& base);                // `.field`, `.0`, `.method::<T>()`, `.await`
  bool parse_expr_primary(Node& out, ExprContext cx);
  bool parse_expr_delimited(Node& out, bool paren);  // `(..)` or `[..]` at the cursor
  bool parse_expr_primary_other(Node& out, ExprContext cx);  // every other primary expression
  bool parse_expr_word(Node& out, ExprContext cx);  // a path, a keyword form, `true`, `false`, `_`
  bool parse_expr_leaf(Node& out, NodeKind kind);   // a literal, `true`, `false` or `_`
  // `{ }`, and `unsafe`, `const` or `async move` before a block.
  bool parse_expr_keyword_block(Node& out, NodeKind kind);
  bool parse_expr_loop_kw(Node& out);             // `loop`, `while` or `for` at the cursor
  bool fail_expr_word();                          // "expected expression, found keyword .."
  bool parse_expr_prefix(Node& out, ExprContext cx);  // `-e`, `!e`, `*e`, `&e`, `&raw const e`
  bool parse_expr_path(Node& out, ExprContext cx);    // path, struct literal or macro call
  bool parse_struct_body(Node& out, const TokenTree& group);
  bool parse_field_value(Node& out);
  bool parse_expr_paren(Node& out, const TokenTree& group);   // `()`, `(e)`, `(a, b)`
  bool parse_expr_array(Node& out, const TokenTree& group);   // `[a, b]`, `[x; n]`
  bool parse_call_args(Node& out, const TokenTree& group);
  bool parse_expr_group(Node& out, ExprContext cx, const TokenTree& group);  // an invisible `$e:expr`
  bool parse_expr_labelled(Node& out);            // `'a: loop/while/for/{ }`
  bool parse_label(Node& out);                    // `'a:`
  bool parse_expr_if(Node& out);
  bool parse_cond(Node& out);                     // `if`/`while` condition
  // The loops into `head`, which may hold a label.
  bool parse_expr_while(Node& head);
  bool parse_expr_for(Node& head);
  bool parse_expr_loop(Node& head);
  bool parse_expr_match(Node& out);
  bool parse_match_arm(Node& out);
  bool parse_expr_closure(Node& out, ExprContext cx);
  bool parse_closure_params(Node& out);
  bool parse_expr_let(Node& out, ExprContext cx);     // `let p = e` in a condition
  bool parse_expr_jump(Node& out, ExprContext cx);    // `break`, `continue`, `return`
  bool parse_expr_range_to(Node& out, ExprContext cx);  // `..`, `..e`, `..=e`
  bool parse_expr_assign_rhs(Node& out, ExprContext cx, Prec prec);  // the right side of `=` and `+=`
  // An expression can begin at the cursor (a `{` does not where struct literals are excluded).
  bool can_begin_expr(ExprContext cx) const;
  // Comma-separated elements with optional outer attributes each, from `in` into `list`.
  static bool parse_expr_list(Parser& in, Node& list);

  // ---- patterns ------------------------------------------------------------------
  bool parse_pat_top(Node& out, bool leading_vert);  // or-patterns, `|` first when `leading_vert`
  bool parse_pat_other(Node& out);                // the patterns parse_pat_no_alt does not dispatch first
  bool parse_pat_path(Node& out);                 // path, struct, tuple-struct, macro or range patterns
  bool parse_pat_ident(Node& out);                // `ref mut x @ p`
  bool parse_pat_range_bound(Node& out);          // a literal, `-` literal or path bound
  bool parse_pat_range(Node& lo);                 // `lo..=hi`, `lo..hi`, `lo..`, in place after `lo`
  bool parse_pat_paren(Node& out, const TokenTree& group);   // `()`, `(p)`, `(a, b)`
  bool parse_pat_slice(Node& out, const TokenTree& group);
  bool parse_pat_struct_body(Node& out, const TokenTree& group);
  bool parse_field_pat(Node& out);
  bool parse_pat_tuple_struct_body(Node& out, const TokenTree& group);
  bool parse_pat_group(Node& out, const TokenTree& group);   // an invisible `$p:pat`
  // A range pattern bound can begin at the cursor.
  bool peek_range_bound() const;

  // ---- types ---------------------------------------------------------------------
  bool parse_type_impl(Node& out, bool allow_plus);
  bool parse_type_group(Node& out);               // an invisible `$t:ty`
  bool parse_type_paren(Node& out, bool allow_plus);  // `()`, `(T)`, `(A, B)`, `(Trait) + Send`
  bool parse_type_bracket(Node& out);             // `[T]`, `[T; n]`
  bool parse_type_ref(Node& out);                 // `&'a mut T`
  bool parse_type_ptr(Node& out);                 // `*const T`, `*mut T`
  bool parse_type_for(Node& out, bool allow_plus);  // `for<'a> fn(..)`, `for<'a> Trait<'a>`
  bool parse_type_path(Node& out, bool allow_plus);  // path, qualified path, macro or bare trait object
  bool parse_type_leaf(Node& out, NodeKind kind);  // `!`, `_`
  // `impl B`, `dyn B` (`keyword` set: taken first), `?Sized + B`.
  bool parse_type_bounds(Node& out, NodeKind kind, bool keyword, bool allow_plus);
  // The `+ Bound` list of a trait object whose first bound `obj` holds.
  bool parse_more_bounds(Node& obj);
  // The `dyn` at the cursor starts a trait object, not a type path.
  bool dyn_starts_trait_object() const;
  // A function pointer type into `fn`, which may hold its `for<..>` already.
  bool parse_fn_type(Node& fn);

  const TokenTree& next() { return tokens_[pos_++]; }

  // The stream's trees as a plain array: the cursor reads them without a call
  // into the stream's array, which unoptimised builds would make at every
  // lookahead.
  const TokenTree* tokens_;
  std::size_t size_;
  std::size_t pos_ = 0;
  SpanId end_span_;
  ParseState* state_;
  bool fragment_ = false;  // inside an invisible `$s:stmt` group, whose final `;` is left out
};

// Whether an identifier is a word the parser refuses as a name: the strict keywords
// except those that 2015-edition code uses as names (`try!`, `mod try`, a field
// `async`), the `Edition` class of keywords.def. Tokens carry no edition: where
// such a word can be the keyword (`async {}`, `x.await`, `dyn Trait`), the
// production tests for it first.
bool is_reserved(std::string_view ident);

// Whether an expression is block-like (`if`, `match`, loops, blocks): at the start of
// a statement it ends the statement without `;`, and in a match arm without `,`.
bool is_block_like_expr(const Node& e);

// ---- entry points over whole streams -------------------------------------------
// Each parses all of `tokens` (leftovers are "unexpected token") and returns the
// node or the first error. `end_span` is where end-of-input errors point.
Result<Node> parse_derive_input(const TokenStream& tokens, SpanId end_span = kCallSite);
Result<Node> parse_item_impl(const TokenStream& tokens, SpanId end_span = kCallSite);
Result<Node> parse_item(const TokenStream& tokens, SpanId end_span = kCallSite);
Result<Node> parse_type(const TokenStream& tokens, SpanId end_span = kCallSite);
Result<Node> parse_generics(const TokenStream& tokens, SpanId end_span = kCallSite);
Result<Node> parse_where_predicate(const TokenStream& tokens, SpanId end_span = kCallSite);
Result<Node> parse_expr(const TokenStream& tokens, SpanId end_span = kCallSite);
Result<Node> parse_pat(const TokenStream& tokens, SpanId end_span = kCallSite);
Result<Node> parse_block_contents(const TokenStream& tokens, SpanId end_span = kCallSite);
// Every item of a file: a ModBody node with inner attributes and items.
Result<Node> parse_file(const TokenStream& tokens, SpanId end_span = kCallSite);

}  // namespace fastmoor::syntax
