// Helpers for the parser's tests: parse text that must parse, render trees as
// text that shows their structure, and parse invisible groups from text.
#pragma once

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "syntax/parser.h"
#include "syntax/print.h"
#include "test_support.h"

namespace fastmoor::testing {

// Renders a node's tokens, glueing joint punctuation (`&&`, `::`) and spacing the rest.
inline void render_tokens(const syntax::Node& n, std::string& out);

// Expressions built around operands, which `render_parens` brackets.
inline bool is_operator_kind(syntax::NodeKind k) {
  using K = syntax::NodeKind;
  switch (k) {
    case K::ExprBinary: case K::ExprAssign: case K::ExprCast: case K::ExprRange: case K::ExprUnary:
    case K::ExprReference: case K::ExprRawAddr: case K::ExprTry: case K::ExprAwait: case K::ExprField:
    case K::ExprMethodCall: case K::ExprCall: case K::ExprIndex: case K::ExprLet: case K::ExprClosure:
    case K::ExprReturn: case K::ExprBreak:
      return true;
    default:
      return false;
  }
}

inline void render_children(const syntax::Node& n, std::string& out, bool parens);

// A run of one level's operators, one node `a - b - c`, as the left-grouped
// nodes it stands for: `(a - b) - c`.
inline syntax::Node left_nested(const syntax::Node& n) {
  using K = syntax::NodeKind;
  syntax::Node building(K::ExprBinary);
  building.children.push_back(n.children.front());
  for (std::size_t i = 1; i < n.children.size(); ++i) {
    building.children.push_back(n.children[i]);
    if (!n.children[i].is_token() && i + 1 < n.children.size()) {
      syntax::Node outer(K::ExprBinary);
      outer.children.push_back(std::move(building));
      building = std::move(outer);
    }
  }
  return building;
}

inline std::size_t operand_count(const syntax::Node& n) {
  std::size_t k = 0;
  for (const syntax::Node& c : n.children) k += c.is_token() ? 0 : 1;
  return k;
}

// `a + b * c` as `(a + (b * c))`: every operator expression in parentheses.
inline void render_node(const syntax::Node& n, std::string& out, bool parens) {
  using syntax::Delimiter;
  if (parens && n.kind == syntax::NodeKind::ExprBinary && operand_count(n) > 2) {
    render_node(left_nested(n), out, parens);
    return;
  }
  if (n.is_token()) {
    out += n.token.is_group() ? syntax::to_string(n.token) : n.token.text;
    return;
  }
  bool bracket = parens && is_operator_kind(n.kind);
  const char* open = "";
  const char* close = "";
  if (n.group) {
    switch (n.token.delimiter) {
      case Delimiter::Parenthesis: open = "("; close = ")"; break;
      case Delimiter::Bracket: open = "["; close = "]"; break;
      case Delimiter::Brace: open = "{"; close = "}"; break;
      case Delimiter::None: open = "\u27e6"; close = "\u27e7"; break;  // shows the invisible group
    }
  }
  if (bracket) out += '(';
  out += open;
  render_children(n, out, parens);
  out += close;
  if (bracket) out += ')';
}

inline void render_children(const syntax::Node& n, std::string& out, bool parens) {
  using K = syntax::NodeKind;
  bool prefix = n.kind == K::ExprUnary || n.kind == K::ExprReference || n.kind == K::ExprRawAddr ||
                n.kind == K::TypePtr || n.kind == K::TypeRef;
  bool range = n.kind == K::ExprRange;  // `a..=b`: the operator is written without spaces
  bool glue = true;
  bool first = true;
  for (const syntax::Node& c : n.children) {
    if (c.empty()) continue;
    bool tight_before = (c.is_token() && (c.token.is_punct('.') || c.token.is_punct('?') ||
                                           c.token.is_punct(',') || c.token.is_punct(';'))) ||
                        c.kind == K::CallArgs || c.kind == K::IndexArg || c.kind == K::AngleArgs ||
                        (c.is_token() && c.token.is_group() && !first);
    if (!glue && !tight_before) out += ' ';
    render_node(c, out, parens);
    glue = c.is_token() && c.token.is_punct() &&
           (c.token.spacing == syntax::Spacing::Joint || c.token.is_punct('.') || (prefix && first) || range);
    first = false;
  }
}

inline void render_tokens(const syntax::Node& n, std::string& out) { render_node(n, out, false); }

inline std::string render_parens(const syntax::Node& n) {
  std::string out;
  render_node(n, out, true);
  return out;
}

// The node kinds of a tree, nested: `ExprBinary[ExprPath ExprLit]`. Paths and
// their segments print as `Path`; tokens are left out.
inline std::string shape(const syntax::Node& n) {
  if (n.is_token()) return "";
  std::string out(syntax::node_kind_name(n.kind));
  if (n.kind == syntax::NodeKind::Path) return out;
  std::string inner;
  for (const syntax::Node& c : n.children) {
    std::string s = shape(c);
    if (s.empty()) continue;
    if (!inner.empty()) inner += ' ';
    inner += s;
  }
  if (!inner.empty()) out += "[" + inner + "]";
  return out;
}

// Parses with `parse` (one of the whole-stream entry points); a failure is a test failure.
template <typename F>
syntax::Node parsed(std::string_view text, F parse) {
  auto r = parse(tokens(text), syntax::kCallSite);
  if (!r.ok()) {
    ADD_FAILURE() << "does not parse: " << text << "\n  " << r.error().message;
    return syntax::Node(syntax::NodeKind::Verbatim);
  }
  return r.take();
}

inline syntax::Node expr(std::string_view text) {
  return parsed(text, [](const syntax::TokenStream& t, syntax::SpanId s) { return syntax::parse_expr(t, s); });
}
inline syntax::Node pat(std::string_view text) {
  return parsed(text, [](const syntax::TokenStream& t, syntax::SpanId s) { return syntax::parse_pat(t, s); });
}
inline syntax::Node type(std::string_view text) {
  return parsed(text, [](const syntax::TokenStream& t, syntax::SpanId s) { return syntax::parse_type(t, s); });
}
inline syntax::Node item(std::string_view text) {
  return parsed(text, [](const syntax::TokenStream& t, syntax::SpanId s) { return syntax::parse_item(t, s); });
}
inline syntax::Node block(std::string_view text) {
  return parsed(text,
                [](const syntax::TokenStream& t, syntax::SpanId s) { return syntax::parse_block_contents(t, s); });
}

// Whether `n` prints back exactly `text`'s tokens.
inline ::testing::AssertionResult prints_back(const syntax::Node& n, std::string_view text) {
  return same_tokens_as(syntax::to_tokens(n), text);
}

// Tokens where `⟦` and `⟧` in `text` stand for the invisible delimiters of a
// macro fragment (`⟦a + b⟧ * c`).
inline syntax::TokenStream with_groups(std::string_view text) {
  std::string src(text);
  const std::string open = "\u27e6";
  const std::string close = "\u27e7";
  // Mark the delimiters as brackets of a kind the text does not use, then rewrite them.
  for (std::size_t p; (p = src.find(open)) != std::string::npos;) src.replace(p, open.size(), " ( $$ ");
  for (std::size_t p; (p = src.find(close)) != std::string::npos;) src.replace(p, close.size(), " $$ ) ");
  syntax::TokenStream lexed = tokens(src);
  struct Rewrite {
    static void run(syntax::TokenStream& s) {
      for (syntax::TokenTree& t : s) {
        if (!t.is_group()) continue;
        run(t.stream);
        std::size_t n = t.stream.size();
        if (t.delimiter == syntax::Delimiter::Parenthesis && n >= 4 && t.stream[0].is_punct('$') &&
            t.stream[1].is_punct('$') && t.stream[n - 2].is_punct('$') && t.stream[n - 1].is_punct('$')) {
          t.delimiter = syntax::Delimiter::None;
          t.stream = syntax::TokenStream(t.stream.begin() + 2, t.stream.end() - 2);
        }
      }
    }
  };
  Rewrite::run(lexed);
  return lexed;
}

}  // namespace fastmoor::testing
