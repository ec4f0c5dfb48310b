// Expressions: precedence climbing over a table of binary operators, with the
// prefix, postfix and primary forms as productions of their own.
#include "syntax/parser.h"

#include <vector>

namespace fastmoor::syntax {
namespace {

// How a chain of operators of one level groups.
enum class ExprAssoc : std::uint8_t { Left, Right, None };

// A binary operator: its spelling, level, grouping and the node it builds.
struct ExprBinOp {
  std::string_view text;
  Prec prec;
  ExprAssoc assoc;
  NodeKind kind;
};

// Every binary operator, longer spellings first so that `<<=` wins over `<<` and `<`.
constexpr ExprBinOp kExprBinOps[] = {
    {"<<=", Prec::Assign, ExprAssoc::Right, NodeKind::ExprAssign},
    {">>=", Prec::Assign, ExprAssoc::Right, NodeKind::ExprAssign},
    {"..=", Prec::Range, ExprAssoc::None, NodeKind::ExprRange},
    {"+=", Prec::Assign, ExprAssoc::Right, NodeKind::ExprAssign},
    {"-=", Prec::Assign, ExprAssoc::Right, NodeKind::ExprAssign},
    {"*=", Prec::Assign, ExprAssoc::Right, NodeKind::ExprAssign},
    {"/=", Prec::Assign, ExprAssoc::Right, NodeKind::ExprAssign},
    {"%=", Prec::Assign, ExprAssoc::Right, NodeKind::ExprAssign},
    {"&=", Prec::Assign, ExprAssoc::Right, NodeKind::ExprAssign},
    {"|=", Prec::Assign, ExprAssoc::Right, NodeKind::ExprAssign},
    {"^=", Prec::Assign, ExprAssoc::Right, NodeKind::ExprAssign},
    {"..", Prec::Range, ExprAssoc::None, NodeKind::ExprRange},
    {"||", Prec::Or, ExprAssoc::Left, NodeKind::ExprBinary},
    {"&&", Prec::And, ExprAssoc::Left, NodeKind::ExprBinary},
    {"==", Prec::Compare, ExprAssoc::None, NodeKind::ExprBinary},
    {"!=", Prec::Compare, ExprAssoc::None, NodeKind::ExprBinary},
    {"<=", Prec::Compare, ExprAssoc::None, NodeKind::ExprBinary},
    {">=", Prec::Compare, ExprAssoc::None, NodeKind::ExprBinary},
    {"<<", Prec::Shift, ExprAssoc::Left, NodeKind::ExprBinary},
    {">>", Prec::Shift, ExprAssoc::Left, NodeKind::ExprBinary},
    {"=", Prec::Assign, ExprAssoc::Right, NodeKind::ExprAssign},
    {"<", Prec::Compare, ExprAssoc::None, NodeKind::ExprBinary},
    {">", Prec::Compare, ExprAssoc::None, NodeKind::ExprBinary},
    {"|", Prec::BitOr, ExprAssoc::Left, NodeKind::ExprBinary},
    {"^", Prec::BitXor, ExprAssoc::Left, NodeKind::ExprBinary},
    {"&", Prec::BitAnd, ExprAssoc::Left, NodeKind::ExprBinary},
    {"+", Prec::Sum, ExprAssoc::Left, NodeKind::ExprBinary},
    {"-", Prec::Sum, ExprAssoc::Left, NodeKind::ExprBinary},
    {"*", Prec::Product, ExprAssoc::Left, NodeKind::ExprBinary},
    {"/", Prec::Product, ExprAssoc::Left, NodeKind::ExprBinary},
    {"%", Prec::Product, ExprAssoc::Left, NodeKind::ExprBinary},
};

// `as` is a keyword, not punctuation, so it sits outside the table's lookup.
constexpr ExprBinOp kExprCast = {"as", Prec::Cast, ExprAssoc::Left, NodeKind::ExprCast};

// The level just above `p`.
Prec prec_above(Prec p) { return static_cast<Prec>(static_cast<std::uint8_t>(p) + 1); }

// The binary operator at the cursor, if any.
const ExprBinOp* peek_expr_binop(const Parser& p) {
  const TokenTree* t = p.peek();
  if (!t) return nullptr;
  if (t->kind == TokenKind::Ident) return std::string_view(t->text) == "as" ? &kExprCast : nullptr;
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
    if (op.text[0] != c || !p.peek_punct(op.text)) continue;
    if (op.text.size() == 1 && t->spacing == Spacing::Joint) {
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
  switch (e.kind) {
    case NodeKind::ExprBlock: case NodeKind::ExprUnsafe: case NodeKind::ExprConst: case NodeKind::ExprIf:
    case NodeKind::ExprMatch: case NodeKind::ExprWhile: case NodeKind::ExprLoop: case NodeKind::ExprForLoop:
    case NodeKind::ExprTryBlock:
      return true;
    case NodeKind::ExprGroup:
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
bool expr_generic_path_fragment(const TokenStream& s) {
  if (s.size() < 3 || !s.back().is_punct('>')) return false;
  std::size_t k = 0;
  auto colons = [&](std::size_t i) {
    return i + 1 < s.size() && s[i].is_punct(':') && s[i].spacing == Spacing::Joint && s[i + 1].is_punct(':');
  };
  if (colons(0)) k = 2;
  for (;;) {
    if (k >= s.size() || !s[k].is_ident()) return false;
    ++k;
    if (!colons(k)) break;
    k += 2;
  }
  return k < s.size() && s[k].is_punct('<');
}

}  // namespace

bool is_block_like_expr(const Node& e) { return expr_block_like(e); }

Result<Node> Parser::parse_expr(ExprContext cx) { return parse_expr_prec(cx, Prec::Assign); }

bool Parser::can_begin_expr(ExprContext cx) const {
  const TokenTree* t = peek();
  if (!t) return false;
  switch (t->kind) {
    case TokenKind::Literal:
      return true;
    case TokenKind::Group:
      return !(t->delimiter == Delimiter::Brace && cx.no_struct);
    case TokenKind::Ident:
      return !is_reserved(t->keyword) || expr_start_keyword(t->keyword);
    case TokenKind::Punct:
      switch (t->punct_char()) {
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

Result<Node> Parser::parse_expr_prec(ExprContext cx, Prec min) {
  if (peek_punct("..")) {
    FM_TRY(Node&& range, parse_expr_range_to(cx));
    return parse_expr_binary(cx, min, std::move(range), Prec::Range);
  }
  FM_TRY(Node&& lhs, parse_expr_unary(cx));
  // A block-like expression that starts a statement is the whole statement.
  if (cx.stmt && expr_block_like(lhs)) return std::move(lhs);
  return parse_expr_binary(cx, min, std::move(lhs), Prec::Prefix);
}

Result<Node> Parser::parse_expr_binary(ExprContext cx, Prec min, Node lhs, Prec lhs_prec) {
  cx.stmt = false;
  int chain = 0;  // left-nested levels this loop built, counted as nesting
  for (;;) {
    const ExprBinOp* op = peek_expr_binop(*this);
    if (!op || op->prec < min) break;
    // `let` chains join with `&&` only.
    if (op->prec == Prec::Or && cx.let_chain && expr_has_let(&lhs)) {
      return error_here(Diag::OrInLetChain);
    }
    if (op->assoc == ExprAssoc::None && op->prec == lhs_prec) {
      if (op->prec == Prec::Compare) return error_here(Diag::ChainedComparison);
      break;
    }
    // A run of left-grouping operators of one level (`a + b - c + ..`) is
    // one node, `e op e op e ..`: the same tokens, without a level of
    // nesting per operator, so that a long sum is as shallow as rustc sees it.
    if (op->assoc == ExprAssoc::Left && op->kind == NodeKind::ExprBinary && lhs_prec == op->prec &&
        lhs.kind == NodeKind::ExprBinary) {
      for (std::size_t i = 0; i < op->text.size(); ++i) take_into(lhs);
      FM_PUSH(lhs, parse_expr_prec(op->prec == Prec::And ? cx : without_let_chain(cx), prec_above(op->prec)));
      continue;
    }
    ++chain;
    FM_CHECK(enter_chain());
    Node n(op->kind);
    n.children.reserve(op->text.size() + 2);
    n.children.push_back(std::move(lhs));
    std::size_t count = op == &kExprCast ? 1 : op->text.size();
    for (std::size_t i = 0; i < count; ++i) take_into(n);
    ExprContext rhs_cx = cx;
    if (op->prec != Prec::And) rhs_cx.let_chain = false;
    if (op == &kExprCast) {
      FM_PUSH(n, parse_type_no_bounds());
    } else if (op->prec == Prec::Range) {
      if (op->text == "..=" || can_begin_expr(rhs_cx)) FM_PUSH(n, parse_expr_prec(rhs_cx, Prec::Or));
    } else if (op->assoc == ExprAssoc::Right) {
      FM_PUSH(n, parse_expr_assign_rhs(rhs_cx, op->prec));
    } else {
      FM_PUSH(n, parse_expr_prec(rhs_cx, prec_above(op->prec)));
    }
    lhs = std::move(n);
    lhs_prec = op->prec;
  }
  state_->chain -= chain;
  return lhs;
}

Result<Node> Parser::parse_expr_assign_rhs(ExprContext cx, Prec prec) {
  // `a = b = c` nests to the right without a unary level between: one level each.
  DepthGuard guard(*this);
  if (!guard.ok()) return guard.error();
  return parse_expr_prec(cx, prec);
}

Result<Node> Parser::parse_expr_range_to(ExprContext cx) {
  // `.. ..x` nests without a unary level between.
  DepthGuard guard(*this);
  if (!guard.ok()) return guard.error();
  Node range(NodeKind::ExprRange);
  bool inclusive = peek_punct("..=");
  FM_CHECK(expect_punct(range, inclusive ? "..=" : ".."));
  cx.stmt = false;
  cx.let_chain = false;
  if (inclusive || can_begin_expr(cx)) FM_PUSH(range, parse_expr_prec(cx, Prec::Or));
  return range;
}

Result<Node> Parser::parse_expr_unary(ExprContext cx) {
  DepthGuard guard(*this);
  if (!guard.ok()) return guard.error();
  const TokenTree* t = peek();
  if (t && t->kind == TokenKind::Punct) {
    char c = t->punct_char();
    if (c == '-' || c == '!' || c == '*' || c == '&' || c == '#') return parse_expr_prefix(cx);
  }
  FM_TRY(Node&& e, parse_expr_primary(cx));
  bool complete = cx.stmt && expr_block_like(e);
  return parse_expr_postfix(std::move(e), complete);
}

Result<Node> Parser::parse_expr_prefix(ExprContext cx) {
  const TokenTree* t = peek();
  {
    ExprContext operand = cx;
    operand.stmt = false;
    operand.let_chain = false;
    char c = t->punct_char();
    if (c == '-' || c == '!' || c == '*') {
      Node n(NodeKind::ExprUnary);
      take_into(n);
      FM_PUSH(n, parse_expr_unary(operand));
      return n;
    }
    if (c == '&') {
      Node n(NodeKind::ExprReference);
      take_into(n);
      if (peek(Keyword::Raw) && (peek(Keyword::Const, 1) || peek(Keyword::Mut, 1))) {
        n.kind = NodeKind::ExprRawAddr;
        take_into(n);
        take_into(n);
      } else {
        eat_keyword(n, Keyword::Mut);
      }
      FM_PUSH(n, parse_expr_unary(operand));
      return n;
    }
  }
  return error_here(Diag::AttributeOnExpression);
}

Result<Node> Parser::parse_expr_postfix(Node base, bool complete) {
  int chain = 0;  // left-nested levels built here, counted as nesting
  for (;;) {
    const TokenTree* t = peek();
    if (!t) break;
    bool question = t->is_punct('?');
    bool dot = t->is_punct('.') && !peek_punct("..");
    bool call = !complete && t->is_group(Delimiter::Parenthesis);
    bool index = !complete && t->is_group(Delimiter::Bracket);
    if (!question && !dot && !call && !index) break;
    ++chain;
    FM_CHECK(enter_chain());
    complete = false;
    if (question) {
      Node n(NodeKind::ExprTry);
      n.children.reserve(2);
      n.children.push_back(std::move(base));
      take_into(n);
      base = std::move(n);
    } else if (dot) {
      FM_TRY(base, parse_expr_dot(std::move(base)));
    } else if (call) {
      Node n(NodeKind::ExprCall);
      n.children.reserve(2);
      n.children.push_back(std::move(base));
      FM_PUSH(n, parse_call_args(take_group()));
      base = std::move(n);
    } else {
      Node n(NodeKind::ExprIndex);
      n.children.reserve(2);
      n.children.push_back(std::move(base));
      const TokenTree& g = take_group();
      Node arg = group_node(NodeKind::IndexArg, g);
      Parser in = sub(g);
      FM_PUSH(arg, in.parse_expr());
      FM_CHECK(in.expect_end());
      n.children.push_back(std::move(arg));
      base = std::move(n);
    }
  }
  state_->chain -= chain;
  return base;
}

Result<Node> Parser::parse_expr_dot(Node base) {
  Node n(NodeKind::ExprField);
  n.children.reserve(5);
  n.children.push_back(std::move(base));
  take_into(n);  // `.`
  const TokenTree* t = peek();
  if (t && t->is(Keyword::Await)) {
    n.kind = NodeKind::ExprAwait;
    take_into(n);
    if (peek_group(Delimiter::Parenthesis)) return error_here(Diag::IncorrectAwait);
    return n;
  }
  // A tuple index: `x.0`, or `x.0.1` lexed as one float literal, kept as it is.
  if (t && t->is_literal() && !t->text.empty() && t->text[0] >= '0' && t->text[0] <= '9') {
    take_into(n);
    return n;
  }
  FM_CHECK(expect_ident(n));
  bool turbofish = peek_punct("::") && peek_punct("<", 2);
  if (turbofish) FM_PUSH(n, parse_angle_args(true));
  if (peek_group(Delimiter::Parenthesis)) {
    n.kind = NodeKind::ExprMethodCall;
    FM_PUSH(n, parse_call_args(take_group()));
  } else if (turbofish) {
    return error_expected("(");
  }
  return n;
}

// Parenthesised and bracketed expressions nest through here once per level:
// dispatched before the rest, whose frame is much larger unoptimised.
Result<Node> Parser::parse_expr_primary(ExprContext cx) {
  const TokenTree* t = peek();
  if (t && t->is_group(Delimiter::Parenthesis)) return parse_expr_delimited(true);
  if (t && t->is_group(Delimiter::Bracket)) return parse_expr_delimited(false);
  return parse_expr_primary_other(cx);
}

Result<Node> Parser::parse_expr_delimited(bool paren) {
  const TokenTree& g = take_group();
  return paren ? parse_expr_paren(g) : parse_expr_array(g);
}

Result<Node> Parser::parse_expr_primary_other(ExprContext cx) {
  const TokenTree* t = peek();
  if (!t) {
    return error_here(Diag::ExpectedExpression);
  }
  switch (t->kind) {
    case TokenKind::Literal:
      return parse_expr_leaf(NodeKind::ExprLit);
    case TokenKind::Group: {
      const TokenTree& g = *t;
      switch (g.delimiter) {
        case Delimiter::Parenthesis:
          return parse_expr_delimited(true);
        case Delimiter::Bracket:
          return parse_expr_delimited(false);
        case Delimiter::Brace:
          return parse_expr_keyword_block(NodeKind::ExprBlock);
        case Delimiter::None:
          // `$lt: loop {}`: a label from a lifetime fragment.
          if (is_lifetime_fragment(g)) return parse_expr_labelled();
          return parse_expr_group(cx, g);
      }
      break;
    }
    case TokenKind::Punct:
      if (t->is_punct('|')) return parse_expr_closure(cx);
      if (peek_lifetime()) return parse_expr_labelled();
      if (t->is_punct('<') || peek_punct("::")) return parse_expr_path(cx);
      break;
    case TokenKind::Ident:
      return parse_expr_word(cx);
  }
  return error_here(Diag::ExpectedExpression);
}

// An expression starting with a word: a path, a keyword form or a literal.
Result<Node> Parser::parse_expr_word(ExprContext cx) {
  const TokenTree* t = peek();
  Keyword s = t->keyword;
  // An async block or closure; otherwise `async` is a 2015-edition name.
  if (s == Keyword::Async && (peek_group(Delimiter::Brace, 1) || peek(Keyword::Move, 1) || peek_punct("|", 1))) {
    std::size_t k = peek(Keyword::Move, 1) ? 2 : 1;
    if (peek_punct("|", k)) return parse_expr_closure(cx);
    return parse_expr_keyword_block(NodeKind::ExprAsync);
  }
  if (!is_reserved(s)) return s == Keyword::Underscore ? parse_expr_leaf(NodeKind::ExprInfer) : parse_expr_path(cx);
  if (s == Keyword::SelfValue || s == Keyword::SelfType || s == Keyword::Super || s == Keyword::Crate) return parse_expr_path(cx);
  if (s == Keyword::True || s == Keyword::False) return parse_expr_leaf(NodeKind::ExprLit);
  if (s == Keyword::If) return parse_expr_if();
  if (s == Keyword::Match) return parse_expr_match();
  if (s == Keyword::Loop || s == Keyword::While || s == Keyword::For) return parse_expr_loop_kw();
  if (s == Keyword::Break || s == Keyword::Continue || s == Keyword::Return) return parse_expr_jump(cx);
  if (s == Keyword::Unsafe) return parse_expr_keyword_block(NodeKind::ExprUnsafe);
  if (s == Keyword::Const) return parse_expr_keyword_block(NodeKind::ExprConst);
  if (s == Keyword::Move) return parse_expr_closure(cx);
  if (s == Keyword::Let && cx.let_chain) return parse_expr_let(cx);
  return parse_expr_word_error();
}

Result<Node> Parser::parse_expr_leaf(NodeKind kind) {
  Node n(kind);
  take_into(n);
  return n;
}

Result<Node> Parser::parse_expr_keyword_block(NodeKind kind) {
  Node n(kind);
  if (kind != NodeKind::ExprBlock) take_into(n);
  if (kind == NodeKind::ExprAsync) eat_keyword(n, Keyword::Move);
  FM_PUSH(n, parse_block());
  return n;
}

Result<Node> Parser::parse_expr_loop_kw() {
  if (peek(Keyword::Loop)) return parse_expr_loop(Node(NodeKind::ExprLoop));
  if (peek(Keyword::While)) return parse_expr_while(Node(NodeKind::ExprWhile));
  return parse_expr_for(Node(NodeKind::ExprForLoop));
}

Result<Node> Parser::parse_expr_word_error() {
  const TokenTree* t = peek();
  if (t->is(Keyword::Let)) return error_at(t->span, Diag::ExpectedExpressionFoundLet);
  else return error_at(t->span, Diag::ExpectedExpressionFoundKeyword, {t->text});
  return Node(NodeKind::ExprVerbatim);
}

Result<Node> Parser::parse_expr_path(ExprContext cx) {
  Node n(NodeKind::ExprPath);
  FM_CHECK(parse_qpath_into(n, PathStyle::Expr));
  // No postfix `!` exists: `path !` is always a macro call.
  if (n.children.size() == 1 && peek_punct("!") && !peek_punct("!=")) {
    Node mac(NodeKind::ExprMacro);
    FM_PUSH(mac, parse_macro_invocation(std::move(n.children[0])));
    return mac;
  }
  if (!cx.no_struct && peek_group(Delimiter::Brace)) {
    n.kind = NodeKind::ExprStruct;
    FM_PUSH(n, parse_struct_body(take_group()));
  }
  return n;
}

Result<Node> Parser::parse_struct_body(const TokenTree& group) {
  Node body = group_node(NodeKind::StructBody, group);
  Parser in = sub(group);
  while (!in.at_end()) {
    if (in.peek_punct("..")) {
      FM_CHECK(in.expect_punct(body, ".."));
      if (!in.at_end()) FM_PUSH(body, in.parse_expr());
      FM_CHECK(in.expect_end());
      break;
    }
    FM_PUSH(body, in.parse_field_value());
    if (in.at_end()) break;
    FM_CHECK(in.expect_punct(body, ","));
  }
  return body;
}

Result<Node> Parser::parse_field_value() {
  Node f(NodeKind::FieldValue);
  f.children.reserve(3);
  FM_CHECK(parse_outer_attrs(f));
  const TokenTree* t = peek();
  if (t && t->is_literal() && !t->text.empty() && t->text[0] >= '0' && t->text[0] <= '9') {
    take_into(f);
  } else {
    FM_CHECK(expect_ident(f));
  }
  if (peek_punct(":") && !peek_punct("::")) {
    take_into(f);
    FM_PUSH(f, parse_expr());
  } else if (f.children.back().token.is_literal()) {
    return error_expected(":");
  }
  return f;
}

Status Parser::parse_expr_list(Parser& in, Node& list) {
  while (!in.at_end()) {
    FM_CHECK(in.parse_outer_attrs(list));
    FM_PUSH(list, in.parse_expr());
    if (in.at_end()) break;
    FM_CHECK(in.expect_punct(list, ","));
  }
  return std::nullopt;
}

Result<Node> Parser::parse_expr_paren(const TokenTree& group) {
  Node n = group_node(NodeKind::ExprTuple, group);
  Parser in = sub(group);
  FM_CHECK(parse_expr_list(in, n));
  // One element without a comma is a parenthesised expression.
  std::size_t exprs = 0;
  bool comma = false;
  for (const Node& c : n.children) {
    if (c.kind == NodeKind::Token) comma = true;
    else if (c.kind != NodeKind::Attribute) ++exprs;
  }
  if (exprs == 1 && !comma) n.kind = NodeKind::ExprParen;
  return n;
}

Result<Node> Parser::parse_expr_array(const TokenTree& group) {
  Node n = group_node(NodeKind::ExprArray, group);
  Parser in = sub(group);
  if (in.at_end()) return n;
  FM_CHECK(in.parse_outer_attrs(n));
  FM_PUSH(n, in.parse_expr());
  if (in.peek_punct(";")) {
    n.kind = NodeKind::ExprRepeat;
    in.take_into(n);
    FM_PUSH(n, in.parse_expr());
    FM_CHECK(in.expect_end());
    return n;
  }
  if (in.at_end()) return n;
  FM_CHECK(in.expect_punct(n, ","));
  FM_CHECK(parse_expr_list(in, n));
  return n;
}

Result<Node> Parser::parse_call_args(const TokenTree& group) {
  Node n = group_node(NodeKind::CallArgs, group);
  Parser in = sub(group);
  FM_CHECK(parse_expr_list(in, n));
  return n;
}

Result<Node> Parser::parse_expr_group(ExprContext cx, const TokenTree& group) {
  Parser in = sub(group);
  Node inner;
  if (expr_generic_path_fragment(group.stream)) {
    inner = Node(NodeKind::ExprPath);
    FM_PUSH(inner, in.parse_path(PathStyle::Type));
  } else {
    FM_TRY(inner, in.parse_expr());
  }
  FM_CHECK(in.expect_end());
  bump();
  // `$path { .. }`: a struct literal whose path is the invisible group.
  if (inner.kind == NodeKind::ExprPath && inner.children.size() == 1 && !cx.no_struct &&
      peek_group(Delimiter::Brace)) {
    Node path = group_node(NodeKind::Path, group);
    path.children = std::move(inner.children[0].children);
    Node n(NodeKind::ExprStruct);
    n.children.push_back(std::move(path));
    FM_PUSH(n, parse_struct_body(take_group()));
    return n;
  }
  Node n = group_node(NodeKind::ExprGroup, group);
  n.children.push_back(std::move(inner));
  return n;
}

Result<Node> Parser::parse_label() {
  Node label(NodeKind::Label);
  FM_PUSH(label, parse_lifetime());
  if (!peek_punct(":") || peek_punct("::")) {
    return error_expected(":");
  }
  take_into(label);
  return label;
}

Result<Node> Parser::parse_expr_labelled() {
  FM_TRY(Node&& label, parse_label());
  if (peek(Keyword::Loop) || peek(Keyword::While) || peek(Keyword::For)) {
    NodeKind k = peek(Keyword::Loop) ? NodeKind::ExprLoop : peek(Keyword::While) ? NodeKind::ExprWhile
                                                                                 : NodeKind::ExprForLoop;
    Node head(k);
    head.children.push_back(std::move(label));
    if (k == NodeKind::ExprLoop) return parse_expr_loop(std::move(head));
    if (k == NodeKind::ExprWhile) return parse_expr_while(std::move(head));
    return parse_expr_for(std::move(head));
  }
  if (peek_group(Delimiter::Brace) || peek_group(Delimiter::None)) {
    Node n(NodeKind::ExprBlock);
    n.children.push_back(std::move(label));
    FM_PUSH(n, parse_block());
    return n;
  }
  return error_here(Diag::ExpectedAfterLabel);
}

Result<Node> Parser::parse_cond() { return parse_expr(ExprContext{true, false, true}); }

Result<Node> Parser::parse_expr_if() {
  // `else if` chains are read in a loop, not by recursion, and nested afterwards:
  // each ExprIf but the last ends in an ElseBranch holding the next.
  std::vector<Node> chain;
  int nested = 0;
  for (;;) {
    Node n(NodeKind::ExprIf);
    n.children.reserve(4);
    take_into(n);  // `if`
    FM_PUSH(n, parse_cond());
    FM_PUSH(n, parse_block());
    bool more = false;
    if (peek(Keyword::Else)) {
      Node e(NodeKind::ElseBranch);
      take_into(e);
      more = peek(Keyword::If);
      if (!more) FM_PUSH(e, parse_block());
      n.children.push_back(std::move(e));
    }
    chain.push_back(std::move(n));
    if (!more) break;
    ++nested;
    FM_CHECK(enter_chain());
  }
  state_->chain -= nested;
  while (chain.size() > 1) {
    Node last = std::move(chain.back());
    chain.pop_back();
    chain.back().children.back().children.push_back(std::move(last));
  }
  return std::move(chain.back());
}

Result<Node> Parser::parse_expr_while(Node head) {
  take_into(head);  // `while`
  FM_PUSH(head, parse_cond());
  FM_PUSH(head, parse_block());
  return head;
}

Result<Node> Parser::parse_expr_for(Node head) {
  take_into(head);  // `for`
  FM_PUSH(head, parse_pat());
  FM_CHECK(expect_keyword(head, Keyword::In));
  FM_PUSH(head, parse_expr_no_struct());
  FM_PUSH(head, parse_block());
  return head;
}

Result<Node> Parser::parse_expr_loop(Node head) {
  take_into(head);  // `loop`
  FM_PUSH(head, parse_block());
  return head;
}

Result<Node> Parser::parse_expr_match() {
  Node n(NodeKind::ExprMatch);
  take_into(n);  // `match`
  FM_PUSH(n, parse_expr_no_struct());
  if (!peek_group(Delimiter::Brace)) {
    return error_expected("{");
  }
  const TokenTree& g = take_group();
  Node body = group_node(NodeKind::MatchBody, g);
  Parser in = sub(g);
  FM_CHECK(in.parse_inner_attrs(body));
  while (!in.at_end()) FM_PUSH(body, in.parse_match_arm());
  n.children.push_back(std::move(body));
  return n;
}

Result<Node> Parser::parse_match_arm() {
  Node arm(NodeKind::Arm);
  arm.children.reserve(6);
  FM_CHECK(parse_outer_attrs(arm));
  FM_PUSH(arm, parse_pat());
  if (eat_keyword(arm, Keyword::If)) FM_PUSH(arm, parse_expr(ExprContext{false, false, true}));
  FM_CHECK(expect_punct(arm, "=>"));
  FM_TRY(Node&& body, parse_expr(ExprContext{false, true, false}));
  bool block_like = expr_block_like(body);
  arm.children.push_back(std::move(body));
  // A block-like body ends the arm; any other needs a comma unless it is the last.
  if (!eat_punct(arm, ",") && !block_like && !at_end()) return error_expected(",");
  return arm;
}

Result<Node> Parser::parse_expr_closure(ExprContext cx) {
  Node n(NodeKind::ExprClosure);
  eat_keyword(n, Keyword::Async);
  eat_keyword(n, Keyword::Move);
  FM_PUSH(n, parse_closure_params());
  if (peek_punct("->")) {
    FM_PUSH(n, parse_return_type(false));
    if (!peek_group(Delimiter::Brace) && !peek_group(Delimiter::None)) {
      return error_expected("{");
    }
    Node body(NodeKind::ExprBlock);
    FM_PUSH(body, parse_block());
    n.children.push_back(std::move(body));
    return n;
  }
  ExprContext body_cx;
  body_cx.no_struct = cx.no_struct;
  FM_PUSH(n, parse_expr(body_cx));
  return n;
}

Result<Node> Parser::parse_closure_params() {
  Node params(NodeKind::ClosureParams);
  if (peek_punct("||")) {
    take_into(params);
    take_into(params);
    return params;
  }
  FM_CHECK(expect_punct(params, "|"));
  while (!peek_punct("|")) {
    FM_CHECK(parse_outer_attrs(params));
    FM_TRY(Node&& pat, parse_pat_no_alt());
    if (peek_punct(":") && !peek_punct("::")) {
      Node typed(NodeKind::PatType);
      typed.children.push_back(std::move(pat));
      take_into(typed);
      FM_PUSH(typed, parse_type());
      params.children.push_back(std::move(typed));
    } else {
      params.children.push_back(std::move(pat));
    }
    if (peek_punct("|")) break;
    FM_CHECK(expect_punct(params, ","));
  }
  FM_CHECK(expect_punct(params, "|"));
  return params;
}

Result<Node> Parser::parse_expr_let(ExprContext cx) {
  Node n(NodeKind::ExprLet);
  take_into(n);  // `let`
  FM_PUSH(n, parse_pat());
  FM_CHECK(expect_punct(n, "="));
  // The scrutinee stops before `&&`, `||`, ranges and assignments.
  ExprContext scrutinee;
  scrutinee.no_struct = cx.no_struct;
  FM_PUSH(n, parse_expr_prec(scrutinee, Prec::Compare));
  return n;
}

Result<Node> Parser::parse_expr_jump(ExprContext cx) {
  const TokenTree& kw = *peek();
  Node n(kw.is(Keyword::Break) ? NodeKind::ExprBreak
                              : kw.is(Keyword::Continue) ? NodeKind::ExprContinue : NodeKind::ExprReturn);
  take_into(n);
  if (n.kind != NodeKind::ExprReturn && peek_lifetime()) FM_PUSH(n, parse_lifetime());
  if (n.kind == NodeKind::ExprContinue) return n;
  ExprContext value;
  value.no_struct = cx.no_struct;
  if (can_begin_expr(value)) FM_PUSH(n, parse_expr(value));
  return n;
}

Result<Node> Parser::parse_const_arg() {
  const TokenTree* t = peek();
  if (t && (t->is_group(Delimiter::Brace) || t->is_group(Delimiter::None))) {
    if (t->is_group(Delimiter::None)) return parse_expr_group(ExprContext{}, *t);
    Node n(NodeKind::ExprBlock);
    FM_PUSH(n, parse_block());
    return n;
  }
  if (t && t->is_punct('-')) {
    Node n(NodeKind::ExprUnary);
    take_into(n);
    Node lit(NodeKind::ExprLit);
    if (!peek() || !peek()->is_literal()) {
      return error_here(Diag::ExpectedLiteral);
    }
    take_into(lit);
    n.children.push_back(std::move(lit));
    return n;
  }
  if (t && (t->is_literal() || t->is(Keyword::True) || t->is(Keyword::False))) {
    Node n(NodeKind::ExprLit);
    take_into(n);
    return n;
  }
  if (t && (peek_plain_ident() || t->is(Keyword::SelfType) || t->is(Keyword::SelfValue) || t->is(Keyword::Super) ||
            t->is(Keyword::Crate) || peek_punct("::"))) {
    Node n(NodeKind::ExprPath);
    FM_PUSH(n, parse_path(PathStyle::Expr));
    return n;
  }
  return error_here(Diag::ExpectedExpression);
}

}  // namespace fastmoor::syntax
