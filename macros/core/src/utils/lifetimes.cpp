#include "utils/lifetimes.h"

#include "syntax/error.h"
#include "syntax/generics.h"
#include "syntax/parser.h"
#include "syntax/views.h"

namespace fastmoor::utils {

using namespace syntax;
namespace view = syntax::view;

void CollectLifetimes::visit_LifetimeParam(const Node& n) {
  // A `$lt:lifetime` fragment's invisible group has no name of its own. A raw
  // lifetime (`'r#pin`) is the plain one to rustc.
  if (view::Any name = view::LifetimeParam(n).lifetime().name())
    lifetimes.push_back("'" + std::string(unraw(name->token.text)));
}

namespace {

void collect_token_lifetimes(const TokenStream& tokens, std::vector<std::string>& into) {
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const TokenTree& t = tokens[i];
    if (t.is_punct('\'') && t.spacing == Spacing::Joint && i + 1 < tokens.size() && tokens[i + 1].is_ident())
      into.push_back("'" + std::string(unraw(tokens[i + 1].text)));
    if (t.is_group()) collect_token_lifetimes(t.stream, into);
  }
}

}  // namespace

void CollectLifetimes::visit_Macro(const Node& n) {
  if (view::Any body = view::Macro(n).body()) collect_token_lifetimes(body->token.stream, lifetimes);
}

void determine_lifetime_name(std::string& name, const Node& generics, const Node& where_clause,
                             const Node* fields) {
  if (name.empty() || name[0] != '\'') internal_error("assertion failed: lifetime_name.starts_with('\\'')");
  CollectLifetimes collect;
  collect.visit(generics);
  collect.visit(where_clause);
  // A binder in a field type (`for<'pin> fn(&'pin u8)`) would shadow the
  // projection lifetime inside the projection types, where the field type
  // stands in its scope.
  if (fields) collect.visit(*fields);
  auto taken = [&] {
    for (const std::string& lt : collect.lifetimes)
      if (lt.compare(0, name.size(), name) == 0) return true;
    return false;
  };
  while (taken()) name += '_';
}

Node make_lifetime(const std::string& text, SpanId span) {
  Node lt(NodeKind::Lifetime);
  lt.children.push_back(token_node(make_punct('\'', Spacing::Joint, span)));
  lt.children.push_back(token_node(make_ident(text.substr(1), span)));
  return lt;
}

void insert_lifetime(Node& generics, const Node& lifetime) {
  Node param(NodeKind::LifetimeParam);
  param.children.push_back(lifetime);
  insert_param_first(generics, std::move(param));
}

Node insert_lifetime_and_bound(Node& generics, const Node& lifetime, const TokenStream& orig_generics,
                               const TokenTree& ident) {
  insert_lifetime(generics, lifetime);
  TokenStream pred;
  pred.push_back(ident);
  append(pred, orig_generics);
  pred.push_back(make_punct(':', Spacing::Alone));
  append(pred, to_tokens(lifetime));
  auto parsed = parse_where_predicate(pred);
  if (!parsed.ok()) internal_error("internal error: outlives predicate does not parse");
  return parsed.take();
}

}  // namespace fastmoor::utils
