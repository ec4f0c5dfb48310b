#include "syntax/quote.h"

#include "syntax/arena.h"
#include "syntax/error.h"
#include "syntax/lexer.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace fastmoor::syntax {
namespace {

// The span id on the `#` of a cached template's slot that the template fills
// exactly once (the others keep the call-site id): a temporary value may be
// moved into it. A slot's `#` is never written out, so its span is free.
constexpr SpanId kSlotUsedOnce = 1;

// A bug in a template: an internal error whose text ends with `detail`.
[[noreturn]] void template_bug(const char* what, std::string_view detail) { internal_error(what, detail); }

// Whether `tmpl[i]` starts a slot `#name`.
bool is_slot(const TokenStream& tmpl, std::size_t i) {
  return tmpl[i].is_punct('#') && i + 1 < tmpl.size() && tmpl[i + 1].is_ident();
}

// How often the slot `name` occurs in a template, nested groups included.
int count_uses(const TokenStream& tmpl, const Text& name) {
  int count = 0;
  for (std::size_t i = 0; i < tmpl.size(); ++i) {
    if (tmpl[i].is_group()) count += count_uses(tmpl[i].stream, name);
    if (is_slot(tmpl, i) && tmpl[i + 1].text == name) ++count;
  }
  return count;
}

// Marks the `#` of every slot of `tmpl` (a part of `whole`) that `whole` fills once.
void mark_single_uses(TokenStream& tmpl, const TokenStream& whole) {
  for (std::size_t i = 0; i < tmpl.size(); ++i) {
    if (tmpl[i].is_group()) mark_single_uses(tmpl[i].stream, whole);
    if (is_slot(tmpl, i) && count_uses(whole, tmpl[i + 1].text) == 1) tmpl[i].span = kSlotUsedOnce;
  }
}

// Turns every `$name` of a lexed template into the identifier `name` with the
// mixed-site version of its span, so that filling it costs nothing extra.
void mark_hygienic(TokenStream& tmpl) {
  std::size_t w = 0;
  for (std::size_t i = 0; i < tmpl.size(); ++i, ++w) {
    if (tmpl[i].is_group()) mark_hygienic(tmpl[i].stream);
    if (tmpl[i].is_punct('$') && i + 1 < tmpl.size() && tmpl[i + 1].is_ident()) {
      // The lexer glued a punctuation character before `$` to it (`*$x`).
      if (w > 0 && tmpl[w - 1].is_punct()) tmpl[w - 1].spacing = Spacing::Alone;
      ++i;
      tmpl[i].set_span(mixed_site(tmpl[i].span));
    }
    if (w != i) tmpl[w] = FM_MOVE(tmpl[i]);
  }
  tmpl.erase(tmpl.begin() + static_cast<std::ptrdiff_t>(w), tmpl.end());
}

// Copies template tokens, giving them `span` unless `keep_spans`, and fills
// slots. `cached`: the template is a cached one, whose slots filled once are
// marked.
void fill(const TokenStream& tmpl, TokenStream& out, const QuoteArg* args, std::size_t count, SpanId span,
          bool keep_spans, bool cached) {
  // Room for the template's own trees up front: growing one push at a time
  // moves every tree already written on each reallocation.
  reserve_more(out, tmpl.size());
  for (std::size_t i = 0; i < tmpl.size(); ++i) {
    const TokenTree& t = tmpl[i];
    if (is_slot(tmpl, i)) {
      const char* name = tmpl[i + 1].text.c_str();
      const QuoteArg* arg = nullptr;
      for (std::size_t k = 0; k < count; ++k)
        if (std::strcmp(args[k].name, name) == 0) arg = &args[k];
      if (!arg) template_bug("internal error: unknown template slot #", tmpl[i + 1].text);
      if (arg->tree) {
        out.push_back(*arg->tree);
      } else if (arg->movable && cached && t.span == kSlotUsedOnce) {
        append(out, FM_MOVE(*arg->movable));
      } else {
        append(out, *arg->value);
      }
      ++i;
      continue;
    }
    if (t.is_group()) {
      // Built in place: filling it touches only its own stream.
      TokenTree& g = out.emplace_back();
      g.kind = TokenKind::Group;
      g.delimiter = t.delimiter;
      g.span = keep_spans ? t.span : span;
      g.open_span = keep_spans ? t.open_span : span;
      g.close_span = keep_spans ? t.close_span : span;
      fill(t.stream, g.stream, args, count, span, keep_spans, cached);
      continue;
    }
    out.push_back(t);
    // A lexed template's tokens carry the call-site id, or only the mixed-site bit for a `$name`.
    if (!keep_spans) out.back().set_span(span | (t.span & kMixedSiteBit));
  }
}

}  // namespace

void quote_into(TokenStream& out, std::string_view tmpl, SpanId span, std::initializer_list<QuoteArg> args) {
  TokenStream lexed;
  if (!lex_with_span(tmpl, span, lexed)) template_bug("internal error: template does not lex: ", tmpl);
  mark_hygienic(lexed);
  fill(lexed, out, args.begin(), args.size(), span, true, false);
}

Template::Template(std::string_view text) {
  if (!lex_with_span(text, kCallSite, tokens_))
    template_bug("internal error: template does not lex: ", text);
  mark_hygienic(tokens_);
  mark_single_uses(tokens_, tokens_);
}

void Template::expand_into(TokenStream& out, SpanId span, std::initializer_list<QuoteArg> args) const {
  fill(tokens_, out, args.begin(), args.size(), span, false, true);
}

void Template::expand_into(TokenStream& out, SpanId span, const QuoteArg* args, std::size_t count) const {
  fill(tokens_, out, args, count, span, false, true);
}

TokenStream Template::expand(SpanId span, std::initializer_list<QuoteArg> args) const {
  TokenStream out;
  expand_into(out, span, args);
  return out;
}

namespace {

// One lexed template in a thread's table, chained to the others of its bucket.
struct CachedTemplate {
  CachedTemplate(const char* k, CachedTemplate* n) : key(k), value(k), next(n) {}
  const char* key;
  Template value;
  CachedTemplate* next;
};

constexpr std::size_t kTemplateBuckets = 128;

}  // namespace

// A thread's templates by the address of their text, in the thread's
// permanent arena. Entries are never moved, so a template stays valid while
// another is added (the arguments of one expansion may quote others).
const Template& cached_template(const char* tmpl) {
  thread_local CachedTemplate* buckets[kTemplateBuckets] = {};
  CachedTemplate*& head = buckets[(reinterpret_cast<std::uintptr_t>(tmpl) >> 3) % kTemplateBuckets];
  for (CachedTemplate* e = head; e; e = e->next)
    if (e->key == tmpl) return e->value;
  // Lexed into the arena that outlives the call.
  Arena* call = arena_use(arena_permanent());
  head = new (arena_alloc(sizeof(CachedTemplate))) CachedTemplate(tmpl, head);
  arena_use(call);
  return head->value;
}

TokenStream quote(std::string_view tmpl, SpanId span, std::initializer_list<QuoteArg> args) {
  TokenStream out;
  quote_into(out, tmpl, span, args);
  return out;
}

TokenTree hygienic_ident(Text text, SpanId span) { return make_ident(text, mixed_site(span)); }

TokenTree format_ident(const char* pattern, std::string_view arg, SpanId span) {
  return format_ident(std::string_view(pattern), arg, span);
}

TokenTree format_ident(std::string_view pattern, std::string_view arg, SpanId span) {
  // The first `{}`, found by a plain loop (no `string_view::find` instantiated for it).
  std::size_t at = 0;
  while (at + 1 < pattern.size() && !(pattern[at] == '{' && pattern[at + 1] == '}')) ++at;
  if (at + 1 >= pattern.size()) return make_ident(Text(pattern), span);
  TextBuilder text;
  text.add(pattern.data(), at);
  text.add(unraw(arg));
  text.add(pattern.data() + at + 2, pattern.size() - at - 2);
  return make_ident(text.done(), span);
}

}  // namespace fastmoor::syntax
