// The parser's cursor, its error handling and the whole-stream entry points.
#include "syntax/parser.h"

namespace fastmoor::syntax {

bool is_reserved(std::string_view ident) { return is_reserved(keyword_of(ident)); }

// Every keyword has its bit in a KeywordSet (`None`, 0, is in no set): with
// `None`, at most 64 of them.
static_assert(1
#define KEYWORD(name, text, cls) +1
#include "syntax/keywords.def"
#undef KEYWORD
                  <= 64,
              "a KeywordSet holds 64 keywords");

// The enum value is the bit number, so a keyword of value 5 is tested at bit 5. The assertion
// above keeps the shift count below 64.
bool keyword_in(Keyword k, KeywordSet set) { return ((set >> static_cast<unsigned>(k)) & 1) != 0; }

namespace {

// How many children a node of kind `k` holds in most of the Debian corpus
// (1 where that varies most): the room its children get when the first one
// comes, so that a node's children are allocated once, not grown 1, 2, 4, ..
// (moving every child each time). Kinds whose productions reserve for
// themselves, and groups, sized by `set_group_node`, are left at 1.
constexpr std::uint8_t first_room(NodeKind k) {
  switch (k) {
    case NodeKind::ExprCall: case NodeKind::ExprTry: case NodeKind::ExprIndex: case NodeKind::ExprUnary:
    case NodeKind::ExprStruct: case NodeKind::ExprReturn: case NodeKind::ElseBranch: case NodeKind::PatTupleStruct:
    case NodeKind::StmtMacro:
      return 2;
    case NodeKind::ExprAssign: case NodeKind::ExprBinary: case NodeKind::ExprCast: case NodeKind::ExprReference:
    case NodeKind::ExprMatch: case NodeKind::ExprClosure: case NodeKind::ClosureParams: case NodeKind::Macro:
    case NodeKind::PredicateType: case NodeKind::Receiver: case NodeKind::TypeTraitObject: case NodeKind::PatType:
    case NodeKind::ForeignItemFn:
      return 3;
    case NodeKind::ExprField: case NodeKind::ExprRange: case NodeKind::Field: case NodeKind::ImplItemFn:
      return 4;
    case NodeKind::ExprForLoop: case NodeKind::StmtLocal:
      return 5;
    default:
      return 1;
  }
}

// Indexed by the enum's value. It must expand from the same list as NodeKind, in the same order,
// or kinds would get each other's room.
constexpr std::uint8_t kFirstRoom[] = {
#define FASTMOOR_KIND(name, category, slots) first_room(NodeKind::name),
#include "syntax/node_kinds.def"
#undef FASTMOOR_KIND
};

// Gives `into`'s children their first room before the first is added.
inline void make_room(Node& into) {
  // Capacity is tested, not size, so a production that reserved for itself or a group sized by
  // `set_group_node` keeps its room. The kind has to be set before the first child comes: a node
  // still of kind Token gets the default room of 1.
  if (into.children.capacity() == 0) into.children.reserve(kFirstRoom[static_cast<std::size_t>(into.kind)]);
}

}  // namespace

// The reference points into `into.children`, and a later child may make that array grow and move
// its elements. Finish with one child before adding the next to the same node.
Node& add_child(Node& into) {
  make_room(into);
  return into.children.emplace_back();
}

// Pushes `n` down to be the first child of a new node of kind `k` in the same place, so references
// to `n` itself stay good. With `a` in `n`, wrapping it as ExprBinary leaves `[a]`, ready for the
// operator and the right operand.
void wrap_node(Node& n, NodeKind k) {
  // The old node has to move out before `set_plain_node` overwrites its kind and token.
  Node inner(FM_MOVE(n));
  set_plain_node(n, k);
  n.children.clear();
  std::size_t room = kFirstRoom[static_cast<std::size_t>(k)];
  // At least three places, for the wrapped child and what follows it, such as an operator token
  // and an operand. ExprCall, with a first room of 2, gets 3 here; ExprField keeps its 4.
  n.children.reserve(room < 3 ? 3 : room);
  n.children.push_back(FM_MOVE(inner));
}

// The children are kept, which `parse_expr_group` relies on when it turns an invisible group into
// a struct literal. A caller that wants none clears them itself, as `wrap_node` does.
void set_plain_node(Node& n, NodeKind k) {
  n.kind = k;
  n.group = false;
  n.token = TokenTree();
}

// Goes through a local because the child lives inside `n.children`: moving it straight into `n`
// could destroy the source while it is being read. Needs `i` below the child count; the other
// children are dropped.
void replace_with_child(Node& n, std::size_t i) {
  Node child(FM_MOVE(n.children[i]));
  n = FM_MOVE(child);
}

// Keeps pointers to the tokens and the state, not copies, so both must outlive the parser.
// `end_span` is where errors point once the tokens run out.
Parser::Parser(const TokenStream& tokens, SpanId end_span, ParseState& state)
    : tokens_(tokens.data()), size_(tokens.size()), end_span_(end_span), state_(&state) {}

// Counts one level of recursion; each success must be paired with `leave()`. A refused level is
// taken back here, so a caller that gets false returns without `leave()`.
bool Parser::enter() {
  int depth = ++state_->depth;
  if (depth > state_->max_depth) state_->max_depth = depth;
  if (depth <= kMaxDepth) return true;
  fail(Diag::RecursionLimit);
  --state_->depth;
  return false;
}

// Counts a level that a loop builds by wrapping rather than by recursion, since the finished tree
// is nested that deep all the same. The loops add up their own levels and subtract them from
// `chain` when they end well.
bool Parser::enter_chain() {
  if (++state_->chain <= kMaxChain) return true;
  return fail(Diag::RecursionLimit);
}

bool Parser::peek_ident(std::string_view s, std::size_t k) const {
  const TokenTree* t = peek(k);
  return t && t->is_ident(s);
}

bool Parser::peek(Keyword kw, std::size_t k) const {
  // Without the test for `None`, asking for it would match the tokens whose keyword field is
  // `None`.
  return pos_ + k < size_ && kw != Keyword::None && tokens_[pos_ + k].keyword == kw;
}

bool Parser::peek_any(KeywordSet set, std::size_t k) const {
  return pos_ + k < size_ && ((set >> static_cast<unsigned>(tokens_[pos_ + k].keyword)) & 1) != 0;
}

bool Parser::peek_plain_ident(std::size_t k) const {
  const TokenTree* t = peek(k);
  return t && t->is_ident() && !is_reserved(t->keyword);
}

// Ignores spacing, so '=' also matches the first half of `==`. Use `peek_lone` where the glued
// successor matters.
bool Parser::peek_punct(char c, std::size_t k) const {
  if (pos_ + k >= size_) return false;
  const TokenTree& t = tokens_[pos_ + k];
  return t.kind == TokenKind::Punct && t.is_punct(c);
}

bool Parser::peek_punct_in(const char* set, std::size_t k) const {
  if (pos_ + k >= size_) return false;
  const TokenTree& t = tokens_[pos_ + k];
  if (t.kind != TokenKind::Punct || t.text.size() != 1) return false;
  for (char c = t.text[0]; *set; ++set)
    if (*set == c) return true;
  return false;
}

bool Parser::peek_punct(const char* op, std::size_t k) const {
  std::size_t at = pos_ + k;
  for (std::size_t i = 0; op[i]; ++i) {
    if (at + i >= size_) return false;
    const TokenTree& t = tokens_[at + i];
    if (t.kind != TokenKind::Punct || !t.is_punct(op[i])) return false;
    // All tokens but the last must be glued to the next: `&&` matches, `& &` does not. The last
    // one's spacing is not looked at, so ".." also matches the start of `..=`, and a caller that
    // needs to tell them apart tests the longer spelling.
    if (op[i + 1] && t.spacing != Spacing::Joint) return false;
  }
  return true;
}

// True for `c` unless `next` is glued behind it. With ':' and ':', the colon of `x: T` and that of
// `x:&T` pass, while the first colon of `a::b` does not.
bool Parser::peek_lone(char c, char next, std::size_t k) const {
  const TokenTree* t = peek(k);
  if (!t || !t->is_punct(c)) return false;
  if (t->spacing != Spacing::Joint) return true;
  const TokenTree* n = peek(k + 1);
  return !n || !n->is_punct(next);
}

bool Parser::is_lifetime_fragment(const TokenTree& t) {
  // A fragment forwarded through several macros may arrive wrapped more than once.
  const TokenTree* g = &t;
  while (g->is_group(Delimiter::None) && g->stream.size() == 1) g = &g->stream[0];
  // An invisible group around a single identifier has been unwrapped to that identifier by now and
  // is refused here; a lifetime is two tokens, the quote and its name.
  if (!g->is_group(Delimiter::None) || g->stream.size() != 2) return false;
  const TokenStream& s = g->stream;
  return s[0].is_punct('\'') && s[0].spacing == Spacing::Joint && s[1].is_ident();
}

bool Parser::peek_lifetime(std::size_t k) const {
  const TokenTree* t = peek(k);
  if (!t) return false;
  if (t->is_group(Delimiter::None)) return is_lifetime_fragment(*t);
  const TokenTree* n = peek(k + 1);
  return t->is_punct('\'') && t->spacing == Spacing::Joint && n && n->is_ident();
}

// Has a meaning only where `peek_lifetime(k)` holds, since every token but an invisible group
// gives 2.
std::size_t Parser::lifetime_width(std::size_t k) const { return peek_group(Delimiter::None, k) ? 1 : 2; }

bool Parser::peek_group(Delimiter d, std::size_t k) const {
  if (pos_ + k >= size_) return false;
  const TokenTree& t = tokens_[pos_ + k];
  return t.kind == TokenKind::Group && t.delimiter == d;
}

// Does not check for the end: the caller must have peeked at the token first.
void Parser::take_into(Node& into) {
  make_room(into);
  const TokenTree& t = tokens_[pos_++];
  if (t.kind == TokenKind::Group) {
    into.children.emplace_back(t);
    return;
  }
  // A leaf token: its fields and text, without copying the empty stream.
  Node& leaf = into.children.emplace_back();
  // A field added to TokenTree has to be copied here too, or leaf tokens would lose it while
  // groups, copied whole, kept it.
  TokenTree& copy = leaf.token;
  copy.kind = t.kind;
  copy.spacing = t.spacing;
  copy.keyword = t.keyword;
  copy.delimiter = t.delimiter;
  copy.span = t.span;
  copy.open_span = t.open_span;
  copy.close_span = t.close_span;
  copy.text = t.text;
}

void Parser::take_into(Node& into, std::size_t n) {
  for (; n > 0; --n) take_into(into);
}

bool Parser::expect(Node& into, char c) {
  if (!peek_punct(c)) return fail(Diag::Expected, std::string_view(&c, 1));
  take_into(into);
  return true;
}

bool Parser::expect(Node& into, const char* op) {
  if (!peek_punct(op)) return fail_expected(op);
  // Punctuation comes as one token per character, so `=>` takes two.
  for (std::size_t i = 0; op[i]; ++i) take_into(into);
  return true;
}

bool Parser::eat_punct(Node& into, char c) {
  if (!peek_punct(c)) return false;
  take_into(into);
  return true;
}

// Absence is no error here: nothing is recorded and nothing taken, so callers may ignore the
// result for optional tokens.
bool Parser::eat_punct(Node& into, const char* op) {
  if (!peek_punct(op)) return false;
  for (std::size_t i = 0; op[i]; ++i) take_into(into);
  return true;
}

bool Parser::expect_keyword(Node& into, Keyword kw) {
  if (!peek(kw)) return fail(Diag::Expected, keyword_text(kw));
  take_into(into);
  return true;
}

bool Parser::eat_keyword(Node& into, Keyword kw) {
  if (!peek(kw)) return false;
  take_into(into);
  return true;
}

bool Parser::expect_ident(Node& into) {
  // `_` is no identifier either (callers that accept it test for it first).
  const TokenTree* t = peek();
  if (!t || !t->is_ident()) return fail(Diag::ExpectedIdentifier);
  if (is_reserved(t->keyword) || t->is(Keyword::Underscore))
    return fail_at(t->span, Diag::ExpectedIdentifierFoundKeyword, t->text);
  take_into(into);
  return true;
}

bool Parser::expect_done() {
  if (!at_end()) return fail(Diag::UnexpectedToken);
  return true;
}

// With no token left to point at, the message is wrapped in UnexpectedEnd and placed at
// `end_span_`. A group is marked at its opening delimiter, not over its whole contents.
SyntaxError Parser::error_here(Diag d, std::initializer_list<std::string_view> args) const {
  const TokenTree* t = peek();
  if (!t) return error_at(end_span_, Diag::UnexpectedEnd, {format_diag(d, args)});
  return error_at(t->kind == TokenKind::Group ? t->open_span : t->span, d, args);
}

bool Parser::fail_with(SyntaxError e) {
  // The first error stands: the productions above the failure only return.
  if (state_->failed) return false;
  state_->failed = true;
  state_->error = FM_MOVE(e);
  return false;
}

bool Parser::fail(Diag d) { return fail_with(error_here(d)); }
bool Parser::fail(Diag d, std::string_view arg) { return fail_with(error_here(d, {arg})); }
bool Parser::fail_at(SpanId span, Diag d) { return fail_with(error_at(span, d)); }
bool Parser::fail_at(SpanId span, Diag d, std::string_view arg) { return fail_with(error_at(span, d, {arg})); }
bool Parser::fail_expected(const char* what) { return fail(Diag::Expected, what); }

// Clearing the flag lets a later failure be recorded; with it still set, `fail_with` would drop
// the new error.
SyntaxError Parser::take_error() {
  state_->failed = false;
  return FM_MOVE(state_->error);
}

Result<Node> Parser::result(bool ok, Node& n) {
  if (ok) return Result<Node>(FM_MOVE(n));
  return Result<Node>(take_error());
}

Status Parser::status(bool ok) {
  if (ok) return Status();
  return take_error();
}

// The overloads returning a Result hand the error back instead of recording it in the shared
// state. On success the pointer goes into the parser's token array, so it lives only as long as
// the stream.
Result<const TokenTree*> Parser::expect_punct(char op) {
  if (!peek_punct(op)) return error_here(Diag::Expected, {std::string_view(&op, 1)});
  return &tokens_[pos_++];
}

Result<const TokenTree*> Parser::expect_ident() {
  const TokenTree* t = peek();
  if (t && t->is_ident()) {
    if (is_reserved(t->keyword) || t->is(Keyword::Underscore))
      return error_at(t->span, Diag::ExpectedIdentifierFoundKeyword, {t->text});
    return &tokens_[pos_++];
  }
  return error_here(Diag::ExpectedIdentifier);
}

Result<const TokenTree*> Parser::expect_group(Delimiter d) {
  if (!peek_group(d)) {
    // Indexed by the value of Delimiter, so the order has to follow that enum.
    static constexpr std::string_view kOpen[] = {"(", "{", "[", ""};
    return error_here(Diag::Expected, {kOpen[static_cast<int>(d)]});
  }
  return &take_group();
}

Status Parser::expect_end() const {
  if (!at_end()) return error_here(Diag::UnexpectedToken);
  return Status();
}

// A trailing comma is accepted: after `a, b,` the loop test sees the end. For `a,,` the second
// comma is handed to `element`. An empty stream adds no children.
bool Parser::parse_comma_separated(Node& into, Element element) {
  while (!at_end()) {
    if (!(this->*element)(add_child(into))) return false;
    if (at_end()) break;
    if (!expect(into, ',')) return false;
  }
  return true;
}

// ---- entry points over whole streams -----------------------------------------

bool Parser::parse_impl_input(Node& out) {
  out.kind = NodeKind::ItemImpl;
  // The outer attributes become the leading children of the impl node itself, so they are read
  // before the item's own tokens.
  return read_outer_attrs(out) && parse_item_impl(out);
}

bool Parser::parse_block_contents(Node& out) {
  out.kind = NodeKind::Block;
  if (!read_inner_attrs(out)) return false;
  // Ends only because each statement takes at least one token or fails; a production that
  // succeeded without taking one would loop here for good.
  while (!at_end())
    if (!parse_stmt(add_child(out))) return false;
  return true;
}

bool Parser::parse_file(Node& out) {
  out.kind = NodeKind::ModBody;
  if (!read_inner_attrs(out)) return false;
  while (!at_end())
    if (!parse_item(add_child(out))) return false;
  return true;
}

bool Parser::parse_expr(Node& out) { return parse_expr_prec(out, ExprContext{}, Prec::Assign); }

Result<Node> Parser::parse_item() {
  Node n;
  bool ok = parse_item(n);
  return result(ok, n);
}

Result<Node> Parser::parse_expr(ExprContext cx) {
  Node n;
  bool ok = parse_expr(n, cx);
  return result(ok, n);
}

Result<Node> Parser::parse_path(PathStyle style) {
  Node n;
  bool ok = parse_path(n, style);
  return result(ok, n);
}

Result<Node> Parser::parse_visibility() {
  Node n;
  bool ok = parse_visibility(n);
  return result(ok, n);
}

Result<Node> Parser::parse_attribute(bool inner) {
  Node n;
  bool ok = parse_attribute(n, inner);
  return result(ok, n);
}

// Attributes read before a failure stay in `into`.
Status Parser::parse_outer_attrs(Node& into) { return status(read_outer_attrs(into)); }
Status Parser::parse_inner_attrs(Node& into) { return status(read_inner_attrs(into)); }

namespace {

// All of `tokens` through one production.
Result<Node> parse_whole(const TokenStream& tokens, SpanId end_span, Parser::Element production) {
  // A new state per call, so the depth, the chain count and the error start afresh. It is declared
  // before the parser, which points to it.
  ParseState state;
  Parser p(tokens, end_span, state);
  Node n;
  // A production may stop early and still succeed: for `a b`, the expression ends after `a`, and
  // `expect_done` turns the leftover `b` into an error.
  if ((p.*production)(n) && p.expect_done()) return Result<Node>(FM_MOVE(n));
  return Result<Node>(p.take_error());
}

}  // namespace

Result<Node> parse_derive_input(const TokenStream& tokens, SpanId end_span) {
  return parse_whole(tokens, end_span, &Parser::parse_derive_input);
}

Result<Node> parse_item_impl(const TokenStream& tokens, SpanId end_span) {
  // Goes through `parse_impl_input`, which sets the kind and reads the outer attributes before the
  // impl itself.
  return parse_whole(tokens, end_span, &Parser::parse_impl_input);
}

Result<Node> parse_item(const TokenStream& tokens, SpanId end_span) {
  return parse_whole(tokens, end_span, &Parser::parse_item);
}

Result<Node> parse_type(const TokenStream& tokens, SpanId end_span) {
  return parse_whole(tokens, end_span, &Parser::parse_type);
}

Result<Node> parse_generics(const TokenStream& tokens, SpanId end_span) {
  return parse_whole(tokens, end_span, &Parser::parse_generics);
}

Result<Node> parse_where_predicate(const TokenStream& tokens, SpanId end_span) {
  return parse_whole(tokens, end_span, &Parser::parse_where_predicate);
}

Result<Node> parse_expr(const TokenStream& tokens, SpanId end_span) {
  // The Element parameter type selects the overload that takes only a Node, the one starting at
  // the Assign level.
  return parse_whole(tokens, end_span, &Parser::parse_expr);
}

Result<Node> parse_pat(const TokenStream& tokens, SpanId end_span) {
  return parse_whole(tokens, end_span, &Parser::parse_pat);
}

Result<Node> parse_block_contents(const TokenStream& tokens, SpanId end_span) {
  return parse_whole(tokens, end_span, &Parser::parse_block_contents);
}

Result<Node> parse_file(const TokenStream& tokens, SpanId end_span) {
  return parse_whole(tokens, end_span, &Parser::parse_file);
}

}  // namespace fastmoor::syntax
