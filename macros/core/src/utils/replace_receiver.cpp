#include "utils/replace_receiver.h"

#include "syntax/error.h"
#include "utils/attrs.h"
#include "utils/helpers.h"

namespace fastmoor::utils {

using namespace syntax;

namespace {

// Whether a generic argument list holds no argument (`<>` or `::<>`).
bool args_empty(const Node& args) {
  for (const Node& c : args.children)
    if (!c.is_token()) return false;
  return true;
}

// Whether a generic argument list holds a lifetime.
bool has_lifetime_arg(const Node& args) { return args.child(NodeKind::Lifetime) != nullptr; }

// Removes the lifetimes of a generic argument list, each with the comma after it.
void drop_lifetime_args(Node& args) {
  Array<Node>& c = args.children;
  for (std::size_t i = 0; i < c.size();) {
    if (c[i].kind != NodeKind::Lifetime) {
      ++i;
      continue;
    }
    std::size_t end = i + 1 < c.size() && c[i + 1].is_punct(',') ? i + 2 : i + 1;
    remove_children(c, i, end - i);
  }
}

// The number of segments of a path, leading `::` not counted.
std::size_t segment_count(const Node& path) {
  std::size_t count = 0;
  for (const Node& c : path.children) count += c.kind == NodeKind::PathSegment;
  return count;
}

// A path segment's name token.
TokenTree& segment_name(Node& seg) { return need(seg.child(NodeKind::Token)).token; }
const TokenTree& segment_name(const Node& seg) { return need(seg.child(NodeKind::Token)).token; }

// The `Self` head test: no leading `::`, a first segment `Self` without
// generic arguments (an empty `<>` counts as none, `(..)` as arguments).
bool has_self_head(const Node& path) {
  // A leading `::` is the first child, before the first segment.
  if (path.children.empty() || path.children[0].kind != NodeKind::PathSegment) return false;
  const Node& seg = path.children[0];
  if (!segment_name(seg).is(Keyword::SelfType) || seg.child(NodeKind::ParenArgs)) return false;
  const Node* args = seg.child(NodeKind::AngleArgs);
  return !args || args_empty(*args);
}

// The span of the `Self` identifier that heads a path.
SpanId head_span(const Node& path) { return segment_name(need(path.child(NodeKind::PathSegment))).span; }

// Whether `tokens[i]` and `tokens[i + 1]` are the two characters of a `::`.
bool colons_at(const TokenStream& tokens, std::size_t i) {
  return i + 1 < tokens.size() && tokens[i].is_punct(':') && tokens[i].spacing == Spacing::Joint &&
         tokens[i + 1].is_punct(':');
}

// Whether the `self` at `tokens[i]` is a segment of a module path (`self::x`, `a::self`).
bool is_module_self(const TokenStream& tokens, std::size_t i) {
  return tokens[i].is(Keyword::SelfValue) && (colons_at(tokens, i + 1) || (i >= 2 && colons_at(tokens, i - 2)));
}

// Whether the path that starts at `tokens[i]` (`Self::A::B`) is followed by braces,
// as a struct-like variant in an expression or a pattern is. (A constant before
// a block, `if x == Self::C {`, looks the same; for an R with lifetimes it then
// loses its type arguments too and relies on inference.)
bool path_then_braces(const TokenStream& tokens, std::size_t i) {
  std::size_t k = i + 1;
  while (colons_at(tokens, k) && k + 2 < tokens.size() && tokens[k + 2].is_ident()) k += 3;
  return k < tokens.size() && tokens[k].is_group(Delimiter::Brace);
}

// Whether the group at `tokens[i]` is the restriction of `pub(self)` or `pub(in self)`.
bool is_self_restriction(const TokenStream& tokens, std::size_t i) {
  if (i == 0 || !tokens[i - 1].is(Keyword::Pub) || !tokens[i].is_group(Delimiter::Parenthesis)) return false;
  const TokenStream& s = tokens[i].stream;
  return (s.size() == 1 && s[0].is(Keyword::SelfValue)) ||
         (s.size() == 2 && s[0].is(Keyword::In) && s[1].is(Keyword::SelfValue));
}

// Inserts `::` as two call-site punctuation tokens at index `at`.
void insert_colons(Array<Node>& into, std::size_t at) {
  auto pos = into.insert(into.begin() + static_cast<std::ptrdiff_t>(at), token_node(make_punct(':', Spacing::Alone)));
  into.insert(pos, token_node(make_punct(':', Spacing::Joint)));
}

// The Path child of a type path, a path expression or a path pattern.
Node& path_of(Node& n) {
  Node* p = n.child(NodeKind::Path);
  if (!p) unreachable();
  return *p;
}

}  // namespace

Node ReplaceReceiver::self_ty(SpanId span) const { return respan_type(*receiver_, span); }

Node ReplaceReceiver::receiver_path(SpanId span, ReceiverArgs keep) const {
  Node ty = self_ty(span);
  Node path = FM_MOVE(path_of(ty));
  for (Node& seg : path.children) {
    if (seg.kind != NodeKind::PathSegment) continue;
    Node* args_node = seg.child(NodeKind::AngleArgs);
    if (!args_node) continue;
    // The arguments follow the segment's name.
    Node& args = *args_node;
    if (keep != ReceiverArgs::All && has_lifetime_arg(args)) {
      if (keep == ReceiverArgs::NoneIfLifetime) {
        remove_children(seg.children, 1);
        continue;
      }
      drop_lifetime_args(args);
    }
    if (args_empty(args)) {
      remove_children(seg.children, 1);
      continue;
    }
    // `Struct<T>` is `Struct::<T>` in expression position.
    if (!args.children[0].is_punct(':')) insert_colons(args.children, 0);
  }
  return path;
}

void ReplaceReceiver::self_to_expr_path(Node& path, ReceiverArgs args) const {
  if (!has_self_head(path)) return;
  bool longer = segment_count(path) >= 2;
  Node old = FM_MOVE(path);
  path = receiver_path(head_span(old), longer ? args : ReceiverArgs::All);
  if (!longer) return;
  // Old children: `Self`, `::`, then the rest; the rest follows a fresh `::`.
  Array<Node>& c = path.children;
  insert_colons(c, c.size());
  for (std::size_t i = 3; i < old.children.size(); ++i) c.push_back(FM_MOVE(old.children[i]));
}

bool ReplaceReceiver::self_to_qself(Node& qself, Node& path) const {
  if (!has_self_head(path)) return false;
  if (segment_count(path) == 1) {
    self_to_expr_path(path, ReceiverArgs::All);
    return false;
  }
  SpanId span = head_span(path);
  qself = Node(NodeKind::QSelf);
  Array<Node>& q = qself.children;
  q.reserve(3);
  q.push_back(token_node(make_punct('<', Spacing::Alone, span)));
  q.push_back(self_ty(span));
  q.push_back(token_node(make_punct('>', Spacing::Alone, span)));
  // The `::` after `Self` stays and becomes the leading `::` of the rest.
  remove_children(path.children, 0);
  return true;
}

void ReplaceReceiver::append_self_tokens(const TokenStream& tokens, std::size_t i, TokenStream& out) const {
  SpanId span = tokens[i].span;
  // A qualified R (`<S as Tr>::X`) has no path to put `::<..>` into: it stays as written.
  bool plain = receiver_->kind == NodeKind::TypePath && !receiver_->child(NodeKind::QSelf);
  bool longer = colons_at(tokens, i + 1);
  if (plain) {
    // `Self::f`: the `::` and the rest follow unchanged.
    ReceiverArgs args = !longer                     ? ReceiverArgs::All
                        : path_then_braces(tokens, i) ? ReceiverArgs::NoneIfLifetime
                                                      : ReceiverArgs::NoLifetimes;
    print(receiver_path(span, args), out);
    return;
  }
  if (longer) out.push_back(make_punct('<', Spacing::Alone, span));
  print(self_ty(span), out);
  if (longer) out.push_back(make_punct('>', Spacing::Alone, span));
}

bool ReplaceReceiver::visit_token_stream(TokenStream& tokens) const {
  bool changed = false;
  TokenStream out;
  out.reserve(tokens.size());
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const TokenTree& t = tokens[i];
    if (t.is(Keyword::SelfType)) {
      changed = true;
      append_self_tokens(tokens, i, out);
      continue;
    }
    out.push_back(t);
    // `self::TOP` and `a::self` name modules, not the receiver.
    if (t.is_ident()) {
      if (!is_module_self(tokens, i) && prepend_underscore_to_self(out.back())) changed = true;
      continue;
    }
    // `pub(self)` and `pub(in self)` keep their `self`. A rewritten group is
    // made anew: its delimiters take the span of the whole group.
    if (t.is_group() && !is_self_restriction(tokens, i)) {
      TokenTree& g = out.back();
      g.spacing = Spacing::Alone;
      g.keyword = Keyword::None;
      g.text = Text();
      g.set_span(t.span);
      if (visit_token_stream(g.stream)) changed = true;
    }
  }
  if (changed) tokens = FM_MOVE(out);
  return changed;
}

void ReplaceReceiver::visit_type(Node& n) {
  if (n.kind == NodeKind::TypePath && !n.child(NodeKind::QSelf)) {
    const Node& path = need(n.child(NodeKind::Path));
    if (path_is_ident(path, "Self")) {
      n = self_ty(head_span(path));
      return;
    }
  }
  dispatch(n);
}

void ReplaceReceiver::replace_in_qpath(Node& n) {
  if (!n.child(NodeKind::QSelf)) {
    Node qself;
    if (self_to_qself(qself, path_of(n))) n.children.insert(n.children.begin(), FM_MOVE(qself));
  }
  walk(n);
}

void ReplaceReceiver::visit_TypePath(Node& n) { replace_in_qpath(n); }
void ReplaceReceiver::visit_ExprPath(Node& n) { replace_in_qpath(n); }
void ReplaceReceiver::visit_PatPath(Node& n) { replace_in_qpath(n); }

void ReplaceReceiver::visit_ExprStruct(Node& n) {
  self_to_expr_path(path_of(n), ReceiverArgs::NoneIfLifetime);
  walk(n);
}

void ReplaceReceiver::visit_PatStruct(Node& n) {
  self_to_expr_path(path_of(n), ReceiverArgs::NoneIfLifetime);
  walk(n);
}

void ReplaceReceiver::visit_PatTupleStruct(Node& n) {
  self_to_expr_path(path_of(n), ReceiverArgs::NoLifetimes);
  walk(n);
}

void ReplaceReceiver::visit_Path(Node& n) {
  if (segment_count(n) == 1) {
    for (Node& seg : n.children)
      if (seg.kind == NodeKind::PathSegment) prepend_underscore_to_self(segment_name(seg));
  }
  // The segments' identifiers are tokens, so this visits their generic arguments only.
  walk(n);
}

void ReplaceReceiver::visit_item(Node& n) {
  if (n.kind != NodeKind::ItemMacro) return;
  Node* mac = n.child(NodeKind::Macro);
  if (!mac || !path_is_ident(need(mac->child(NodeKind::Path)), "macro_rules")) return;
  visit_Macro(*mac);
}

void ReplaceReceiver::visit_Macro(Node& n) {
  Node* group = group_child(n);
  if (!group) return;
  TokenStream& body = group->token.stream;
  // A macro that defines an impl, a type or a function keeps its `Self`,
  // which may be that item's own; elsewhere (a `fn() -> Self` pointer type
  // among them) `Self` is the item.
  if (defines_own_self(body)) return;
  visit_token_stream(body);
}

void ReplaceReceiver::visit_VisRestriction(Node&) {}

const Node& without_type_groups(const Node& ty) {
  const Node* t = &ty;
  while (t->kind == NodeKind::TypeGroup && t->children.size() == 1) t = &need(type_child(*t));
  return *t;
}

bool defines_own_self(const TokenStream& tokens) {
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const TokenTree& t = tokens[i];
    if (t.is(Keyword::Impl) || t.is(Keyword::Trait) || t.is(Keyword::Struct) || t.is(Keyword::Enum)) return true;
    if (t.is(Keyword::Fn) && i + 1 < tokens.size() && tokens[i + 1].is_ident()) return true;
    if (t.is_group() && defines_own_self(t.stream)) return true;
  }
  return false;
}

bool prepend_underscore_to_self(TokenTree& ident) {
  if (!ident.is(Keyword::SelfValue)) return false;
  ident.set_ident_text("__self");
  return true;
}

void replace_self_in_derive_input(Node& item, const Node& self_ty) {
  ReplaceReceiver visitor(self_ty);
  // Generics first: the where clause of a tuple struct stands after its fields.
  if (Node* generics = item.child(NodeKind::Generics)) visitor.visit(*generics);
  if (Node* where = item.child(NodeKind::WhereClause)) visitor.visit(*where);
  for (Node& c : item.children) {
    if (c.kind == NodeKind::FieldsNamed || c.kind == NodeKind::FieldsUnnamed || c.kind == NodeKind::EnumBody)
      visitor.visit(c);
  }
}

}  // namespace fastmoor::utils
