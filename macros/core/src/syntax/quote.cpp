#include "syntax/quote.h"

#include "syntax/error.h"
#include "syntax/lexer.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace fastmoor::syntax {
namespace {

// How often each slot occurs in a template, nested groups included.
void count_slots(const TokenStream& tmpl, std::vector<std::pair<std::string, int>>& uses) {
  for (std::size_t i = 0; i < tmpl.size(); ++i) {
    if (tmpl[i].is_group()) count_slots(tmpl[i].stream, uses);
    if (!(tmpl[i].is_punct('#') && i + 1 < tmpl.size() && tmpl[i + 1].is_ident())) continue;
    const std::string& name = tmpl[i + 1].text;
    bool found = false;
    for (auto& [n, count] : uses)
      if (n == name) {
        ++count;
        found = true;
      }
    if (!found) uses.emplace_back(name, 1);
  }
}

using SlotUses = std::vector<std::pair<std::string, int>>;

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
    if (w != i) tmpl[w] = std::move(tmpl[i]);
  }
  tmpl.erase(tmpl.begin() + static_cast<std::ptrdiff_t>(w), tmpl.end());
}

// Whether a slot is filled exactly once, so a temporary value may be moved in.
bool used_once(const SlotUses* uses, const std::string& name) {
  if (!uses) return false;
  for (const auto& [n, count] : *uses)
    if (n == name) return count == 1;
  return false;
}

// Copies template tokens, giving them `span` unless `keep_spans`, and fills slots.
void fill(const TokenStream& tmpl, TokenStream& out, std::initializer_list<QuoteArg> args, SpanId span,
          bool keep_spans, const SlotUses* uses) {
  // Room for the template's own trees up front: growing one push at a time
  // moves every tree already written on each reallocation.
  reserve_more(out, tmpl.size());
  for (std::size_t i = 0; i < tmpl.size(); ++i) {
    const TokenTree& t = tmpl[i];
    if (t.is_punct('#') && i + 1 < tmpl.size() && tmpl[i + 1].is_ident()) {
      const std::string& name = tmpl[i + 1].text;
      const QuoteArg* arg = nullptr;
      for (const QuoteArg& a : args)
        if (a.name == name) arg = &a;
      if (!arg) internal_error("internal error: unknown template slot #" + name);
      if (arg->movable && used_once(uses, name)) {
        append(out, std::move(*arg->movable));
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
      fill(t.stream, g.stream, args, span, keep_spans, uses);
      continue;
    }
    out.push_back(t);
    // A lexed template's tokens carry the call-site id, or only the mixed-site bit for a `$name`.
    if (!keep_spans) out.back().set_span(span | (t.span & kMixedSiteBit));
  }
}

}  // namespace

void quote_into(TokenStream& out, std::string_view tmpl, SpanId span, std::initializer_list<QuoteArg> args) {
  std::optional<TokenStream> lexed = lex_with_span(tmpl, span);
  if (!lexed) internal_error("internal error: template does not lex: " + std::string(tmpl));
  mark_hygienic(*lexed);
  fill(*lexed, out, args, span, true, nullptr);
}

Template::Template(std::string_view text) {
  std::optional<TokenStream> lexed = lex_with_span(text, kCallSite);
  if (!lexed) internal_error("internal error: template does not lex: " + std::string(text));
  tokens_ = std::move(*lexed);
  mark_hygienic(tokens_);
  count_slots(tokens_, slot_uses_);
}

void Template::expand_into(TokenStream& out, SpanId span, std::initializer_list<QuoteArg> args) const {
  fill(tokens_, out, args, span, false, &slot_uses_);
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

// A thread's templates by the address of their text. Entries are never moved,
// so a template stays valid while another is added (the arguments of one
// expansion may quote others).
struct TemplateTable {
  static constexpr std::size_t kBuckets = 128;
  CachedTemplate* buckets[kBuckets] = {};
  TemplateTable() = default;
  TemplateTable(const TemplateTable&) = delete;
  TemplateTable& operator=(const TemplateTable&) = delete;
  ~TemplateTable() {
    for (CachedTemplate* head : buckets) {
      while (head) {
        CachedTemplate* next = head->next;
        delete head;
        head = next;
      }
    }
  }
};

}  // namespace

const Template& cached_template(const char* tmpl) {
  thread_local TemplateTable table;
  CachedTemplate*& head = table.buckets[(reinterpret_cast<std::uintptr_t>(tmpl) >> 3) % TemplateTable::kBuckets];
  for (CachedTemplate* e = head; e; e = e->next)
    if (e->key == tmpl) return e->value;
  head = new CachedTemplate(tmpl, head);
  return head->value;
}

TokenStream quote(std::string_view tmpl, SpanId span, std::initializer_list<QuoteArg> args) {
  TokenStream out;
  quote_into(out, tmpl, span, args);
  return out;
}

TokenTree hygienic_ident(std::string text, SpanId span) { return make_ident(std::move(text), mixed_site(span)); }

TokenTree format_ident(std::string_view pattern, std::string_view arg, SpanId span) {
  std::string text;
  std::size_t at = pattern.find("{}");
  if (at == std::string_view::npos) {
    text = std::string(pattern);
  } else {
    text.append(pattern.substr(0, at));
    text.append(unraw(arg));
    text.append(pattern.substr(at + 2));
  }
  return make_ident(std::move(text), span);
}

}  // namespace fastmoor::syntax
