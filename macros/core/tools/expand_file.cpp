#include "tools/expand_file.h"

#include <set>

#include "pipeline.h"
#include "syntax/parser.h"
#include "syntax/views.h"
#include "tools/resolve.h"
#include "utils/attrs.h"

namespace fastmoor::tools {
namespace {

using namespace syntax;

// The item without its attribute number `attr_index`, and that attribute's arguments.
void split_attribute(const Node& item, std::size_t attr_index, TokenStream& args, TokenStream& input) {
  std::size_t seen = 0;
  for (const Node& c : item.children) {
    if (c.kind == NodeKind::Attribute && seen++ == attr_index) {
      if (view::Any list = view::Attribute(c).meta().args()) args = list->token.stream;
      continue;
    }
    print(c, input);
  }
}

// The name of a struct or enum, or of the self type of an `impl ... for Type` block.
std::string item_name(const Node& item) {
  bool next = false;
  for (const Node& c : item.children) {
    if (item.kind == NodeKind::ItemImpl) {
      if (next && !c.is_token()) {
        // The last path segment of the self type.
        const Node* n = &c;
        while (n && n->kind != NodeKind::Path) n = n->children.empty() ? nullptr : &n->children[0];
        if (!n) return {};
        for (std::size_t i = n->children.size(); i-- > 0;) {
          const Node& seg = n->children[i];
          if (seg.kind == NodeKind::PathSegment && !seg.children.empty() && seg.children[0].is_token())
            return std::string(unraw(seg.children[0].token.text));
        }
        return {};
      }
      if (c.is_ident("for")) next = true;
    } else if (c.is_ident("struct") || c.is_ident("enum") || c.is_ident("union")) {
      next = true;
    } else if (next && c.is_token() && c.token.is_ident()) {
      return std::string(unraw(c.token.text));
    }
  }
  return {};
}

// The text of a string literal token.
std::string unquote(const std::string& lit) {
  std::string out;
  for (std::size_t i = 1; i + 1 < lit.size(); ++i) {
    if (lit[i] == '\\' && i + 2 < lit.size()) {
      ++i;
      out += lit[i] == 'n' ? '\n' : lit[i];
    } else {
      out += lit[i];
    }
  }
  return out;
}

// A node holding `tokens` as written, printed back unchanged.
Node verbatim(const TokenStream& tokens) {
  Node v(NodeKind::Verbatim);
  v.children.reserve(tokens.size());
  for (const TokenTree& t : tokens) v.children.push_back(token_node(t));
  return v;
}

// The one item `tokens` parse as, or nothing.
std::optional<Node> reparse_item(const TokenStream& tokens) {
  auto file = parse_file(tokens);
  if (!file.ok() || file.value().children.size() != 1) return std::nullopt;
  return std::move(file.value().children[0]);
}

bool has_cfg_attrs(const Node& n) {
  for (const Node& c : n.children) {
    if (c.kind != NodeKind::Attribute) continue;
    view::AttrContent meta = view::Attribute(c).meta();
    if (meta.path() && (utils::path_is_ident(*meta.path(), "cfg") || utils::path_is_ident(*meta.path(), "cfg_attr"))) return true;
  }
  return false;
}

// The predicate group of an inner `#![cfg(..)]` attribute, or null.
const Node* inner_cfg_args(const Node& c) {
  if (c.kind != NodeKind::Attribute || !view::Attribute(c).bang()) return nullptr;
  view::AttrContent meta = view::Attribute(c).meta();
  if (!meta.path() || !utils::path_is_ident(*meta.path(), "cfg")) return nullptr;
  view::Any args = meta.args();
  return args ? &*args : nullptr;
}

class Walker {
 public:
  Walker(const ExpandSettings& settings, FileExpansion& result) : settings_(settings), result_(result) {}

  void file(Node& root) {
    resolver_.enter_module(root.children);
    items(root.children);
    resolver_.leave();
  }

 private:
  const ExpandSettings& settings_;
  FileExpansion& result_;
  Resolver resolver_;
  std::set<std::string> warned_;  // one warning per distinct predicate or doubt
  // How deep the walk is in the output of an expansion; bounded, as the
  // compiler bounds its own recursion.
  int rewalks_ = 0;
  static constexpr int kMaxRewalks = 32;

  void warn(SpanId span, SpanId fallback, const std::string& message, const std::string& key) {
    if (!warned_.insert(key).second) return;
    result_.diagnostics.push_back({true, span, fallback, message});
  }

  void warn_cfgs(const std::vector<UnknownCfg>& unknown, SpanId fallback) {
    for (const UnknownCfg& u : unknown) {
      std::string what = u.in_cfg_attr ? "the `cfg_attr` is kept as written, its attributes not applied"
                                       : "the `cfg` is kept as written, as if it holds";
      warn(u.span, fallback,
           "`" + u.text + "` depends on the build and no --cfg or --features option decides it: " + what,
           (u.in_cfg_attr ? "cfg_attr " : "cfg ") + u.text);
    }
  }

  // Whether a node holds anything that may name one of the attributes (so
  // that what happens to it matters to the expansion).
  bool mentions_attribute(const Node& n) const {
    if (n.is_token()) return mentions_attribute(n.token);
    for (const Node& c : n.children)
      if (mentions_attribute(c)) return true;
    return false;
  }
  bool mentions_attribute(const TokenTree& t) const {
    if (t.is_ident()) return resolver_.may_name_attribute(std::string(unraw(t.text)));
    for (const TokenTree& c : t.stream)
      if (mentions_attribute(c)) return true;
    return false;
  }

  // The items of a module, block, impl or trait body, in place.
  void items(Array<Node>& list) {
    for (std::size_t i = 0; i < list.size();) {
      Node& element = list[i];
      Node* item = &element;
      if (element.kind == NodeKind::StmtItem && !element.children.empty()) item = &element.children[0];
      NodeCategory cat = node_category(item->kind);
      if ((cat == NodeCategory::Item || cat == NodeCategory::ImplItem) && item->kind != NodeKind::ItemGroup) {
        if (!one_item(*item)) {
          list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
          continue;
        }
      } else {
        // `name! { .. }` as a statement stands where items do.
        if (element.kind == NodeKind::StmtMacro) macro_invocation(element);
        descend(element);
      }
      ++i;
    }
  }

  // One item: configured, expanded or searched. Returns false when it is gone.
  bool one_item(Node& item) {
    if (has_cfg_attrs(item) && mentions_attribute(item)) {
      TokenStream tokens = to_tokens(item);
      Configured c = configure_attrs(tokens, settings_.cfg);
      warn_cfgs(c.unknown, item.first_span());
      if (!c.keep) return false;
      if (std::optional<Node> again = reparse_item(tokens)) item = std::move(*again);
    }
    if (item.kind == NodeKind::ItemMod && !inner_cfg_holds(item)) return false;
    std::size_t index = 0;
    AttrTarget target = AttrTarget::None;
    for (const Node& c : item.children) {
      if (c.kind != NodeKind::Attribute) continue;
      Resolution r = resolver_.resolve(c);
      if (!r.doubt.empty()) warn(c.first_span(), item.first_span(), r.doubt, "doubt " + std::to_string(c.first_span()));
      if (r.target != AttrTarget::None) {
        target = r.target;
        break;
      }
      ++index;
    }
    if (target != AttrTarget::None) return expand(item, target, index);
    if (item.kind == NodeKind::ItemMacro) macro_invocation(item);
    if (item.kind == NodeKind::ItemMod) {
      if (Node* body = item.child(NodeKind::ModBody)) {
        resolver_.enter_module(body->children);
        items(body->children);
        resolver_.leave();
      }
      return true;
    }
    descend(item);
    return true;
  }

  // Whether the inner `#![cfg(..)]` attributes of a module's body let it
  // stay: a true one is dropped, as the compiler drops it; an unknown one
  // stays, with a warning.
  bool inner_cfg_holds(Node& module) {
    Node* body = module.child(NodeKind::ModBody);
    if (!body || !mentions_attribute(*body)) return true;
    Array<Node>& list = body->children;
    for (std::size_t i = 0; i < list.size();) {
      const Node& c = list[i];
      const Node* args = inner_cfg_args(c);
      if (!args) {
        ++i;
        continue;
      }
      std::vector<UnknownCfg> unknown;
      Cfg value = eval_cfg(args->token.stream, settings_.cfg, unknown);
      if (value == Cfg::False) return false;
      if (value == Cfg::True) {
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        continue;
      }
      warn_cfgs(unknown, c.first_span());
      ++i;
    }
    return true;
  }

  // A macro invocation among items may expand to items the tool does not
  // see. In a block only a braced one counts (`thread_local! { .. }`): one
  // in parentheses is an expression statement there, as `println!(..)` is.
  void macro_invocation(const Node& item) {
    const Node* mac = item.child(NodeKind::Macro);
    if (!mac) return;
    std::string name;
    bool braced = false;
    for (const Node& c : mac->children) {
      if (c.is_token() && c.token.is_group(Delimiter::Brace)) braced = true;
      if (c.kind == NodeKind::Path) {
        std::vector<std::string> segments;
        for (const Node& s : c.children)
          if (s.kind == NodeKind::PathSegment && !s.children.empty() && s.children[0].is_token())
            segments.emplace_back(unraw(s.children[0].token.text));
        name = path_text(segments, false);
      }
    }
    if (name == "macro_rules" || (item.kind == NodeKind::StmtMacro && !braced)) return;
    warn(item.first_span(), item.first_span(), "the macro `" + name + "!` may generate items, which are not expanded",
         "macro " + std::to_string(item.first_span()));
  }

  // Nested blocks, module bodies and impl or trait bodies anywhere under `n`.
  void descend(Node& n) {
    for (Node& c : n.children) {
      switch (c.kind) {
        case NodeKind::Block:
          resolver_.enter_block(c.children);
          items(c.children);
          resolver_.leave();
          break;
        case NodeKind::ModBody:
          resolver_.enter_module(c.children);
          items(c.children);
          resolver_.leave();
          break;
        case NodeKind::ImplBody:
        case NodeKind::TraitBody:
          items(c.children);
          break;
        default:
          descend(c);
          break;
      }
    }
  }

  // Fields and variants of the item as the derive sees them: `cfg` and `cfg_attr` applied.
  void configure_members(Node& n) {
    bool list = n.kind == NodeKind::FieldsNamed || n.kind == NodeKind::FieldsUnnamed || n.kind == NodeKind::EnumBody;
    for (std::size_t i = 0; i < n.children.size();) {
      Node& c = n.children[i];
      if (list && (c.kind == NodeKind::Field || c.kind == NodeKind::Variant)) {
        configure_members(c);
        if (has_cfg_attrs(c)) {
          TokenStream tokens = to_tokens(c);
          Configured conf = configure_attrs(tokens, settings_.cfg);
          warn_cfgs(conf.unknown, c.first_span());
          if (!conf.keep) {
            // The member and the comma after it.
            bool comma = i + 1 < n.children.size() && n.children[i + 1].is_punct(',');
            n.children.erase(n.children.begin() + static_cast<std::ptrdiff_t>(i),
                             n.children.begin() + static_cast<std::ptrdiff_t>(i + (comma ? 2 : 1)));
            continue;
          }
          c = verbatim(tokens);
        }
      } else if (!c.is_token() && c.kind != NodeKind::Attribute) {
        configure_members(c);
      }
      ++i;
    }
  }

  bool expand(Node& item, AttrTarget target, std::size_t index) {
    bool fastmoor = target == AttrTarget::Fastmoor;
    if (settings_.item && !rewalks_ && item_name(item) != *settings_.item) return true;
    TokenStream args;
    TokenStream input;
    TokenStream expanded;
    if (fastmoor) {
      if (item.kind == NodeKind::ItemStruct || item.kind == NodeKind::ItemEnum || item.kind == NodeKind::ItemUnion)
        configure_members(item);
      split_attribute(item, index, args, input);
      pipeline::Expansion e = pipeline::expand(args, std::move(input));
      expanded = std::move(e.item);
      append(expanded, std::move(e.generated));
    } else {
      split_attribute(item, index, args, input);
      expanded = pipeline::run_pinned_drop(args, std::move(input));
    }
    if (auto error = find_error(expanded)) {
      result_.diagnostics.push_back({false, error->first, item.first_span(), error->second});
      ++result_.errors;
      return false;
    }
    // What the expansion holds may carry attributes of its own, which the
    // compiler expands next (a second `#[fastmoor::fastmoor]` on the item).
    if (rewalks_ < kMaxRewalks) {
      auto again = parse_file(expanded);
      if (again.ok()) {
        int errors = result_.errors;
        ++rewalks_;
        items(again.value().children);
        --rewalks_;
        if (result_.errors > errors) return false;
        expanded.clear();
        print(again.value(), expanded);
      }
    }
    if (rewalks_) {
      item = verbatim(expanded);
      return true;
    }
    if (fastmoor) result_.found_item = true;
    if (settings_.item) {
      append(result_.tokens, expanded);
      return true;
    }
    item = verbatim(expanded);
    return true;
  }
};

}  // namespace

std::optional<std::pair<SpanId, std::string>> find_error(const TokenStream& tokens) {
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (i + 2 < tokens.size() && tokens[i].is_ident("compile_error") && tokens[i + 1].is_punct('!') &&
        tokens[i + 2].is_group() && !tokens[i + 2].stream.empty() && tokens[i + 2].stream[0].is_literal()) {
      SpanId span = tokens[i].span != kCallSite ? tokens[i].span : tokens[i + 2].stream[0].span;
      return std::make_pair(span, unquote(std::string(tokens[i + 2].stream[0].text)));
    }
    if (tokens[i].is_group())
      if (auto inner = find_error(tokens[i].stream)) return inner;
  }
  return std::nullopt;
}

FileExpansion expand_file(Node root, const ExpandSettings& settings) {
  FileExpansion result;
  Walker(settings, result).file(root);
  if (!settings.item) print(root, result.tokens);
  return result;
}

}  // namespace fastmoor::tools
