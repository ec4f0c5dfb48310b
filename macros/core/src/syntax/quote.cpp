#include "syntax/quote.h"

#include "syntax/arena.h"
#include "syntax/error.h"
#include "syntax/lexer.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace fastmoor::syntax {
namespace {

// A slot's `#` is never written out, so its spans are free. Its `span` is
// this id where a cached template fills the slot exactly once (the others keep
// the call-site id): a temporary value may be moved into it. Its `open_span`
// is the slot's number plus one (the index of its name in the template's
// names), by which an expansion finds the slot's argument without comparing
// names at every use.
constexpr SpanId kSlotUsedOnce = 1;

// At most this many differently named slots per template.
constexpr std::size_t kMaxTemplateSlots = 32;

// A bug in a template: an internal error whose text ends with `detail`.
[[noreturn]] void template_bug(const char* what, std::string_view detail) { internal_error(what, detail); }

// Whether the tokens from `p` on (before `end`) start a slot `#name`. By
// pointer and fields: the fill asks it of every token of every expansion.
inline bool starts_slot(const TokenTree* p, const TokenTree* end) {
  return p->kind == TokenKind::Punct && p->text.size() == 1 && p->text.data()[0] == '#' && p + 1 != end &&
         p[1].kind == TokenKind::Ident;
}

// Whether `tmpl[i]` starts a slot.
bool is_slot(const TokenStream& tmpl, std::size_t i) {
  return starts_slot(tmpl.data() + i, tmpl.data() + tmpl.size());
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

// Numbers the slots of `tmpl` (a part of a template whose names so far are `names`).
void number_slots(TokenStream& tmpl, Array<Text>& names) {
  for (std::size_t i = 0; i < tmpl.size(); ++i) {
    if (tmpl[i].is_group()) number_slots(tmpl[i].stream, names);
    if (!is_slot(tmpl, i)) continue;
    const Text& name = tmpl[i + 1].text;
    std::size_t slot = 0;
    while (slot < names.size() && names[slot] != name) ++slot;
    if (slot == names.size()) {
      if (slot == kMaxTemplateSlots) template_bug("internal error: too many template slots #", name);
      names.push_back(name);
    }
    tmpl[i].open_span = static_cast<SpanId>(slot + 1);
  }
}

// The slot named `name` among `names`, or -1.
int find_slot(const Array<Text>& names, const char* name) {
  for (std::size_t slot = 0; slot < names.size(); ++slot)
    if (names[slot] == name) return static_cast<int>(slot);
  return -1;
}

// Copies template tokens, giving them `span` unless `keep_spans`, and fills
// slots with their arguments (`by_slot`, by slot number; null for a slot no
// argument names). `cached`: the template is a cached one, whose slots filled
// once are marked.
void fill(const TokenStream& tmpl, TokenStream& out, const QuoteArg* const* by_slot, SpanId span, bool keep_spans,
          bool cached) {
  // Room for the template's own trees up front: growing one push at a time
  // moves every tree already written on each reallocation.
  reserve_more(out, tmpl.size());
  // By pointer: this loop runs over every token of every expansion.
  const TokenTree* end = tmpl.data() + tmpl.size();
  for (const TokenTree* p = tmpl.data(); p != end; ++p) {
    const TokenTree& t = *p;
    if (starts_slot(p, end)) {
      const QuoteArg* arg = by_slot[t.open_span - 1];
      if (!arg) template_bug("internal error: unknown template slot #", p[1].text);
      if (arg->tree) {
        out.push_back(*arg->tree);
      } else if (arg->movable && cached && t.span == kSlotUsedOnce) {
        append(out, FM_MOVE(*arg->movable));
      } else {
        append(out, *arg->value);
      }
      ++p;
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
      fill(t.stream, g.stream, by_slot, span, keep_spans, cached);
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
  Array<Text> names;
  number_slots(lexed, names);
  // The last argument of a name fills its slot.
  const QuoteArg* by_slot[kMaxTemplateSlots] = {};
  for (const QuoteArg& arg : args) {
    int slot = find_slot(names, arg.name);
    if (slot >= 0) by_slot[slot] = &arg;
  }
  fill(lexed, out, by_slot, span, true, false);
}

Template::Template(std::string_view text) {
  if (!lex_with_span(text, kCallSite, tokens_))
    template_bug("internal error: template does not lex: ", text);
  mark_hygienic(tokens_);
  mark_single_uses(tokens_, tokens_);
  number_slots(tokens_, names_);
}

int Template::slot_of(const char* name) const {
  for (std::size_t i = 0; i < seen_names_.size(); ++i)
    if (seen_names_[i] == name) return seen_slots_[i];
  int slot = find_slot(names_, name);
  // Remembered beside the template, in the arena that outlives the call; a
  // template's call sites name a few literals, so the list stays short.
  if (seen_names_.size() < 2 * kMaxTemplateSlots) {
    Arena* call = arena_use(arena_permanent());
    seen_names_.push_back(name);
    seen_slots_.push_back(slot);
    arena_use(call);
  }
  return slot;
}

void Template::expand_into(TokenStream& out, SpanId span, std::initializer_list<QuoteArg> args) const {
  expand_into(out, span, args.begin(), args.size());
}

void Template::expand_into(TokenStream& out, SpanId span, const QuoteArg* args, std::size_t count) const {
  // The last argument of a name fills its slot.
  const QuoteArg* by_slot[kMaxTemplateSlots] = {};
  for (std::size_t k = 0; k < count; ++k) {
    int slot = slot_of(args[k].name);
    if (slot >= 0) by_slot[slot] = &args[k];
  }
  fill(tokens_, out, by_slot, span, false, true);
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
