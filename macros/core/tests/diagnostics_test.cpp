// The message table: every entry of diagnostics.def is produced by some input,
// through the entry that users reach (lexer, parser, `#[fastmoor]` with its
// derive, `#[pinned_drop]`), and the error names the entry its message came from.
// An entry met only where the input ends shows inside `UnexpectedEnd`'s message.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "fastmoor/fastmoor.h"
#include "pinned_drop/pinned_drop.h"
#include "pinned_drop/validate.h"
#include "syntax/diagnostics.h"
#include "syntax/lexer.h"
#include "syntax/parser.h"
#include "test_support.h"

namespace fastmoor::syntax {
namespace {

// Which entry an input goes through.
enum class Via {
  Lex,         // the lexer alone
  File,        // parse_file
  Block,       // parse_block_contents
  Expr,        // parse_expr
  Type,        // parse_type
  DeriveInput, // parse_derive_input
  Attribute,   // `#[fastmoor(args)]` on the input, then the derive on its output
  Derive,      // the hidden derive on a hand-written input
  PinnedDrop,  // `#[pinned_drop(args)]` on an impl block
};

// One row of the table: `code` sent through `via` must fail with `diag`. Rows are aggregates, so
// the trailing `args` and `inner` can be left out and take their defaults, no arguments and no
// wrapped entry.
struct Case {
  Diag diag;
  Via via;
  // Borrowed, so the text has to outlive the row. String literals do; a built string must be kept
  // in a variable, as the test does with `deep`.
  const char* code;
  const char* args = "";
  // For `UnexpectedEnd`: the entry (without placeholders) whose message it wraps.
  std::optional<Diag> inner = std::nullopt;
};

// The error `code` produces through `via`, or nullopt when it goes through.
std::optional<SyntaxError> run(const Case& c) {
  testing::Source src(c.code);
  // The lexer's error is the result here, so this has to come before the check below, which treats
  // the same error as a broken row.
  if (c.via == Via::Lex) return testing::optional_error(src.lexed.error);
  // Past this point a row is meant to test a later stage, so text that does not lex is a mistake
  // in the table. Such a row fails twice: here with the cause, and again in the caller, which sees
  // nullopt and reports that no error came.
  if (src.lexed.error) {
    ADD_FAILURE() << "does not lex: " << c.code;
    return std::nullopt;
  }
  const TokenStream& tokens = src.tokens();
  // Generic because the parse functions give results of different types; `ok()` and `error()` are
  // all it needs from them. The parsed value is dropped, since the table is about errors alone.
  auto error_of = [](auto r) -> std::optional<SyntaxError> {
    if (r.ok()) return std::nullopt;
    return r.error();
  };
  switch (c.via) {
    // Already answered by the early return above; the label keeps the switch complete over `Via`.
    case Via::Lex:
      break;
    case Via::File:
      return error_of(parse_file(tokens));
    case Via::Block:
      return error_of(parse_block_contents(tokens));
    case Via::Expr:
      return error_of(parse_expr(tokens));
    case Via::Type:
      return error_of(parse_type(tokens));
    case Via::DeriveInput:
      return error_of(parse_derive_input(tokens));
    // Two stages, and the first error wins: if the attribute accepts the input, its output is
    // moved into the derive. The result does not say which stage failed, so a check can move
    // between them without changing the table.
    case Via::Attribute: {
      auto attributed = parse_attribute(testing::tokens(c.args), tokens);
      if (!attributed.ok()) return attributed.error();
      return error_of(parse_derive(attributed.take()));
    }
    // Skips the attribute, to reach the checks on input the attribute did not prepare. A plain
    // `struct S { a: u8 }` passed straight in is expected to give `AttributeRemoved`.
    case Via::Derive:
      return error_of(parse_derive(tokens));
    // The block is parsed first, and a parse error ends the call. After that the arguments decide
    // the route: without any, the validator is called directly and its error is used as it is;
    // with some, the whole attribute runs and its rendered output is inspected.
    case Via::PinnedDrop: {
      auto block = parse_item_impl(tokens);
      if (!block.ok()) return block.error();
      TokenStream args = testing::tokens(c.args);
      if (args.empty()) return testing::optional_error(pinned_drop::validate_impl(block.value()));
      // The argument check has no entry of its own to call: read the message back.
      TokenStream out = pinned_drop::attribute(args, block.take());
      RenderedError rendered = find_compile_error(out);
      // Without a rendered message the attribute accepted the arguments, which the caller reports
      // as a missing error.
      if (!rendered.message) return std::nullopt;
      std::string lit(rendered.message->text);
      // The token text of a string literal includes its quotes, so they are added here too.
      // Nothing is escaped, so the comparison relies on a message that reads the same inside a
      // literal as outside it.
      std::string want = "\"" + format_diag(Diag::UnexpectedPinnedDropArgument, {to_string(args)}) + "\"";
      // This comparison is the real check for rows with arguments. The error returned below is
      // built here with the expected entry, so the caller's comparison of entries cannot fail for
      // them.
      if (lit != want) ADD_FAILURE() << c.code << ": " << lit;
      return error_at(kCallSite, Diag::UnexpectedPinnedDropArgument, {to_string(args)});
    }
  }
  return std::nullopt;
}

// For example, `nested(2)` is `((x))`.
std::string nested(int depth) { return std::string(depth, '(') + "x" + std::string(depth, ')'); }

TEST(Diagnostics, EveryEntryIsProducedWithItsText) {
  // Has to nest deeper than the parser accepts while still lexing. The row keeps a pointer from
  // `c_str()`, so this string must stay alive and unchanged as long as `cases` is in use.
  const std::string deep = nested(1200);
  // A new entry in diagnostics.def needs a row here, or the check at the end of the test fails. An
  // entry may have several rows: `UnexpectedEnd` has one for itself and one that wraps
  // `ExpectedGenericArgument`.
  const Case cases[] = {
      {Diag::UnterminatedBlockComment, Via::Lex, "a /* b"},
      {Diag::UnclosedDelimiter, Via::Lex, "{"},
      {Diag::UnexpectedClosingDelimiter, Via::Lex, "(]"},
      {Diag::InvalidLifetime, Via::Lex, "'1a"},
      {Diag::UnknownStartOfToken, Via::Lex, "a \\ b"},
      {Diag::UnterminatedLiteral, Via::Lex, "\"open"},
      {Diag::InvalidRawString, Via::Lex, "r#\"a\"# r##x"},
      {Diag::UnterminatedRawString, Via::Lex, "r#\"a"},

      {Diag::UnexpectedEnd, Via::Expr, "x.f::<u8>"},
      {Diag::UnexpectedToken, Via::Expr, "a b"},
      {Diag::RecursionLimit, Via::Expr, deep.c_str()},
      {Diag::Expected, Via::Expr, "f(a b)"},
      {Diag::ExpectedIdentifier, Via::File, "struct 1;"},
      {Diag::ExpectedIdentifierFoundKeyword, Via::File, "struct match;"},
      {Diag::ExpectedLifetime, Via::Type, "for<T> fn()"},
      {Diag::UnexpectedEnd, Via::Type, "Vec<", "", Diag::ExpectedGenericArgument},
      {Diag::ExpectedType, Via::Block, "let x: = 1;"},
      {Diag::ExpectedRawPointerMutability, Via::Type, "*u8"},
      {Diag::ExpectedDeriveInput, Via::DeriveInput, "fn f() {}"},
      {Diag::ExpectedAfterStructName, Via::DeriveInput, "struct S +"},
      {Diag::ExpectedAfterWhereClause, Via::DeriveInput, "struct S where T: Copy = 1"},
      {Diag::ExpectedTraitPath, Via::File, "impl &A for X {}"},
      {Diag::NegativeInherentImpl, Via::File, "impl !X {}"},
      {Diag::ExpectedImplItem, Via::File, "impl X { 1 }"},
      {Diag::ExpectedItem, Via::File, "fn f() {} ;"},
      {Diag::ExpectedDelimiter, Via::Type, "m! x"},
      {Diag::BraceBeforeLetElse, Via::Block, "let Some(x) = match y { _ => z } else { return; };"},
      {Diag::OrInLetChain, Via::Expr, "if let a = b || c {}"},
      {Diag::ChainedComparison, Via::Expr, "a < b < c"},
      {Diag::AttributeOnExpression, Via::Expr, "#[a] x"},
      {Diag::IncorrectAwait, Via::Expr, "x.await()"},
      {Diag::ExpectedExpression, Via::Expr, "x + ;"},
      {Diag::ExpectedExpressionFoundLet, Via::Expr, "x = let"},
      {Diag::ExpectedExpressionFoundKeyword, Via::Expr, "x = fn"},
      {Diag::ExpectedAfterLabel, Via::Expr, "'a: x"},
      {Diag::ExpectedLiteral, Via::Block, "let -x = 1;"},
      {Diag::ExpectedPattern, Via::Block, "let = 1;"},

      {Diag::DuplicateAttribute, Via::Attribute, "#[fastmoor] struct S { #[pin] a: u8 }"},
      {Diag::UnexpectedTokenInAttribute, Via::Attribute, "struct S { #[pin(x)] a: u8 }"},
      {Diag::PinOnItem, Via::Attribute, "#[pin] struct S { a: u8 }"},
      {Diag::OnlyStructsOrEnums, Via::Attribute, "fn f() {}"},
      {Diag::AttributeRemoved, Via::Derive, "struct S { a: u8 }"},
      {Diag::PinNotFromAttribute, Via::Derive, "#[pin(x)] struct S { a: u8 }"},
      {Diag::ExpectedParenthesizedArgs, Via::Derive, "#[pin] struct S { a: u8 }"},
      {Diag::ExpectedArgValue, Via::Attribute, "struct S { a: u8 }", "project"},
      {Diag::ExpectedArgValueAfterEq, Via::Attribute, "struct S { a: u8 }", "project ="},
      {Diag::ExpectedNotUnpin, Via::Attribute, "struct S { a: u8 }", "!"},
      {Diag::DuplicateArgument, Via::Attribute, "struct S { a: u8 }", "PinnedDrop, PinnedDrop"},
      {Diag::ReplaceRemoved, Via::Attribute, "struct S { a: u8 }", "Replace"},
      {Diag::UnexpectedArgument, Via::Attribute, "struct S { a: u8 }", "foo"},
      {Diag::NameAlreadySpecified, Via::Attribute, "struct S { a: u8 }", "project = A, project_ref = A"},
      {Diag::MutuallyExclusive, Via::Attribute, "struct S { a: u8 }", "PinnedDrop, project_replace"},
      {Diag::NameSameAsType, Via::Attribute, "struct S { a: u8 }", "project = S"},
      {Diag::ReplaceOnEnumNeedsName, Via::Attribute, "enum E { A(u8) }", "project_replace"},
      {Diag::StructWithoutFields, Via::Attribute, "struct S {}"},
      {Diag::EnumWithoutVariants, Via::Attribute, "enum E {}"},
      {Diag::EnumWithDiscriminants, Via::Attribute, "enum E { A = 1 }"},
      {Diag::EnumWithoutFields, Via::Attribute, "enum E { A }"},
      {Diag::PackedOnNonStruct, Via::Attribute, "#[repr(packed)] enum E { A(u8) }"},
      {Diag::PackedNameValue, Via::Attribute, "#[repr(packed = \"x\")] struct S { a: u8 }"},
      {Diag::PackedType, Via::Attribute, "#[repr(packed)] struct S { a: u8 }"},

      {Diag::UnexpectedPinnedDropArgument, Via::PinnedDrop, "impl PinnedDrop for S {}", "x"},
      {Diag::OnlyOnPinnedDrop, Via::PinnedDrop, "impl Drop for S { fn drop(self: Pin<&mut Self>) {} }"},
      {Diag::UnsafeTraitImpl, Via::PinnedDrop, "unsafe impl PinnedDrop for S { fn drop(self: Pin<&mut Self>) {} }"},
      {Diag::UnsafeDropMethod, Via::PinnedDrop, "impl PinnedDrop for S { unsafe fn drop(self: Pin<&mut Self>) {} }"},
      {Diag::MissingDrop, Via::PinnedDrop, "impl PinnedDrop for S {}"},
      {Diag::UnsupportedSelfType, Via::PinnedDrop, "impl PinnedDrop for &S { fn drop(self: Pin<&mut Self>) {} }"},
      {Diag::NotAMember, Via::PinnedDrop, "impl PinnedDrop for S { const A: u8 = 1; }"},
      {Diag::FnWithoutBody, Via::PinnedDrop, "impl PinnedDrop for S { fn drop(self: Pin<&mut Self>); }"},
      {Diag::DuplicateDrop, Via::PinnedDrop,
       "impl PinnedDrop for S { fn drop(self: Pin<&mut Self>) {} fn drop(self: Pin<&mut Self>) {} }"},
      {Diag::UnexpectedPinnedDropItem, Via::PinnedDrop, "impl PinnedDrop for S { m!(); }"},
      {Diag::DropMustTakePinSelf, Via::PinnedDrop, "impl PinnedDrop for S { fn drop(&mut self) {} }"},
      {Diag::DropMustReturnUnit, Via::PinnedDrop, "impl PinnedDrop for S { fn drop(self: Pin<&mut Self>) -> u8 {} }"},
  };

  // Filled from the errors that really came out, not from what the rows expect. A row that yields
  // the wrong entry therefore does not count as covering its own.
  std::set<Diag> produced;
  for (const Case& c : cases) {
    std::optional<SyntaxError> e = run(c);
    // Cut for the failure messages: the `deep` row alone is 2,401 characters, 1,200 parentheses on
    // each side of the `x`.
    std::string code = std::string(c.code).substr(0, 60);
    if (!e) {
      ADD_FAILURE() << diag_name(c.diag) << ": no error from " << code;
      // Goes on to the next row, so one run reports every broken row.
      continue;
    }
    // Compares names instead of enum values, so a failure prints something readable.
    EXPECT_EQ(diag_name(e->diag), diag_name(c.diag)) << code << ": " << e->message;
    produced.insert(e->diag);
    if (c.inner) {
      // The error names the wrapper, `UnexpectedEnd`, so the wrapped entry can be recognised by
      // text alone. `diag_text` is put in unformatted, which is why the wrapped entry may not have
      // placeholders.
      EXPECT_EQ(e->message, format_diag(Diag::UnexpectedEnd, {diag_text(*c.inner)})) << code;
      // Counted by hand, because the error's own `diag` is the wrapper. For `Vec<` this is what
      // marks `ExpectedGenericArgument` as produced; no other row does.
      produced.insert(*c.inner);
    }
  }
  std::set<Diag> all;
  // Relies on the entries being numbered from 0 to `kDiagCount - 1` without gaps.
  for (std::size_t i = 0; i < kDiagCount; ++i) all.insert(static_cast<Diag>(i));
  for (Diag d : all)
    if (!produced.count(d)) ADD_FAILURE() << "no input produces " << diag_name(d);
  // The loop above finds entries that are missing; once it passes, the sizes can differ only if an
  // error carried a value outside the table.
  EXPECT_EQ(produced.size(), all.size());
}

// The text is the entry's with each `{}` filled in order; arguments are not read again.
TEST(Diagnostics, FillsPlaceholdersInOrder) {
  EXPECT_EQ(format_diag(Diag::NameAlreadySpecified, {"A", "project"}),
            "name `A` is already specified by `project` argument");
  // The argument is itself a placeholder and must come out unchanged; filling it again would find
  // no argument left.
  EXPECT_EQ(format_diag(Diag::Expected, {"{}"}), "expected `{}`");
  // A finished message can serve as an argument, which is how the wrapped messages in the table
  // are formed.
  EXPECT_EQ(format_diag(Diag::UnexpectedEnd, {format_diag(Diag::Expected, {"("})}),
            "unexpected end of input, expected `(`");
  // An entry without placeholders needs no argument list.
  EXPECT_EQ(error_at(kCallSite, Diag::ExpectedType).message, "expected type");
}

}  // namespace
}  // namespace fastmoor::syntax
