#include "tools/resolve.h"

#include "syntax/views.h"

namespace fastmoor::tools {
namespace {

using namespace syntax;

// Imports are followed at most this deep (`use a as b; use b as c; ..`), which
// also ends a cycle of renames.
constexpr int kMaxDepth = 16;

bool is_attribute_name(const std::string& s) { return s == "fastmoor" || s == "pinned_drop"; }

// The attribute an absolute path names, if it is one of ours.
AttrTarget target_of(const std::vector<std::string>& path) {
  if (path.size() != 2 || path[0] != "fastmoor") return AttrTarget::None;
  if (path[1] == "fastmoor") return AttrTarget::Fastmoor;
  if (path[1] == "pinned_drop") return AttrTarget::PinnedDrop;
  return AttrTarget::None;
}

// The segments of a path node and whether it starts with `::`.
bool path_segments(const Node& path, std::vector<std::string>& out) {
  bool absolute = false;
  for (const Node& c : path.children) {
    if (c.is_punct(':')) {
      if (out.empty()) absolute = true;
      continue;
    }
    if (c.kind == NodeKind::PathSegment && !c.children.empty() && c.children[0].is_token())
      out.emplace_back(unraw(c.children[0].token.text));
  }
  return absolute;
}

// Binds the names of one use tree, under the prefix the groups around it give:
// (name, path) pairs, an empty name for a glob.
void use_tree(const Node& tree, std::vector<std::string> prefix,
              std::vector<std::pair<std::string, std::vector<std::string>>>& out) {
  std::string alias;
  bool after_as = false;
  for (const Node& c : tree.children) {
    if (c.is_punct(':')) continue;
    if (c.is_punct('*')) {
      out.emplace_back(std::string(), prefix);
      return;
    }
    if (c.kind == NodeKind::UseGroup) {
      for (const Node& t : c.children)
        if (t.kind == NodeKind::UseTree) use_tree(t, prefix, out);
      return;
    }
    if (c.is_ident("as")) {
      after_as = true;
    } else if (c.is_token() && c.token.is_ident()) {
      if (after_as) alias = std::string(unraw(c.token.text));
      else prefix.emplace_back(unraw(c.token.text));
    }
  }
  // `use a::{self}` binds `a`.
  if (!prefix.empty() && prefix.back() == "self") prefix.pop_back();
  if (prefix.empty() || alias == "_") return;
  out.emplace_back(alias.empty() ? prefix.back() : alias, prefix);
}

}  // namespace

std::string path_text(const std::vector<std::string>& path, bool absolute) {
  std::string out = absolute ? "::" : "";
  for (std::size_t i = 0; i < path.size(); ++i) out += (i ? "::" : "") + path[i];
  return out;
}

void Resolver::collect(const Node& item, Scope& scope) const {
  if (item.kind == NodeKind::StmtItem && !item.children.empty()) return collect(item.children[0], scope);
  if (item.kind == NodeKind::ItemUse) {
    for (const Node& c : item.children) {
      if (c.kind != NodeKind::UseTree) continue;
      std::vector<std::pair<std::string, std::vector<std::string>>> names;
      use_tree(c, {}, names);
      bool leading = !c.children.empty() && c.children[0].is_punct(':');
      for (auto& [name, path] : names) scope.bindings.push_back({std::move(name), std::move(path), leading});
    }
  } else if (item.kind == NodeKind::ItemExternCrate) {
    // `extern crate fastmoor as fm;`
    std::vector<std::string> words;
    for (const Node& c : item.children)
      if (c.is_token() && c.token.is_ident() && !c.is_ident("extern") && !c.is_ident("crate") && !c.is_ident("as") &&
          !c.is_ident("pub"))
        words.emplace_back(unraw(c.token.text));
    if (!words.empty()) scope.bindings.push_back({words.back(), {words.front()}, true});
  }
}

void Resolver::enter_module(const Array<Node>& items) {
  Scope s;
  s.module = true;
  for (const Node& item : items) collect(item, s);
  scopes_.push_back(std::move(s));
}

void Resolver::enter_block(const Array<Node>& stmts) {
  Scope s;
  for (const Node& stmt : stmts) collect(stmt, s);
  scopes_.push_back(std::move(s));
}

void Resolver::leave() {
  if (!scopes_.empty()) scopes_.pop_back();
}

std::vector<const Resolver::Scope*> Resolver::chain() const {
  std::vector<const Scope*> out;
  for (auto it = scopes_.rbegin(); it != scopes_.rend(); ++it) {
    out.push_back(&*it);
    if (it->module) break;
  }
  return out;
}

bool Resolver::absolute_path(std::vector<std::string> path, bool absolute, std::vector<std::string>& out,
                             int depth, const Binding* self) const {
  if (path.empty() || depth > kMaxDepth) return false;
  if (absolute) {
    out = std::move(path);
    return true;
  }
  const std::string& first = path[0];
  if (first == "crate" || first == "self" || first == "super" || first == "Self") return false;
  for (const Scope* s : chain()) {
    for (const Binding& b : s->bindings) {
      // An import's own path does not start from the name it binds:
      // `use fastmoor::fastmoor;` starts from the crate.
      if (b.name != first || &b == self) continue;
      std::vector<std::string> resolved;
      if (!absolute_path(b.path, b.absolute, resolved, depth + 1, &b)) return false;
      // A path goes on through a module, never through a macro: beside
      // `use fastmoor::{fastmoor, pinned_drop};` the second path starts from
      // the crate, not from the attribute the first one imports.
      if (path.size() > 1 && target_of(resolved) != AttrTarget::None) continue;
      resolved.insert(resolved.end(), path.begin() + 1, path.end());
      out = std::move(resolved);
      return true;
    }
  }
  // Not imported: a crate name (the extern prelude).
  out = std::move(path);
  return true;
}

Resolution Resolver::resolve(const Node& attr) const {
  Resolution r;
  view::AttrContent meta = view::Attribute(attr).meta();
  if (!meta.path()) return r;
  std::vector<std::string> segments;
  bool absolute = path_segments(*meta.path(), segments);
  if (segments.empty()) return r;
  const std::string& last = segments.back();

  if (segments.size() == 1 && !absolute) {
    // A name bound in scope: by an explicit import first, then by a glob.
    for (const Scope* s : chain()) {
      for (const Binding& b : s->bindings) {
        if (b.name != last) continue;
        std::vector<std::string> resolved;
        bool known = absolute_path(b.path, b.absolute, resolved, 0, &b);
        r.target = known ? target_of(resolved) : AttrTarget::None;
        if (r.target == AttrTarget::None && is_attribute_name(last))
          r.doubt = "`" + last + "` is imported from `" + path_text(b.path, b.absolute) +
                    "`, which may re-export fastmoor's attribute: not expanded";
        return r;
      }
    }
    const Binding* unknown_glob = nullptr;
    for (const Scope* s : chain()) {
      for (const Binding& b : s->bindings) {
        if (!b.name.empty()) continue;
        std::vector<std::string> resolved;
        if (absolute_path(b.path, b.absolute, resolved, 0, &b) && resolved.size() == 1 && resolved[0] == "fastmoor") {
          resolved.push_back(last);
          if (AttrTarget t = target_of(resolved); t != AttrTarget::None) {
            r.target = t;
            return r;
          }
        } else if (!unknown_glob) {
          unknown_glob = &b;
        }
      }
    }
    // The bare names: what `use fastmoor::fastmoor;` at the top gives.
    if (last == "fastmoor") r.target = AttrTarget::Fastmoor;
    if (last == "pinned_drop") r.target = AttrTarget::PinnedDrop;
    if (r.target != AttrTarget::None && unknown_glob)
      r.doubt = "`" + last + "` may come from the glob import `" + path_text(unknown_glob->path, unknown_glob->absolute) +
                "::*`: expanded as fastmoor's attribute";
    return r;
  }

  std::vector<std::string> resolved;
  if (absolute_path(segments, absolute, resolved, 0, nullptr)) r.target = target_of(resolved);
  if (r.target == AttrTarget::None && is_attribute_name(last))
    r.doubt = "`" + path_text(segments, absolute) + "` may name fastmoor's attribute through a path the file does not show: not expanded";
  return r;
}

bool Resolver::may_name_attribute(const std::string& name) const {
  if (is_attribute_name(name)) return true;
  for (const Scope& s : scopes_)
    for (const Binding& b : s.bindings)
      if (b.name == name && !b.path.empty() && is_attribute_name(b.path.back())) return true;
  return false;
}

}  // namespace fastmoor::tools
