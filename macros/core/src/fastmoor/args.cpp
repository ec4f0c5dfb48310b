// The argument grammar of `#[fastmoor(...)]`, read from the hidden attribute
// `#[pin(__private(...))]` that the attribute macro writes for the derive.
#include "fastmoor/args.h"

#include <string>

#include "syntax/parser.h"
#include "syntax/print.h"
#include "syntax/views.h"
#include "utils/parse_buffer_ext.h"

namespace fastmoor {

using namespace syntax;
using utils::AttrList;
using utils::SliceExt;

namespace {

// The attribute's list group; the parser's errors for `#[pin]` and `#[pin = ..]`.
Result<const TokenTree*> require_list(const Node& attr) {
  syntax::view::AttrContent meta = syntax::view::Attribute(attr).meta();
  if (syntax::view::Any list = meta.args()) return &list->token;
  if (syntax::view::Any eq = meta.eq()) return error_at(eq->token.span, "expected `(`");
  const Node& path = utils::attr_path(attr);
  return error_spanning(path.first_span(), path.last_span(),
                        "expected attribute arguments in parentheses: `" + to_string(to_tokens(path)) + "(...)`");
}

// `__private(args)` inside the list: the args, or nothing for any other payload.
Result<std::optional<const TokenTree*>> parse_payload(const TokenTree& list) {
  ParseState state;
  Parser p(list.stream, list.close_span, state);
  std::optional<const TokenTree*> payload;
  if (p.peek_plain_ident()) {
    bool is_private = p.peek_ident("__private");
    p.reset(p.position() + 1);
    if (is_private && p.peek_group(Delimiter::Parenthesis)) payload = utils::ParseBufferExt::parenthesized(p);
  }
  p.expect_end();
  if (state.error) return std::move(*state.error);
  return payload;
}

// Reads `= Name` after `name`.
struct Value {
  TokenTree ident;
  SpanId start;
};

Result<Value> parse_value(Parser& p, const TokenTree& name, bool given_before) {
  if (p.at_end()) return error_at(name.span, "expected `" + name.text + " = <identifier>`, found `" + name.text + "`");
  Node scratch(NodeKind::Verbatim);
  if (!p.expect_punct(scratch, "=")) return std::move(*p.state().error);
  if (p.at_end())
    return error_spanning(name.span, scratch.children[0].token.span,
                          "expected `" + name.text + " = <identifier>`, found `" + name.text + " =`");
  if (!p.expect_ident(scratch)) return std::move(*p.state().error);
  const TokenTree& value = scratch.children.back().token;
  if (given_before) return error_spanning(name.span, value.span, "duplicate `" + name.text + "` argument");
  return Value{value, name.span};
}

Result<Args> parse_args_stream(const TokenStream& stream, SpanId end_span) {
  ParseState state;
  Parser p(stream, end_span, state);
  std::optional<SpanId> pinned_drop;
  std::optional<SpanId> unsafe_unpin;
  std::optional<SpanId> not_unpin;
  std::optional<TokenTree> project;
  std::optional<TokenTree> project_ref;
  ProjReplace replace = ProjReplace::absent();

  while (!p.at_end()) {
    if (p.peek_punct("!")) {
      const TokenTree bang = *p.peek();
      p.reset(p.position() + 1);
      if (p.at_end()) return error_at(bang.span, "expected `!Unpin`, found `!`");
      const TokenTree& next = *p.peek();
      if (!next.is_ident("Unpin")) return error_at(next.is_group() ? next.open_span : next.span, "expected `Unpin`");
      if (not_unpin) return error_spanning(bang.span, next.span, "duplicate `!Unpin` argument");
      not_unpin = bang.span;
      p.reset(p.position() + 1);
    } else {
      Node scratch(NodeKind::Verbatim);
      if (!p.expect_ident(scratch)) return std::move(*state.error);
      const TokenTree ident = scratch.children[0].token;
      const std::string& s = ident.text;
      if (s == "PinnedDrop") {
        if (pinned_drop) return error_at(ident.span, "duplicate `PinnedDrop` argument");
        pinned_drop = ident.span;
      } else if (s == "UnsafeUnpin") {
        if (unsafe_unpin) return error_at(ident.span, "duplicate `UnsafeUnpin` argument");
        unsafe_unpin = ident.span;
      } else if (s == "project") {
        FM_TRY(Value v, parse_value(p, ident, project.has_value()));
        project = v.ident;
      } else if (s == "project_ref") {
        FM_TRY(Value v, parse_value(p, ident, project_ref.has_value()));
        project_ref = v.ident;
      } else if (s == "project_replace") {
        bool before = replace.kind() != ProjReplace::Kind::Absent;
        if (p.peek_punct("=") && !p.peek_punct("==")) {
          FM_TRY(Value v, parse_value(p, ident, before));
          replace = ProjReplace::named(v.start, v.ident);
        } else {
          if (before) return error_at(ident.span, "duplicate `project_replace` argument");
          replace = ProjReplace::anonymous(ident.span);
        }
      } else if (s == "Replace") {
        return error_at(ident.span, "`Replace` argument was removed, use `project_replace` argument instead");
      } else {
        return error_at(ident.span, "unexpected argument: " + s);
      }
    }
    if (p.at_end()) break;
    Node scratch(NodeKind::Verbatim);
    if (!p.expect_punct(scratch, ",")) return std::move(*state.error);
  }

  if (project || project_ref) {
    if (project && project_ref && project->text == project_ref->text)
      return error_at(project_ref->span, "name `" + project_ref->text + "` is already specified by `project` argument");
    if (const TokenTree* name = replace.ident()) {
      if (project && project->text == name->text)
        return error_at(name->span, "name `" + name->text + "` is already specified by `project` argument");
      if (project_ref && project_ref->text == name->text)
        return error_at(name->span, "name `" + name->text + "` is already specified by `project_ref` argument");
    }
  }
  if (pinned_drop && replace.kind() != ProjReplace::Kind::Absent)
    return error_at(*pinned_drop, "arguments `PinnedDrop` and `project_replace` are mutually exclusive");
  if (unsafe_unpin && not_unpin)
    return error_at(*unsafe_unpin, "arguments `UnsafeUnpin` and `!Unpin` are mutually exclusive");

  Args args;
  args.pinned_drop_span = pinned_drop;
  if (unsafe_unpin)
    args.unpin_mode = UnpinMode{UnpinMode::Kind::ViaUnsafeUnpin, *unsafe_unpin};
  else if (not_unpin)
    args.unpin_mode = UnpinMode{UnpinMode::Kind::NotUnpin, *not_unpin};
  args.project_name = std::move(project);
  args.project_ref_name = std::move(project_ref);
  args.replace_arg = std::move(replace);
  return args;
}

}  // namespace

Result<Args> parse_args(const AttrList& attrs) {
  if (const Node* dup = SliceExt::find(attrs, "fastmoor"))
    return error_spanning(dup->first_span(), dup->last_span(), "duplicate #[fastmoor] attribute");
  std::vector<const Node*> pins;
  for (const Node* a : attrs)
    if (utils::path_is_ident(utils::attr_path(*a), "pin")) pins.push_back(a);
  if (pins.empty()) return error_at(kCallSite, "#[fastmoor] attribute has been removed");

  FM_TRY(const TokenTree* first_list, require_list(*pins[0]));
  FM_TRY(std::optional<const TokenTree*> payload, parse_payload(*first_list));
  if (pins.size() > 1) {
    FM_TRY(const TokenTree* second_list, require_list(*pins[1]));
    FM_TRY(std::optional<const TokenTree*> second_payload, parse_payload(*second_list));
    (void)second_payload;
    const Node& at = payload ? *pins[1] : *pins[0];
    return error_spanning(at.first_span(), at.last_span(), "duplicate #[pin] attribute");
  }
  if (!payload) {
    // Only a hand-written derive can get here: `#[fastmoor]` always writes the payload.
    return error_spanning(pins[0]->first_span(), pins[0]->last_span(),
                          "#[pin] attribute on the item must come from #[fastmoor]; write #[fastmoor] on the item "
                          "instead of deriving `__FastmoorInternalDerive` directly");
  }
  return parse_args_stream((*payload)->stream, (*payload)->close_span);
}

}  // namespace fastmoor
