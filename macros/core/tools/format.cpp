#include "tools/format.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "syntax/node.h"
#include "syntax/parser.h"
#include "syntax/print.h"

namespace fastmoor::tools {
namespace {

using namespace syntax;

// Lines are broken to stay within this many columns where a list allows it.
constexpr std::size_t kWidth = 100;
// The width of a piece that always breaks the line.
constexpr std::size_t kInfinite = static_cast<std::size_t>(-1) / 4;

// One step of the layout: a piece of text, or an instruction. `Line` is a
// space when its group stays on one line and a line break otherwise, `Soft`
// the same with nothing for the space, `Hard` always a line break (and the
// groups around it never stay on one line). `Begin`/`End` bracket a group,
// `Indent`/`Dedent` move the indentation of the lines that follow.
enum class Op : std::uint8_t { Text, Line, Soft, Hard, Indent, Dedent, Begin, End };

// What a text piece is, for the spacing rules.
enum class PieceKind : std::uint8_t { Ident, Punct, Literal, Open, Close };

// Spacing hints the syntax tree knows better than neighbouring tokens do.
enum Flag : std::uint8_t {
  kGlueBefore = 1,     // no space before (`<` of generics, closing `|`)
  kGlueAfter = 2,      // no space after (unary operators, `<` of generics)
  kSpaceBefore = 4,    // a space before where the rules glue (a leading `::`, `?Sized`)
  kAngleClose = 8,     // `>` closing generics: `(` after it glues
  kLifetimeName = 16,  // the name of a lifetime: `(` after it does not glue
  kPathSep = 32,       // the second `:` of `::`: glues to what follows
};

struct Piece {
  Op op = Op::Text;
  PieceKind kind = PieceKind::Ident;
  char ch = 0;  // punctuation or delimiter character
  bool joint = false;
  std::uint8_t flags = 0;
  std::size_t limit = kWidth;  // `Begin`: the widest the group may be on one line
  std::string text;
};

// Whether `a` and `b` would lex as one operator if written together.
bool forms_operator(char a, char b) {
  static constexpr const char* kOps[] = {"::", "->", "=>", "..", "==", "!=", "<=", ">=", "&&", "||", "+=",
                                         "-=", "*=", "/=", "%=", "^=", "&=", "|=", "<<", ">>", ".=", "<-"};
  for (const char* op : kOps)
    if (op[0] == a && op[1] == b) return true;
  return false;
}

bool is_kw(const Piece& p) { return p.kind == PieceKind::Ident && is_keyword(p.text); }

// Keywords that take a `(` or `[` without a space: `pub(crate)`, `fn(u8)`, `Self(..)`.
bool glues_group(const std::string& kw) {
  return kw == "pub" || kw == "fn" || kw == "Self" || kw == "self" || kw == "super" || kw == "crate";
}

bool is_punct(const Piece& p, char c) { return p.kind == PieceKind::Punct && p.ch == c; }

// Whether a space goes between two text pieces on one line: rustfmt's spacing
// of paths, generics, calls, attributes, references and operators.
bool space_between(const Piece& a, const Piece& b) {
  if (a.kind == PieceKind::Punct && !a.joint && b.kind == PieceKind::Punct && forms_operator(a.ch, b.ch)) return true;
  if ((b.flags & kGlueBefore) || (a.flags & kGlueAfter)) return false;
  if (a.kind == PieceKind::Open) return a.ch == '{' && !(b.kind == PieceKind::Close && b.ch == '}');
  if (b.flags & kSpaceBefore) return true;
  if (b.kind == PieceKind::Close) return b.ch == '}';
  if (a.kind == PieceKind::Punct && a.joint && b.kind == PieceKind::Punct) return false;
  if (is_punct(a, '\'')) return false;
  if (is_punct(a, ',') || is_punct(a, ';')) return true;
  if (b.kind == PieceKind::Punct && (b.ch == ',' || b.ch == ';' || b.ch == '.' || b.ch == '?' || b.ch == ':'))
    return false;
  if (is_punct(a, '.') || is_punct(a, '#') || is_punct(a, '$')) return false;
  if (is_punct(a, ':') && (a.flags & kPathSep)) return false;
  if (is_punct(b, '!') && !b.joint && a.kind == PieceKind::Ident && !is_kw(a)) return false;  // `name!`
  if (is_punct(a, '!') && b.kind == PieceKind::Open) return false;                            // `name!(`, `#![`
  if (b.kind == PieceKind::Open && b.ch != '{') {
    if (a.kind == PieceKind::Ident) return (a.flags & kLifetimeName) || (is_kw(a) && !glues_group(a.text));
    if (a.kind == PieceKind::Close) return a.ch == '}';
    if (a.kind == PieceKind::Punct) return !((a.ch == '>' && (a.flags & kAngleClose)) || a.ch == '?');
  }
  return true;
}

char open_char(Delimiter d) { return d == Delimiter::Parenthesis ? '(' : d == Delimiter::Bracket ? '[' : '{'; }
char close_char(Delimiter d) { return d == Delimiter::Parenthesis ? ')' : d == Delimiter::Bracket ? ']' : '}'; }

// Pieces of the layout, built from the syntax tree (or, for unparsed groups
// such as macro arguments, from tokens alone).
class Layout {
 public:
  std::vector<Piece> pieces;

  void op(Op o, std::size_t limit = kWidth) {
    Piece p;
    p.op = o;
    p.limit = limit;
    pieces.push_back(std::move(p));
  }

  // A token, or an unparsed group written on one line.
  void token(const TokenTree& t, std::uint8_t flags = 0) {
    if (t.is_group()) {
      if (t.delimiter != Delimiter::None) delimiter(PieceKind::Open, open_char(t.delimiter), flags);
      for (const TokenTree& c : t.stream) token(c);
      if (t.delimiter != Delimiter::None) delimiter(PieceKind::Close, close_char(t.delimiter), 0);
      return;
    }
    Piece p;
    p.text = t.text;
    p.flags = flags;
    const Piece* prev = last_text();
    if (t.is_ident()) {
      p.kind = PieceKind::Ident;
      if (prev && is_punct(*prev, '\'')) p.flags |= kLifetimeName;
    } else if (t.is_punct()) {
      p.kind = PieceKind::Punct;
      p.ch = t.punct_char();
      p.joint = t.spacing == Spacing::Joint;
      if (p.ch == ':' && prev && is_punct(*prev, ':') && prev->joint) p.flags |= kPathSep;
      // A prefix operator: nothing before it that an infix one could follow.
      bool prefix = !prev || prev->kind == PieceKind::Open || is_kw(*prev) ||
                    (prev->kind == PieceKind::Punct && !(prev->ch == '?' && !prev->joint));
      if ((p.ch == '&' || p.ch == '*' || p.ch == '-' || p.ch == '!') && prefix) p.flags |= kGlueAfter;
    } else {
      p.kind = PieceKind::Literal;
    }
    pieces.push_back(std::move(p));
  }

  // A line comment; the caller ends the line after it.
  void comment(std::string text) {
    Piece p;
    p.kind = PieceKind::Literal;
    p.text = std::move(text);
    pieces.push_back(std::move(p));
  }

  void delimiter(PieceKind kind, char ch, std::uint8_t flags) {
    Piece p;
    p.kind = kind;
    p.ch = ch;
    p.text = std::string(1, ch);
    p.flags = flags;
    pieces.push_back(std::move(p));
  }

  // Whether the last piece breaks the line (a body then starts its own line).
  bool at_break() const {
    for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) {
      if (it->op == Op::Hard) return true;
      if (it->op == Op::Text || it->op == Op::Line || it->op == Op::Soft) return false;
    }
    return true;
  }

 private:
  const Piece* last_text() const {
    for (auto it = pieces.rbegin(); it != pieces.rend(); ++it)
      if (it->op == Op::Text) return &*it;
    return nullptr;
  }
};

// Lists whose elements always go one per line.
bool is_vertical_body(NodeKind k) {
  switch (k) {
    case NodeKind::FieldsNamed:
    case NodeKind::EnumBody:
    case NodeKind::MatchBody:
    case NodeKind::Block:
    case NodeKind::ImplBody:
    case NodeKind::TraitBody:
    case NodeKind::ModBody:
    case NodeKind::ForeignBody:
      return true;
    default:
      return false;
  }
}

// Comma-separated lists in delimiters that stay on one line when they fit.
bool is_flexible_list(NodeKind k) {
  switch (k) {
    case NodeKind::StructBody:
    case NodeKind::PatStructBody:
    case NodeKind::UseGroup:
    case NodeKind::FnParams:
    case NodeKind::CallArgs:
    case NodeKind::TypeTuple:
    case NodeKind::ExprTuple:
    case NodeKind::PatTuple:
    case NodeKind::PatTupleStructBody:
    case NodeKind::FieldsUnnamed:
    case NodeKind::ParenArgs:
    case NodeKind::ParenInputs:
    case NodeKind::FnTypeArgs:
    case NodeKind::ExprArray:
    case NodeKind::PatSlice:
      return true;
    default:
      return false;
  }
}

// The widest a list may be on one line, as rustfmt's default heuristics
// have it: struct literals 18 columns, calls and arrays 60.
std::size_t flat_limit(NodeKind k) {
  switch (k) {
    case NodeKind::StructBody:
      return 18 + 2;  // the spaces inside the braces
    case NodeKind::CallArgs:
    case NodeKind::ExprArray:
      return 60;
    default:
      return kWidth;
  }
}

bool is_tuple(NodeKind k) { return k == NodeKind::TypeTuple || k == NodeKind::ExprTuple || k == NodeKind::PatTuple; }

// Nodes whose attributes stand on lines of their own.
bool attrs_on_own_line(NodeKind parent) {
  if (is_item_kind(parent)) return true;
  switch (parent) {
    case NodeKind::Field:
    case NodeKind::Variant:
    case NodeKind::Arm:
    case NodeKind::StmtLocal:
    case NodeKind::StmtItem:
    case NodeKind::StmtExpr:
    case NodeKind::StmtMacro:
    case NodeKind::ImplItemConst:
    case NodeKind::ImplItemType:
    case NodeKind::ImplItemFn:
    case NodeKind::ImplItemMacro:
    case NodeKind::TraitItemConst:
    case NodeKind::TraitItemType:
    case NodeKind::TraitItemFn:
    case NodeKind::TraitItemMacro:
    case NodeKind::ForeignItemFn:
    case NodeKind::ForeignItemStatic:
    case NodeKind::ForeignItemType:
    case NodeKind::ForeignItemMacro:
    case NodeKind::ModBody:
    case NodeKind::Block:
    case NodeKind::ImplBody:
    case NodeKind::TraitBody:
    case NodeKind::ForeignBody:
      return true;
    default:
      return false;
  }
}

using Range = std::pair<std::size_t, std::size_t>;  // [first, last) of a node's children

// The elements of a list: each ends after its comma, and a node after a node
// starts a new one (match arms with block bodies need no comma).
std::vector<Range> split_elements(const Array<Node>& children, std::size_t first, std::size_t last) {
  std::vector<Range> out;
  std::size_t start = first;
  bool has_node = false;
  for (std::size_t i = first; i < last; ++i) {
    const Node& c = children[i];
    if (i > start && !c.is_token() && has_node) {
      out.emplace_back(start, i);
      start = i;
      has_node = false;
    }
    if (!c.is_token()) has_node = true;
    if (c.is_punct(',')) {
      out.emplace_back(start, i + 1);
      start = i + 1;
      has_node = false;
    }
  }
  if (start < last) out.emplace_back(start, last);
  return out;
}

class TreeLayout {
 public:
  explicit TreeLayout(Layout& out) : out_(out) {}

  // The file: one item per line.
  void file(const Node& root) {
    for (const Node& item : root.children) {
      node(item, root.kind);
      out_.op(Op::Hard);
    }
  }

 private:
  Layout& out_;
  bool in_tuple_fields_ = false;  // inside the parentheses of a tuple struct or variant

  void children(const Node& n, std::size_t first, std::size_t last) {
    for (std::size_t i = first; i < last; ++i) {
      const Node& c = n.children[i];
      // `where T: Clone;` ends a tuple struct on the predicate's line.
      if (c.kind == NodeKind::WhereClause && i + 1 < last && n.children[i + 1].is_punct(';')) {
        where_clause(c, false);
        continue;
      }
      node(c, n.kind);
    }
  }

  void node(const Node& n, NodeKind parent) {
    if (n.is_token()) {
      out_.token(n.token);
      return;
    }
    if (n.group && is_vertical_body(n.kind)) return vertical(n);
    if (n.group && is_flexible_list(n.kind)) return list(n);
    switch (n.kind) {
      case NodeKind::Attribute: {
        // Tuple fields keep theirs inline: `B(#[pin] T, u8)`.
        bool own_line = attrs_on_own_line(parent) && !(parent == NodeKind::Field && in_tuple_fields_);
        std::string comment = own_line ? doc_comment(n) : std::string();
        if (!comment.empty()) {
          out_.comment(std::move(comment));
        } else {
          children(n, 0, n.children.size());
        }
        if (own_line) out_.op(Op::Hard);
        return;
      }
      case NodeKind::WhereClause:
        return where_clause(n, true);
      case NodeKind::Generics:
      case NodeKind::AngleArgs:
      case NodeKind::BoundLifetimes:
      case NodeKind::QSelf:
        return angle(n);
      case NodeKind::ClosureParams:
        return closure_params(n);
      case NodeKind::TraitBound:
        // `T: ?Sized`: the `?` hugs the trait, not the colon.
        if (!n.children.empty() && n.children[0].is_punct('?')) {
          out_.token(n.children[0].token, kSpaceBefore | kGlueAfter);
          children(n, 1, n.children.size());
          return;
        }
        break;
      case NodeKind::TypeRef:
      case NodeKind::TypePtr:
      case NodeKind::ExprReference:
      case NodeKind::ExprUnary:
        // A prefix operator hugs its operand even where a binary one could
        // stand: `pub(super) &'a T`, `(a) & b` is another node.
        if (!n.children.empty() && n.children[0].is_token() && n.children[0].token.is_punct()) {
          out_.token(n.children[0].token, kGlueAfter);
          children(n, 1, n.children.size());
          return;
        }
        break;
      case NodeKind::Path:
        // A leading `::` keeps its space: `impl<T> ::path`, `-> ::path`.
        if (n.children.size() > 1 && n.children[0].is_punct(':')) {
          out_.token(n.children[0].token, kSpaceBefore);
          children(n, 1, n.children.size());
          return;
        }
        break;
      default:
        break;
    }
    if (n.group) {
      out_.delimiter(PieceKind::Open, open_char(n.token.delimiter), 0);
      children(n, 0, n.children.size());
      out_.delimiter(PieceKind::Close, close_char(n.token.delimiter), 0);
      return;
    }
    children(n, 0, n.children.size());
  }

  // `{`, one element per line, `}`; an empty body after a where clause
  // still opens and closes on lines of their own.
  void vertical(const Node& n) {
    bool own_line = out_.at_break();
    out_.delimiter(PieceKind::Open, '{', 0);
    bool commas = n.kind == NodeKind::FieldsNamed || n.kind == NodeKind::EnumBody || n.kind == NodeKind::MatchBody;
    std::vector<Range> elements;
    if (commas) {
      elements = split_elements(n.children, 0, n.children.size());
    } else {
      for (std::size_t i = 0; i < n.children.size(); ++i) elements.emplace_back(i, i + 1);
    }
    if (elements.empty()) {
      if (own_line) out_.op(Op::Hard);
      out_.delimiter(PieceKind::Close, '}', kGlueBefore);
      return;
    }
    out_.op(Op::Indent);
    for (const Range& e : elements) {
      out_.op(Op::Hard);
      children(n, e.first, e.second);
    }
    out_.op(Op::Dedent);
    out_.op(Op::Hard);
    out_.delimiter(PieceKind::Close, '}', 0);
  }

  // Elements of a list between `first` and `last`, on one line when they fit,
  // else one per line. A trailing comma always puts them one per line (as
  // rustfmt writes them), except the comma of a one-element tuple.
  void elements(const Node& n, std::size_t first, std::size_t last, Op edge) {
    std::vector<Range> elems = split_elements(n.children, first, last);
    if (elems.empty()) return;
    bool trailing = n.children[last - 1].is_punct(',');
    bool vertical = trailing && !(is_tuple(n.kind) && elems.size() == 1);
    out_.op(Op::Begin, flat_limit(n.kind));
    out_.op(Op::Indent);
    out_.op(vertical ? Op::Hard : edge);
    for (std::size_t i = 0; i < elems.size(); ++i) {
      children(n, elems[i].first, elems[i].second);
      if (i + 1 < elems.size()) out_.op(vertical ? Op::Hard : Op::Line);
    }
    out_.op(Op::Dedent);
    out_.op(vertical ? Op::Hard : edge);
    out_.op(Op::End);
  }

  void list(const Node& n) {
    bool outer_tuple_fields = in_tuple_fields_;
    in_tuple_fields_ = n.kind == NodeKind::FieldsUnnamed;
    list_body(n);
    in_tuple_fields_ = outer_tuple_fields;
  }

  void list_body(const Node& n) {
    Delimiter d = n.token.delimiter;
    out_.delimiter(PieceKind::Open, open_char(d), 0);
    // Braces of struct literals and patterns keep a space inside; a use group
    // and parentheses none.
    Op edge = d == Delimiter::Brace && n.kind != NodeKind::UseGroup ? Op::Line : Op::Soft;
    elements(n, 0, n.children.size(), edge);
    out_.delimiter(PieceKind::Close, close_char(d), n.kind == NodeKind::UseGroup ? kGlueBefore : 0);
  }

  // `#[doc = "text"]` as the comment `///text` it lexes back from (`//!`
  // for `#![doc = ...]`), when the text needs no escapes; else nothing.
  static std::string doc_comment(const Node& attr) {
    TokenStream tokens = to_tokens(attr);
    bool inner =
        tokens.size() == 3 && tokens[0].is_punct('#') && tokens[0].spacing == Spacing::Joint && tokens[1].is_punct('!');
    bool outer = tokens.size() == 2 && tokens[0].is_punct('#') && tokens[0].spacing == Spacing::Alone;
    if (!inner && !outer) return {};
    const TokenTree& group = tokens.back();
    if (!group.is_group(Delimiter::Bracket) || group.stream.size() != 3 || !group.stream[0].is_ident("doc") ||
        !group.stream[1].is_punct('=') || group.stream[1].spacing != Spacing::Alone || !group.stream[2].is_literal())
      return {};
    const std::string lit(group.stream[2].text);
    if (lit.size() < 2 || lit.front() != '"' || lit.back() != '"') return {};
    // The lexer writes a comment's `"` and `\` escaped, and nothing else.
    std::string text;
    for (std::size_t i = 1; i + 1 < lit.size(); ++i) {
      char c = lit[i];
      if (c == '\r' || c == '\n') return {};
      if (c == '\\') {
        char next = i + 2 < lit.size() ? lit[i + 1] : '\0';
        if (next != '"' && next != '\\') return {};
        c = next;
        ++i;
      }
      text += c;
    }
    // `////` and `//!` after `///` would lex as a plain comment or an inner doc.
    if (outer && !text.empty() && (text[0] == '/' || text[0] == '!')) return {};
    return (inner ? "//!" : "///") + text;
  }

  // `<`, parameters or arguments, `>`.
  void angle(const Node& n) {
    std::size_t lt = n.children.size();
    std::size_t gt = n.children.size();
    for (std::size_t i = 0; i < n.children.size(); ++i) {
      if (lt == n.children.size() && n.children[i].is_punct('<')) lt = i;
      if (n.children[i].is_punct('>')) gt = i;
    }
    if (lt >= gt || gt == n.children.size()) {
      children(n, 0, n.children.size());
      return;
    }
    children(n, 0, lt);
    bool qself = n.kind == NodeKind::QSelf;
    out_.token(n.children[lt].token, static_cast<std::uint8_t>(kGlueAfter | (qself ? 0 : kGlueBefore)));
    elements(n, lt + 1, gt, Op::Soft);
    out_.token(n.children[gt].token, kGlueBefore | kAngleClose);
    children(n, gt + 1, n.children.size());
  }

  // `where` on a line of its own, one predicate per line under it.
  void where_clause(const Node& n, bool then_break) {
    if (n.children.empty()) return;
    out_.op(Op::Hard);
    std::size_t first = 0;
    if (n.children[0].is_ident("where")) {
      out_.token(n.children[0].token);
      first = 1;
    }
    out_.op(Op::Indent);
    for (const Range& e : split_elements(n.children, first, n.children.size())) {
      out_.op(Op::Hard);
      children(n, e.first, e.second);
    }
    out_.op(Op::Dedent);
    if (then_break) out_.op(Op::Hard);
  }

  // `|a, b|`: the bars hug the parameters.
  void closure_params(const Node& n) {
    for (std::size_t i = 0; i < n.children.size(); ++i) {
      const Node& c = n.children[i];
      if (c.is_punct('|') && i == 0) {
        out_.token(c.token, kGlueAfter);
      } else if (c.is_punct('|') && i + 1 == n.children.size()) {
        out_.token(c.token, kGlueBefore);
      } else {
        node(c, n.kind);
      }
    }
  }
};

// Tokens alone, for input the parser does not read: a line break after `;`,
// attributes and blocks, braces indented.
void token_layout(const TokenStream& tokens, Layout& out) {
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const TokenTree& t = tokens[i];
    if (t.is_group(Delimiter::Brace) && !t.stream.empty()) {
      out.delimiter(PieceKind::Open, '{', 0);
      out.op(Op::Indent);
      out.op(Op::Hard);
      token_layout(t.stream, out);
      out.op(Op::Dedent);
      out.op(Op::Hard);
      out.delimiter(PieceKind::Close, '}', 0);
      continue;
    }
    out.token(t);
    bool attr = t.is_group(Delimiter::Bracket) && i > 0 && (tokens[i - 1].is_punct('#') || tokens[i - 1].is_punct('!'));
    if (t.is_punct(';') || attr) out.op(Op::Hard);
  }
}

std::string render(const std::vector<Piece>& p) {
  const std::size_t n = p.size();
  // Widths on one line: every text piece with the space before it.
  std::vector<std::size_t> width(n, 0);
  {
    const Piece* last = nullptr;
    bool after_break = true;
    for (std::size_t i = 0; i < n; ++i) {
      switch (p[i].op) {
        case Op::Text:
          width[i] = p[i].text.size() + (last && !after_break && space_between(*last, p[i]) ? 1 : 0);
          last = &p[i];
          after_break = false;
          break;
        case Op::Line:
          width[i] = 1;
          after_break = true;
          break;
        case Op::Soft:
          after_break = true;
          break;
        case Op::Hard:
          width[i] = kInfinite;
          after_break = true;
          break;
        default:
          break;
      }
    }
  }
  // A group's width, and what follows it up to the next possible break.
  std::vector<std::size_t> group_width(n, 0);
  std::vector<std::size_t> group_end(n, 0);
  {
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < n; ++i) {
      if (p[i].op == Op::Begin) open.push_back(i);
      for (std::size_t g : open) group_width[g] = std::min(kInfinite, group_width[g] + width[i]);
      if (p[i].op == Op::End && !open.empty()) {
        group_end[open.back()] = i;
        open.pop_back();
      }
    }
  }
  std::vector<std::size_t> rest(n + 1, 0);
  for (std::size_t i = n; i-- > 0;) {
    bool breaks = p[i].op == Op::Line || p[i].op == Op::Soft || p[i].op == Op::Hard;
    rest[i] = breaks ? 0 : std::min(kInfinite, width[i] + rest[i + 1]);
  }

  std::string out;
  std::size_t col = 0;
  std::size_t indent = 0;
  bool line_start = true;
  bool after_break = true;
  bool flat = false;
  std::vector<bool> modes;
  std::vector<bool> indents;
  const Piece* last = nullptr;
  auto newline = [&] {
    if (line_start) return;
    out += '\n';
    col = 0;
    line_start = true;
    after_break = true;
  };
  for (std::size_t i = 0; i < n; ++i) {
    switch (p[i].op) {
      case Op::Begin: {
        modes.push_back(flat);
        std::size_t at = line_start ? indent * 4 : col;
        // Inside a group on one line, a list longer than its own limit still
        // breaks: `f(S {` fields `})`, as rustfmt lets a last argument overflow.
        flat = (flat || at + group_width[i] + rest[group_end[i] + 1] <= kWidth) && group_width[i] <= p[i].limit;
        break;
      }
      case Op::End:
        if (!modes.empty()) {
          flat = modes.back();
          modes.pop_back();
        }
        break;
      // Only a broken group indents its lines.
      case Op::Indent:
        indents.push_back(!flat);
        if (!flat) ++indent;
        break;
      case Op::Dedent:
        if (!indents.empty()) {
          if (indents.back() && indent) --indent;
          indents.pop_back();
        }
        break;
      case Op::Line:
        if (flat) {
          if (!line_start) {
            out += ' ';
            ++col;
          }
          after_break = true;
        } else {
          newline();
        }
        break;
      case Op::Soft:
        if (flat)
          after_break = true;
        else
          newline();
        break;
      case Op::Hard:
        newline();
        break;
      case Op::Text:
        if (line_start) {
          out.append(indent * 4, ' ');
          col = indent * 4;
        } else if (!after_break && last && space_between(*last, p[i])) {
          out += ' ';
          ++col;
        }
        out += p[i].text;
        col += p[i].text.size();
        line_start = false;
        after_break = false;
        last = &p[i];
        break;
    }
  }
  newline();
  return out;
}

}  // namespace

std::string format(const TokenStream& tokens) {
  Layout layout;
  auto file = parse_file(tokens);
  if (file.ok()) {
    TreeLayout(layout).file(file.value());
  } else {
    token_layout(tokens, layout);
  }
  std::string out = render(layout.pieces);
  if (out.empty()) out = "\n";
  return out;
}

}  // namespace fastmoor::tools
