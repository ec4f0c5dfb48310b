// Items: structs, enums, unions, impls, functions and every other item kind.
#include "syntax/parser.h"

namespace fastmoor::syntax {
namespace {

bool is_fn_qualifier(const TokenTree* t) {
  return t && (t->is_ident("const") || t->is_ident("async") || t->is_ident("unsafe") || t->is_ident("extern") ||
               t->is_ident("safe"));
}

}  // namespace

bool Parser::peek_item_start() const {
  const TokenTree* t = peek();
  if (!t || !t->is_ident()) return false;
  // Most statements start with a plain name, which starts no item but one of a few contextual words.
  std::string_view word = t->text;
  if (!is_keyword(word) && word != "union" && word != "auto" && word != "default" && word != "safe" &&
      word != "macro_rules")
    return false;
  static constexpr std::string_view kStarts[] = {"struct", "enum", "fn", "impl", "trait", "type",
                                                 "mod",    "use",  "pub", "extern"};
  for (std::string_view s : kStarts)
    if (t->text == s) return true;
  // `const {}` and `static ||` are expressions.
  if (t->text == "const") return !peek_group(Delimiter::Brace, 1) && !peek_punct("|", 1) && !peek_ident("move", 1);
  if (t->text == "static") return peek_ident("mut", 1) || peek_plain_ident(1);
  if (t->text == "unsafe") return peek_ident("fn", 1) || peek_ident("impl", 1) || peek_ident("trait", 1) ||
                                  peek_ident("extern", 1) || peek_ident("auto", 1) || peek_ident("mod", 1);
  if (t->text == "safe") return peek_ident("fn", 1) || peek_ident("static", 1);
  if (t->text == "async") return peek_ident("fn", 1) || peek_ident("unsafe", 1);
  if (t->text == "union") return peek_plain_ident(1);
  if (t->text == "auto") return peek_ident("trait", 1);
  if (t->text == "macro_rules") return peek_punct("!", 1) && !peek_punct("!=", 1) && peek_plain_ident(2);
  if (t->text == "macro") return peek_plain_ident(1);
  if (t->text == "default") return peek_ident("fn", 1) || peek_ident("impl", 1) || peek_ident("unsafe", 1);
  return false;
}

Node Parser::parse_derive_input() {
  Node item(NodeKind::ItemStruct);
  parse_outer_attrs(item);
  item.children.push_back(parse_visibility());
  if (failed()) return item;
  if (peek_ident("struct")) {
    item.kind = NodeKind::ItemStruct;
  } else if (peek_ident("enum")) {
    item.kind = NodeKind::ItemEnum;
  } else if (peek_ident("union")) {
    item.kind = NodeKind::ItemUnion;
  } else {
    fail_here("expected one of: `struct`, `enum`, `union`");
    return item;
  }
  take_into(item);
  expect_ident(item);
  item.children.push_back(parse_generics());
  if (failed()) return item;
  if (item.kind == NodeKind::ItemStruct) {
    Node where = parse_where_clause();
    if (where.empty() && peek_group(Delimiter::Parenthesis)) {
      item.children.push_back(parse_fields_unnamed(*peek()));
      if (failed()) return item;
      ++pos_;
      item.children.push_back(parse_where_clause());
      expect_punct(item, ";");
    } else if (peek_group(Delimiter::Brace)) {
      item.children.push_back(std::move(where));
      item.children.push_back(parse_fields_named(*peek()));
      if (failed()) return item;
      ++pos_;
    } else {
      bool no_where = where.empty();
      item.children.push_back(std::move(where));
      if (!peek_punct(";")) {
        fail_here(no_where ? "expected `where`, `{`, `(`, or `;` after struct name"
                           : "expected `{` or `;` after where clause");
        return item;
      }
      expect_punct(item, ";");
    }
    return item;
  }
  item.children.push_back(parse_where_clause());
  if (!peek_group(Delimiter::Brace)) {
    fail_expected("{");
    return item;
  }
  if (item.kind == NodeKind::ItemEnum) {
    item.children.push_back(parse_enum_body(*peek()));
  } else {
    item.children.push_back(parse_fields_named(*peek()));
  }
  if (!failed()) ++pos_;
  return item;
}

Node Parser::parse_fields_named(const TokenTree& group) {
  Node fields = group_node(NodeKind::FieldsNamed, group);
  Parser in = sub(group);
  in.parse_comma_separated(fields, [](Parser& p) { return p.parse_field(true); });
  return fields;
}

Node Parser::parse_fields_unnamed(const TokenTree& group) {
  Node fields = group_node(NodeKind::FieldsUnnamed, group);
  Parser in = sub(group);
  in.parse_comma_separated(fields, [](Parser& p) { return p.parse_field(false); });
  return fields;
}

Node Parser::parse_field(bool named) {
  Node field(NodeKind::Field);
  parse_outer_attrs(field);
  field.children.push_back(parse_visibility());
  if (named) {
    // rustc refuses `_` as a field name (unnamed fields were never stabilised).
    expect_ident(field);
    expect_punct(field, ":");
  }
  field.children.push_back(parse_type());
  // Default field values: `a: u8 = 1`.
  if (named && peek_punct("=") && !peek_punct("==")) {
    Node def(NodeKind::Discriminant);
    expect_punct(def, "=");
    def.children.push_back(parse_expr());
    field.children.push_back(std::move(def));
  }
  return field;
}

Node Parser::parse_enum_body(const TokenTree& group) {
  Node body = group_node(NodeKind::EnumBody, group);
  Parser in = sub(group);
  in.parse_comma_separated(body, [](Parser& p) { return p.parse_variant(); });
  return body;
}

Node Parser::parse_variant() {
  Node v(NodeKind::Variant);
  parse_outer_attrs(v);
  Node vis = parse_visibility();
  if (!vis.empty()) v.children.push_back(std::move(vis));
  expect_ident(v);
  if (failed()) return v;
  if (peek_group(Delimiter::Brace)) {
    v.children.push_back(parse_fields_named(*peek()));
    ++pos_;
  } else if (peek_group(Delimiter::Parenthesis)) {
    v.children.push_back(parse_fields_unnamed(*peek()));
    ++pos_;
  }
  if (peek_punct("=") && !peek_punct("==")) {
    Node d(NodeKind::Discriminant);
    expect_punct(d, "=");
    d.children.push_back(parse_expr());
    v.children.push_back(std::move(d));
  }
  return v;
}

// Impls nest through their bodies: the header is read by a function of its
// own, so that its locals take no stack while the body is parsed.
Node Parser::parse_item_impl(Node item) {
  if (!parse_impl_header(item)) return item;
  if (!peek_group(Delimiter::Brace)) {
    fail_expected("{");
    return item;
  }
  const TokenTree& g = *peek();
  Node body = group_node(NodeKind::ImplBody, g);
  Parser in = sub(g);
  in.parse_inner_attrs(body);
  while (!in.at_end() && !in.failed()) body.children.push_back(in.parse_impl_item());
  if (failed()) return item;
  ++pos_;
  item.children.push_back(std::move(body));
  return item;
}

bool Parser::parse_impl_header(Node& item) {
  item.kind = NodeKind::ItemImpl;
  eat_keyword(item, "default");
  eat_keyword(item, "unsafe");
  if (!expect_keyword(item, "impl")) return false;
  // `impl <T>` is generics, `impl <T as Trait>::X` a qualified self type.
  if (peek_punct("<") && !(peek_punct("<", 0) && (peek_punct("<", 1) || peek_punct("::", 1)))) {
    bool generics = peek_lifetime(1) || peek_punct(">", 1) || peek_ident("const", 1) || peek_punct("#", 1) ||
                    (peek_plain_ident(1) && (peek_punct(":", 2) || peek_punct(",", 2) || peek_punct(">", 2) ||
                                             peek_punct("=", 2)));
    item.children.push_back(generics ? parse_generics() : Node(NodeKind::Generics));
  } else {
    item.children.push_back(Node(NodeKind::Generics));
  }
  eat_keyword(item, "const");
  if (failed()) return false;
  Node neg(NodeKind::Verbatim);
  // `impl !Trait for T` is negative; in `impl ! {}` the `!` is the never type.
  const TokenTree* after_bang = peek(1);
  bool negative = peek_punct("!") && !peek_punct("!=") && after_bang && !after_bang->is_group(Delimiter::Brace) &&
                  !after_bang->is_ident("for") && !after_bang->is_ident("where");
  if (negative) take_into(neg);
  Node first = parse_type();
  if (failed()) return false;
  if (peek_ident("for")) {
    if (negative) item.children.push_back(std::move(neg.children[0]));
    // `impl $Trait for T` with a `$Trait:path` fragment: the trait path is the invisible group.
    if (first.kind == NodeKind::TypeGroup && first.children.size() == 1 &&
        first.children[0].kind == NodeKind::TypePath && first.children[0].children.size() == 1) {
      Node path = std::move(first.children[0].children[0]);
      first.kind = NodeKind::Path;
      first.children = std::move(path.children);
      Node wrapped(NodeKind::TypePath);
      wrapped.children.push_back(std::move(first));
      first = std::move(wrapped);
    }
    if (first.kind != NodeKind::TypePath || first.children.size() != 1) {
      fail(first.first_span(), first.last_span(), "expected a trait path");
      return false;
    }
    item.children.push_back(std::move(first.children[0]));  // the trait path
    take_into(item);                         // `for`
    item.children.push_back(parse_type());
  } else {
    if (negative) {
      fail(neg.children[0].token.span, "inherent impls cannot be negative");
      return false;
    }
    item.children.push_back(std::move(first));
  }
  item.children.push_back(parse_where_clause());
  return !failed();
}

Node Parser::parse_signature() {
  Node sig(NodeKind::Signature);
  sig.children.reserve(8);
  eat_keyword(sig, "const");
  eat_keyword(sig, "async");
  eat_keyword(sig, "unsafe");
  eat_keyword(sig, "safe");
  if (peek_ident("extern")) sig.children.push_back(parse_abi());
  if (!expect_keyword(sig, "fn")) return sig;
  expect_ident(sig);
  sig.children.push_back(parse_generics());
  if (failed()) return sig;
  if (!peek_group(Delimiter::Parenthesis)) {
    fail_expected("(");
    return sig;
  }
  sig.children.push_back(parse_fn_params(*peek()));
  if (failed()) return sig;
  ++pos_;
  sig.children.push_back(parse_return_type());
  sig.children.push_back(parse_where_clause());
  return sig;
}

Node Parser::parse_fn_params(const TokenTree& group) {
  Node params = group_node(NodeKind::FnParams, group);
  Parser in = sub(group);
  bool first = true;
  while (!in.at_end() && !in.failed()) {
    Node attrs(NodeKind::Verbatim);
    in.parse_outer_attrs(attrs);
    std::size_t k = 0;
    bool receiver = false;
    if (in.peek_punct("&")) {
      k = 1;
      if (in.peek_lifetime(k)) k += in.lifetime_width(k);
      if (in.peek_ident("mut", k)) ++k;
      receiver = in.peek_ident("self", k) && !in.peek_punct("::", k + 1);
    } else {
      if (in.peek_ident("mut")) k = 1;
      receiver = in.peek_ident("self", k) && !in.peek_punct("::", k + 1);
    }
    if (first && receiver) {
      Node r(NodeKind::Receiver);
      r.children = std::move(attrs.children);
      for (std::size_t i = 0; i <= k; ++i) {
        if (in.peek_lifetime()) {
          i += in.lifetime_width() - 1;
          r.children.push_back(in.parse_lifetime());
        } else {
          in.take_into(r);
        }
      }
      if (in.eat_punct(r, ":")) r.children.push_back(in.parse_type());
      params.children.push_back(std::move(r));
    } else if (in.peek_punct("...")) {
      Node v(NodeKind::Variadic);
      v.children = std::move(attrs.children);
      in.expect_punct(v, "...");
      params.children.push_back(std::move(v));
    } else {
      Node arg(NodeKind::FnArg);
      arg.children = std::move(attrs.children);
      arg.children.reserve(arg.children.size() + 3);
      arg.children.push_back(in.parse_pat_param());
      if (in.peek_punct("...") && false) {
      }
      in.expect_punct(arg, ":");
      if (in.peek_punct("...")) {
        Node v(NodeKind::Variadic);
        in.expect_punct(v, "...");
        arg.children.push_back(std::move(v));
      } else {
        arg.children.push_back(in.parse_type());
      }
      params.children.push_back(std::move(arg));
    }
    first = false;
    if (in.at_end() || in.failed()) break;
    in.expect_punct(params, ",");
  }
  return params;
}

// Impl items nest through their bodies (`fn f() { impl S { fn g() { .. } } }`),
// so this frame stays small: every form is a function of its own.
Node Parser::parse_impl_item() {
  DepthGuard guard(*this);
  if (!guard.ok()) return Node(NodeKind::ImplItemVerbatim);
  if (peek_group(Delimiter::None) && !is_vis_fragment(*peek())) return parse_impl_item_group();
  Node item(NodeKind::ImplItemVerbatim);
  item.children.reserve(6);
  parse_outer_attrs(item);
  if (failed()) return item;
  Node (Parser::*production)(Node) = impl_item_production(item);
  if (!production) return item;
  return (this->*production)(std::move(item));
}

Node Parser::parse_impl_item_group() {
  // A `$i:item` fragment: the impl item's node is the invisible group, around
  // the children of the item inside, so that it reads as the item it holds.
  const TokenTree& g = *peek();
  Parser in = sub(g);
  Node inner = in.parse_impl_item();
  in.expect_end();
  Node item = group_node(inner.kind, g);
  item.children = std::move(inner.children);
  ++pos_;
  return item;
}

Node (Parser::*Parser::impl_item_production(Node& item))(Node) {
  // `m! { }`, `m!(..);`, also for macros named like the contextual keywords
  // that qualify items (`default!(..)`, `safe!(..)`).
  if (peek_macro_call()) {
    item.children.push_back(Node(NodeKind::Visibility));
    return &Parser::parse_impl_item_macro;
  }
  item.children.push_back(parse_visibility());
  eat_keyword(item, "default");
  if (failed()) return nullptr;
  const TokenTree* t = peek();
  if (!t) {
    fail_here("expected impl item");
    return nullptr;
  }
  if (t->is_ident("const") && !is_fn_qualifier(peek(1)) && !peek_ident("fn", 1)) return &Parser::parse_impl_item_const;
  if (t->is_ident("type")) return &Parser::parse_impl_item_type;
  if (t->is_ident("fn") || is_fn_qualifier(t)) return &Parser::parse_impl_item_fn;
  if (t->is_ident() || t->is_punct(':')) return &Parser::parse_impl_item_macro;
  fail_here("expected impl item");
  return nullptr;
}

Node Parser::parse_impl_item_const(Node item) {
  item.kind = NodeKind::ImplItemConst;
  take_into(item);
  if (peek_ident("_")) take_into(item);
  else expect_ident(item);
  item.children.push_back(parse_generics());
  expect_punct(item, ":");
  item.children.push_back(parse_type());
  if (eat_punct(item, "=")) item.children.push_back(parse_expr());
  item.children.push_back(parse_where_clause());
  expect_punct(item, ";");
  return item;
}

Node Parser::parse_impl_item_type(Node item) {
  item.kind = NodeKind::ImplItemType;
  take_into(item);
  expect_ident(item);
  item.children.push_back(parse_generics());
  if (eat_punct(item, ":")) parse_bounds(item, true);
  item.children.push_back(parse_where_clause());
  if (eat_punct(item, "=")) item.children.push_back(parse_type());
  item.children.push_back(parse_where_clause());
  expect_punct(item, ";");
  return item;
}

Node Parser::parse_impl_item_fn(Node item) {
  item.kind = NodeKind::ImplItemFn;
  item.children.push_back(parse_signature());
  if (failed()) return item;
  if (peek_punct(";")) {
    take_into(item);
  } else {
    item.children.push_back(parse_block());
  }
  return item;
}

Node Parser::parse_impl_item_macro(Node item) {
  item.kind = NodeKind::ImplItemMacro;
  Node path = parse_path(PathStyle::Mod);
  if (failed()) return item;
  if (!peek_punct("!")) {
    fail_here("expected `!`");
    return item;
  }
  item.children.push_back(parse_macro_invocation(std::move(path)));
  eat_punct(item, ";");
  return item;
}

}  // namespace fastmoor::syntax
