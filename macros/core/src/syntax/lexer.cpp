#include "syntax/lexer.h"

#include "syntax/arena.h"

namespace fastmoor::syntax {
namespace {

// The classes of a byte, one bit each, read from a table of all 256 (the end
// of the text reads as '\0', in none of them).
using CharClass = std::uint8_t;
constexpr CharClass kIdentStart = 1;     // `_`, ASCII letters, and every byte of a non-ASCII character
constexpr CharClass kIdentContinue = 2;  // those and the digits
constexpr CharClass kDigit = 4;
constexpr CharClass kDecimalBody = 8;    // digits and `_`
constexpr CharClass kHexBody = 16;       // hex digits and `_`
constexpr CharClass kPunctChar = 32;     // a character of an operator

struct CharClasses {
  std::uint8_t of[256];
};

constexpr CharClasses make_char_classes() {
  CharClasses t{};
  for (int c = 0; c < 256; ++c) {
    bool start = c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0x80;
    bool digit = c >= '0' && c <= '9';
    bool hex = digit || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    t.of[c] = static_cast<std::uint8_t>((start ? kIdentStart : 0) | (start || digit ? kIdentContinue : 0) |
                                        (digit ? kDigit : 0) | (digit || c == '_' ? kDecimalBody : 0) |
                                        (hex || c == '_' ? kHexBody : 0));
  }
  for (const char* p = "=<>!~+-*/%^&|@.,;:#$?'"; *p; ++p) t.of[static_cast<unsigned char>(*p)] |= kPunctChar;
  return t;
}

constexpr CharClasses kCharClasses = make_char_classes();

bool in_class(char c, CharClass cls) { return (kCharClasses.of[static_cast<unsigned char>(c)] & cls) != 0; }

// Hand-written scanner; one instance per lexed text.
class Lexer {
 public:
  Lexer(std::string_view src, bool record, SpanId fixed_or_first)
      : src_(src.data()), size_(src.size()), record_(record), next_span_(fixed_or_first) {
    // Placeholders for the ids below the first, through the `push_back`
    // the lexer uses anyway rather than an instantiation of `resize`.
    if (record_) {
      result_.spans.reserve(fixed_or_first);
      for (SpanId i = 0; i < fixed_or_first; ++i) result_.spans.push_back(SourceRange{});
    }
  }

  LexResult run() {
    TokenStream top;
    if (lex_stream(top)) result_.tokens = FM_MOVE(top);
    return FM_MOVE(result_);
  }

 private:
  // The text as a plain array: the reads below make no call into a `string_view`.
  const char* src_;
  std::size_t size_;
  bool record_;
  SpanId next_span_;
  std::size_t pos_ = 0;
  std::uint32_t line_ = 1;
  std::size_t line_start_ = 0;
  LexResult result_;

  char peek(std::size_t k = 0) const { return pos_ + k < size_ ? src_[pos_ + k] : '\0'; }
  // Whether the character at offset k is of the class `cls`.
  bool at(CharClass cls, std::size_t k = 0) const { return in_class(peek(k), cls); }
  // Steps over the characters of the class `cls` at the cursor.
  void skip(CharClass cls) {
    while (at(cls)) advance();
  }
  void advance(std::size_t n = 1) {
    for (std::size_t i = 0; i < n && pos_ < size_; ++i) {
      if (src_[pos_] == '\n') {
        ++line_;
        line_start_ = pos_ + 1;
      }
      ++pos_;
    }
  }

  // Records the first error, at the current offset (an empty range there).
  bool fail(Diag d) {
    if (!result_.error) {
      SpanId at = span_for(pos_, pos_, line_, line_start_);
      result_.error = error_at(at, d);
    }
    return false;
  }

  SpanId span_for(std::size_t begin, std::size_t end, std::uint32_t line, std::size_t line_start) {
    if (!record_) return next_span_;
    SourceRange r{static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(end), line,
                  static_cast<std::uint32_t>(begin - line_start + 1)};
    result_.spans.push_back(r);
    return next_span_++;
  }

  // Appends an identifier or literal whose text is the source from `text_begin`
  // to the current offset, built in place (no temporary string or tree).
  void push_text(TokenStream& out, TokenKind kind, std::size_t text_begin, SpanId span) {
    TokenTree& t = out.emplace_back();
    t.kind = kind;
    t.text = Text(src_ + text_begin, pos_ - text_begin);
    if (kind == TokenKind::Ident) t.keyword = keyword_of(t.text);
    t.set_span(span);
  }
  // Appends a punctuation character, built in place.
  static void push_punct(TokenStream& out, char c, Spacing spacing, SpanId span) {
    TokenTree& t = out.emplace_back();
    t.kind = TokenKind::Punct;
    t.text = Text(&c, 1);
    t.spacing = spacing;
    t.set_span(span);
  }

  // Skips whitespace and comments; returns a doc comment it met, if any.
  bool skip_trivia(TokenStream& out) {
    for (;;) {
      char c = peek();
      char c1 = c == '/' ? peek(1) : '\0';
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
        advance();
      } else if (c1 == '/') {
        std::size_t begin = pos_;
        std::uint32_t line = line_;
        std::size_t ls = line_start_;
        char c2 = peek(2);
        bool outer = c2 == '/' && peek(3) != '/';
        bool inner = c2 == '!';
        while (pos_ < size_ && peek() != '\n') advance();
        if (outer || inner) {
          std::string_view body(src_ + begin + 3, pos_ - begin - 3);
          if (!body.empty() && body.back() == '\r') body.remove_suffix(1);
          emit_doc(out, body, inner, span_for(begin, pos_, line, ls));
        }
      } else if (c1 == '*') {
        std::size_t begin = pos_;
        std::uint32_t line = line_;
        std::size_t ls = line_start_;
        char c2 = peek(2), c3 = peek(3);
        bool outer = c2 == '*' && c3 != '*' && c3 != '/';
        bool inner = c2 == '!';
        advance(2);
        int depth = 1;
        while (depth > 0) {
          if (pos_ >= size_) return fail(Diag::UnterminatedBlockComment);
          char here = peek(), next = peek(1);
          if (here == '/' && next == '*') {
            advance(2);
            ++depth;
          } else if (here == '*' && next == '/') {
            advance(2);
            --depth;
          } else {
            advance();
          }
        }
        if (outer || inner) {
          std::string_view body(src_ + begin + 3, pos_ - begin - 5);
          emit_doc(out, body, inner, span_for(begin, pos_, line, ls));
        }
      } else {
        return true;
      }
    }
  }

  // A doc comment becomes `#[doc = "..."]` (or `#![doc = "..."]`), all at its span.
  static void emit_doc(TokenStream& out, std::string_view body, bool inner, SpanId span) {
    push_punct(out, '#', inner ? Spacing::Joint : Spacing::Alone, span);
    if (inner) push_punct(out, '!', Spacing::Alone, span);
    TokenTree& group = out.emplace_back();
    group.kind = TokenKind::Group;
    group.delimiter = Delimiter::Bracket;
    group.set_span(span);
    TokenStream& inside = group.stream;
    inside.reserve(3);
    TokenTree& doc = inside.emplace_back();
    doc.text = Text("doc", 3);
    doc.keyword = keyword_of(doc.text);
    doc.set_span(span);
    push_punct(inside, '=', Spacing::Alone, span);
    TokenTree& lit = inside.emplace_back();
    lit.kind = TokenKind::Literal;
    lit.set_span(span);
    // At most two bytes per byte of the body, the quotes and a NUL.
    char* text = static_cast<char*>(arena_alloc(2 * body.size() + 3));
    std::size_t n = 0;
    text[n++] = '"';
    for (char ch : body) {
      if (ch == '"' || ch == '\\') text[n++] = '\\';
      if (ch == '\n') {
        text[n++] = '\\';
        text[n++] = 'n';
        continue;
      }
      if (ch == '\r') continue;
      text[n++] = ch;
    }
    text[n++] = '"';
    text[n] = '\0';
    lit.text = Text::adopt(text, n);
  }

  // A group being lexed: its tree, already in its parent's stream (which
  // grows no more while the group is open, so the pointer stays valid), the
  // delimiter that closes it, and where it opened.
  struct OpenGroup {
    TokenTree* tree;
    char close;
    std::size_t begin;
    std::uint32_t line;
    std::size_t line_start;
  };

  // Lexes to the end of the text. Open groups live on an explicit stack rather
  // than the call stack, so that deeply nested input cannot overflow it.
  bool lex_stream(TokenStream& top) {
    syntax::Array<OpenGroup> open;
    for (;;) {
      TokenStream& out = open.empty() ? top : open.back().tree->stream;
      if (!skip_trivia(out)) return false;
      if (pos_ >= size_) {
        if (!open.empty()) return fail(Diag::UnclosedDelimiter);
        return true;
      }
      char c = peek();
      std::size_t begin = pos_;
      std::uint32_t line = line_;
      std::size_t ls = line_start_;
      if (c == ')' || c == ']' || c == '}') {
        if (open.empty() || c != open.back().close) return fail(Diag::UnexpectedClosingDelimiter);
        OpenGroup g = open.back();
        open.pop_back();
        SpanId closing = span_for(begin, begin + 1, line_, line_start_);
        advance();
        g.tree->close_span = closing;
        g.tree->span = record_ ? span_for(g.begin, pos_, g.line, g.line_start) : next_span_;
        continue;
      }
      if (c == '(' || c == '[' || c == '{') {
        OpenGroup g;
        g.close = c == '(' ? ')' : c == '[' ? ']' : '}';
        SpanId open_span = span_for(begin, begin + 1, line, ls);
        g.begin = begin;
        g.line = line;
        g.line_start = ls;
        advance();
        g.tree = &out.emplace_back();
        g.tree->kind = TokenKind::Group;
        g.tree->delimiter = c == '(' ? Delimiter::Parenthesis : c == '[' ? Delimiter::Bracket : Delimiter::Brace;
        g.tree->open_span = open_span;
        open.push_back(g);
        continue;
      }
      if (!lex_token(out, begin, line, ls)) return false;
    }
  }

  bool lex_token(TokenStream& out, std::size_t begin, std::uint32_t line, std::size_t ls) {
    char c = peek(), c1 = peek(1), c2 = peek(2);
    // Raw identifiers, and literals with a prefix (b"", br"", r"", c"", cr"", b'').
    if (c == 'r' && c1 == '#' && in_class(c2, kIdentStart)) {
      advance(2);
      skip(kIdentContinue);
      push_text(out, TokenKind::Ident, begin, span_for(begin, pos_, line, ls));
      return true;
    }
    if ((c == 'b' || c == 'c') && c1 == '"') {
      advance();
      return lex_quoted(out, begin, line, ls, '"');
    }
    if (c == 'b' && c1 == '\'') {
      advance();
      return lex_quoted(out, begin, line, ls, '\'');
    }
    if ((c == 'b' || c == 'c') && c1 == 'r' && (c2 == '"' || c2 == '#')) {
      advance(2);
      return lex_raw_string(out, begin, line, ls);
    }
    if (c == 'r' && (c1 == '"' || (c1 == '#' && (c2 == '"' || c2 == '#')))) {
      advance();
      return lex_raw_string(out, begin, line, ls);
    }
    if (in_class(c, kIdentStart)) {
      skip(kIdentContinue);
      push_text(out, TokenKind::Ident, begin, span_for(begin, pos_, line, ls));
      return true;
    }
    if (in_class(c, kDigit)) return lex_number(out, begin, line, ls);
    if (c == '"') return lex_quoted(out, begin, line, ls, '"');
    if (c == '\'') {
      // A char literal ('x', '\n', '\u{..}') or a lifetime ('a, 'static, 'r#a).
      bool is_char = false;
      if (c1 == '\\') {
        is_char = true;
      } else if (c1 != '\0' && c1 != '\'') {
        // Decode one UTF-8 code point after the quote and look for the closing quote.
        std::size_t len = 1;
        unsigned char lead = static_cast<unsigned char>(c1);
        if (lead >= 0xF0) len = 4; else if (lead >= 0xE0) len = 3; else if (lead >= 0xC0) len = 2;
        is_char = peek(1 + len) == '\'';
      }
      if (is_char) return lex_quoted(out, begin, line, ls, '\'');
      advance();
      std::size_t name_begin = pos_;
      if (peek() == 'r' && peek(1) == '#') advance(2);
      if (!at(kIdentStart)) return fail(Diag::InvalidLifetime);
      skip(kIdentContinue);
      SpanId s = span_for(begin, pos_, line, ls);
      push_punct(out, '\'', Spacing::Joint, s);
      push_text(out, TokenKind::Ident, name_begin, s);
      return true;
    }
    if (in_class(c, kPunctChar)) {
      advance();
      bool joint = in_class(c1, kPunctChar) && c1 != '\'';
      push_punct(out, c, joint ? Spacing::Joint : Spacing::Alone, span_for(begin, pos_, line, ls));
      return true;
    }
    return fail(Diag::UnknownStartOfToken);
  }

  void push_literal(TokenStream& out, std::size_t begin, std::uint32_t line, std::size_t ls) {
    skip(kIdentContinue);  // suffix
    push_text(out, TokenKind::Literal, begin, span_for(begin, pos_, line, ls));
  }

  bool lex_quoted(TokenStream& out, std::size_t begin, std::uint32_t line, std::size_t ls, char quote) {
    advance();  // opening quote
    for (;;) {
      if (pos_ >= size_) return fail(Diag::UnterminatedLiteral);
      char c = peek();
      if (c == '\\') {
        advance(2);
      } else if (c == quote) {
        advance();
        break;
      } else {
        advance();
      }
    }
    push_literal(out, begin, line, ls);
    return true;
  }

  bool lex_raw_string(TokenStream& out, std::size_t begin, std::uint32_t line, std::size_t ls) {
    std::size_t hashes = 0;
    while (peek() == '#') {
      advance();
      ++hashes;
    }
    if (peek() != '"') return fail(Diag::InvalidRawString);
    advance();
    for (;;) {
      if (pos_ >= size_) return fail(Diag::UnterminatedRawString);
      if (peek() == '"') {
        std::size_t k = 0;
        while (k < hashes && peek(1 + k) == '#') ++k;
        if (k == hashes) {
          advance(1 + hashes);
          break;
        }
      }
      advance();
    }
    push_literal(out, begin, line, ls);
    return true;
  }

  bool lex_number(TokenStream& out, std::size_t begin, std::uint32_t line, std::size_t ls) {
    char c1 = peek(1);
    if (peek() == '0' && (c1 == 'x' || c1 == 'o' || c1 == 'b')) {
      advance(2);
      skip(kHexBody);
      push_literal(out, begin, line, ls);
      return true;
    }
    skip(kDecimalBody);
    // A fraction only when a digit follows or nothing that makes it a range or a field.
    c1 = peek(1);
    if (peek() == '.' && c1 != '.' && !in_class(c1, kIdentStart)) {
      advance();
      skip(kDecimalBody);
      c1 = peek(1);
    }
    if ((peek() == 'e' || peek() == 'E') && (in_class(c1, kDigit) || ((c1 == '+' || c1 == '-') && at(kDigit, 2)))) {
      advance(2);
      skip(kDecimalBody);
    }
    push_literal(out, begin, line, ls);
    return true;
  }
};

}  // namespace

LexResult lex(std::string_view source, SpanId first_span) {
  if (first_span == 0) first_span = 1;
  return Lexer(source, true, first_span).run();
}

bool lex_with_span(std::string_view source, SpanId span, TokenStream& out) {
  LexResult r = Lexer(source, false, span).run();
  if (r.error) return false;
  out = FM_MOVE(r.tokens);
  return true;
}

}  // namespace fastmoor::syntax
