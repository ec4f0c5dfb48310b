// The argument grammar of `#[fastmoor(...)]`, read from the hidden attribute
// `#[pin(__private(...))]` that the attribute macro writes for the derive.
#include "fastmoor/args.h"

#include "syntax/parser.h"
#include "syntax/print.h"
#include "syntax/views.h"
#include "utils/helpers.h"

namespace fastmoor {

using namespace syntax;
using utils::AttrList;

namespace {

// The token a parser step took, or null with its error in `err`.
const TokenTree* taken(Result<const TokenTree*>&& step, SyntaxError& err) {
  // Callers test only the returned pointer: null means `err` is already filled, so they can return
  // false at once without setting an error of their own.
  if (step.ok()) return step.value();
  err = step.error();
  return nullptr;
}

// The attribute's list group; the parser's errors for `#[pin]` and `#[pin = ..]`.
const TokenTree* require_list(const Node& attr, SyntaxError& err) {
  view::AttrContent meta = view::Attribute(attr).meta();
  // The returned pointer leads into the attribute's own node, so the list lasts only as long as
  // that node.
  if (view::Any list = meta.args()) return &list->token;
  if (view::Any eq = meta.eq()) {
    utils::set_error(err, eq->token.span, eq->token.span, Diag::Expected, "(");
    return nullptr;
  }
  const Node& path = utils::attr_path(attr);
  utils::set_error_over(err, path, Diag::ExpectedParenthesizedArgs, to_string(to_tokens(path)).c_str());
  return nullptr;
}

// `__private(args)` inside the list: sets `payload` to the args group, or
// leaves it null for any other payload.
bool parse_payload(const TokenTree& list, const TokenTree*& payload, SyntaxError& err) {
  // Three outcomes: true with a payload, true with null, or false with `err` set. `(__private(a))`
  // gives the args group; `()`, `(foo)` and `(__private)` give null; `(foo(x))` and `(__private(a)
  // b)` fail, at the inner `(` and at `b`.
  ParseState state;
  Parser p(list.stream, list.close_span, state);
  payload = nullptr;
  if (p.peek_plain_ident()) {
    // This must be worked out before the bump, after which `peek` shows the next token. Any plain
    // identifier is consumed here, not just `__private`, so a lone foreign word leaves nothing
    // over and counts as "no payload" instead of an error.
    bool is_private = unraw(p.peek()->text) == std::string_view("__private");
    p.bump();
    // The group is there: taking it cannot fail.
    if (is_private && p.peek_group(Delimiter::Parenthesis)) payload = &p.take_group();
  }
  if (const TokenTree* t = p.peek()) {
    SpanId at = t->kind == TokenKind::Group ? t->open_span : t->span;
    return utils::set_error(err, at, at, Diag::UnexpectedToken);
  }
  return true;
}

// Reads `= Name` after `name` into `value`.
bool parse_value(Parser& p, const TokenTree& name, bool given_before, TokenTree& value, SyntaxError& err) {
  const char* text = name.text.c_str();
  // The arguments ended right after the name, as in `project`, so there is no later token to point
  // at and the name itself is marked.
  if (p.at_end()) return utils::set_error(err, name.span, name.span, Diag::ExpectedArgValue, text, text);
  const TokenTree* eq = taken(p.expect_punct('='), err);
  if (!eq) return false;
  if (p.at_end()) return utils::set_error(err, name.span, eq->span, Diag::ExpectedArgValueAfterEq, text, text);
  const TokenTree* ident = taken(p.expect_ident(), err);
  if (!ident) return false;
  // A repeat is reported only once its value has parsed, so the error can cover the whole `project
  // = B`, and a syntax error inside the repeat is reported first. `value` still holds the first
  // name, because it is written only on success.
  if (given_before) return utils::set_error(err, name.span, ident->span, Diag::DuplicateArgument, text);
  value = *ident;
  return true;
}

// The error `d` at `span` with up to two arguments, as a failed step.
bool fail_at(SyntaxError& err, SpanId span, Diag d, const char* a = nullptr, const char* b = nullptr) {
  return utils::set_error(err, span, span, d, a, b);
}

// The arguments that are one word, and the ones that take `= Name`.
enum class ArgName { PinnedDrop, UnsafeUnpin, Project, ProjectRef, ProjectReplace, Replace, Other };
// Same order as the enumerators of `ArgName`, because `arg_name` casts an index into this table to
// the enum: `project_ref` is found at index 3, which is `ProjectRef`. A new argument needs its
// entry at the same position in both, before `Other`.
const char* const kArgNames[] = {"PinnedDrop", "UnsafeUnpin", "project", "project_ref", "project_replace", "Replace"};

ArgName arg_name(const syntax::Text& s) {
  for (std::size_t i = 0; i < sizeof kArgNames / sizeof kArgNames[0]; ++i)
    if (s == kArgNames[i]) return static_cast<ArgName>(i);
  return ArgName::Other;
}

// Works in two stages: the loop records each argument and rejects repeats, then the checks after
// it compare arguments with each other, so the order they were written in does not matter there.
// The flags in `out` double as "seen before", so `out` has to come in with its defaults.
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
        return fail_at(err, next.is_group() ? next.open_span : next.span, Diag::Expected, "Unpin");
      // `!Unpin` is two tokens, so the error runs from the `!` to the word.
      if (not_unpin) return utils::set_error(err, bang, next.span, Diag::DuplicateArgument, "!Unpin");
      not_unpin = true;
      not_unpin_span = bang;
      p.bump();
    } else {
      const TokenTree* taken_ident = taken(p.expect_ident(), err);
      if (!taken_ident) return false;
      const TokenTree& ident = *taken_ident;
      switch (arg_name(ident.text)) {
        case ArgName::PinnedDrop:
          if (out.has_pinned_drop) return fail_at(err, ident.span, Diag::DuplicateArgument, "PinnedDrop");
          out.has_pinned_drop = true;
          out.pinned_drop_span = ident.span;
          break;
        case ArgName::UnsafeUnpin:
          if (unsafe_unpin) return fail_at(err, ident.span, Diag::DuplicateArgument, "UnsafeUnpin");
          unsafe_unpin = true;
          unsafe_unpin_span = ident.span;
          break;
        case ArgName::Project:
          if (!parse_value(p, ident, out.has_project, out.project_name, err)) return false;
          out.has_project = true;
          break;
        case ArgName::ProjectRef:
          if (!parse_value(p, ident, out.has_project_ref, out.project_ref_name, err)) return false;
          out.has_project_ref = true;
          break;
        case ArgName::ProjectReplace: {
          // Read before `set` changes the kind. Both forms count as given, so `project_replace,
          // project_replace = X` is a duplicate too.
          bool before = replace.kind() != ProjReplace::Kind::Absent;
          // The value is optional for this argument, so the next token decides the form. With `==`
          // the argument is taken as the anonymous form, and the comma check below the switch then
          // fails at the `=`.
          if (p.peek_punct("=") && !p.peek_punct("==")) {
            TokenTree value;
            if (!parse_value(p, ident, before, value, err)) return false;
            // `set` copies the token, so the local `value` may go out of scope afterwards.
            replace.set(ident.span, &value);
          } else {
            if (before) return fail_at(err, ident.span, Diag::DuplicateArgument, "project_replace");
            replace.set(ident.span, nullptr);
          }
          break;
        }
        // Known to the table only so that it gets an error of its own; it is never accepted.
        case ArgName::Replace:
          return fail_at(err, ident.span, Diag::ReplaceRemoved);
        case ArgName::Other:
          return fail_at(err, ident.span, Diag::UnexpectedArgument, ident.text.c_str());
      }
    }
    // A trailing comma is allowed: after `project = A,` the comma is taken and the loop condition
    // ends the parse. A lone `,` fails, since each round must start with `!` or an identifier.
    if (p.at_end()) break;
    if (!taken(p.expect_punct(','), err)) return false;
  }

  // The three projection names must differ pairwise. The error sits on the later one in the order
  // project, project_ref, project_replace, whatever order was written: `project_ref = P, project =
  // P` still marks the `P` of `project_ref`.
  const TokenTree* project = out.has_project ? &out.project_name : nullptr;
  const TokenTree* project_ref = out.has_project_ref ? &out.project_ref_name : nullptr;
  if (project && project_ref && project->text == project_ref->text)
    return fail_at(err, project_ref->span, Diag::NameAlreadySpecified, project_ref->text.c_str(), "project");
  if (const TokenTree* name = replace.ident()) {
    if (project && project->text == name->text)
      return fail_at(err, name->span, Diag::NameAlreadySpecified, name->text.c_str(), "project");
    if (project_ref && project_ref->text == name->text)
      return fail_at(err, name->span, Diag::NameAlreadySpecified, name->text.c_str(), "project_ref");
  }
  // The anonymous `project_replace` conflicts as well, hence the test on the kind and not on the
  // name.
  if (out.has_pinned_drop && replace.kind() != ProjReplace::Kind::Absent)
    return fail_at(err, out.pinned_drop_span, Diag::MutuallyExclusive, "PinnedDrop", "project_replace");
  if (unsafe_unpin && not_unpin)
    return fail_at(err, unsafe_unpin_span, Diag::MutuallyExclusive, "UnsafeUnpin", "!Unpin");

  // At most one of the two flags is set by now. With neither, `out.unpin_mode` keeps its default,
  // `Conditional`.
  if (unsafe_unpin)
    out.unpin_mode = UnpinMode{UnpinMode::Kind::ViaUnsafeUnpin, unsafe_unpin_span};
  else if (not_unpin)
    out.unpin_mode = UnpinMode{UnpinMode::Kind::NotUnpin, not_unpin_span};
  return true;
}


}  // namespace

void ProjReplace::set(SpanId span, const TokenTree* ident) {
  kind_ = ident ? Kind::Named : Kind::Anonymous;
  span_ = span;
  // Switching to the anonymous form leaves the old `ident_` in place; `ident()` checks the kind
  // first, so it is not seen.
  if (ident) ident_ = *ident;
}

bool parse_args(const AttrList& attrs, Args& out, SyntaxError& err) {
  // The first two `#[pin]` attributes (a third is never looked at), and any `#[fastmoor]`.
  const Node* pins[2] = {nullptr, nullptr};
  // The loop runs to the end even after two pins are found, so a `#[fastmoor]` anywhere in the
  // list is reported ahead of every problem with `#[pin]`.
  for (const Node* a : attrs) {
    const Node& path = utils::attr_path(*a);
    if (utils::path_is_ident(path, "fastmoor")) return utils::set_error_over(err, *a, Diag::DuplicateAttribute, "fastmoor");
    // The first match fills slot 0 and the second slot 1; once slot 1 is filled, the leading test
    // skips the rest.
    if (!pins[1] && utils::path_is_ident(path, "pin")) pins[pins[0] ? 1 : 0] = a;
  }
  if (!pins[0]) return fail_at(err, kCallSite, Diag::AttributeRemoved);

  const TokenTree* first_list = require_list(*pins[0], err);
  const TokenTree* payload = nullptr;
  if (!first_list || !parse_payload(*first_list, payload, err)) return false;
  if (pins[1]) {
    // Two `#[pin]` always fail. The second is still parsed so that its own syntax error is
    // reported first; otherwise the blame goes to the second when the first carries the payload,
    // and to the first when it does not.
    const TokenTree* second_list = require_list(*pins[1], err);
    const TokenTree* second_payload = nullptr;
    if (!second_list || !parse_payload(*second_list, second_payload, err)) return false;
    return utils::set_error_over(err, payload ? *pins[1] : *pins[0], Diag::DuplicateAttribute, "pin");
  }
  // Only a hand-written derive can get here: `#[fastmoor]` always writes the payload.
  if (!payload) return utils::set_error_over(err, *pins[0], Diag::PinNotFromAttribute);
  // An empty `__private()` is a valid payload: its group is not null, the parse loop does not run,
  // and `out` keeps its defaults.
  return parse_args_stream(payload->stream, payload->close_span, out, err);
}

}  // namespace fastmoor
