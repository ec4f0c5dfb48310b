#include "utils/replace_receiver.h"

#include <utility>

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

// The number of segments of a path, leading `::` not counted.
std::size_t segment_count(const Node& path) {
  std::size_t n = 0;
  for (const Node& c : path.children)
    if (c.kind == NodeKind::PathSegment) ++n;
  return n;
}

// The `Self` head test: no leading `::`, a first segment `Self` without
// generic arguments (an empty `<>` counts as none, `(..)` as arguments).
bool has_self_head(const Node& path) {
  if (path.children.empty() || path.children[0].kind != NodeKind::PathSegment) return false;
  const Node& seg = path.children[0];
  if (seg.children.empty() || !seg.children[0].is_ident("Self")) return false;
  if (seg.children.size() == 1) return true;
  return seg.children[1].kind == NodeKind::AngleArgs && args_empty(seg.children[1]);
}

// The span of the `Self` identifier that heads a path.
SpanId head_span(const Node& path) { return path.children[0].children[0].token.span; }

// Inserts `::` as two call-site punctuation tokens at `at`.
void push_colons(std::vector<Node>& into, std::vector<Node>::iterator at) {
  at = into.insert(at, token_node(make_punct(':', Spacing::Alone)));
  into.insert(at, token_node(make_punct(':', Spacing::Joint)));
}

// The Path child of a type path, a path expression or a path pattern.
Node& path_of(Node& n) {
  Node* p = n.child(NodeKind::Path);
  if (!p) unreachable();
  return *p;
}

}  // namespace

Node ReplaceReceiver::self_ty(SpanId span) const { return respan_type(*receiver_, span); }

void ReplaceReceiver::self_to_expr_path(Node& path) const {
  if (!has_self_head(path)) return;
  Node ty = self_ty(head_span(path));
  Node old = std::exchange(path, std::move(path_of(ty)));
  // rustc rejects generic arguments on the enum in `Enum::<'a, T>::Variant { .. }`
  // whenever they hold a lifetime; the variant path infers them all anyway.
  if (segment_count(old) >= 2) {
    for (Node& seg : path.children) {
      if (seg.kind != NodeKind::PathSegment || seg.children.size() < 2) continue;
      const Node& args = seg.children[1];
      bool has_lifetime = false;
      for (const Node& a : args.children) has_lifetime = has_lifetime || a.kind == NodeKind::Lifetime;
      if (args.kind == NodeKind::AngleArgs && has_lifetime) seg.children.erase(seg.children.begin() + 1);
    }
  }
  // `Struct<T>` is `Struct::<T>` in expression position.
  for (Node& seg : path.children) {
    if (seg.kind != NodeKind::PathSegment || seg.children.size() < 2) continue;
    Node& args = seg.children[1];
    if (args.kind != NodeKind::AngleArgs || args_empty(args) || args.children[0].is_punct(':')) continue;
    push_colons(args.children, args.children.begin());
  }
  if (segment_count(old) < 2) return;
  // Old children: `Self`, `::`, then the rest; the rest follows a fresh `::`.
  push_colons(path.children, path.children.end());
  for (std::size_t i = 3; i < old.children.size(); ++i) path.children.push_back(std::move(old.children[i]));
}

void ReplaceReceiver::self_to_qself(std::optional<Node>& qself, Node& path) const {
  if (!has_self_head(path)) return;
  if (segment_count(path) == 1) {
    self_to_expr_path(path);
    return;
  }
  SpanId span = head_span(path);
  Node q(NodeKind::QSelf);
  q.children.push_back(token_node(make_punct('<', Spacing::Alone, span)));
  q.children.push_back(self_ty(span));
  q.children.push_back(token_node(make_punct('>', Spacing::Alone, span)));
  qself = std::move(q);
  // The `::` after `Self` stays and becomes the leading `::` of the rest.
  path.children.erase(path.children.begin());
}

bool ReplaceReceiver::visit_token_stream(TokenStream& tokens) const {
  bool changed = false;
  TokenStream out;
  out.reserve(tokens.size());
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const TokenTree& t = tokens[i];
    if (t.is_ident()) {
      TokenTree ident = t;
      if (prepend_underscore_to_self(ident)) changed = true;
      if (!ident.is_ident("Self")) {
        out.push_back(std::move(ident));
        continue;
      }
      changed = true;
      TokenStream r = to_tokens(self_ty(ident.span));
      bool joint_colon = i + 1 < tokens.size() && tokens[i + 1].is_punct(':') && tokens[i + 1].spacing == Spacing::Joint;
      if (!joint_colon) {
        append(out, std::move(r));
        continue;
      }
      const TokenTree& colon = tokens[++i];
      // `Self::f` becomes `<R>::f`; the second `:` is emitted by the next step.
      if (i + 1 < tokens.size() && tokens[i + 1].is_punct(':')) {
        out.push_back(make_punct('<', Spacing::Alone, ident.span));
        append(out, std::move(r));
        out.push_back(make_punct('>', Spacing::Alone, ident.span));
      } else {
        append(out, std::move(r));
      }
      out.push_back(colon);
      continue;
    }
    if (t.is_group()) {
      TokenStream inner = t.stream;
      if (visit_token_stream(inner)) changed = true;
      TokenTree g = make_group(t.delimiter, std::move(inner));
      g.set_span(t.span);
      out.push_back(std::move(g));
      continue;
    }
    out.push_back(t);
  }
  if (changed) tokens = std::move(out);
  return changed;
}

void ReplaceReceiver::visit_type(Node& n) {
  if (n.kind == NodeKind::TypePath && !n.child(NodeKind::QSelf)) {
    const Node* path = n.child(NodeKind::Path);
    if (path && path_is_ident(*path, "Self")) {
      n = self_ty(head_span(*path));
      return;
    }
  }
  dispatch(n);
}

void ReplaceReceiver::replace_in_qpath(Node& n) {
  if (!n.child(NodeKind::QSelf)) {
    std::optional<Node> qself;
    self_to_qself(qself, path_of(n));
    if (qself) n.children.insert(n.children.begin(), std::move(*qself));
  }
  walk(n);
}

void ReplaceReceiver::visit_TypePath(Node& n) { replace_in_qpath(n); }
void ReplaceReceiver::visit_ExprPath(Node& n) { replace_in_qpath(n); }
void ReplaceReceiver::visit_PatPath(Node& n) { replace_in_qpath(n); }

void ReplaceReceiver::visit_ExprStruct(Node& n) {
  self_to_expr_path(path_of(n));
  walk(n);
}

void ReplaceReceiver::visit_PatStruct(Node& n) {
  self_to_expr_path(path_of(n));
  walk(n);
}

void ReplaceReceiver::visit_PatTupleStruct(Node& n) {
  self_to_expr_path(path_of(n));
  walk(n);
}

void ReplaceReceiver::visit_Path(Node& n) {
  if (segment_count(n) == 1) {
    for (Node& c : n.children) {
      if (c.kind != NodeKind::PathSegment) continue;
      if (!c.children.empty() && c.children[0].is_token()) prepend_underscore_to_self(c.children[0].token);
    }
  }
  // The segments' identifiers are tokens, so this visits their generic arguments only.
  walk(n);
}

void ReplaceReceiver::visit_item(Node& n) {
  if (n.kind != NodeKind::ItemMacro) return;
  Node* mac = n.child(NodeKind::Macro);
  if (!mac || mac->children.empty() || !path_is_ident(mac->children[0], "macro_rules")) return;
  visit_Macro(*mac);
}

void ReplaceReceiver::visit_Macro(Node& n) {
  if (n.children.empty() || !n.children.back().is_token() || !n.children.back().token.is_group()) return;
  TokenStream& body = n.children.back().token.stream;
  if (contains_fn(body)) return;
  visit_token_stream(body);
}

void ReplaceReceiver::visit_VisRestriction(Node&) {}

bool contains_fn(const TokenStream& tokens) {
  for (const TokenTree& t : tokens) {
    if (t.is_ident("fn")) return true;
    if (t.is_group() && contains_fn(t.stream)) return true;
  }
  return false;
}

bool prepend_underscore_to_self(TokenTree& ident) {
  if (!ident.is_ident("self")) return false;
  ident.text = "__self";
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
