// Recursive-descent parser for Rust over token trees. One `parse_*` method per
// production, split by grammar area into parse_*.cpp files. Every production
// returns a `Result`: the node it built, or the first error, which its callers
// hand up unchanged (`FM_TRY`, `FM_PUSH`, `FM_CHECK`). Lookahead is explicit;
// nothing backtracks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "syntax/error.h"
#include "syntax/node.h"
#include "syntax/token.h"

// Appends the node a production made to `into`, or hands its error up.
#define FM_PUSH(into, expr)                               \
  do {                                                    \
    auto fm_push = (expr);                                \
    if (!fm_push.ok()) return std::move(fm_push.error()); \
    (into).children.push_back(fm_push.take());            \
  } while (0)

namespace fastmoor::syntax {

// State shared by a parser and the sub-parsers it opens on groups.
struct ParseState {
  int depth = 0;
  int max_depth = 0;  // the deepest nesting reached, for tools that measure inputs
  int chain = 0;      // nodes that loops nested left (`a + b + c`, `x.f().g()`, `else if`)
};

// How deep productions may nest before the parser gives up with an error. One
// level of a type, an expression or a pattern counts once (`Option<..>`, `(..)`,
// `&..`, `Some(..)`), so 1,000 levels fit with room for the item around them.
// Unoptimised, as build.rs compiles the parser, a level takes about 2.9 KB of
// stack through parsing and generation (scripts/stack-depth.sh; each production
// call keeps its `Result` in a slot of its own): the limit stays near 3.2 MB of
// the 8 MiB a compiler thread has.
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

class Parser {
 public:
  // A parser over `tokens`; `end_span` is where "unexpected end of input" points.
  Parser(const TokenStream& tokens, SpanId end_span, ParseState& state);

  // ---- cursor ----------------------------------------------------------------
  const TokenTree* peek(std::size_t k = 0) const {
    return pos_ + k < tokens_->size() ? &(*tokens_)[pos_ + k] : nullptr;
  }
  bool at_end() const { return pos_ >= tokens_->size(); }
  std::size_t position() const { return pos_; }
  void reset(std::size_t pos) { pos_ = pos; }
  // The next token is the identifier or keyword `s`.
  bool peek_ident(std::string_view s, std::size_t k = 0) const;
  // The next token is the keyword `kw` (a raw identifier never is).
  bool peek(Keyword kw, std::size_t k = 0) const;
  // The next token is an identifier that is not a keyword (raw identifiers count).
  bool peek_plain_ident(std::size_t k = 0) const;
  // The next tokens spell the operator `op` (`::`, `->`, `..=`), glued by joint spacing.
  bool peek_punct(std::string_view op, std::size_t k = 0) const;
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
  const TokenTree& take_group() { return (*tokens_)[pos_++]; }

  // The same steps for readers that keep no nodes (the argument grammar): the
  // token taken, or the error. `expect_punct` takes a one-character operator.
  Result<const TokenTree*> expect_punct(char op);
  Result<const TokenTree*> expect_ident();
  Result<const TokenTree*> expect_group(Delimiter d);

  // Copies the next token into a leaf node.
  Node take();
  // Appends the next token to `into` as a leaf node.
  void take_into(Node& into) { into.children.emplace_back((*tokens_)[pos_++]); }
  // Appends the tokens of `op` to `into`, or "expected `op`".
  [[nodiscard]] Status expect_punct(Node& into, std::string_view op);
  [[nodiscard]] Status expect_keyword(Node& into, Keyword kw);
  // An identifier that is not a keyword: "expected identifier[, found keyword `kw`]".
  [[nodiscard]] Status expect_ident(Node& into);
  // Takes `op` when present.
  bool eat_punct(Node& into, std::string_view op);
  bool eat_keyword(Node& into, Keyword kw);

  // ---- errors ----------------------------------------------------------------
  // The error `d` at the next token (`UnexpectedEnd` around it at the end).
  SyntaxError error_here(Diag d, std::initializer_list<std::string_view> args = {}) const;
  // "expected `what`" at the next token.
  SyntaxError error_expected(std::string_view what) const { return error_here(Diag::Expected, {what}); }
  // "unexpected token" at the first leftover token, unless the input is consumed.
  [[nodiscard]] Status expect_end() const;
  SpanId end_span() const { return end_span_; }
  ParseState& state() { return *state_; }

  // Elements separated by commas up to the end of the input, a trailing comma
  // allowed; each comma is kept in `into` beside the elements.
  template <typename Element>
  [[nodiscard]] Status parse_comma_separated(Node& into, Element element) {
    while (!at_end()) {
      FM_PUSH(into, element(*this));
      if (at_end()) break;
      FM_CHECK(expect_punct(into, ","));
    }
    return std::nullopt;
  }

  // A parser over the contents of `group`.
  Parser sub(const TokenTree& group) { return Parser(group.stream, group.close_span, *state_); }

  // Counts one node a loop nests around the previous one; the error past the limit.
  [[nodiscard]] Status enter_chain();

  // Guards a recursive production against unbounded nesting.
  class DepthGuard {
   public:
    explicit DepthGuard(Parser& p);
    ~DepthGuard() { --p_.state_->depth; }
    bool ok() const { return ok_; }
    // The error of a guard that is not ok, at the token where the production began.
    SyntaxError error() const { return p_.error_here(Diag::RecursionLimit); }

   private:
    Parser& p_;
    bool ok_;
  };

  // ---- attributes, visibility (parse_attr.cpp) -------------------------------
  Result<Node> parse_attribute(bool inner);       // `#[...]` or `#![...]`
  // The path and arguments inside an attribute's brackets, into `content`.
  [[nodiscard]] Status parse_attr_meta(Node& content);
  [[nodiscard]] Status parse_outer_attrs(Node& into);     // zero or more
  [[nodiscard]] Status parse_inner_attrs(Node& into);
  bool peek_outer_attr() const;
  bool peek_inner_attr() const;
  Result<Node> parse_visibility();                // possibly empty
  Result<Node> parse_macro_invocation(Node path); // `path! (...)` with the path already parsed
  Result<Node> parse_abi();                       // `extern "C"` or `extern`

  // ---- paths (parse_path.cpp) ------------------------------------------------
  enum class PathStyle { Type, Expr, Mod };
  Result<Node> parse_path(PathStyle style);
  Result<Node> parse_path_segment(PathStyle style);
  Result<Node> parse_angle_args(bool turbofish);
  Result<Node> parse_generic_arg();
  Result<Node> parse_const_generic_arg();         // a ConstArg around `{ N }`, `3`, `-1`
  // `Item = T`, `Item<'a>: Bound`, `N = 3`, the name at the cursor.
  Result<Node> parse_assoc_arg(bool has_args, bool eq);
  Result<Node> parse_paren_args();                // `(A, B) -> C` after `Fn`
  Result<Node> parse_path_group(PathStyle style); // an invisible `$p:path`
  SyntaxError path_segment_error() const; // "expected identifier" for the token at the cursor
  [[nodiscard]] Status parse_qself_path_into(Node& into, PathStyle style);  // `<T as Tr>::x`
  Result<Node> parse_qself();                     // `<T as Trait>`
  Result<Node> parse_lifetime();
  // Type-style path or qualified path: TypePath-like children appended to `into`.
  [[nodiscard]] Status parse_qpath_into(Node& into, PathStyle style);

  // ---- types (parse_type.cpp) ------------------------------------------------
  Result<Node> parse_type();
  Result<Node> parse_type_no_bounds();            // `&dyn A + B` is an error; used after `&` and `as`
  Result<Node> parse_return_type(bool allow_plus = true);  // `-> T`, or an empty node
  [[nodiscard]] Status parse_bounds(Node& into, bool allow_plus);  // trait and lifetime bounds joined by `+`
  Result<Node> parse_bound();
  Result<Node> parse_bound_lifetimes();           // `for<'a, 'b>`

  // ---- generics (parse_generics.cpp) -----------------------------------------
  Result<Node> parse_generics();                  // `<...>` or an empty node
  Result<Node> parse_generic_param();
  Result<Node> parse_where_clause();              // `where ...` or an empty WhereClause node
  Result<Node> parse_where_predicate();

  // ---- items (parse_item.cpp, parse_item_other.cpp) --------------------------
  Result<Node> parse_item();                      // any item with its attributes
  Result<Node> parse_derive_input();              // struct, enum or union
  Result<Node> parse_item_impl(Node attrs_and_vis);
  // `impl<..> Trait for T where ..` into `item`.
  [[nodiscard]] Status parse_impl_header(Node& item);
  Result<Node> parse_fields_named(const TokenTree& group);
  Result<Node> parse_fields_unnamed(const TokenTree& group);
  Result<Node> parse_field(bool named);
  Result<Node> parse_enum_body(const TokenTree& group);
  Result<Node> parse_variant();
  Result<Node> parse_signature();                 // from `const`/`async`/`unsafe`/`extern`/`fn`
  Result<Node> parse_fn_params(const TokenTree& group);
  Result<Node> parse_impl_item();
  Result<Node> parse_trait_item();
  Result<Node> parse_foreign_item();
  Result<Node> parse_use_tree();
  // An item starts at the cursor (after its outer attributes).
  bool peek_item_start() const;

  // ---- statements and blocks (parse_stmt.cpp) --------------------------------
  Result<Node> parse_block();                     // `{ ... }` at the cursor
  Result<Node> parse_block_group(const TokenTree& group);
  Result<Node> parse_stmt();
  Result<Node> parse_local(Node attrs);

  // ---- expressions (parse_expr.cpp) ------------------------------------------
  Result<Node> parse_expr(ExprContext cx = {});
  Result<Node> parse_expr_no_struct() { return parse_expr(ExprContext{true, false}); }
  // A const generic argument: `{ N + 1 }`, a literal or `-` literal.
  Result<Node> parse_const_arg();

  // ---- patterns (parse_pat.cpp) ----------------------------------------------
  Result<Node> parse_pat();                       // with top-level `|` alternatives
  Result<Node> parse_pat_no_alt();
  Result<Node> parse_pat_param();                 // fn parameter / closure parameter

 private:
  // ---- items ---------------------------------------------------------------------
  // The item after its outer attributes, which `head` holds.
  Result<Node> parse_item_rest(Node head);
  // The production of the item at the cursor (its visibility taken into `head`
  // first where the production expects it there).
  using Production = Result<Node> (Parser::*)(Node);
  Result<Production> item_production(Node& head);
  Result<Node> parse_item_adt(Node head);         // struct, enum or union, with the attributes in `head`
  Result<Node> parse_item_macro2(Node head);      // `macro m(..) { .. }`, kept as tokens
  // Peek offset of the item keyword past a visibility at the cursor.
  std::size_t item_keyword_offset() const;
  // Whether an invisible group holds a visibility only (a `$vis` fragment, maybe empty).
  static bool is_vis_fragment(const TokenTree& t);
  Result<Node> parse_item_fn(Node head);          // `fn` with its qualifiers, body or `;`
  Result<Node> parse_item_mod(Node head);         // `mod m;` or `mod m { ... }`
  Result<Node> parse_item_trait(Node head);       // trait or trait alias
  Result<Node> parse_trait_body(const TokenTree& group);
  Result<Node> parse_item_use(Node head);
  Result<Node> parse_use_group(const TokenTree& group);
  Result<Node> parse_item_extern_crate(Node head);
  Result<Node> parse_item_foreign_mod(Node head); // `unsafe? extern "abi" { ... }`
  Result<Node> parse_foreign_body(const TokenTree& group);
  Result<Node> parse_item_const(Node head);       // `const NAME: T = e;`
  Result<Node> parse_item_static(Node head);
  Result<Node> parse_item_type(Node head);
  Result<Node> parse_item_macro(Node head);       // `macro_rules! m {}`, `m! {}`, `m!();`
  Result<Node> parse_item_group(const TokenTree& group);  // an invisible `$i:item` fragment
  Result<Node> parse_impl_item_macro(Node head);  // `m!(..);` or `m! {}` in an impl or trait, attributes in `head`
  Result<Node> parse_impl_item_group();           // an invisible `$i:item` in an impl or trait
  // The production of the impl item after the attributes in `item` (its
  // visibility and `default` taken into `item`).
  Result<Production> impl_item_production(Node& item);
  Result<Node> parse_impl_item_const(Node item);  // `const C: T = e;`
  Result<Node> parse_impl_item_type(Node item);   // `type X: B = T;`
  Result<Node> parse_impl_item_fn(Node item);     // `fn f() {}` or `fn f();`
  Result<Node> parse_mod_body(const TokenTree& group);

  // ---- statements ----------------------------------------------------------------
  Result<Node> parse_stmt_group(const TokenTree& group);  // an invisible `$s:stmt` fragment
  // A macro invocation at the start of a statement: a statement, or the head of an expression.
  Result<Node> parse_stmt_macro(Node attrs);
  // The tokens at the cursor spell `path!` followed by a delimited group.
  bool peek_macro_call() const;

  // ---- expressions ---------------------------------------------------------------
  // Operators binding at least as tightly as `min`.
  Result<Node> parse_expr_prec(ExprContext cx, Prec min);
  // Continues `lhs` (made at level `lhs_prec`) with binary operators of at least `min`.
  Result<Node> parse_expr_binary(ExprContext cx, Prec min, Node lhs, Prec lhs_prec);
  Result<Node> parse_expr_unary(ExprContext cx);  // prefix operators over a postfix expression
  // Calls, indexing, fields, methods, `?` and `.await` after `base`. `complete` marks a
  // block-like statement expression, which only `.` and `?` may continue.
  Result<Node> parse_expr_postfix(Node base, bool complete);
  Result<Node> parse_expr_dot(Node base);         // `.field`, `.0`, `.method::<T>()`, `.await`
  Result<Node> parse_expr_primary(ExprContext cx);
  Result<Node> parse_expr_delimited(bool paren);  // `(..)` or `[..]` at the cursor
  Result<Node> parse_expr_primary_other(ExprContext cx);  // every other primary expression
  Result<Node> parse_expr_word(ExprContext cx);   // a path, a keyword form, `true`, `false`, `_`
  Result<Node> parse_expr_leaf(NodeKind kind);    // a literal, `true`, `false` or `_`
  // `{ }`, and `unsafe`, `const` or `async move` before a block.
  Result<Node> parse_expr_keyword_block(NodeKind kind);
  Result<Node> parse_expr_loop_kw();              // `loop`, `while` or `for` at the cursor
  Result<Node> parse_expr_word_error();           // "expected expression, found keyword .."
  Result<Node> parse_expr_prefix(ExprContext cx); // `-e`, `!e`, `*e`, `&e`, `&raw const e`
  Result<Node> parse_expr_path(ExprContext cx);   // path, struct literal or macro call
  Result<Node> parse_struct_body(const TokenTree& group);
  Result<Node> parse_field_value();
  Result<Node> parse_expr_paren(const TokenTree& group);   // `()`, `(e)`, `(a, b)`
  Result<Node> parse_expr_array(const TokenTree& group);   // `[a, b]`, `[x; n]`
  Result<Node> parse_call_args(const TokenTree& group);
  Result<Node> parse_expr_group(ExprContext cx, const TokenTree& group);  // an invisible `$e:expr`
  Result<Node> parse_expr_labelled();             // `'a: loop/while/for/{ }`
  Result<Node> parse_label();                     // `'a:`
  Result<Node> parse_expr_if();
  Result<Node> parse_cond();                      // `if`/`while` condition
  Result<Node> parse_expr_while(Node head);
  Result<Node> parse_expr_for(Node head);
  Result<Node> parse_expr_loop(Node head);
  Result<Node> parse_expr_match();
  Result<Node> parse_match_arm();
  Result<Node> parse_expr_closure(ExprContext cx);
  Result<Node> parse_closure_params();
  Result<Node> parse_expr_let(ExprContext cx);    // `let p = e` in a condition
  Result<Node> parse_expr_jump(ExprContext cx);   // `break`, `continue`, `return`
  Result<Node> parse_expr_range_to(ExprContext cx);  // `..`, `..e`, `..=e`
  Result<Node> parse_expr_assign_rhs(ExprContext cx, Prec prec);  // the right side of `=` and `+=`
  // An expression can begin at the cursor (a `{` does not where struct literals are excluded).
  bool can_begin_expr(ExprContext cx) const;
  // Comma-separated elements with optional outer attributes each, from `in` into `list`.
  [[nodiscard]] static Status parse_expr_list(Parser& in, Node& list);

  // ---- patterns ------------------------------------------------------------------
  Result<Node> parse_pat_top(bool leading_vert);  // or-patterns, `|` first when `leading_vert`
  Result<Node> parse_pat_other();                 // the patterns parse_pat_no_alt does not dispatch first
  Result<Node> parse_pat_path();                  // path, struct, tuple-struct, macro or range patterns
  Result<Node> parse_pat_ident();                 // `ref mut x @ p`
  Result<Node> parse_pat_range_bound();           // a literal, `-` literal or path bound
  Result<Node> parse_pat_range(Node lo);          // `lo..=hi`, `lo..hi`, `lo..`, with `lo` parsed
  Result<Node> parse_pat_paren(const TokenTree& group);   // `()`, `(p)`, `(a, b)`
  Result<Node> parse_pat_slice(const TokenTree& group);
  Result<Node> parse_pat_struct_body(const TokenTree& group);
  Result<Node> parse_field_pat();
  Result<Node> parse_pat_tuple_struct_body(const TokenTree& group);
  Result<Node> parse_pat_group(const TokenTree& group);   // an invisible `$p:pat`
  // Comma-separated patterns from `in` into `list`.
  [[nodiscard]] static Status parse_pat_list(Parser& in, Node& list);
  // A range pattern bound can begin at the cursor.
  bool peek_range_bound() const;

  // ---- types ---------------------------------------------------------------------
  Result<Node> parse_type_impl(bool allow_plus);
  Result<Node> parse_type_group();                // an invisible `$t:ty`
  Result<Node> parse_type_paren(bool allow_plus); // `()`, `(T)`, `(A, B)`, `(Trait) + Send`
  Result<Node> parse_type_bracket();              // `[T]`, `[T; n]`
  Result<Node> parse_type_ref();                  // `&'a mut T`
  Result<Node> parse_type_ptr();                  // `*const T`, `*mut T`
  Result<Node> parse_type_for(bool allow_plus);   // `for<'a> fn(..)`, `for<'a> Trait<'a>`
  Result<Node> parse_type_path(bool allow_plus);  // path, qualified path, macro or bare trait object
  Result<Node> parse_type_leaf(NodeKind kind);    // `!`, `_`
  // `impl B`, `dyn B` (`keyword` set: taken first), `?Sized + B`.
  Result<Node> parse_type_bounds(NodeKind kind, bool keyword, bool allow_plus);
  Result<Node> parse_type_macro(Node& path);      // `path!(..)` with the path parsed
  Result<Node> parse_bare_trait_object(Node& path);  // `Trait + Send` with the first path parsed
  // The `dyn` at the cursor starts a trait object, not a type path.
  bool dyn_starts_trait_object() const;
  Result<Node> parse_fn_type(Node head);

  const TokenStream* tokens_;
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
