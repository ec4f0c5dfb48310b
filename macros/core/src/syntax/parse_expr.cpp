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
// left spine in a loop; only `&&` nodes (`lhs & & rhs`) continue it.
bool expr_has_let(const Node* e) {
  while (e->kind == NodeKind::ExprBinary && e->children.size() == 4 && e->children[1].is_punct('&')) {
    if (e->children.back().kind == NodeKind::ExprLet) return true;
    e = &e->children.front();
  }
  return e->kind == NodeKind::ExprLet;
}

// Keywords that can begin an expression.
bool expr_start_keyword(std::string_view s) {
  static constexpr std::string_view kWords[] = {"self", "Self", "super", "crate", "true", "false", "if", "match",
                                                "loop", "while", "for", "unsafe", "async", "move", "const",
                                                "break", "continue", "return", "let"};
  for (std::string_view w : kWords)
    if (s == w) return true;
  return false;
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

Node Parser::parse_expr(ExprContext cx) { return parse_expr_prec(cx, Prec::Assign); }

bool Parser::can_begin_expr(ExprContext cx) const {
  const TokenTree* t = peek();
  if (!t) return false;
  switch (t->kind) {
    case TokenKind::Literal:
      return true;
    case TokenKind::Group:
      return !(t->delimiter == Delimiter::Brace && cx.no_struct);
    case TokenKind::Ident:
      return !is_reserved(t->text) || expr_start_keyword(t->text);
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

Node Parser::parse_expr_prec(ExprContext cx, Prec min) {
  if (peek_punct("..")) {
    Node range = parse_expr_range_to(cx);
    return parse_expr_binary(cx, min, std::move(range), Prec::Range);
  }
  Node lhs = parse_expr_unary(cx);
  // A block-like expression that starts a statement is the whole statement.
  if (cx.stmt && expr_block_like(lhs)) return lhs;
  return parse_expr_binary(cx, min, std::move(lhs), Prec::Prefix);
}

Node Parser::parse_expr_binary(ExprContext cx, Prec min, Node lhs, Prec lhs_prec) {
  cx.stmt = false;
  int chain = 0;  // left-nested levels this loop built, counted as nesting
  while (!failed()) {
    const ExprBinOp* op = peek_expr_binop(*this);
    if (!op || op->prec < min) break;
    // `let` chains join with `&&` only.
    if (op->prec == Prec::Or && cx.let_chain && expr_has_let(&lhs)) {
      fail_here("`||` operators are not supported in let chain conditions");
      break;
    }
    if (op->assoc == ExprAssoc::None && op->prec == lhs_prec) {
      if (op->prec == Prec::Compare) fail_here("comparison operators cannot be chained");
      break;
    }
    ++chain;
    if (!enter_chain()) break;
    Node n(op->kind);
    n.children.reserve(op->text.size() + 2);
    n.children.push_back(std::move(lhs));
    std::size_t count = op == &kExprCast ? 1 : op->text.size();
    for (std::size_t i = 0; i < count; ++i) take_into(n);
    ExprContext rhs_cx = cx;
    if (op->prec != Prec::And) rhs_cx.let_chain = false;
    if (op == &kExprCast) {
      n.children.push_back(parse_type_no_bounds());
    } else if (op->prec == Prec::Range) {
      if (op->text == "..=" || can_begin_expr(rhs_cx)) n.children.push_back(parse_expr_prec(rhs_cx, Prec::Or));
    } else if (op->assoc == ExprAssoc::Right) {
      n.children.push_back(parse_expr_assign_rhs(rhs_cx, op->prec));
    } else {
      n.children.push_back(parse_expr_prec(rhs_cx, prec_above(op->prec)));
    }
    lhs = std::move(n);
    lhs_prec = op->prec;
  }
  state_->chain -= chain;
  return lhs;
}

Node Parser::parse_expr_assign_rhs(ExprContext cx, Prec prec) {
  // `a = b = c` nests to the right without a unary level between: one level each.
  DepthGuard guard(*this);
  if (!guard.ok()) return Node(NodeKind::ExprVerbatim);
  return parse_expr_prec(cx, prec);
}

Node Parser::parse_expr_range_to(ExprContext cx) {
  // `.. ..x` nests without a unary level between.
  DepthGuard guard(*this);
  if (!guard.ok()) return Node(NodeKind::ExprVerbatim);
  Node range(NodeKind::ExprRange);
  bool inclusive = peek_punct("..=");
  expect_punct(range, inclusive ? "..=" : "..");
  cx.stmt = false;
  cx.let_chain = false;
  if (inclusive || can_begin_expr(cx)) range.children.push_back(parse_expr_prec(cx, Prec::Or));
  return range;
}

Node Parser::parse_expr_unary(ExprContext cx) {
  DepthGuard guard(*this);
  if (!guard.ok()) return Node(NodeKind::ExprVerbatim);
  const TokenTree* t = peek();
  if (t && t->kind == TokenKind::Punct) {
    char c = t->punct_char();
    if (c == '-' || c == '!' || c == '*' || c == '&' || c == '#') return parse_expr_prefix(cx);
  }
  Node e = parse_expr_primary(cx);
  bool complete = cx.stmt && expr_block_like(e);
  return parse_expr_postfix(std::move(e), complete);
}

Node Parser::parse_expr_prefix(ExprContext cx) {
  const TokenTree* t = peek();
  {
    ExprContext operand = cx;
    operand.stmt = false;
    operand.let_chain = false;
    char c = t->punct_char();
    if (c == '-' || c == '!' || c == '*') {
      Node n(NodeKind::ExprUnary);
      take_into(n);
      n.children.push_back(parse_expr_unary(operand));
      return n;
    }
    if (c == '&') {
      Node n(NodeKind::ExprReference);
      take_into(n);
      if (peek_ident("raw") && (peek_ident("const", 1) || peek_ident("mut", 1))) {
        n.kind = NodeKind::ExprRawAddr;
        take_into(n);
        take_into(n);
      } else {
        eat_keyword(n, "mut");
      }
      n.children.push_back(parse_expr_unary(operand));
      return n;
    }
  }
  fail_here("attributes on expressions are experimental");
  return Node(NodeKind::ExprVerbatim);
}

Node Parser::parse_expr_postfix(Node base, bool complete) {
  int chain = 0;  // left-nested levels built here, counted as nesting
  while (!failed()) {
    const TokenTree* t = peek();
    if (!t) break;
    bool question = t->is_punct('?');
    bool dot = t->is_punct('.') && !peek_punct("..");
    bool call = !complete && t->is_group(Delimiter::Parenthesis);
    bool index = !complete && t->is_group(Delimiter::Bracket);
    if (!question && !dot && !call && !index) break;
    ++chain;
    if (!enter_chain()) break;
    complete = false;
    if (question) {
      Node n(NodeKind::ExprTry);
      n.children.reserve(2);
      n.children.push_back(std::move(base));
      take_into(n);
      base = std::move(n);
    } else if (dot) {
      base = parse_expr_dot(std::move(base));
    } else if (call) {
      Node n(NodeKind::ExprCall);
      n.children.reserve(2);
      n.children.push_back(std::move(base));
      n.children.push_back(parse_call_args(*t));
      ++pos_;
      base = std::move(n);
    } else {
      Node n(NodeKind::ExprIndex);
      n.children.reserve(2);
      n.children.push_back(std::move(base));
      Node arg = group_node(NodeKind::IndexArg, *t);
      Parser in = sub(*t);
      arg.children.push_back(in.parse_expr());
      in.expect_end();
      n.children.push_back(std::move(arg));
      ++pos_;
      base = std::move(n);
    }
  }
  state_->chain -= chain;
  return base;
}

Node Parser::parse_expr_dot(Node base) {
  Node n(NodeKind::ExprField);
  n.children.reserve(5);
  n.children.push_back(std::move(base));
  take_into(n);  // `.`
  const TokenTree* t = peek();
  if (t && t->is_ident("await")) {
    n.kind = NodeKind::ExprAwait;
    take_into(n);
    if (peek_group(Delimiter::Parenthesis)) fail_here("incorrect use of `await`");
    return n;
  }
  // A tuple index: `x.0`, or `x.0.1` lexed as one float literal, kept as it is.
  if (t && t->is_literal() && !t->text.empty() && t->text[0] >= '0' && t->text[0] <= '9') {
    take_into(n);
    return n;
  }
  if (!expect_ident(n)) return n;
  bool turbofish = peek_punct("::") && peek_punct("<", 2);
  if (turbofish) n.children.push_back(parse_angle_args(true));
  if (peek_group(Delimiter::Parenthesis)) {
    n.kind = NodeKind::ExprMethodCall;
    n.children.push_back(parse_call_args(*peek()));
    ++pos_;
  } else if (turbofish) {
    fail_expected("(");
  }
  return n;
}

// Parenthesised and bracketed expressions nest through here once per level:
// dispatched before the rest, whose frame is much larger unoptimised.
Node Parser::parse_expr_primary(ExprContext cx) {
  const TokenTree* t = peek();
  if (t && t->is_group(Delimiter::Parenthesis)) return parse_expr_delimited(true);
  if (t && t->is_group(Delimiter::Bracket)) return parse_expr_delimited(false);
  return parse_expr_primary_other(cx);
}

Node Parser::parse_expr_delimited(bool paren) {
  const TokenTree& g = *peek();
  Node n = paren ? parse_expr_paren(g) : parse_expr_array(g);
  ++pos_;
  return n;
}

Node Parser::parse_expr_primary_other(ExprContext cx) {
  const TokenTree* t = peek();
  if (!t) {
    fail_here("expected expression");
    return Node(NodeKind::ExprVerbatim);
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
  fail_here("expected expression");
  return Node(NodeKind::ExprVerbatim);
}

// An expression starting with a word: a path, a keyword form or a literal.
Node Parser::parse_expr_word(ExprContext cx) {
  const TokenTree* t = peek();
  std::string_view s = t->text;
  // An async block or closure; otherwise `async` is a 2015-edition name.
  if (s == "async" && (peek_group(Delimiter::Brace, 1) || peek_ident("move", 1) || peek_punct("|", 1))) {
    std::size_t k = peek_ident("move", 1) ? 2 : 1;
    if (peek_punct("|", k)) return parse_expr_closure(cx);
    return parse_expr_keyword_block(NodeKind::ExprAsync);
  }
  if (!is_reserved(s)) return s == "_" ? parse_expr_leaf(NodeKind::ExprInfer) : parse_expr_path(cx);
  if (s == "self" || s == "Self" || s == "super" || s == "crate") return parse_expr_path(cx);
  if (s == "true" || s == "false") return parse_expr_leaf(NodeKind::ExprLit);
  if (s == "if") return parse_expr_if();
  if (s == "match") return parse_expr_match();
  if (s == "loop" || s == "while" || s == "for") return parse_expr_loop_kw();
  if (s == "break" || s == "continue" || s == "return") return parse_expr_jump(cx);
  if (s == "unsafe") return parse_expr_keyword_block(NodeKind::ExprUnsafe);
  if (s == "const") return parse_expr_keyword_block(NodeKind::ExprConst);
  if (s == "move") return parse_expr_closure(cx);
  if (s == "let" && cx.let_chain) return parse_expr_let(cx);
  return parse_expr_word_error();
}

Node Parser::parse_expr_leaf(NodeKind kind) {
  Node n(kind);
  take_into(n);
  return n;
}

Node Parser::parse_expr_keyword_block(NodeKind kind) {
  Node n(kind);
  if (kind != NodeKind::ExprBlock) take_into(n);
  if (kind == NodeKind::ExprAsync) eat_keyword(n, "move");
  n.children.push_back(parse_block());
  return n;
}

Node Parser::parse_expr_loop_kw() {
  if (peek_ident("loop")) return parse_expr_loop(Node(NodeKind::ExprLoop));
  if (peek_ident("while")) return parse_expr_while(Node(NodeKind::ExprWhile));
  return parse_expr_for(Node(NodeKind::ExprForLoop));
}

Node Parser::parse_expr_word_error() {
  const TokenTree* t = peek();
  if (t->is_ident("let")) fail(t->span, "expected expression, found `let` statement");
  else fail(t->span, "expected expression, found keyword `" + t->text + "`");
  return Node(NodeKind::ExprVerbatim);
}

Node Parser::parse_expr_path(ExprContext cx) {
  Node n(NodeKind::ExprPath);
  parse_qpath_into(n, PathStyle::Expr);
  if (failed()) return n;
  // No postfix `!` exists: `path !` is always a macro call.
  if (n.children.size() == 1 && peek_punct("!") && !peek_punct("!=")) {
    Node mac(NodeKind::ExprMacro);
    mac.children.push_back(parse_macro_invocation(std::move(n.children[0])));
    return mac;
  }
  if (!cx.no_struct && peek_group(Delimiter::Brace)) {
    n.kind = NodeKind::ExprStruct;
    n.children.push_back(parse_struct_body(*peek()));
    ++pos_;
  }
  return n;
}

Node Parser::parse_struct_body(const TokenTree& group) {
  Node body = group_node(NodeKind::StructBody, group);
  Parser in = sub(group);
  while (!in.at_end() && !in.failed()) {
    if (in.peek_punct("..")) {
      in.expect_punct(body, "..");
      if (!in.at_end()) body.children.push_back(in.parse_expr());
      in.expect_end();
      break;
    }
    body.children.push_back(in.parse_field_value());
    if (in.at_end() || in.failed()) break;
    in.expect_punct(body, ",");
  }
  return body;
}

Node Parser::parse_field_value() {
  Node f(NodeKind::FieldValue);
  f.children.reserve(3);
  parse_outer_attrs(f);
  const TokenTree* t = peek();
  if (t && t->is_literal() && !t->text.empty() && t->text[0] >= '0' && t->text[0] <= '9') {
    take_into(f);
  } else if (!expect_ident(f)) {
    return f;
  }
  if (peek_punct(":") && !peek_punct("::")) {
    take_into(f);
    f.children.push_back(parse_expr());
  } else if (f.children.back().token.is_literal()) {
    fail_expected(":");
  }
  return f;
}

void Parser::parse_expr_list(Parser& in, Node& list) {
  while (!in.at_end() && !in.failed()) {
    in.parse_outer_attrs(list);
    list.children.push_back(in.parse_expr());
    if (in.at_end() || in.failed()) break;
    in.expect_punct(list, ",");
  }
}

Node Parser::parse_expr_paren(const TokenTree& group) {
  Node n = group_node(NodeKind::ExprTuple, group);
  Parser in = sub(group);
  parse_expr_list(in, n);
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

Node Parser::parse_expr_array(const TokenTree& group) {
  Node n = group_node(NodeKind::ExprArray, group);
  Parser in = sub(group);
  if (in.at_end()) return n;
  in.parse_outer_attrs(n);
  n.children.push_back(in.parse_expr());
  if (in.peek_punct(";")) {
    n.kind = NodeKind::ExprRepeat;
    in.take_into(n);
    n.children.push_back(in.parse_expr());
    in.expect_end();
    return n;
  }
  if (in.at_end() || in.failed()) return n;
  in.expect_punct(n, ",");
  parse_expr_list(in, n);
  return n;
}

Node Parser::parse_call_args(const TokenTree& group) {
  Node n = group_node(NodeKind::CallArgs, group);
  Parser in = sub(group);
  parse_expr_list(in, n);
  return n;
}

Node Parser::parse_expr_group(ExprContext cx, const TokenTree& group) {
  Parser in = sub(group);
  Node inner;
  if (expr_generic_path_fragment(group.stream)) {
    inner = Node(NodeKind::ExprPath);
    inner.children.push_back(in.parse_path(PathStyle::Type));
  } else {
    inner = in.parse_expr();
  }
  in.expect_end();
  ++pos_;
  if (failed()) return inner;
  // `$path { .. }`: a struct literal whose path is the invisible group.
  if (inner.kind == NodeKind::ExprPath && inner.children.size() == 1 && !cx.no_struct &&
      peek_group(Delimiter::Brace)) {
    Node path = group_node(NodeKind::Path, group);
    path.children = std::move(inner.children[0].children);
    Node n(NodeKind::ExprStruct);
    n.children.push_back(std::move(path));
    n.children.push_back(parse_struct_body(*peek()));
    ++pos_;
    return n;
  }
  Node n = group_node(NodeKind::ExprGroup, group);
  n.children.push_back(std::move(inner));
  return n;
}

Node Parser::parse_label() {
  Node label(NodeKind::Label);
  label.children.push_back(parse_lifetime());
  if (!peek_punct(":") || peek_punct("::")) {
    fail_expected(":");
    return label;
  }
  take_into(label);
  return label;
}

Node Parser::parse_expr_labelled() {
  Node label = parse_label();
  if (failed()) return label;
  if (peek_ident("loop") || peek_ident("while") || peek_ident("for")) {
    NodeKind k = peek_ident("loop") ? NodeKind::ExprLoop : peek_ident("while") ? NodeKind::ExprWhile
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
    n.children.push_back(parse_block());
    return n;
  }
  fail_here("expected `while`, `for`, `loop` or `{` after a label");
  return label;
}

Node Parser::parse_cond() { return parse_expr(ExprContext{true, false, true}); }

Node Parser::parse_expr_if() {
  // `else if` chains are read in a loop, not by recursion, and nested afterwards:
  // each ExprIf but the last ends in an ElseBranch holding the next.
  std::vector<Node> chain;
  int nested = 0;
  for (;;) {
    Node n(NodeKind::ExprIf);
    n.children.reserve(4);
    take_into(n);  // `if`
    n.children.push_back(parse_cond());
    n.children.push_back(parse_block());
    bool more = false;
    if (!failed() && peek_ident("else")) {
      Node e(NodeKind::ElseBranch);
      take_into(e);
      more = peek_ident("if");
      if (!more) e.children.push_back(parse_block());
      n.children.push_back(std::move(e));
    }
    chain.push_back(std::move(n));
    if (!more || failed()) break;
    ++nested;
    if (!enter_chain()) break;
  }
  state_->chain -= nested;
  while (chain.size() > 1) {
    Node last = std::move(chain.back());
    chain.pop_back();
    chain.back().children.back().children.push_back(std::move(last));
  }
  return std::move(chain.back());
}

Node Parser::parse_expr_while(Node head) {
  take_into(head);  // `while`
  head.children.push_back(parse_cond());
  head.children.push_back(parse_block());
  return head;
}

Node Parser::parse_expr_for(Node head) {
  take_into(head);  // `for`
  head.children.push_back(parse_pat());
  expect_keyword(head, "in");
  head.children.push_back(parse_expr_no_struct());
  head.children.push_back(parse_block());
  return head;
}

Node Parser::parse_expr_loop(Node head) {
  take_into(head);  // `loop`
  head.children.push_back(parse_block());
  return head;
}

Node Parser::parse_expr_match() {
  Node n(NodeKind::ExprMatch);
  take_into(n);  // `match`
  n.children.push_back(parse_expr_no_struct());
  if (failed()) return n;
  if (!peek_group(Delimiter::Brace)) {
    fail_expected("{");
    return n;
  }
  const TokenTree& g = *peek();
  Node body = group_node(NodeKind::MatchBody, g);
  Parser in = sub(g);
  in.parse_inner_attrs(body);
  while (!in.at_end() && !in.failed()) body.children.push_back(in.parse_match_arm());
  ++pos_;
  n.children.push_back(std::move(body));
  return n;
}

Node Parser::parse_match_arm() {
  Node arm(NodeKind::Arm);
  arm.children.reserve(6);
  parse_outer_attrs(arm);
  arm.children.push_back(parse_pat());
  if (eat_keyword(arm, "if")) arm.children.push_back(parse_expr(ExprContext{false, false, true}));
  if (!expect_punct(arm, "=>")) return arm;
  Node body = parse_expr(ExprContext{false, true, false});
  bool block_like = expr_block_like(body);
  arm.children.push_back(std::move(body));
  if (failed()) return arm;
  // A block-like body ends the arm; any other needs a comma unless it is the last.
  if (!eat_punct(arm, ",") && !block_like && !at_end()) fail_expected(",");
  return arm;
}

Node Parser::parse_expr_closure(ExprContext cx) {
  Node n(NodeKind::ExprClosure);
  eat_keyword(n, "async");
  eat_keyword(n, "move");
  n.children.push_back(parse_closure_params());
  if (failed()) return n;
  if (peek_punct("->")) {
    n.children.push_back(parse_return_type(false));
    if (failed()) return n;
    if (!peek_group(Delimiter::Brace) && !peek_group(Delimiter::None)) {
      fail_expected("{");
      return n;
    }
    Node body(NodeKind::ExprBlock);
    body.children.push_back(parse_block());
    n.children.push_back(std::move(body));
    return n;
  }
  ExprContext body_cx;
  body_cx.no_struct = cx.no_struct;
  n.children.push_back(parse_expr(body_cx));
  return n;
}

Node Parser::parse_closure_params() {
  Node params(NodeKind::ClosureParams);
  if (peek_punct("||")) {
    take_into(params);
    take_into(params);
    return params;
  }
  if (!expect_punct(params, "|")) return params;
  while (!failed() && !peek_punct("|")) {
    parse_outer_attrs(params);
    Node pat = parse_pat_no_alt();
    if (peek_punct(":") && !peek_punct("::")) {
      Node typed(NodeKind::PatType);
      typed.children.push_back(std::move(pat));
      take_into(typed);
      typed.children.push_back(parse_type());
      params.children.push_back(std::move(typed));
    } else {
      params.children.push_back(std::move(pat));
    }
    if (failed() || peek_punct("|")) break;
    if (!expect_punct(params, ",")) return params;
  }
  expect_punct(params, "|");
  return params;
}

Node Parser::parse_expr_let(ExprContext cx) {
  Node n(NodeKind::ExprLet);
  take_into(n);  // `let`
  n.children.push_back(parse_pat());
  if (!expect_punct(n, "=")) return n;
  // The scrutinee stops before `&&`, `||`, ranges and assignments.
  ExprContext scrutinee;
  scrutinee.no_struct = cx.no_struct;
  n.children.push_back(parse_expr_prec(scrutinee, Prec::Compare));
  return n;
}

Node Parser::parse_expr_jump(ExprContext cx) {
  const TokenTree& kw = *peek();
  Node n(kw.is_ident("break") ? NodeKind::ExprBreak
                              : kw.is_ident("continue") ? NodeKind::ExprContinue : NodeKind::ExprReturn);
  take_into(n);
  if (n.kind != NodeKind::ExprReturn && peek_lifetime()) n.children.push_back(parse_lifetime());
  if (n.kind == NodeKind::ExprContinue) return n;
  ExprContext value;
  value.no_struct = cx.no_struct;
  if (can_begin_expr(value)) n.children.push_back(parse_expr(value));
  return n;
}

Node Parser::parse_const_arg() {
  const TokenTree* t = peek();
  if (t && (t->is_group(Delimiter::Brace) || t->is_group(Delimiter::None))) {
    if (t->is_group(Delimiter::None)) return parse_expr_group(ExprContext{}, *t);
    Node n(NodeKind::ExprBlock);
    n.children.push_back(parse_block());
    return n;
  }
  if (t && t->is_punct('-')) {
    Node n(NodeKind::ExprUnary);
    take_into(n);
    Node lit(NodeKind::ExprLit);
    if (!peek() || !peek()->is_literal()) {
      fail_here("expected literal");
      return n;
    }
    take_into(lit);
    n.children.push_back(std::move(lit));
    return n;
  }
  if (t && (t->is_literal() || t->is_ident("true") || t->is_ident("false"))) {
    Node n(NodeKind::ExprLit);
    take_into(n);
    return n;
  }
  if (t && (peek_plain_ident() || t->is_ident("Self") || t->is_ident("self") || t->is_ident("super") ||
            t->is_ident("crate") || peek_punct("::"))) {
    Node n(NodeKind::ExprPath);
    n.children.push_back(parse_path(PathStyle::Expr));
    return n;
  }
  fail_here("expected expression");
  return Node(NodeKind::ExprVerbatim);
}

}  // namespace fastmoor::syntax
