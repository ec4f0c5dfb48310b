// Expressions: precedence climbing over a table of binary operators, with the
// prefix, postfix and primary forms as productions of their own.
#include "syntax/parser.h"


namespace fastmoor::syntax {
namespace {

// How a chain of operators of one level groups.
enum class ExprAssoc : std::uint8_t { Left, Right, None };

// A binary operator: its spelling, level, grouping and the node it builds.
struct ExprBinOp {
  // Zero-terminated, as `peek_punct` reads it character by character.
  const char* text;
  std::uint8_t tokens;  // the punctuation tokens it spans (`as` is one word)
  Prec prec;
  ExprAssoc assoc;
  NodeKind kind;
};

// Every binary operator, longer spellings first so that `<<=` wins over `<<` and `<`.
constexpr ExprBinOp kExprBinOps[] = {
    {"<<=", 3, Prec::Assign, ExprAssoc::Right, NodeKind::ExprAssign},
    {">>=", 3, Prec::Assign, ExprAssoc::Right, NodeKind::ExprAssign},
    {"..=", 3, Prec::Range, ExprAssoc::None, NodeKind::ExprRange},
    {"+=", 2, Prec::Assign, ExprAssoc::Right, NodeKind::ExprAssign},
    {"-=", 2, Prec::Assign, ExprAssoc::Right, NodeKind::ExprAssign},
    {"*=", 2, Prec::Assign, ExprAssoc::Right, NodeKind::ExprAssign},
    {"/=", 2, Prec::Assign, ExprAssoc::Right, NodeKind::ExprAssign},
    {"%=", 2, Prec::Assign, ExprAssoc::Right, NodeKind::ExprAssign},
    {"&=", 2, Prec::Assign, ExprAssoc::Right, NodeKind::ExprAssign},
    {"|=", 2, Prec::Assign, ExprAssoc::Right, NodeKind::ExprAssign},
    {"^=", 2, Prec::Assign, ExprAssoc::Right, NodeKind::ExprAssign},
    {"..", 2, Prec::Range, ExprAssoc::None, NodeKind::ExprRange},
    {"||", 2, Prec::Or, ExprAssoc::Left, NodeKind::ExprBinary},
    {"&&", 2, Prec::And, ExprAssoc::Left, NodeKind::ExprBinary},
    {"==", 2, Prec::Compare, ExprAssoc::None, NodeKind::ExprBinary},
    {"!=", 2, Prec::Compare, ExprAssoc::None, NodeKind::ExprBinary},
    {"<=", 2, Prec::Compare, ExprAssoc::None, NodeKind::ExprBinary},
    {">=", 2, Prec::Compare, ExprAssoc::None, NodeKind::ExprBinary},
    {"<<", 2, Prec::Shift, ExprAssoc::Left, NodeKind::ExprBinary},
    {">>", 2, Prec::Shift, ExprAssoc::Left, NodeKind::ExprBinary},
    {"=", 1, Prec::Assign, ExprAssoc::Right, NodeKind::ExprAssign},
    {"<", 1, Prec::Compare, ExprAssoc::None, NodeKind::ExprBinary},
    {">", 1, Prec::Compare, ExprAssoc::None, NodeKind::ExprBinary},
    {"|", 1, Prec::BitOr, ExprAssoc::Left, NodeKind::ExprBinary},
    {"^", 1, Prec::BitXor, ExprAssoc::Left, NodeKind::ExprBinary},
    {"&", 1, Prec::BitAnd, ExprAssoc::Left, NodeKind::ExprBinary},
    {"+", 1, Prec::Sum, ExprAssoc::Left, NodeKind::ExprBinary},
    {"-", 1, Prec::Sum, ExprAssoc::Left, NodeKind::ExprBinary},
    {"*", 1, Prec::Product, ExprAssoc::Left, NodeKind::ExprBinary},
    {"/", 1, Prec::Product, ExprAssoc::Left, NodeKind::ExprBinary},
    {"%", 1, Prec::Product, ExprAssoc::Left, NodeKind::ExprBinary},
};

// `as` is a keyword, not punctuation, so it sits outside the table's lookup.
constexpr ExprBinOp kExprCast = {"as", 1, Prec::Cast, ExprAssoc::Left, NodeKind::ExprCast};

// The level just above `p`.
Prec prec_above(Prec p) { return static_cast<Prec>(static_cast<std::uint8_t>(p) + 1); }

// The binary operator at the cursor, if any.
const ExprBinOp* peek_expr_binop(const Parser& p) {
  const TokenTree* t = p.peek();
  if (!t) return nullptr;
  // A word other than `as` ends the expression: in `a b`, the `b` is left for the caller.
  if (t->kind == TokenKind::Ident) return t->keyword == Keyword::As ? &kExprCast : nullptr;
  if (t->kind != TokenKind::Punct) return nullptr;
  char c = t->text[0];
  // Most tokens after an operand (`,`, `;`, `)`) start no operator: answered without the table.
  switch (c) {
    case '<': case '>': case '.': case '+': case '-': case '*': case '/': case '%': case '&': case '|':
    case '^': case '=': case '!':
      break;
    default:
      return nullptr;
  }
  for (const ExprBinOp& op : kExprBinOps) {
    // The first match in table order wins. On `<<=` the rows `<<=`, `<<` and `<` would all match,
    // and the longest stands first. Spaced tokens as in `< <` match only the one-token row.
    if (op.text[0] != c || !p.peek_punct(op.text)) continue;
    // Only one-token spellings need a look at the glued neighbour. Other neighbours are fine:
    // `a=-1` still gives `=`, and `a*-b` gives `*`.
    if (op.tokens == 1 && t->spacing == Spacing::Joint) {
      // `=>` ends a match arm head and `->` a return type: neither is an operator;
      // nor is `<-`, which rustc lexes as one token.
      const TokenTree* n = p.peek(1);
      if (n && n->is_punct('>') && (c == '=' || c == '-')) return nullptr;
      if (n && n->is_punct('-') && c == '<') return nullptr;
    }
    return &op;
  }
  return nullptr;
}

// Expressions that end a statement without `;` when they start it.
bool expr_block_like(const Node& e) {
  // ExprAsync is not in the list, so an `async` block at the start of a statement goes on into
  // operators like any other operand.
  switch (e.kind) {
    case NodeKind::ExprBlock: case NodeKind::ExprUnsafe: case NodeKind::ExprConst: case NodeKind::ExprIf:
    case NodeKind::ExprMatch: case NodeKind::ExprWhile: case NodeKind::ExprLoop: case NodeKind::ExprForLoop:
    case NodeKind::ExprTryBlock:
      return true;
    case NodeKind::ExprGroup:
      // An invisible group counts as what it holds, so a fragment holding a `match` ends a
      // statement just as the bare `match` would.
      return e.children.size() == 1 && expr_block_like(e.children[0]);
    default:
      return false;
  }
}

// Whether a condition is a `let` or an `&&` chain holding one. Walks the chain's
// left spine in a loop; only `&&` nodes (`e & & e & & e ..`, one node per run
// of `&&`) continue it.
bool expr_has_let(const Node* e) {
  while (e->kind == NodeKind::ExprBinary && e->children.size() >= 4 && e->children[1].is_punct('&') &&
         e->children[2].is_punct('&')) {
    // Operands sit at 0, 3, 6 and so on, with two `&` tokens between them. In `a && let P = b &&
    // c` the `let` is child 3. Operand 0 is left to the next turn of the outer loop.
    for (std::size_t i = 3; i < e->children.size(); i += 3)
      if (e->children[i].kind == NodeKind::ExprLet) return true;
    e = &e->children.front();
  }
  return e->kind == NodeKind::ExprLet;
}

// The context of an operand after an operator other than `&&`.
ExprContext without_let_chain(ExprContext cx) {
  cx.let_chain = false;
  return cx;
}

// Keywords that can begin an expression.
bool expr_start_keyword(Keyword k) {
  // `let` is listed although it stands only in conditions: the value is then attempted, and
  // `parse_expr_word` reports the misplaced `let` in its own words.
  switch (k) {
    case Keyword::SelfValue: case Keyword::SelfType: case Keyword::Super: case Keyword::Crate:
    case Keyword::True: case Keyword::False: case Keyword::If: case Keyword::Match: case Keyword::Loop:
    case Keyword::While: case Keyword::For: case Keyword::Unsafe: case Keyword::Async: case Keyword::Move:
    case Keyword::Const: case Keyword::Break: case Keyword::Continue: case Keyword::Return: case Keyword::Let:
      return true;
    default:
      return false;
  }
}

// Whether a group's tokens are a type-style path with generic arguments (`Vec<u8>`,
// `a::B<T>`), which an invisible `$p:path` or `$t:ty` fragment may hold in
// expression position: segments, then `<` right after one, and a final `>`, which
// no expression ends with.
// Two glued colons at `i` of `s`.
bool expr_colons_at(const TokenStream& s, std::size_t i) {
  return i + 1 < s.size() && s[i].is_punct(':') && s[i].spacing == Spacing::Joint && s[i + 1].is_punct(':');
}

bool expr_generic_path_fragment(const TokenStream& s) {
  if (s.size() < 3 || !s.back().is_punct('>')) return false;
  std::size_t k = 0;
  if (expr_colons_at(s, 0)) k = 2;
  for (;;) {
    // For `a::B<T>`, `k` goes from `a` over the colons to `B` at 3, then to `<` at 4, and the
    // answer is yes. For `a::<T>` the token after the colons is `<`, no identifier, so the answer
    // is no and the ordinary expression parser reads it.
    if (k >= s.size() || !s[k].is_ident()) return false;
    ++k;
    if (!expr_colons_at(s, k)) break;
    k += 2;
  }
  return k < s.size() && s[k].is_punct('<');
}

}  // namespace

bool is_block_like_expr(const Node& e) { return expr_block_like(e); }

bool Parser::parse_expr(Node& out, ExprContext cx) { return parse_expr_prec(out, cx, Prec::Assign); }

// Decides whether an optional operand follows, as after `return`, `break` or `a..`. It looks at
// the first tokens only, so a yes does not promise that the operand parses.
bool Parser::can_begin_expr(ExprContext cx) const {
  const TokenTree* t = peek();
  if (!t) return false;
  switch (t->kind) {
    case TokenKind::Literal:
      return true;
    case TokenKind::Group:
      // Where struct literals are barred, an open brace belongs to the enclosing construct: in
      // `for i in 0.. { }` it is the loop's body, not the end of the range.
      return !(t->delimiter == Delimiter::Brace && cx.no_struct);
    case TokenKind::Ident:
      return !is_reserved(t->keyword) || expr_start_keyword(t->keyword);
    case TokenKind::Punct:
      switch (t->punct_char()) {
        // `#` counts as a start so that `return #[a] x` reaches `parse_expr_prefix` and gets its
        // message about attributes.
        case '-': case '!': case '*': case '&': case '|': case '<': case '#':
          return true;
        case ':':
          return peek_punct("::");
        case '.':
          return peek_punct("..");
        case '\'':
          return peek_lifetime();
        default:
          return false;
      }
  }
  return false;
}

// Reads one operand, then lets `parse_expr_binary` extend it with the operators of level `min` or
// tighter. After a leading range the level handed on is Range, so the second `..` in `..a..b` is
// not taken as a further operator.
bool Parser::parse_expr_prec(Node& out, ExprContext cx, Prec min) {
  if (peek_punct("..")) return parse_expr_range_to(out, cx) && parse_expr_binary(out, cx, min, Prec::Range);
  if (!parse_expr_unary(out, cx)) return false;
  // A block-like expression that starts a statement is the whole statement.
  if (cx.stmt && expr_block_like(out)) return true;
  // No operator in the table has the Prefix level, so the first operator after an operand is never
  // taken for a repeat.
  return parse_expr_binary(out, cx, min, Prec::Prefix);
}

// Grows `lhs` in place, one operator per turn. In `a + b * c`, `+` wraps `a`, and its right
// operand, read at a level above Sum, takes `b * c` whole. In `a * b + c`, the operand of `*`
// stops before `+`, and the next turn wraps the whole product.
bool Parser::parse_expr_binary(Node& lhs, ExprContext cx, Prec min, Prec lhs_prec) {
  // Right operands do not start a statement, so in `x = match y { } + 1` the `match` goes on into
  // the sum.
  cx.stmt = false;
  int chain = 0;  // left-nested levels this loop built, counted as nesting
  for (;;) {
    const ExprBinOp* op = peek_expr_binop(*this);
    // An operator looser than `min` is not an error: it is left at the cursor for a caller further
    // up.
    if (!op || op->prec < min) break;
    // `let` chains join with `&&` only.
    if (op->prec == Prec::Or && cx.let_chain && expr_has_let(&lhs)) return fail(Diag::OrInLetChain);
    // `lhs_prec` is the level of the operator taken last. The second `<` of `a < b < c` meets
    // Compare again and fails; the second `..` of `a..b..c` only ends the loop and stays for the
    // caller.
    if (op->assoc == ExprAssoc::None && op->prec == lhs_prec) {
      if (op->prec == Prec::Compare) return fail(Diag::ChainedComparison);
      break;
    }
    // A run of left-grouping operators of one level (`a + b - c + ..`) is
    // one node, `e op e op e ..`: the same tokens, without a level of
    // nesting per operator, so that a long sum is as shallow as rustc sees it.
    if (op->assoc == ExprAssoc::Left && op->kind == NodeKind::ExprBinary && lhs_prec == op->prec &&
        lhs.kind == NodeKind::ExprBinary) {
      // For `a + b - c`, the `+` built `[a + b]` and left `lhs_prec` at Sum, so `-` is appended to
      // give `[a + b - c]`. The level test matters as well as the kind: `a * b + c` has an
      // ExprBinary on the left too, but needs a new node around it.
      for (std::size_t i = 0; i < op->tokens; ++i) take_into(lhs);
      if (!parse_expr_prec(add_child(lhs), op->prec == Prec::And ? cx : without_let_chain(cx), prec_above(op->prec)))
        return false;
      continue;
    }
    ++chain;
    if (!enter_chain()) return false;
    wrap_node(lhs, op->kind);
    for (std::size_t i = 0; i < op->tokens; ++i) take_into(lhs);
    // A copy, because a later `&&` may still bring a `let`: in `a == b && let P = c`, the operand
    // `b` may not be a `let`, but the one after `&&` may.
    ExprContext rhs_cx = cx;
    if (op->prec != Prec::And) rhs_cx.let_chain = false;
    bool ok = true;
    if (op == &kExprCast) {
      // The type is read without bounds, so in `x as T + 1` the `+` is left for this loop.
      ok = parse_type_no_bounds(add_child(lhs));
    } else if (op->prec == Prec::Range) {
      // `a..` ends where no expression can begin; `a..=` needs its end.
      if (op->tokens == 3 || can_begin_expr(rhs_cx)) ok = parse_expr_prec(add_child(lhs), rhs_cx, Prec::Or);
    } else if (op->assoc == ExprAssoc::Right) {
      // Reads at the operator's own level, so the right side of `a = b = c` takes `b = c` whole.
      ok = parse_expr_assign_rhs(add_child(lhs), rhs_cx, op->prec);
    } else {
      // Reads strictly above the operator's level, so an equal operator comes back to this loop:
      // `a - b - c` means `(a - b) - c`.
      ok = parse_expr_prec(add_child(lhs), rhs_cx, prec_above(op->prec));
    }
    if (!ok) return false;
    lhs_prec = op->prec;
  }
  // The levels are given back once the operand is complete, so expressions that stand side by side
  // do not add up against the limit. A failure returns without this step.
  state_->chain -= chain;
  return true;
}

bool Parser::parse_expr_assign_rhs(Node& out, ExprContext cx, Prec prec) {
  // `a = b = c` nests to the right without a unary level between: one level each.
  if (!enter()) return false;
  bool ok = parse_expr_prec(out, cx, prec);
  // Runs after a failure too, to pair with the successful `enter()`.
  leave();
  return ok;
}

bool Parser::parse_expr_range_to(Node& range, ExprContext cx) {
  // `.. ..x` nests without a unary level between.
  if (!enter()) return false;
  range.kind = NodeKind::ExprRange;
  // Tested before anything is taken, since the first two tokens are the same for `..` and `..=`.
  bool inclusive = peek_punct("..=");
  take_into(range, 2);
  if (inclusive) take_into(range);
  cx.stmt = false;
  cx.let_chain = false;
  bool ok = true;
  // A bare `..` is complete, while `..=` goes on to the operand even when none can begin, so that
  // the missing end is reported. Reading at the Or level makes `..a + 1` end at `a + 1`.
  if (inclusive || can_begin_expr(cx)) ok = parse_expr_prec(add_child(range), cx, Prec::Or);
  leave();
  return ok;
}

// Nested operands pass through here, so the depth check bounds the recursion for parentheses,
// prefixes and the like.
bool Parser::parse_expr_unary(Node& out, ExprContext cx) {
  if (!enter()) return false;
  bool ok;
  const TokenTree* t = peek();
  char c = t && t->kind == TokenKind::Punct ? t->punct_char() : '\0';
  // `&&x` needs no case of its own: the first `&` is taken as a reference and its operand starts
  // with the second.
  if (c == '-' || c == '!' || c == '*' || c == '&' || c == '#')
    ok = parse_expr_prefix(out, cx);
  else
    ok = parse_expr_primary(out, cx) && parse_expr_postfix(out, cx.stmt && expr_block_like(out));
  leave();
  return ok;
}

bool Parser::parse_expr_prefix(Node& n, ExprContext cx) {
  // `no_struct` is inherited while the other two flags are cleared: in `if !a { }` the brace still
  // opens the body.
  ExprContext operand = cx;
  operand.stmt = false;
  operand.let_chain = false;
  char c = peek()->punct_char();
  if (c == '-' || c == '!' || c == '*') {
    n.kind = NodeKind::ExprUnary;
    take_into(n);
    // The operand includes its postfix forms but no binary operator, so `-a.b + c` is the negated
    // field `a.b`, plus `c`.
    return parse_expr_unary(add_child(n), operand);
  }
  if (c == '&') {
    n.kind = NodeKind::ExprReference;
    take_into(n);
    // `raw` counts only with `const` or `mut` behind it, so `&raw` can still refer to a variable
    // of that name.
    if (peek(Keyword::Raw) && (peek(Keyword::Const, 1) || peek(Keyword::Mut, 1))) {
      n.kind = NodeKind::ExprRawAddr;
      take_into(n, 2);
    } else {
      eat_keyword(n, Keyword::Mut);
    }
    return parse_expr_unary(add_child(n), operand);
  }
  // Only `#` gets this far.
  return fail(Diag::AttributeOnExpression);
}

// `complete` says that `base` is a block-like expression starting a statement. A `(` or `[` after
// it then begins the next statement, while `.` and `?` still continue it.
bool Parser::parse_expr_postfix(Node& base, bool complete) {
  int chain = 0;  // left-nested levels built here, counted as nesting
  for (;;) {
    const TokenTree* t = peek();
    // Most operands end here: at no token, or at one that is neither
    // punctuation nor a group (read from the fields, without calls).
    if (!t || (t->kind != TokenKind::Punct && t->kind != TokenKind::Group)) break;
    bool question = t->is_punct('?');
    bool dot = t->is_punct('.') && !peek_punct("..");
    bool call = !complete && t->is_group(Delimiter::Parenthesis);
    bool index = !complete && t->is_group(Delimiter::Bracket);
    if (!question && !dot && !call && !index) break;
    ++chain;
    if (!enter_chain()) return false;
    // After one postfix form it is an ordinary operand: in `match x { }.f()[0]`, the index applies
    // to the call.
    complete = false;
    if (question) {
      // Each form wraps what came before, so `a?.b` becomes an ExprField whose first child is the
      // ExprTry around `a`.
      wrap_node(base, NodeKind::ExprTry);
      take_into(base);
    } else if (dot) {
      if (!parse_expr_dot(base)) return false;
    } else if (call) {
      wrap_node(base, NodeKind::ExprCall);
      const TokenTree& g = take_group();
      if (!parse_call_args(add_child(base), g)) return false;
    } else {
      wrap_node(base, NodeKind::ExprIndex);
      const TokenTree& g = take_group();
      Node& arg = add_child(base);
      set_group_node(arg, NodeKind::IndexArg, g);
      Parser in = sub(g);
      // Exactly one expression: `a[]` fails in `parse_expr`, and `a[b, c]` fails in `expect_done`
      // at the comma.
      if (!in.parse_expr(add_child(arg)) || !in.expect_done()) return false;
    }
  }
  state_->chain -= chain;
  return true;
}

bool Parser::parse_expr_dot(Node& n) {
  // Starts as ExprField and changes its kind below once the next tokens show an await or a method
  // call.
  wrap_node(n, NodeKind::ExprField);
  take_into(n);  // `.`
  const TokenTree* t = peek();
  if (t && t->is(Keyword::Await)) {
    n.kind = NodeKind::ExprAwait;
    take_into(n);
    if (peek_group(Delimiter::Parenthesis)) return fail(Diag::IncorrectAwait);
    return true;
  }
  // A tuple index: `x.0`, or `x.0.1` lexed as one float literal, kept as it is.
  if (t && t->is_literal() && !t->text.empty() && t->text[0] >= '0' && t->text[0] <= '9') {
    take_into(n);
    return true;
  }
  if (!expect_ident(n)) return false;
  // The `<` is looked for at offset 2, since `::` is two tokens.
  bool turbofish = peek_punct("::") && peek_punct('<', 2);
  if (turbofish && !parse_angle_args(add_child(n), true)) return false;
  if (peek_group(Delimiter::Parenthesis)) {
    n.kind = NodeKind::ExprMethodCall;
    const TokenTree& g = take_group();
    return parse_call_args(add_child(n), g);
  }
  // Generic arguments need a call after them: `x.f::<T>` alone is no field access.
  if (turbofish) return fail_expected("(");
  return true;
}

// Parenthesised and bracketed expressions nest through here once per level:
// dispatched before the rest, whose frame is much larger unoptimised.
bool Parser::parse_expr_primary(Node& out, ExprContext cx) {
  const TokenTree* t = peek();
  if (t && t->is_group(Delimiter::Parenthesis)) return parse_expr_delimited(out, true);
  if (t && t->is_group(Delimiter::Bracket)) return parse_expr_delimited(out, false);
  return parse_expr_primary_other(out, cx);
}

bool Parser::parse_expr_delimited(Node& out, bool paren) {
  const TokenTree& g = take_group();
  return paren ? parse_expr_paren(out, g) : parse_expr_array(out, g);
}

bool Parser::parse_expr_primary_other(Node& out, ExprContext cx) {
  const TokenTree* t = peek();
  if (!t) return fail(Diag::ExpectedExpression);
  switch (t->kind) {
    case TokenKind::Literal:
      return parse_expr_leaf(out, NodeKind::ExprLit);
    case TokenKind::Group:
      switch (t->delimiter) {
        case Delimiter::Parenthesis:
          return parse_expr_delimited(out, true);
        case Delimiter::Bracket:
          return parse_expr_delimited(out, false);
        case Delimiter::Brace:
          return parse_expr_keyword_block(out, NodeKind::ExprBlock);
        case Delimiter::None:
          // `$lt: loop {}`: a label from a lifetime fragment.
          if (is_lifetime_fragment(*t)) return parse_expr_labelled(out);
          // The group is passed on without being taken; `parse_expr_group` moves past it once its
          // contents have parsed.
          return parse_expr_group(out, cx, *t);
      }
      break;
    case TokenKind::Punct:
      // Also catches `||`, whose first token is `|`: where an operand is due, it is an empty
      // parameter list.
      if (t->is_punct('|')) return parse_expr_closure(out, cx);
      if (peek_lifetime()) return parse_expr_labelled(out);
      if (t->is_punct('<') || peek_punct("::")) return parse_expr_path(out, cx);
      break;
    case TokenKind::Ident:
      return parse_expr_word(out, cx);
  }
  return fail(Diag::ExpectedExpression);
}

// An expression starting with a word: a path, a keyword form or a literal.
bool Parser::parse_expr_word(Node& out, ExprContext cx) {
  Keyword s = peek()->keyword;
  // An async block or closure; otherwise `async` is a 2015-edition name.
  if (s == Keyword::Async && (peek_group(Delimiter::Brace, 1) || peek(Keyword::Move, 1) || peek_punct('|', 1))) {
    // The bar that marks a closure is at 1 in `async |x|` and at 2 in `async move |x|`; without
    // one, it is an async block.
    std::size_t k = peek(Keyword::Move, 1) ? 2 : 1;
    if (peek_punct('|', k)) return parse_expr_closure(out, cx);
    return parse_expr_keyword_block(out, NodeKind::ExprAsync);
  }
  if (!is_reserved(s)) return s == Keyword::Underscore ? parse_expr_leaf(out, NodeKind::ExprInfer) : parse_expr_path(out, cx);
  switch (s) {
    case Keyword::SelfValue: case Keyword::SelfType: case Keyword::Super: case Keyword::Crate:
      return parse_expr_path(out, cx);
    case Keyword::True: case Keyword::False:
      return parse_expr_leaf(out, NodeKind::ExprLit);
    case Keyword::If:
      return parse_expr_if(out);
    case Keyword::Match:
      return parse_expr_match(out);
    case Keyword::Loop: case Keyword::While: case Keyword::For:
      return parse_expr_loop_kw(out);
    case Keyword::Break: case Keyword::Continue: case Keyword::Return:
      return parse_expr_jump(out, cx);
    case Keyword::Unsafe:
      return parse_expr_keyword_block(out, NodeKind::ExprUnsafe);
    case Keyword::Const:
      return parse_expr_keyword_block(out, NodeKind::ExprConst);
    case Keyword::Move:
      return parse_expr_closure(out, cx);
    case Keyword::Let:
      // Only conditions, match guards and operands of their `&&` chains carry this flag. Elsewhere
      // `let` ends up in `fail_expr_word`, which has a message of its own for it.
      if (cx.let_chain) return parse_expr_let(out, cx);
      break;
    default:
      break;
  }
  return fail_expr_word();
}

bool Parser::parse_expr_leaf(Node& n, NodeKind kind) {
  n.kind = kind;
  take_into(n);
  return true;
}

bool Parser::parse_expr_keyword_block(Node& n, NodeKind kind) {
  n.kind = kind;
  // A plain block has no keyword in front: its first token is already the brace group.
  if (kind != NodeKind::ExprBlock) take_into(n);
  if (kind == NodeKind::ExprAsync) eat_keyword(n, Keyword::Move);
  return parse_block(add_child(n));
}

// Sets the kind on the node it was given instead of adding a new one, because
// `parse_expr_labelled` may already have put a Label in it as the first child.
bool Parser::parse_expr_loop_kw(Node& out) {
  if (peek(Keyword::Loop)) {
    out.kind = NodeKind::ExprLoop;
    return parse_expr_loop(out);
  }
  if (peek(Keyword::While)) {
    out.kind = NodeKind::ExprWhile;
    return parse_expr_while(out);
  }
  out.kind = NodeKind::ExprForLoop;
  return parse_expr_for(out);
}

bool Parser::fail_expr_word() {
  const TokenTree* t = peek();
  if (t->is(Keyword::Let)) return fail_at(t->span, Diag::ExpectedExpressionFoundLet);
  return fail_at(t->span, Diag::ExpectedExpressionFoundKeyword, t->text);
}

bool Parser::parse_expr_path(Node& n, ExprContext cx) {
  n.kind = NodeKind::ExprPath;
  if (!parse_qpath_into(n, PathStyle::Expr)) return false;
  // No postfix `!` exists: `path !` is always a macro call.
  if (n.children.size() == 1 && peek_lone('!', '=')) {
    // The path already read serves as the macro's first child, and the `!` and the group are added
    // behind it. The wrap then gives an ExprMacro around that Macro. Testing for a lone `!` keeps
    // `a != b` out.
    n.kind = NodeKind::Macro;
    if (!parse_macro_invocation(n)) return false;
    wrap_node(n, NodeKind::ExprMacro);
    return true;
  }
  // In `if x { }` the brace opens the body, so `x` stays a plain path there; in `let y = x { }` it
  // makes a struct literal.
  if (!cx.no_struct && peek_group(Delimiter::Brace)) {
    n.kind = NodeKind::ExprStruct;
    const TokenTree& g = take_group();
    return parse_struct_body(add_child(n), g);
  }
  return true;
}

bool Parser::parse_struct_body(Node& body, const TokenTree& group) {
  set_group_node(body, NodeKind::StructBody, group);
  Parser in = sub(group);
  while (!in.at_end()) {
    if (in.peek_punct("..")) {
      in.take_into(body, 2);
      // The base must come last, so `..base, x` fails below, while a bare `..` at the end is
      // accepted.
      if (!in.at_end() && !in.parse_expr(add_child(body))) return false;
      return in.expect_done();
    }
    if (!in.parse_field_value(add_child(body))) return false;
    if (in.at_end()) break;
    if (!in.expect(body, ',')) return false;
  }
  return true;
}

bool Parser::parse_field_value(Node& f) {
  f.kind = NodeKind::FieldValue;
  f.children.reserve(3);
  if (!read_outer_attrs(f)) return false;
  const TokenTree* t = peek();
  // Tuple structs may name fields by number, as in `S { 0: x }`.
  bool index = t && t->is_literal() && !t->text.empty() && t->text[0] >= '0' && t->text[0] <= '9';
  if (index) take_into(f);
  else if (!expect_ident(f)) return false;
  if (peek_lone(':', ':')) {
    take_into(f);
    return parse_expr(add_child(f));
  }
  // `S { x }` is shorthand for a field set from a variable, but a number cannot name a variable,
  // so it needs its value.
  if (index) return fail_expected(":");
  return true;
}

// Reads from `in`, not from this parser's own cursor. Attributes become siblings placed before
// their expression in `list`, not children of it, so code that counts elements must skip them.
bool Parser::parse_expr_list(Parser& in, Node& list) {
  while (!in.at_end()) {
    if (!in.read_outer_attrs(list) || !in.parse_expr(add_child(list))) return false;
    if (in.at_end()) break;
    if (!in.expect(list, ',')) return false;
  }
  return true;
}

bool Parser::parse_expr_paren(Node& n, const TokenTree& group) {
  set_group_node(n, NodeKind::ExprTuple, group);
  Parser in = sub(group);
  if (!parse_expr_list(in, n)) return false;
  // One element without a comma is a parenthesised expression.
  std::size_t exprs = 0;
  bool comma = false;
  // The direct token children are the commas, as even a literal sits in a node of its own. So `()`
  // has no expression and stays a tuple, `(a)` becomes ExprParen, and the comma keeps `(a,)` a
  // tuple.
  for (const Node& c : n.children) {
    if (c.kind == NodeKind::Token) comma = true;
    else if (c.kind != NodeKind::Attribute) ++exprs;
  }
  if (exprs == 1 && !comma) n.kind = NodeKind::ExprParen;
  return true;
}

bool Parser::parse_expr_array(Node& n, const TokenTree& group) {
  set_group_node(n, NodeKind::ExprArray, group);
  Parser in = sub(group);
  if (in.at_end()) return true;
  if (!in.read_outer_attrs(n) || !in.parse_expr(add_child(n))) return false;
  // The first element is read on its own because the token after it decides the kind: `[0; 4]`
  // becomes ExprRepeat, and `[a, b]` goes on with the list.
  if (in.peek_punct(';')) {
    n.kind = NodeKind::ExprRepeat;
    in.take_into(n);
    return in.parse_expr(add_child(n)) && in.expect_done();
  }
  if (in.at_end()) return true;
  return in.expect(n, ',') && parse_expr_list(in, n);
}

bool Parser::parse_call_args(Node& n, const TokenTree& group) {
  set_group_node(n, NodeKind::CallArgs, group);
  Parser in = sub(group);
  return parse_expr_list(in, n);
}

bool Parser::parse_expr_group(Node& n, ExprContext cx, const TokenTree& group) {
  Parser in = sub(group);
  set_group_node(n, NodeKind::ExprGroup, group);
  Node& inner = add_child(n);
  bool ok;
  // Such a path has to be read in type style, because in expression style the `<` of `Vec<u8>`
  // would be a comparison.
  if (expr_generic_path_fragment(group.stream)) {
    inner.kind = NodeKind::ExprPath;
    ok = in.parse_path(add_child(inner), PathStyle::Type);
  } else {
    ok = in.parse_expr(inner);
  }
  if (!ok || !in.expect_done()) return false;
  bump();
  // `$path { .. }`: a struct literal whose path is the invisible group.
  if (inner.kind != NodeKind::ExprPath || inner.children.size() != 1 || cx.no_struct ||
      !peek_group(Delimiter::Brace))
    return true;
  // Before this, `n` is an ExprGroup holding an ExprPath holding a Path. The Path takes over the
  // invisible group, the ExprPath layer is dropped, and `n` becomes a plain ExprStruct, giving
  // `[Path, StructBody]`. The group stays in the tree, so printing still gives it back.
  set_group_node(inner.children[0], NodeKind::Path, group);
  replace_with_child(inner, 0);
  set_plain_node(n, NodeKind::ExprStruct);
  const TokenTree& g = take_group();
  return parse_struct_body(add_child(n), g);
}

bool Parser::parse_label(Node& label) {
  label.kind = NodeKind::Label;
  if (!parse_lifetime(add_child(label))) return false;
  if (!peek_lone(':', ':')) return fail_expected(":");
  take_into(label);
  return true;
}

bool Parser::parse_expr_labelled(Node& out) {
  // The label goes in before the kind is known; the branches below set it.
  if (!parse_label(add_child(out))) return false;
  if (peek_any(kKeywordSet<Keyword::Loop, Keyword::While, Keyword::For>)) return parse_expr_loop_kw(out);
  // An invisible group is accepted too, as a block fragment arrives in one.
  if (peek_group(Delimiter::Brace) || peek_group(Delimiter::None)) {
    out.kind = NodeKind::ExprBlock;
    return parse_block(add_child(out));
  }
  return fail(Diag::ExpectedAfterLabel);
}

// No struct literal, since a brace opens the body, and `let` is allowed.
bool Parser::parse_cond(Node& out) { return parse_expr(out, ExprContext{true, false, true}); }

bool Parser::parse_expr_if(Node& out) {
  // `else if` chains are read in a loop, not by recursion: each ExprIf but the
  // last ends in an ElseBranch holding the next.
  Node* n = &out;
  int nested = 0;
  for (;;) {
    n->kind = NodeKind::ExprIf;
    // The `if`, the condition, the block and the else branch.
    n->children.reserve(4);
    take_into(*n);  // `if`
    if (!parse_cond(add_child(*n)) || !parse_block(add_child(*n))) return false;
    if (!peek(Keyword::Else)) break;
    Node& e = add_child(*n);
    e.kind = NodeKind::ElseBranch;
    take_into(e);
    if (!peek(Keyword::If)) {
      if (!parse_block(add_child(e))) return false;
      break;
    }
    ++nested;
    if (!enter_chain()) return false;
    // Points into the tree being built. It stays good because nothing more is added to `e` or to
    // the nodes above it.
    n = &add_child(e);
  }
  state_->chain -= nested;
  return true;
}

bool Parser::parse_expr_while(Node& head) {
  take_into(head);  // `while`
  return parse_cond(add_child(head)) && parse_block(add_child(head));
}

bool Parser::parse_expr_for(Node& head) {
  take_into(head);  // `for`
  // The iterated expression may not end in a struct literal: the brace in `for x in s { }` is the
  // body.
  return parse_pat(add_child(head)) && expect_keyword(head, Keyword::In) && parse_expr_no_struct(add_child(head)) &&
         parse_block(add_child(head));
}

bool Parser::parse_expr_loop(Node& head) {
  take_into(head);  // `loop`
  return parse_block(add_child(head));
}

bool Parser::parse_expr_match(Node& n) {
  n.kind = NodeKind::ExprMatch;
  take_into(n);  // `match`
  if (!parse_expr_no_struct(add_child(n))) return false;
  if (!peek_group(Delimiter::Brace)) return fail_expected("{");
  const TokenTree& g = take_group();
  Node& body = add_child(n);
  set_group_node(body, NodeKind::MatchBody, g);
  Parser in = sub(g);
  if (!in.read_inner_attrs(body)) return false;
  while (!in.at_end())
    if (!in.parse_match_arm(add_child(body))) return false;
  return true;
}

bool Parser::parse_match_arm(Node& arm) {
  arm.kind = NodeKind::Arm;
  arm.children.reserve(6);
  if (!read_outer_attrs(arm) || !parse_pat(add_child(arm))) return false;
  // A guard may hold a `let`, and struct literals are allowed as well, because `=>` follows it and
  // not a block.
  if (eat_keyword(arm, Keyword::If) && !parse_expr(add_child(arm), ExprContext{false, false, true})) return false;
  if (!expect(arm, "=>")) return false;
  Node& body = add_child(arm);
  // Read as if it started a statement, so a block-like body ends the arm: in `A => { } (b, c) =>
  // ..` the parentheses are the next pattern, not call arguments.
  if (!parse_expr(body, ExprContext{false, true, false})) return false;
  bool block_like = expr_block_like(body);
  // A block-like body ends the arm; any other needs a comma unless it is the last.
  if (!eat_punct(arm, ',') && !block_like && !at_end()) return fail_expected(",");
  return true;
}

bool Parser::parse_expr_closure(Node& n, ExprContext cx) {
  n.kind = NodeKind::ExprClosure;
  eat_keyword(n, Keyword::Async);
  eat_keyword(n, Keyword::Move);
  if (!parse_closure_params(add_child(n))) return false;
  if (peek_punct("->")) {
    if (!parse_return_type(add_child(n), false)) return false;
    // With a return type the body must be a block, either bare or in an invisible group.
    if (!peek_group(Delimiter::Brace) && !peek_group(Delimiter::None)) return fail_expected("{");
    Node& body = add_child(n);
    body.kind = NodeKind::ExprBlock;
    return parse_block(add_child(body));
  }
  ExprContext body_cx;
  // The body takes over only `no_struct`: in `if f == |x| x { }` the brace still opens the body of
  // the `if`. It is a full expression, so `|x| x + 1` includes the sum.
  body_cx.no_struct = cx.no_struct;
  return parse_expr(add_child(n), body_cx);
}

bool Parser::parse_closure_params(Node& params) {
  params.kind = NodeKind::ClosureParams;
  // With no parameters the two bars come glued; the code below expects something between them.
  if (peek_punct("||")) {
    take_into(params, 2);
    return true;
  }
  if (!expect(params, '|')) return false;
  while (!peek_punct('|')) {
    if (!read_outer_attrs(params)) return false;
    Node& pat = add_child(params);
    // Alternatives are not read here, because the `|` after the pattern closes the list.
    if (!parse_pat_no_alt(pat)) return false;
    if (peek_lone(':', ':')) {
      wrap_node(pat, NodeKind::PatType);
      take_into(pat);
      if (!parse_type(add_child(pat))) return false;
    }
    // Leaves after the last parameter when it has no comma; after a trailing comma the loop test
    // does it.
    if (peek_punct('|')) break;
    if (!expect(params, ',')) return false;
  }
  return expect(params, '|');
}

bool Parser::parse_expr_let(Node& n, ExprContext cx) {
  n.kind = NodeKind::ExprLet;
  take_into(n);  // `let`
  if (!parse_pat(add_child(n)) || !expect(n, '=')) return false;
  // The scrutinee stops before `&&`, `||`, ranges and assignments.
  ExprContext scrutinee;
  scrutinee.no_struct = cx.no_struct;
  // In `let P = a == b && c` the value is `a == b`; the `&&` stays for the caller's loop, which
  // builds the chain.
  return parse_expr_prec(add_child(n), scrutinee, Prec::Compare);
}

bool Parser::parse_expr_jump(Node& n, ExprContext cx) {
  const TokenTree& kw = *peek();
  n.kind = kw.is(Keyword::Break) ? NodeKind::ExprBreak
                                 : kw.is(Keyword::Continue) ? NodeKind::ExprContinue : NodeKind::ExprReturn;
  take_into(n);
  // `return` takes no label, and `continue` takes no value.
  if (n.kind != NodeKind::ExprReturn && peek_lifetime() && !parse_lifetime(add_child(n))) return false;
  if (n.kind == NodeKind::ExprContinue) return true;
  ExprContext value;
  value.no_struct = cx.no_struct;
  // The value is optional: `return;` and `break` at the end of a block have none. With `no_struct`
  // set, an open brace does not count as one.
  if (can_begin_expr(value)) return parse_expr(add_child(n), value);
  return true;
}

// Takes a few closed forms and never a binary operator, so the `>` that ends the argument list is
// not read as a comparison. Anything more complex has to come in braces or in an invisible group.
bool Parser::parse_const_arg(Node& n) {
  const TokenTree* t = peek();
  if (t && t->is_group(Delimiter::None)) return parse_expr_group(n, ExprContext{}, *t);
  if (t && t->is_group(Delimiter::Brace)) {
    n.kind = NodeKind::ExprBlock;
    return parse_block(add_child(n));
  }
  if (t && t->is_punct('-')) {
    n.kind = NodeKind::ExprUnary;
    take_into(n);
    // Only a literal may follow the minus: `-1` is accepted, `-N` is not.
    if (!peek() || !peek()->is_literal()) return fail(Diag::ExpectedLiteral);
    Node& lit = add_child(n);
    lit.kind = NodeKind::ExprLit;
    take_into(lit);
    return true;
  }
  if (t && (t->is_literal() || keyword_in(t->keyword, kKeywordSet<Keyword::True, Keyword::False>))) {
    n.kind = NodeKind::ExprLit;
    take_into(n);
    return true;
  }
  if (t && (peek_plain_ident() || keyword_in(t->keyword, kPathKeywords) || peek_punct("::"))) {
    n.kind = NodeKind::ExprPath;
    return parse_path(add_child(n), PathStyle::Expr);
  }
  return fail(Diag::ExpectedExpression);
}

}  // namespace fastmoor::syntax
