#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

#include "pipeline.h"
#include "syntax/lexer.h"
#include "syntax/parser.h"
#include "syntax/print.h"

namespace fastmoor::fuzz {
namespace {

using syntax::Delimiter;
using syntax::Spacing;
using syntax::SpanId;
using syntax::TokenKind;
using syntax::TokenStream;
using syntax::TokenTree;

// The punctuation characters a `proc_macro::Punct` can hold.
constexpr const char kPunctChars[] = "=<>!~+-*/%^&|@.,;:#$?'";
constexpr std::size_t kPunctCount = sizeof(kPunctChars) - 1;

// Words a tape names by number: keywords, the macros' own vocabulary and a few names.
// clang-format off
constexpr const char* kWords[] = {
    "struct", "enum", "union", "impl", "fn", "pub", "crate", "self", "Self", "super", "where", "for", "mut", "const",
    "unsafe", "dyn", "let", "if", "else", "match", "return", "loop", "while", "in", "as", "ref", "move", "static",
    "type", "trait", "use", "mod", "async", "await", "box", "_", "T", "U", "a", "b", "x", "S", "E", "Foo", "pin",
    "fastmoor", "pinned_drop", "PinnedDrop", "UnsafeUnpin", "Unpin", "project", "project_ref", "project_replace",
    "__private", "derive", "drop", "Pin", "Drop", "Sized", "Copy", "i32", "u8", "str", "Box", "Option", "core", "std",
    "r#type", "r#struct", "r#a", "repr", "packed", "C", "transparent", "align", "doc", "cfg", "cfg_attr",
    "__FastmoorInternalDerive", "allow", "static", "extern", "macro_rules", "default", "auto", "yield", "try",
    "union", "raw", "safe", "gen", "Output", "Target", "Item", "new", "into", "PhantomData", "PhantomPinned",
    "__pinned_self", "__self", "__drop_inner", "__field0", "__lifetime0", "_fastmoor", "_0", "_1", "r#fn"
};
// clang-format on
constexpr std::size_t kWordCount = sizeof(kWords) / sizeof(kWords[0]);

// Literals a tape names by number.
// clang-format off
constexpr const char* kLiterals[] = {
    "0", "1", "1u8", "\"s\"", "'c'", "b'x'", "1.0", "r\"raw\"", "b\"b\"", "1e3", "0x1f", "r#\"x\"#", "\"\"", "2usize",
    "1_000", "'\\n'", "1f32", "\"\\u{1F600}\"", "0b101", "0o7"
};
// clang-format on
constexpr std::size_t kLiteralCount = sizeof(kLiterals) / sizeof(kLiterals[0]);

[[noreturn]] void finding(const char* what, const std::string& detail) {
  std::fprintf(stderr, "fastmoor fuzz: %s\n%s\n", what, detail.c_str());
  std::fflush(stderr);
  std::abort();
}

bool valid_utf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    std::uint32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (std::size_t k = 1; k < n; ++k) {
      auto d = static_cast<unsigned char>(s[i + k]);
      if ((d >> 6) != 0x2) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if ((n == 2 && cp < 0x80) || (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += n;
  }
  return true;
}

bool is_punct_text(std::string_view s) {
  return s.size() == 1 && s[0] != '\0' && std::memchr(kPunctChars, s[0], kPunctCount) != nullptr;
}

// ---- records in: what the macro crate builds from the compiler's tokens ------

// The records of one call's two streams, with span ids from one table.
struct Flattener {
  SpanId next = 1;  // 0 is the call site

  struct Records {
    std::vector<FmToken> tokens;
    std::string text;
    FmInput input() const { return FmInput{tokens.data(), tokens.size(), text.data(), text.size()}; }
  };

  // Depth first, iteratively, every tree with fresh span ids (three for a group).
  Records flatten(const TokenStream& stream) {
    Records r;
    std::vector<std::pair<const TokenStream*, std::size_t>> stack{{&stream, 0}};
    while (!stack.empty()) {
      auto& [s, i] = stack.back();
      if (i >= s->size()) {
        stack.pop_back();
        continue;
      }
      const TokenTree& t = (*s)[i++];
      FmToken rec{};
      rec.kind = static_cast<std::uint8_t>(t.kind);
      rec.span = next++;
      if (t.is_group()) {
        rec.flag = static_cast<std::uint8_t>(t.delimiter);
        rec.open_span = next++;
        rec.close_span = next++;
        rec.children = static_cast<std::uint32_t>(t.stream.size());
        r.tokens.push_back(rec);
        stack.emplace_back(&t.stream, 0);
      } else {
        rec.flag = t.is_punct() && t.spacing == Spacing::Joint ? 1 : 0;
        rec.text_offset = static_cast<std::uint32_t>(r.text.size());
        rec.text_len = static_cast<std::uint32_t>(t.text.size());
        r.text += t.text;
        r.tokens.push_back(rec);
      }
    }
    return r;
  }
};

// ---- records out: the checks the macro crate and the compiler rely on --------

std::string describe(const Call& call) {
  static const char* const names[] = {"#[fastmoor]", "#[pinned_drop]", "derive"};
  std::string s = call.entry <= FM_ENTRY_DERIVE ? names[call.entry] : "entry " + std::to_string(call.entry);
  s += "\n  args: " + syntax::to_string(call.args);
  s += "\n  item: " + std::string(syntax::to_string(call.item)).substr(0, 2000);
  return s;
}

}  // namespace

TokenStream checked_output(const FmOutput& out, SpanId span_limit, const Call& call,
                           const syntax::Array<const TokenTree*>& input_trees) {
  std::string_view text(out.text ? out.text : "", out.text_len);
  if (!valid_utf8(text)) finding("output text is not UTF-8", describe(call));
  struct Frame {
    TokenTree group;
    std::uint32_t remaining;
  };
  std::vector<Frame> stack;
  TokenStream top;
  auto close_complete = [&] {
    while (!stack.empty() && stack.back().remaining == 0) {
      TokenTree g = std::move(stack.back().group);
      stack.pop_back();
      (stack.empty() ? top : stack.back().group.stream).push_back(std::move(g));
    }
  };
  for (std::size_t i = 0; i < out.len; ++i) {
    const FmToken& r = out.tokens[i];
    auto where = [&] { return "record " + std::to_string(i) + " of " + describe(call); };
    if (r.kind > FM_KIND_SOURCE) finding("output record of unknown kind", where());
    // The mixed-site bit marks a span the core reuses for a hygienic name.
    auto known = [&](SpanId s) { return (s & ~syntax::kMixedSiteBit) < span_limit; };
    if (!known(r.span) || (r.kind == 3 && (!known(r.open_span) || !known(r.close_span))))
      finding("output carries a span id the input did not have", where());
    if (!stack.empty()) --stack.back().remaining;
    TokenStream& into = stack.empty() ? top : stack.back().group.stream;
    if (r.kind == FM_KIND_INPUT_TREE) {
      if (r.children >= input_trees.size()) finding("output refers to an input group the input did not have", where());
      into.push_back(*input_trees[r.children]);
      close_complete();
      continue;
    }
    if (r.kind == FM_KIND_SOURCE) {
      if (static_cast<std::size_t>(r.text_offset) + r.text_len > text.size())
        finding("output token text out of range", where());
      TokenStream lexed;
      if (!syntax::lex_with_span(text.substr(r.text_offset, r.text_len), syntax::kCallSite, lexed))
        finding("output source run that does not lex", where());
      for (TokenTree& t : lexed) into.push_back(std::move(t));
      close_complete();
      continue;
    }
    TokenTree t;
    t.kind = static_cast<TokenKind>(r.kind);
    t.span = r.span;
    if (r.kind == 3) {
      if (r.flag > 3) finding("output group with an unknown delimiter", where());
      t.delimiter = static_cast<Delimiter>(r.flag);
      t.open_span = r.open_span;
      t.close_span = r.close_span;
      if (r.children > out.len - i - 1) finding("output group with more children than records", where());
      stack.push_back(Frame{std::move(t), r.children});
      close_complete();
      continue;
    }
    if (static_cast<std::size_t>(r.text_offset) + r.text_len > text.size())
      finding("output token text out of range", where());
    t.text = syntax::Text(std::string_view(text).substr(r.text_offset, r.text_len));
    if (r.kind == 0) t.keyword = syntax::keyword_of(t.text);
    if (r.kind == 0 && !is_ident_text(t.text))
      finding("output identifier the compiler refuses", t.text + "\n" + where());
    if (r.kind == 1) {
      if (!is_punct_text(t.text))
        finding("output punctuation that is not one punctuation character", t.text + "\n" + where());
      if (r.flag > 1) finding("output punctuation with an unknown spacing", where());
      t.spacing = r.flag ? Spacing::Joint : Spacing::Alone;
    }
    if (r.kind == 2 && !is_literal_text(t.text))
      finding("output literal the compiler refuses", t.text + "\n" + where());
    (stack.empty() ? top : stack.back().group.stream).push_back(std::move(t));
    close_complete();
  }
  if (!stack.empty()) finding("output records end inside a group", describe(call));
  return top;
}

namespace {

// Whether the output starts with a rendered error: `compile_error! { .. }`,
// followed by the `const _` item that holds the same call.
bool is_compile_error(const TokenStream& out) {
  return out.size() > 8 && out[0].is_ident("compile_error") && out[1].is_punct('!') &&
         out[2].is_group(Delimiter::Brace) && out[3].is_ident("const") && out[8].is_group(Delimiter::Brace) &&
         syntax::find_compile_error(out[8].stream).name;
}

// ---- tapes -------------------------------------------------------------------
//
// Byte 0 is the entry. Then one operation per token; its low three bits:
//   0 identifier, 3 literal: a length byte, then that many bytes of text; a
//     length byte with the high bit set names a word or literal of the tables
//     by its low bits instead. Text that is no identifier (literal) becomes
//     the table entry its bytes sum to.
//   1 punctuation alone, 2 joint: one byte, the character (out of the set: the
//     character it indexes).
//   4, 5, 6 open a group: (), {}, [].
//   7 by bits 3-4: 0 closes the innermost group, 1 opens an invisible group,
//     2 ends the argument stream (at the top only: what came before it is the
//     attribute's arguments), 3 closes too.
// Groups still open at the end are closed.

enum TapeOp : std::uint8_t {
  kIdent = 0,
  kPunctAlone = 1,
  kPunctJoint = 2,
  kLiteral = 3,
  kOpenParen = 4,
  kOpenBrace = 5,
  kOpenBracket = 6,
  kOther = 7,
};
constexpr std::uint8_t kClose = kOther;
constexpr std::uint8_t kOpenNone = kOther | (1 << 3);
constexpr std::uint8_t kArgsEnd = kOther | (2 << 3);
constexpr std::uint8_t kTableRef = 0x80;

std::string text_or_table(const std::uint8_t* data, std::size_t size, std::size_t& i, bool literal) {
  if (i >= size) return literal ? kLiterals[0] : kWords[0];
  std::uint8_t len = data[i++];
  if (len & kTableRef) return literal ? kLiterals[(len & 0x7F) % kLiteralCount] : kWords[(len & 0x7F) % kWordCount];
  std::size_t n = len < size - i ? len : size - i;
  std::string s(reinterpret_cast<const char*>(data + i), n);
  i += n;
  if (literal ? is_literal_text(s) : is_ident_text(s)) return s;
  unsigned sum = 0;
  for (unsigned char c : s) sum += c;
  return literal ? kLiterals[sum % kLiteralCount] : kWords[sum % kWordCount];
}

Call call_from_tape(const std::uint8_t* data, std::size_t size) {
  Call call;
  call.entry = static_cast<FmEntry>(data[0]);
  std::vector<TokenTree> open;  // groups being filled, innermost last
  auto into = [&]() -> TokenStream& { return open.empty() ? call.item : open.back().stream; };
  auto close = [&] {
    TokenTree g = std::move(open.back());
    open.pop_back();
    into().push_back(std::move(g));
  };
  for (std::size_t i = 1; i < size;) {
    std::uint8_t op = data[i++];
    switch (op & 7) {
      case kIdent:
        into().push_back(syntax::make_ident(syntax::Text(text_or_table(data, size, i, false))));
        break;
      case kLiteral:
        into().push_back(syntax::make_literal(syntax::Text(text_or_table(data, size, i, true))));
        break;
      case kPunctAlone:
      case kPunctJoint: {
        char c = kPunctChars[0];
        if (i < size) {
          char b = static_cast<char>(data[i++]);
          c = is_punct_text(std::string_view(&b, 1)) ? b : kPunctChars[static_cast<unsigned char>(b) % kPunctCount];
        }
        into().push_back(syntax::make_punct(c, (op & 7) == kPunctJoint ? Spacing::Joint : Spacing::Alone));
        break;
      }
      case kOpenParen:
      case kOpenBrace:
      case kOpenBracket:
        open.push_back(syntax::make_group(static_cast<Delimiter>((op & 7) - kOpenParen), {}));
        break;
      default:
        if (op == kOpenNone) {
          open.push_back(syntax::make_group(Delimiter::None, {}));
        } else if (op == kArgsEnd) {
          if (open.empty()) call.args = std::exchange(call.item, {});
        } else if (!open.empty()) {
          close();
        }
        break;
    }
  }
  while (!open.empty()) close();
  return call;
}

void put_text(std::string& tape, const std::string& text) {
  if (text.size() < kTableRef) {
    tape += static_cast<char>(text.size());
    tape += text;
    return;
  }
  // Too long for a length byte: the table's first entry stands in.
  tape += static_cast<char>(kTableRef);
}

void put_stream(std::string& tape, const TokenStream& stream) {
  for (const TokenTree& t : stream) {
    switch (t.kind) {
      case TokenKind::Ident:
        tape += static_cast<char>(kIdent);
        put_text(tape, std::string(t.text));
        break;
      case TokenKind::Literal:
        tape += static_cast<char>(kLiteral);
        put_text(tape, std::string(t.text));
        break;
      case TokenKind::Punct:
        tape += static_cast<char>(t.spacing == Spacing::Joint ? kPunctJoint : kPunctAlone);
        tape += t.punct_char();
        break;
      case TokenKind::Group:
        tape +=
            static_cast<char>(t.delimiter == Delimiter::None ? kOpenNone : kOpenParen + static_cast<int>(t.delimiter));
        put_stream(tape, t.stream);
        tape += static_cast<char>(kClose);
        break;
    }
  }
}

// ---- source text -------------------------------------------------------------

// The argument tokens of `#[name]` or `#[name(args)]` at tokens[i], if it is one.
bool macro_attribute(const TokenStream& tokens, std::size_t i, const char* name, TokenStream& args) {
  if (i + 1 >= tokens.size() || !tokens[i].is_punct('#') || !tokens[i + 1].is_group(Delimiter::Bracket)) return false;
  const TokenStream& inside = tokens[i + 1].stream;
  if (inside.empty() || !inside[0].is_ident(name)) return false;
  if (inside.size() == 1) {
    args.clear();
    return true;
  }
  if (inside.size() == 2 && inside[1].is_group(Delimiter::Parenthesis)) {
    args = inside[1].stream;
    return true;
  }
  return false;
}

Call call_for_item(TokenStream item) {
  Call call;
  call.entry = FM_ENTRY_DERIVE;
  // Inner attributes of the file are not the item's.
  while (item.size() >= 3 && item[0].is_punct('#') && item[1].is_punct('!') && item[2].is_group(Delimiter::Bracket))
    item.erase(item.begin(), item.begin() + 3);
  // The first of the outer attributes that names one of the two macros calls it;
  // the compiler removes it from the item it hands over.
  for (std::size_t i = 0; i + 1 < item.size() && item[i].is_punct('#') && item[i + 1].is_group(Delimiter::Bracket);
       i += 2) {
    for (auto [name, entry] :
         {std::pair{"fastmoor", FM_ENTRY_FASTMOOR}, std::pair{"pinned_drop", FM_ENTRY_PINNED_DROP}}) {
      if (macro_attribute(item, i, name, call.args)) {
        call.entry = entry;
        item.erase(item.begin() + static_cast<std::ptrdiff_t>(i), item.begin() + static_cast<std::ptrdiff_t>(i) + 2);
        call.item = std::move(item);
        return call;
      }
    }
  }
  call.item = std::move(item);
  return call;
}

}  // namespace

bool is_ident_text(std::string_view s) {
  bool raw = s.size() > 2 && s[0] == 'r' && s[1] == '#';
  std::string_view name = raw ? s.substr(2) : s;
  if (name.empty()) return false;
  if (raw && (name == "_" || name == "self" || name == "Self" || name == "super" || name == "crate")) return false;
  auto first = static_cast<unsigned char>(name[0]);
  if (first >= '0' && first <= '9') return false;
  for (unsigned char c : name)
    if (!(c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c >= 0x80))
      return false;
  return valid_utf8(name);
}

bool is_literal_text(std::string_view text) {
  if (text.empty() || !valid_utf8(text)) return false;
  syntax::LexResult lexed = syntax::lex(text);
  return !lexed.error && lexed.tokens.size() == 1 && lexed.tokens[0].is_literal() && lexed.tokens[0].text == text;
}

std::vector<Call> calls_from_source(std::string_view text) {
  std::vector<Call> calls;
  if (!valid_utf8(text)) return calls;
  syntax::LexResult lexed = syntax::lex(text);
  if (lexed.error) return calls;
  // Items end at a `;` or at a brace group that no `;` follows.
  TokenStream item;
  TokenStream& all = lexed.tokens;
  for (std::size_t i = 0; i < all.size(); ++i) {
    bool ends = all[i].is_punct(';') ||
                (all[i].is_group(Delimiter::Brace) && !(i + 1 < all.size() && all[i + 1].is_punct(';')));
    item.push_back(std::move(all[i]));
    if (ends) calls.push_back(call_for_item(std::exchange(item, {})));
  }
  if (!item.empty()) calls.push_back(call_for_item(std::move(item)));
  return calls;
}

std::vector<Call> calls_from_input(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return {};
  if (data[0] <= FM_ENTRY_DERIVE) return {call_from_tape(data, size)};
  return calls_from_source(std::string_view(reinterpret_cast<const char*>(data), size));
}

std::string tape_from_call(const Call& call) {
  std::string tape(1, static_cast<char>(call.entry));
  if (!call.args.empty()) {
    put_stream(tape, call.args);
    tape += static_cast<char>(kArgsEnd);
  } else if (call.entry != FM_ENTRY_DERIVE) {
    tape += static_cast<char>(kArgsEnd);
  }
  put_stream(tape, call.item);
  return tape;
}

void run_call(const Call& call) {
  Flattener spans;
  Flattener::Records args = spans.flatten(call.args);
  Flattener::Records item = spans.flatten(call.item);
  FmOutput* out = nullptr;
  std::int32_t status = fastmoor_expand(call.entry, args.input(), item.input(), &out);
  if (!out) finding("no output (out of memory)", describe(call));
  if (status != FM_OK) {
    std::string message(out->text ? out->text : "", out->text_len);
    fastmoor_free(out);
    finding(("internal error: " + message).c_str(), describe(call));
  }
  // The input trees in record order, as the output's references number them.
  // Past the nesting limit the output is an error that refers to none.
  bool too_deep = false;
  TokenStream args_trees = decode(args.input(), &too_deep);
  TokenStream item_trees = decode(item.input(), &too_deep);
  syntax::Array<const TokenTree*> trees;
  collect_trees(args_trees, trees);
  collect_trees(item_trees, trees);
  TokenStream tokens = checked_output(*out, spans.next, call, trees);
  fastmoor_free(out);
  // The compiler hands both attributes and the derive an item that parses;
  // the output of any other input need not parse (it may be the item again).
  if (syntax::parse_item(call.item).ok()) {
    auto parsed = syntax::parse_file(tokens);
    // The nesting limit guards this parser's own stack; the drop body's new
    // function and the derive's impls add a few levels, which only rustc,
    // with its higher limit, reads. The attribute's output is read by the
    // derive, so it must stay within the limit.
    bool only_too_deep = !parsed.ok() && parsed.error().diag == syntax::Diag::RecursionLimit &&
                         call.entry != FM_ENTRY_FASTMOOR;
    if (!parsed.ok() && !only_too_deep)
      finding("output does not parse as items", parsed.error().message + "\n  output: " +
                                                    std::string(syntax::to_string(tokens)).substr(0, 4000) + "\n" + describe(call));
  }
  if (call.entry != FM_ENTRY_FASTMOOR || is_compile_error(tokens)) return;
  if (!pipeline::strip_internal_derive(tokens)) finding("#[fastmoor] emitted the item without the derive", describe(call));
  run_call(Call{FM_ENTRY_DERIVE, {}, std::move(tokens)});
}

}  // namespace fastmoor::fuzz
