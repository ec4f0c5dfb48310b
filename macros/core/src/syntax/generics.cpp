/*
 * Prints one parsed parameter list in the three forms that generated Rust code needs, and edits
 * lists and where clauses in place. The printers build new token streams and leave the node
 * unchanged, while the two editing functions change the children of the node they are given. Both
 * sides work on a node's direct children, where parameters or predicates stand among the brackets,
 * commas and keyword as plain tokens. The editors keep that layout, so an edited node can go
 * straight to the printers.
 */
#include "syntax/generics.h"

namespace fastmoor::syntax {
namespace {

bool is_param(const Node& n) {
  return n.kind == NodeKind::LifetimeParam || n.kind == NodeKind::TypeParam || n.kind == NodeKind::ConstParam;
}

// A bracket token of the list, or a fresh call-site one.
TokenTree bracket(const Node& generics, char c) {
  for (const Node& n : generics.children)
    if (n.is_punct(c)) return n.token;
  return make_punct(c, Spacing::Alone);
}

// A comma before every parameter but the first.
void separate(TokenStream& out, bool& first) {
  if (!first) out.push_back(make_punct(',', Spacing::Alone));
  first = false;
}

// A parameter without its default (`= ...`).
void print_without_default(const Node& param, TokenStream& out) {
  for (const Node& c : param.children) {
    if (c.is_punct('=')) break;
    print(c, out);
  }
}

}  // namespace

bool has_params(const Node& generics) {
  for (const Node& n : generics.children)
    if (is_param(n)) return true;
  return false;
}

TokenStream decl_generics(const Node& generics) {
  // A written but empty `<>` prints as nothing, since its brackets are not parameters.
  if (!has_params(generics)) return {};
  return to_tokens(generics);
}

TokenStream impl_generics(const Node& generics) {
  TokenStream out;
  if (!has_params(generics)) return out;
  out.push_back(bracket(generics, '<'));
  bool first = true;
  for (const Node& n : generics.children) {
    // Skips the commas as written too; `separate` makes new ones, so a trailing comma does not
    // survive.
    if (!is_param(n)) continue;
    separate(out, first);
    print_without_default(n, out);
  }
  out.push_back(bracket(generics, '>'));
  return out;
}

TokenStream type_generics(const Node& generics) {
  TokenStream out;
  if (!has_params(generics)) return out;
  out.push_back(bracket(generics, '<'));
  bool first = true;
  for (const Node& n : generics.children) {
    // Two passes put lifetimes first whatever the order of the list: `<T, 'a, const N: usize>`
    // gives `<'a, T, { N }>`. Both share `first`, so the comma between the passes is right even
    // when one prints nothing.
    if (n.kind != NodeKind::LifetimeParam) continue;
    separate(out, first);
    print(*n.child(NodeKind::Lifetime), out);
  }
  for (const Node& n : generics.children) {
    if (n.kind != NodeKind::TypeParam && n.kind != NodeKind::ConstParam) continue;
    separate(out, first);
    for (const Node& c : n.children) {
      // The first identifier other than `const` is the name. The loop then stops, so that `usize`
      // in `const N: usize` is not printed as well.
      if (c.is_token() && c.token.is_ident() && !c.token.is_ident("const")) {
        // A bare `N` would name a type `N` in scope before the parameter, so a
        // const parameter is passed as the block `{ N }`, which is always a value.
        if (n.kind == NodeKind::ConstParam) {
          TokenTree& block = out.emplace_back();
          block.kind = TokenKind::Group;
          block.delimiter = Delimiter::Brace;
          block.set_span(c.token.span);
          block.stream.push_back(c.token);
        } else {
          out.push_back(c.token);
        }
        break;
      }
    }
  }
  out.push_back(bracket(generics, '>'));
  return out;
}

bool has_predicates(const Node& where_clause) {
  for (const Node& n : where_clause.children)
    if (n.kind == NodeKind::PredicateType || n.kind == NodeKind::PredicateLifetime) return true;
  return false;
}

TokenStream where_tokens(const Node& where_clause) {
  if (!has_predicates(where_clause)) return {};
  return to_tokens(where_clause);
}

void add_predicate(Node& where_clause, Node predicate) {
  if (where_clause.children.empty() || !where_clause.children[0].is_ident("where"))
    where_clause.children.insert(where_clause.children.begin(), token_node(make_ident("where")));
  // A lone `where` gets no comma, and a trailing comma is reused: `where A: B` gains one, `where
  // A: B,` does not.
  if (has_predicates(where_clause) && !where_clause.children.back().is_punct(','))
    where_clause.children.push_back(token_node(make_punct(',', Spacing::Alone)));
  where_clause.children.push_back(FM_MOVE(predicate));
}

void insert_param_first(Node& generics, Node param) {
  bool has_open = !generics.children.empty() && generics.children.front().is_punct('<');
  if (!has_open) generics.children.insert(generics.children.begin(), token_node(make_punct('<', Spacing::Alone)));
  bool has_close = generics.children.size() > 1 && generics.children.back().is_punct('>');
  if (!has_close) generics.children.push_back(token_node(make_punct('>', Spacing::Alone)));
  // Asked before the insertion, or the new parameter would count itself and `<>` would become
  // `<T,>`.
  bool others = has_params(generics);
  // Taken only after the brackets are in place, because adding them can move the children.
  auto at = generics.children.begin() + 1;
  // The comma goes in first and the parameter then lands before it: `<T>`, `<, T>`, `<'a, T>`.
  if (others) at = generics.children.insert(at, token_node(make_punct(',', Spacing::Alone)));
  generics.children.insert(at, FM_MOVE(param));
}

}  // namespace fastmoor::syntax
