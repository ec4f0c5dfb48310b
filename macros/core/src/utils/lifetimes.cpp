#include "utils/lifetimes.h"

#include <cstring>

#include "syntax/error.h"
#include "syntax/generics.h"
#include "syntax/parser.h"
#include "utils/helpers.h"

namespace fastmoor::utils {

using namespace syntax;

namespace {

// The declared lifetimes as they bear on the name: the projection lifetime
// `'stem` followed by `need` underscores is the shortest that none begins with.
// A lifetime `'stem___x` blocks zero to three underscores, and every lifetime
// blocks a run of counts from zero, so `need` is one past the longest run.
struct NameScan {
  std::string_view stem;  // the name without its `'`
  std::size_t need = 0;
};

// Takes a declared lifetime into account, by its identifier. A raw lifetime
// (`'r#pin`) is the plain one to rustc.
void note_lifetime(NameScan& scan, std::string_view ident) {
  std::string_view text = unraw(ident);
  std::size_t at = scan.stem.size();
  if (text.size() < at || std::memcmp(text.data(), scan.stem.data(), at) != 0) return;
  while (at < text.size() && text[at] == '_') ++at;
  std::size_t blocked = at - scan.stem.size() + 1;
  if (blocked > scan.need) scan.need = blocked;
}

// Every `'ident` a macro call's tokens spell, groups included.
void scan_tokens(const TokenStream& tokens, NameScan& scan) {
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const TokenTree& t = tokens[i];
    if (t.is_punct('\'') && t.spacing == Spacing::Joint && i + 1 < tokens.size() && tokens[i + 1].is_ident())
      note_lifetime(scan, tokens[i + 1].text);
    if (t.is_group()) scan_tokens(t.stream, scan);
  }
}

// The lifetimes declared in parameter lists and `for<...>` binders under `n`.
void scan_node(const Node& n, NameScan& scan) {
  if (n.kind == NodeKind::LifetimeParam) {
    // A `$lt:lifetime` fragment's invisible group has no name of its own.
    if (const Node* name = ident_child(need(n.child(NodeKind::Lifetime)))) note_lifetime(scan, name->token.text);
    return;
  }
  if (n.kind == NodeKind::Macro) {
    if (const Node* body = group_child(n)) scan_tokens(body->token.stream, scan);
    return;
  }
  for (const Node& c : n.children) scan_node(c, scan);
}

}  // namespace

Text determine_lifetime_name(std::string_view name, const Node& generics, const Node& where_clause,
                             const Node* fields) {
  if (name.empty() || name[0] != '\'') internal_error("assertion failed: lifetime_name.starts_with('\\'')");
  NameScan scan;
  scan.stem = name.substr(1);
  scan_node(generics, scan);
  scan_node(where_clause, scan);
  // A binder in a field type (`for<'pin> fn(&'pin u8)`) would shadow the
  // projection lifetime inside the projection types, where the field type
  // stands in its scope.
  if (fields) scan_node(*fields, scan);
  TextBuilder out;
  out.add(name);
  for (std::size_t i = 0; i < scan.need; ++i) out.add('_');
  return out.done();
}

Node make_lifetime(std::string_view text, SpanId span) {
  Node lt(NodeKind::Lifetime);
  add_child(lt).token = make_punct('\'', Spacing::Joint, span);
  add_child(lt).token = make_ident(text.substr(1), span);
  return lt;
}

void insert_lifetime(Node& generics, const Node& lifetime) {
  Node param(NodeKind::LifetimeParam);
  add_child(param) = Node(lifetime);
  insert_param_first(generics, FM_MOVE(param));
}

Node insert_lifetime_and_bound(Node& generics, const Node& lifetime, const TokenStream& orig_generics,
                               const TokenTree& ident) {
  insert_lifetime(generics, lifetime);
  TokenStream pred;
  pred.reserve(orig_generics.size() + 4);
  pred.push_back(ident);
  append(pred, orig_generics);
  pred.push_back(make_punct(':', Spacing::Alone));
  print(lifetime, pred);
  Node parsed;
  if (!parse_into(pred, &Parser::parse_where_predicate, parsed))
    internal_error("internal error: outlives predicate does not parse");
  return parsed;
}

}  // namespace fastmoor::utils
