#include "pinned_drop/expand.h"

#include <utility>

#include "syntax/error.h"
#include "syntax/parser.h"
#include "syntax/quote.h"
#include "syntax/views.h"
#include "utils/replace_receiver.h"

namespace fastmoor::pinned_drop {

using namespace syntax;
namespace view = syntax::view;

namespace {

// An outer attribute node from the template, with call-site spans.
Node attribute_node(std::string_view tmpl) {
  TokenStream tokens = quote(tmpl, kCallSite);
  ParseState state;
  Parser p(tokens, kCallSite, state);
  Result<Node> attr = p.parse_attribute(false);
  if (!attr.ok() || p.expect_end()) internal_error("internal error: generated attribute does not parse");
  return attr.take();
}

// The statements of the template, as the block parser lays them out.
std::vector<Node> statements(const TokenStream& tokens) {
  auto block = parse_block_contents(tokens);
  if (!block.ok()) internal_error("internal error: generated statements do not parse");
  return std::move(block.value().children);
}

// Where a block's statements start: after its inner attributes.
std::vector<Node>::iterator first_stmt(Node& block) {
  auto it = block.children.begin();
  while (it != block.children.end() && it->kind == NodeKind::Attribute) ++it;
  return it;
}

// The method's receiver, the first entry of its parameter list.
Node& receiver_of(view::SignatureMut sig) {
  if (view::ReceiverMut receiver = sig.params().receiver()) return *receiver;
  internal_error("drop() should have a receiver");
}

// Puts the block of a `$b:block` fragment in place of the invisible group
// around it, so that statements go into the block itself.
void unwrap_fn_block(view::ImplItemFnMut method) {
  // The parser keeps a fragment as a Block node with the invisible delimiter
  // whose only child is the braced block.
  view::BlockMut block = method.block();
  while (block && block->group && block->token.delimiter == Delimiter::None && block->children.size() == 1 &&
         block.inner()) {
    Node inner = std::move(*block.inner());
    *block = std::move(inner);
  }
}

// `self: T` (possibly `mut self`) as the ordinary parameter `__self: T`.
Node receiver_to_arg(const Node& receiver) {
  Node arg(NodeKind::FnArg);
  Node pat(NodeKind::PatIdent);
  bool colon = false;
  for (const Node& c : receiver.children) {
    if (colon) {
      arg.children.push_back(c);  // the written type
    } else if (c.kind == NodeKind::Attribute) {
      arg.children.push_back(c);
    } else if (c.is_ident("mut")) {
      pat.children.push_back(c);
    } else if (c.is_ident("self")) {
      pat.children.push_back(token_node(make_ident("__self", c.token.span)));
      arg.children.push_back(std::move(pat));
    } else if (c.is_punct(':')) {
      colon = true;
      arg.children.push_back(token_node(make_punct(':', Spacing::Alone)));
    }
  }
  return arg;
}

// The name an item declares in the value namespace (a function, constant,
// static, or tuple or unit struct), or null.
const TokenTree* value_item_name(const Node& item) {
  switch (item.kind) {
    case NodeKind::ItemFn:
      return &view::ItemFn(item).sig().name()->token;
    case NodeKind::ItemConst:
      return &view::ItemConst(item).name()->token;
    case NodeKind::ItemStatic:
      return &view::ItemStatic(item).name()->token;
    case NodeKind::ItemStruct: {
      view::ItemStruct s(item);
      return s.named_fields() ? nullptr : &s.name()->token;
    }
    default:
      return nullptr;
  }
}

// Whether the block's own statements declare `name` in the value namespace.
bool declares_value(const Node& block, std::string_view name) {
  for (const Node& stmt : block.children) {
    if (stmt.kind != NodeKind::StmtItem) continue;
    const TokenTree* declared = value_item_name(*view::StmtItem(stmt).item());
    if (declared && unraw(declared->text) == name) return true;
  }
  return false;
}

// Moves the body's own `__self` names to the mixed site. The body's `self`
// becomes `__self`, the nested function's parameter, at the span of `self`:
// a local the user named `__self` must not capture it (`let __self = &other;
// self.n` reads the dropped value), so the user's `__self` tokens resolve
// among themselves instead. The rewritten `self` keeps the user's own span
// and hygiene, so errors in the body point exactly where they did.
void separate_user_self_names(Node& block) {
  std::vector<Node*> nodes{&block};
  std::vector<TokenStream*> streams;
  auto mark = [](TokenTree& t) {
    if (t.is_ident() && unraw(t.text) == "__self") t.set_span(mixed_site(t.span));
  };
  while (!nodes.empty() || !streams.empty()) {
    if (!streams.empty()) {
      TokenStream* s = streams.back();
      streams.pop_back();
      for (TokenTree& t : *s) {
        mark(t);
        if (t.is_group()) streams.push_back(&t.stream);
      }
      continue;
    }
    Node* n = nodes.back();
    nodes.pop_back();
    if (n->is_token()) {
      mark(n->token);
      if (n->token.is_group()) streams.push_back(&n->token.stream);
    }
    for (Node& c : n->children) nodes.push_back(&c);
  }
}

// Steps on the copy that becomes `__drop_inner`; `impl` is the block's.
void make_inner(view::ImplItemFnMut inner, view::ItemImplMut impl) {
  view::BlockMut block = inner.block();
  view::SignatureMut sig = inner.sig();
  if (!block || !sig) unreachable();
  // The empty `__drop_inner` hides the nested function from the body. A body
  // that declares its own `__drop_inner` hides it already, and a second
  // declaration in the same block would be an error.
  if (!declares_value(*block, "__drop_inner")) {
    std::vector<Node> empty_fn = statements(quote("fn __drop_inner() {}", kCallSite));
    block->children.insert(first_stmt(*block), std::make_move_iterator(empty_fn.begin()),
                           std::make_move_iterator(empty_fn.end()));
  }
  sig.name()->token = make_ident("__drop_inner");
  *sig.generics() = *impl.generics();
  *sig.where_clause() = *impl.where_clause();
  Node& receiver = receiver_of(sig);
  receiver = receiver_to_arg(receiver);
  separate_user_self_names(*block);
  utils::ReplaceReceiver visitor(*impl.self_ty());
  visitor.visit(*sig);
  visitor.visit(*block);
}

// Inserts `unsafe` after the method's `const` and `async` markers.
void mark_unsafe(Node& sig) {
  auto at = sig.children.begin();
  while (at != sig.children.end() && (at->is_ident("const") || at->is_ident("async"))) ++at;
  sig.children.insert(at, token_node(make_ident("unsafe")));
}

// Drops `mut` from the receiver and returns its `self` token.
TokenTree take_receiver_self(view::SignatureMut sig) {
  Node& receiver = receiver_of(sig);
  std::vector<Node>& c = receiver.children;
  for (auto it = c.begin(); it != c.end(); ++it) {
    if (it->is_ident("mut")) {
      it = c.erase(it);
      if (it == c.end()) break;
    }
    if (it->is_ident("self")) return it->token;
  }
  internal_error("drop() should have a receiver");
}

}  // namespace

void expand_impl(Node& item) {
  // The rewritten block is not part of the user's API.
  auto attrs_end = item.children.begin();
  while (attrs_end != item.children.end() && attrs_end->kind == NodeKind::Attribute) ++attrs_end;
  item.children.insert(attrs_end, attribute_node("#[doc(hidden)]"));

  view::ItemImplMut impl(item);
  if (!impl.trait_path()) internal_error("unexpected inherent impl");
  if (utils::without_type_groups(*impl.self_ty()).kind != NodeKind::TypePath) unreachable();
  auto trait_ty = parse_type(quote("::fastmoor::__private::PinnedDrop", impl.trait_path()->first_span()));
  if (!trait_ty.ok()) internal_error("internal error: trait path does not parse");
  *impl.trait_path() = std::move(*view::TypePathMut(trait_ty.value()).path());

  auto items = impl.body().items();
  if (items.empty() || items.front()->kind != NodeKind::ImplItemFn) unreachable();
  view::ImplItemFnMut method(*items.front());
  unwrap_fn_block(method);

  Node inner = *method;
  make_inner(view::ImplItemFnMut(inner), impl);
  inner.children.insert(inner.children.begin(), attribute_node("#[allow(clippy::needless_pass_by_value)]"));

  view::SignatureMut sig = method.sig();
  view::BlockMut block = method.block();
  if (!sig || !block) unreachable();
  mark_unsafe(*sig);
  TokenStream self_token{take_receiver_self(sig)};
  std::vector<Node> call = statements(quote("__drop_inner(#self_token);", kCallSite, {{"self_token", self_token}}));
  block->children.erase(first_stmt(*block), block->children.end());
  block->children.push_back(std::move(inner));
  block->children.insert(block->children.end(), std::make_move_iterator(call.begin()),
                         std::make_move_iterator(call.end()));
}

}  // namespace fastmoor::pinned_drop
