// The argument grammar of `#[fastmoor(...)]`, read from the hidden attribute
// `#[pin(__private(...))]` that the attribute macro writes for the derive.
#include "fastmoor/args.h"

#include <string>

#include "syntax/parser.h"
#include "syntax/print.h"
#include "syntax/views.h"

namespace fastmoor {

using namespace syntax;
using utils::AttrList;

namespace {

// The token a parser step took, or null with its error in `err`.
const TokenTree* taken(Result<const TokenTree*>&& step, SyntaxError& err) {
  if (step.ok()) return step.value();
  err = std::move(step.error());
  return nullptr;
}

// The attribute's list group; the parser's errors for `#[pin]` and `#[pin = ..]`.
const TokenTree* require_list(const Node& attr, SyntaxError& err) {
  view::AttrContent meta = view::Attribute(attr).meta();
  if (view::Any list = meta.args()) return &list->token;
  if (view::Any eq = meta.eq()) {
    err = error_at(eq->token.span, Diag::Expected, {"("});
    return nullptr;
  }
  const Node& path = utils::attr_path(attr);
  std::string printed = to_string(to_tokens(path));
  err = error_spanning(path.first_span(), path.last_span(), Diag::ExpectedParenthesizedArgs, {printed});
  return nullptr;
}

// `__private(args)` inside the list: sets `payload` to the args group, or
// leaves it null for any other payload.
bool parse_payload(const TokenTree& list, const TokenTree*& payload, SyntaxError& err) {
  ParseState state;
  Parser p(list.stream, list.close_span, state);
  payload = nullptr;
  if (p.peek_plain_ident()) {
    bool is_private = unraw(p.peek()->text) == "__private";
    p.bump();
    // The group is there: taking it cannot fail.
    if (is_private && p.peek_group(Delimiter::Parenthesis)) payload = &p.take_group();
  }
  if (const TokenTree* t = p.peek()) {
    err = error_at(t->kind == TokenKind::Group ? t->open_span : t->span, Diag::UnexpectedToken);
    return false;
  }
  return true;
}

// Reads `= Name` after `name` into `value`.
bool parse_value(Parser& p, const TokenTree& name, bool given_before, TokenTree& value, SyntaxError& err) {
  if (p.at_end()) {
    err = error_at(name.span, Diag::ExpectedArgValue, {name.text, name.text});
    return false;
  }
  const TokenTree* eq = taken(p.expect_punct('='), err);
  if (!eq) return false;
  if (p.at_end()) {
    err = error_spanning(name.span, eq->span, Diag::ExpectedArgValueAfterEq, {name.text, name.text});
    return false;
  }
  const TokenTree* ident = taken(p.expect_ident(), err);
  if (!ident) return false;
  if (given_before) {
    err = error_spanning(name.span, ident->span, Diag::DuplicateArgument, {name.text});
    return false;
  }
  value = *ident;
  return true;
}

// The error `d` at `span` with `args`, as a failed step.
bool fail_at(SyntaxError& err, SpanId span, Diag d, std::initializer_list<std::string_view> args = {}) {
  err = error_at(span, d, args);
  return false;
}

bool parse_args_stream(const TokenStream& stream, SpanId end_span, Args& out, SyntaxError& err) {
  ParseState state;
  Parser p(stream, end_span, state);
  bool unsafe_unpin = false, not_unpin = false;
  SpanId unsafe_unpin_span = kCallSite, not_unpin_span = kCallSite;
  ProjReplace& replace = out.replace_arg;

  while (!p.at_end()) {
    const TokenTree& first = *p.peek();
    if (first.is_punct('!')) {
      SpanId bang = first.span;
      p.bump();
      if (p.at_end()) return fail_at(err, bang, Diag::ExpectedNotUnpin);
      const TokenTree& next = *p.peek();
      if (!next.is_ident("Unpin"))
        return fail_at(err, next.is_group() ? next.open_span : next.span, Diag::Expected, {"Unpin"});
      if (not_unpin) {
        err = error_spanning(bang, next.span, Diag::DuplicateArgument, {"!Unpin"});
        return false;
      }
      not_unpin = true;
      not_unpin_span = bang;
      p.bump();
    } else {
      const TokenTree* taken_ident = taken(p.expect_ident(), err);
      if (!taken_ident) return false;
      const TokenTree& ident = *taken_ident;
      const std::string& s = ident.text;
      if (s == "PinnedDrop") {
        if (out.has_pinned_drop) return fail_at(err, ident.span, Diag::DuplicateArgument, {"PinnedDrop"});
        out.has_pinned_drop = true;
        out.pinned_drop_span = ident.span;
      } else if (s == "UnsafeUnpin") {
        if (unsafe_unpin) return fail_at(err, ident.span, Diag::DuplicateArgument, {"UnsafeUnpin"});
        unsafe_unpin = true;
        unsafe_unpin_span = ident.span;
      } else if (s == "project") {
        if (!parse_value(p, ident, out.has_project, out.project_name, err)) return false;
        out.has_project = true;
      } else if (s == "project_ref") {
        if (!parse_value(p, ident, out.has_project_ref, out.project_ref_name, err)) return false;
        out.has_project_ref = true;
      } else if (s == "project_replace") {
        bool before = replace.kind() != ProjReplace::Kind::Absent;
        if (p.peek_punct("=") && !p.peek_punct("==")) {
          TokenTree value;
          if (!parse_value(p, ident, before, value, err)) return false;
          replace = ProjReplace::named(ident.span, std::move(value));
        } else {
          if (before) return fail_at(err, ident.span, Diag::DuplicateArgument, {"project_replace"});
          replace = ProjReplace::anonymous(ident.span);
        }
      } else if (s == "Replace") {
        return fail_at(err, ident.span, Diag::ReplaceRemoved);
      } else {
        return fail_at(err, ident.span, Diag::UnexpectedArgument, {s});
      }
    }
    if (p.at_end()) break;
    if (!taken(p.expect_punct(','), err)) return false;
  }

  const TokenTree* project = out.has_project ? &out.project_name : nullptr;
  const TokenTree* project_ref = out.has_project_ref ? &out.project_ref_name : nullptr;
  if (project && project_ref && project->text == project_ref->text)
    return fail_at(err, project_ref->span, Diag::NameAlreadySpecified, {project_ref->text, "project"});
  if (const TokenTree* name = replace.ident()) {
    if (project && project->text == name->text)
      return fail_at(err, name->span, Diag::NameAlreadySpecified, {name->text, "project"});
    if (project_ref && project_ref->text == name->text)
      return fail_at(err, name->span, Diag::NameAlreadySpecified, {name->text, "project_ref"});
  }
  if (out.has_pinned_drop && replace.kind() != ProjReplace::Kind::Absent)
    return fail_at(err, out.pinned_drop_span, Diag::MutuallyExclusive, {"PinnedDrop", "project_replace"});
  if (unsafe_unpin && not_unpin)
    return fail_at(err, unsafe_unpin_span, Diag::MutuallyExclusive, {"UnsafeUnpin", "!Unpin"});

  if (unsafe_unpin)
    out.unpin_mode = UnpinMode{UnpinMode::Kind::ViaUnsafeUnpin, unsafe_unpin_span};
  else if (not_unpin)
    out.unpin_mode = UnpinMode{UnpinMode::Kind::NotUnpin, not_unpin_span};
  return true;
}

// The error `d` over the whole of `at`, as a failed step.
bool fail_spanning(SyntaxError& err, const Node& at, Diag d, std::initializer_list<std::string_view> args = {}) {
  err = error_spanning(at.first_span(), at.last_span(), d, args);
  return false;
}

}  // namespace

bool parse_args(const AttrList& attrs, Args& out, SyntaxError& err) {
  // The first two `#[pin]` attributes (a third is never looked at), and any `#[fastmoor]`.
  const Node* pins[2] = {nullptr, nullptr};
  for (const Node* a : attrs) {
    const Node& path = utils::attr_path(*a);
    if (utils::path_is_ident(path, "fastmoor")) return fail_spanning(err, *a, Diag::DuplicateAttribute, {"fastmoor"});
    if (!pins[1] && utils::path_is_ident(path, "pin")) pins[pins[0] ? 1 : 0] = a;
  }
  if (!pins[0]) return fail_at(err, kCallSite, Diag::AttributeRemoved);

  const TokenTree* first_list = require_list(*pins[0], err);
  const TokenTree* payload = nullptr;
  if (!first_list || !parse_payload(*first_list, payload, err)) return false;
  if (pins[1]) {
    const TokenTree* second_list = require_list(*pins[1], err);
    const TokenTree* second_payload = nullptr;
    if (!second_list || !parse_payload(*second_list, second_payload, err)) return false;
    return fail_spanning(err, payload ? *pins[1] : *pins[0], Diag::DuplicateAttribute, {"pin"});
  }
  // Only a hand-written derive can get here: `#[fastmoor]` always writes the payload.
  if (!payload) return fail_spanning(err, *pins[0], Diag::PinNotFromAttribute);
  return parse_args_stream(payload->stream, payload->close_span, out, err);
}

}  // namespace fastmoor
