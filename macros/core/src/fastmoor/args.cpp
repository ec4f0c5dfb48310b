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
  if (syntax::view::Any eq = meta.eq()) return error_at(eq->token.span, Diag::Expected, {"("});
  const Node& path = utils::attr_path(attr);
  return error_spanning(path.first_span(), path.last_span(),
                        Diag::ExpectedParenthesizedArgs, {to_string(to_tokens(path))});
}

// `__private(args)` inside the list: the args, or nothing for any other payload.
Result<std::optional<const TokenTree*>> parse_payload(const TokenTree& list) {
  ParseState state;
  Parser p(list.stream, list.close_span, state);
  std::optional<const TokenTree*> payload;
  if (p.peek_plain_ident()) {
    bool is_private = unraw(p.peek()->text) == "__private";
    p.bump();
    if (is_private && p.peek_group(Delimiter::Parenthesis)) {
      FM_TRY(const TokenTree* args, utils::ParseBufferExt::parenthesized(p));
      payload = args;
    }
  }
  FM_CHECK(p.expect_end());
  return payload;
}

// Reads `= Name` after `name`.
struct Value {
  TokenTree ident;
  SpanId start;
};

Result<Value> parse_value(Parser& p, const TokenTree& name, bool given_before) {
  if (p.at_end()) return error_at(name.span, Diag::ExpectedArgValue, {name.text, name.text});
  FM_TRY(const TokenTree* eq, p.expect_punct('='));
  if (p.at_end())
    return error_spanning(name.span, eq->span,
                          Diag::ExpectedArgValueAfterEq, {name.text, name.text});
  FM_TRY(const TokenTree* ident, p.expect_ident());
  const TokenTree& value = *ident;
  if (given_before) return error_spanning(name.span, value.span, Diag::DuplicateArgument, {name.text});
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
      p.bump();
      if (p.at_end()) return error_at(bang.span, Diag::ExpectedNotUnpin);
      const TokenTree& next = *p.peek();
      if (!next.is_ident("Unpin")) return error_at(next.is_group() ? next.open_span : next.span, Diag::Expected, {"Unpin"});
      if (not_unpin) return error_spanning(bang.span, next.span, Diag::DuplicateArgument, {"!Unpin"});
      not_unpin = bang.span;
      p.bump();
    } else {
      FM_TRY(const TokenTree* taken, p.expect_ident());
      const TokenTree& ident = *taken;
      const std::string& s = ident.text;
      if (s == "PinnedDrop") {
        if (pinned_drop) return error_at(ident.span, Diag::DuplicateArgument, {"PinnedDrop"});
        pinned_drop = ident.span;
      } else if (s == "UnsafeUnpin") {
        if (unsafe_unpin) return error_at(ident.span, Diag::DuplicateArgument, {"UnsafeUnpin"});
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
          if (before) return error_at(ident.span, Diag::DuplicateArgument, {"project_replace"});
          replace = ProjReplace::anonymous(ident.span);
        }
      } else if (s == "Replace") {
        return error_at(ident.span, Diag::ReplaceRemoved);
      } else {
        return error_at(ident.span, Diag::UnexpectedArgument, {s});
      }
    }
    if (p.at_end()) break;
    FM_TRY(const TokenTree* comma, p.expect_punct(','));
    (void)comma;
  }

  if (project || project_ref) {
    if (project && project_ref && project->text == project_ref->text)
      return error_at(project_ref->span, Diag::NameAlreadySpecified, {project_ref->text, "project"});
    if (const TokenTree* name = replace.ident()) {
      if (project && project->text == name->text)
        return error_at(name->span, Diag::NameAlreadySpecified, {name->text, "project"});
      if (project_ref && project_ref->text == name->text)
        return error_at(name->span, Diag::NameAlreadySpecified, {name->text, "project_ref"});
    }
  }
  if (pinned_drop && replace.kind() != ProjReplace::Kind::Absent)
    return error_at(*pinned_drop, Diag::MutuallyExclusive, {"PinnedDrop", "project_replace"});
  if (unsafe_unpin && not_unpin)
    return error_at(*unsafe_unpin, Diag::MutuallyExclusive, {"UnsafeUnpin", "!Unpin"});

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
    return error_spanning(dup->first_span(), dup->last_span(), Diag::DuplicateAttribute, {"fastmoor"});
  std::vector<const Node*> pins;
  for (const Node* a : attrs)
    if (utils::path_is_ident(utils::attr_path(*a), "pin")) pins.push_back(a);
  if (pins.empty()) return error_at(kCallSite, Diag::AttributeRemoved);

  FM_TRY(const TokenTree* first_list, require_list(*pins[0]));
  FM_TRY(std::optional<const TokenTree*> payload, parse_payload(*first_list));
  if (pins.size() > 1) {
    FM_TRY(const TokenTree* second_list, require_list(*pins[1]));
    FM_TRY(std::optional<const TokenTree*> second_payload, parse_payload(*second_list));
    (void)second_payload;
    const Node& at = payload ? *pins[1] : *pins[0];
    return error_spanning(at.first_span(), at.last_span(), Diag::DuplicateAttribute, {"pin"});
  }
  if (!payload) {
    // Only a hand-written derive can get here: `#[fastmoor]` always writes the payload.
    return error_spanning(pins[0]->first_span(), pins[0]->last_span(),
                          Diag::PinNotFromAttribute);
  }
  return parse_args_stream((*payload)->stream, (*payload)->close_span);
}

}  // namespace fastmoor
