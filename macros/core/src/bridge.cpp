#include "bridge.h"

#include <cstdlib>
#include <cstring>

#include "syntax/arena.h"
#include "syntax/error.h"
#include "syntax/lexer.h"

// Plain loops over plain records: this file runs on every token of every call
// (the hot sources are built with little inlining), and every user compiles it.

namespace fastmoor {
namespace {

using syntax::Delimiter;
using syntax::SpanId;
using syntax::Spacing;
using syntax::TokenKind;
using syntax::TokenStream;
using syntax::TokenTree;

constexpr std::uint32_t kNone = 0xFFFFFFFFu;

// The one place that makes an internal error's message (a string).
[[noreturn]] void fail(const char* message) { syntax::internal_error(message); }

// ---- records in ---------------------------------------------------------------

// A stream being filled and the number of its records still to come.
struct Frame {
  TokenStream* out;
  std::uint32_t remaining;
};

// Decodes records into `top`; with `input_trees`, FM_KIND_INPUT_TREE and
// FM_KIND_SOURCE records (which only outputs hold) are decoded too. Iterative,
// its stack bounded by the nesting limit, so that deep nesting cannot exhaust
// the native stack. Past the limit: with `too_deep`, no trees and false.
bool decode_records(const FmInput& in, TokenStream& top, SpanId* too_deep,
                    const syntax::Array<const TokenTree*>* input_trees) {
  Frame stack[kMaxGroupDepth + 1];
  std::size_t depth = 1;
  stack[0].out = &top;
  stack[0].remaining = kNone;
  top.clear();
  for (std::size_t i = 0; i < in.len; ++i) {
    while (depth > 1 && stack[depth - 1].remaining == 0) --depth;
    const FmToken& r = in.tokens[i];
    Frame& f = stack[depth - 1];
    if (f.remaining != kNone) --f.remaining;
    bool text_in_range = static_cast<std::size_t>(r.text_offset) + r.text_len <= in.text_len;
    if (r.kind == FM_KIND_SOURCE && input_trees) {
      if (!text_in_range) fail("internal error: token text out of range");
      TokenStream lexed;
      if (!syntax::lex_with_span(std::string_view(in.text + r.text_offset, r.text_len), syntax::kCallSite, lexed))
        fail("internal error: malformed source record");
      // A run is one record of its parent's, whatever the trees it holds.
      append(*f.out, FM_MOVE(lexed));
      continue;
    }
    if (r.kind == FM_KIND_INPUT_TREE && input_trees) {
      if (r.children >= input_trees->size()) fail("internal error: malformed token record");
      f.out->push_back(*(*input_trees)[r.children]);
      continue;
    }
    if (r.kind > FM_KIND_GROUP) fail("internal error: malformed token record");
    if (r.kind == FM_KIND_GROUP) {
      if (r.flag > FM_DELIMITER_NONE) fail("internal error: malformed group record");
    } else if (!text_in_range) {
      fail("internal error: token text out of range");
    }
    TokenTree& t = f.out->emplace_back();
    t.kind = static_cast<TokenKind>(r.kind);
    t.span = r.span;
    t.open_span = r.open_span;
    t.close_span = r.close_span;
    if (r.kind != FM_KIND_GROUP) {
      t.text = syntax::Text(in.text + r.text_offset, r.text_len);
      if (r.kind == FM_KIND_IDENT) t.keyword = syntax::keyword_of(t.text);
      if (r.kind == FM_KIND_PUNCT && r.flag == FM_SPACING_JOINT) t.spacing = Spacing::Joint;
      continue;
    }
    t.delimiter = static_cast<Delimiter>(r.flag);
    if (r.children == 0) continue;
    if (depth > kMaxGroupDepth) {
      if (!too_deep) fail("internal error: token trees nested too deep");
      *too_deep = r.span;
      top.clear();
      return false;
    }
    t.stream.reserve(r.children);
    stack[depth].out = &t.stream;
    stack[depth].remaining = r.children;
    ++depth;
  }
  while (depth > 1 && stack[depth - 1].remaining == 0) --depth;
  if (depth != 1) fail("internal error: truncated token records");
  return true;
}

// ---- records out --------------------------------------------------------------

// Runs of generated tokens as source text. Every token the Rust side builds
// is a round trip to the compiler (`Ident::new`, `Punct::new`, `Group::new`,
// the stream building), in code that users' dev builds compile at opt-level 0;
// one `TokenStream::from_str` of a run is one round trip, and the compiler's
// own lexer does the rest. Tokens at the call site lose nothing that way: a
// parsed token is at the call site too, and the core writes joint puncts
// exactly where the compiler's lexer makes them (before another punct; `'`
// before a lifetime's name), so the text lexes back to the same tokens.
// Runs shorter than this many tokens are built one by one: below it, parsing
// costs about as much as the calls it saves. Measured on the benchmark's
// 1,000-item crate (rustc's `expand_crate`, three interleaved rounds, dev
// build of the macro): no runs 1.42-1.46 s; runs from 4 tokens 1.17-1.21 s;
// from 8, 1.07-1.18 s; from 32, 1.19-1.42 s. Peak memory of that check fell
// too (492 MB against 495-499 MB before).
constexpr std::size_t kMinSourceRun = 8;

// One output tree, numbered in preorder: a group's subtree is the `size`
// trees from its own number on.
struct OutTree {
  const TokenTree* tree;
  std::uint32_t size;    // trees of its subtree, itself included
  std::uint32_t parent;  // number of the group it is in, or kNone
  std::uint32_t slot;    // its index in that group's stream
  std::uint32_t record;  // groups written as records: the record's index
  // Every token of the subtree is at the call site, with no invisible group
  // (which no text can express): it may go as source text.
  bool plain;
};

// A growable buffer of plain records (realloc'd; no constructors).
struct RawBuffer {
  char* data;
  std::size_t len;  // in elements
  std::size_t cap;  // in elements
};

// The output being written: the trees in preorder, then the records and
// their texts, for which room is made once (a tree makes at most one record,
// and its text, a delimiter pair and a space at most), so that writing them
// checks no capacity.
struct Encoder {
  RawBuffer nodes;   // OutTree
  RawBuffer tokens;  // FmToken
  RawBuffer text;    // char
  std::size_t text_bound;
  const InputRecords* inputs;
};

[[noreturn]] void out_of_memory(Encoder& e) {
  std::free(e.nodes.data);
  std::free(e.tokens.data);
  std::free(e.text.data);
  syntax::internal_error("internal error: out of memory");
}

// Room for `cap` elements of `size` bytes in `a`.
void grow(Encoder& e, RawBuffer& a, std::size_t cap, std::size_t size) {
  char* p = static_cast<char*>(std::realloc(a.data, (cap ? cap : 1) * size));
  if (!p) out_of_memory(e);
  a.data = p;
  a.cap = cap;
}

// Numbers the trees of `top` in preorder into `e.nodes`. Walks back up
// through the parent links, so nesting costs no stack.
void number_trees(Encoder& e, const TokenStream& top) {
  const TokenStream* stream = &top;
  std::uint32_t parent = kNone;
  std::size_t index = 0;
  std::size_t text_bound = 0;
  std::size_t count = 0;
  OutTree* nodes = reinterpret_cast<OutTree*>(e.nodes.data);
  for (;;) {
    if (index < stream->size()) {
      const TokenTree& t = (*stream)[index];
      if (count == e.nodes.cap) {
        grow(e, e.nodes, count ? 2 * count : 256, sizeof(OutTree));
        nodes = reinterpret_cast<OutTree*>(e.nodes.data);
      }
      std::uint32_t number = static_cast<std::uint32_t>(count++);
      OutTree* n = nodes + number;
      n->tree = &t;
      n->size = 1;
      n->parent = parent;
      n->slot = static_cast<std::uint32_t>(index);
      n->record = kNone;
      // Every token at the call site, and no invisible group: no text can express one.
      n->plain = t.span == syntax::kCallSite &&
                 (t.kind != TokenKind::Group || (t.delimiter != Delimiter::None && t.open_span == syntax::kCallSite &&
                                                 t.close_span == syntax::kCallSite));
      if (!n->plain && parent != kNone) nodes[parent].plain = false;
      text_bound += t.text.size() + 3;
      if (t.kind == TokenKind::Group && !t.stream.empty()) {
        parent = number;
        stream = &t.stream;
        index = 0;
      } else {
        ++index;
      }
      continue;
    }
    if (parent == kNone) break;
    // The group `parent` is complete: back to its own stream, after it.
    OutTree* g = nodes + parent;
    g->size = static_cast<std::uint32_t>(count - parent);
    if (!g->plain && g->parent != kNone) nodes[g->parent].plain = false;
    index = g->slot + 1;
    parent = g->parent;
    stream = parent == kNone ? &top : &nodes[parent].tree->stream;
  }
  e.nodes.len = count;
  e.text_bound = text_bound;
}

// The flag of a tree's record: a group's delimiter, a punct's spacing.
std::uint8_t flag_of(const TokenTree& t) {
  if (t.kind == TokenKind::Group) return static_cast<std::uint8_t>(t.delimiter);
  return t.kind == TokenKind::Punct && t.spacing == Spacing::Joint ? FM_SPACING_JOINT : FM_SPACING_ALONE;
}

// Whether `s` is one of the macro's own spans (the call site, or one resolved
// at the mixed site) rather than one of the user's tokens.
bool macro_span(SpanId s) { return s == syntax::kCallSite || syntax::is_mixed_site(s); }

// Whether the joint punct `nodes[k]` (of `count` trees) is followed by a punct
// of the other side (the user's tokens against the macro's). The compiler
// would glue the two into one token (`>` and `>` into `>>`) with a span over
// both, which puts the user's half in the macro crate's edition, where a bare
// trait object in a 2015 crate's field type is an error. So such a punct goes
// alone: no operator is ever split between the two sides.
bool glues_across(const OutTree* nodes, std::size_t k, std::size_t count) {
  // A leaf's subtree is itself: the next tree in preorder is its next sibling, if it has the same parent.
  std::size_t next = k + 1;
  if (next >= count || nodes[next].parent != nodes[k].parent) return false;
  const TokenTree& u = *nodes[next].tree;
  return u.kind == TokenKind::Punct && macro_span(nodes[k].tree->span) != macro_span(u.span);
}

// Whether the tree `t` is the one the record `r` of `in` describes: kind,
// spans, delimiter or spacing, text, and a group's number of children.
bool same_as_record(const TokenTree& t, const FmToken& r, const FmInput& in) {
  if (r.kind != static_cast<std::uint8_t>(t.kind) || r.span != t.span || r.flag != flag_of(t)) return false;
  if (t.kind == TokenKind::Group)
    return r.open_span == t.open_span && r.close_span == t.close_span && r.children == t.stream.size();
  return r.text_len == t.text.size() && static_cast<std::size_t>(r.text_offset) + r.text_len <= in.text_len &&
         std::memcmp(in.text + r.text_offset, t.text.data(), t.text.size()) == 0;
}

// The number of the input record the trees from `nodes[0]` on (its subtree)
// are still an exact copy of, given the record `first` that carries its span,
// or kNone. Checked against that record and, for a group, the records after
// it, in the same preorder, whatever the trees' history.
std::uint32_t original(const InputRecords& inputs, const OutTree* nodes, std::uint32_t first) {
  const FmInput* in = inputs.item;
  std::size_t at = first;
  if (first < inputs.args->len) {
    in = inputs.args;
  } else {
    at -= inputs.args->len;
  }
  std::size_t size = nodes[0].size;
  if (size > in->len - at) return kNone;
  const FmToken* r = in->tokens + at;
  for (std::size_t i = 0; i < size; ++i)
    if (!same_as_record(*nodes[i].tree, r[i], *in)) return kNone;
  return first;
}

// Writes the trees numbered `first` to `end` (whole sibling subtrees) as
// source text that lexes back to them.
void write_source(Encoder& e, std::size_t first, std::size_t end) {
  static const char kOpen[] = "({[", kClose[] = ")}]";
  const OutTree* nodes = reinterpret_cast<const OutTree*>(e.nodes.data);
  char* out = e.text.data + e.text.len;
  for (std::size_t k = first; k < end; ++k) {
    const OutTree& n = nodes[k];
    const TokenTree& t = *n.tree;
    if (t.kind == TokenKind::Group) {
      *out++ = kOpen[static_cast<int>(t.delimiter)];
      if (n.size > 1) continue;
      *out++ = kClose[static_cast<int>(t.delimiter)];
      *out++ = ' ';
    } else {
      std::memcpy(out, t.text.data(), t.text.size());
      out += t.text.size();
      if (!(t.kind == TokenKind::Punct && t.spacing == Spacing::Joint)) *out++ = ' ';
    }
    // Close the groups of the run that end with this tree.
    for (std::uint32_t p = n.parent; p != kNone && p >= first; p = nodes[p].parent) {
      if (p + nodes[p].size != k + 1) break;
      *out++ = kClose[static_cast<int>(nodes[p].tree->delimiter)];
      *out++ = ' ';
    }
  }
  e.text.len = static_cast<std::size_t>(out - e.text.data);
}

// Writes the numbered trees as records. A group's `children` counts the
// records written for its direct children: a source run is one.
void write_records(Encoder& e) {
  std::size_t count = e.nodes.len;
  grow(e, e.tokens, count, sizeof(FmToken));
  grow(e, e.text, e.text_bound, 1);
  OutTree* nodes = reinterpret_cast<OutTree*>(e.nodes.data);
  FmToken* tokens = reinterpret_cast<FmToken*>(e.tokens.data);
  const std::uint32_t* by_span = e.inputs ? e.inputs->by_span : nullptr;
  std::size_t by_span_len = e.inputs ? e.inputs->by_span_len : 0;
  std::size_t written = 0;
  // Before this number no source run starts: a run looked for there was too
  // short, and one starting later in it, or inside one of its groups, is shorter.
  std::size_t no_run = 0;
  std::size_t k = 0;
  while (k < count) {
    OutTree& n = nodes[k];
    const TokenTree& t = *n.tree;
    if (n.parent != kNone) ++tokens[nodes[n.parent].record].children;
    if (e.inputs && n.plain && k >= no_run) {
      std::size_t limit = count;
      if (n.parent != kNone) limit = n.parent + nodes[n.parent].size;
      std::size_t end = k;
      std::size_t run = 0;
      while (end < limit && nodes[end].plain) {
        run += nodes[end].size;
        end += nodes[end].size;
      }
      if (run >= kMinSourceRun) {
        std::size_t offset = e.text.len;
        write_source(e, k, end);
        FmToken& r = tokens[written++];
        std::memset(&r, 0, sizeof r);
        r.kind = FM_KIND_SOURCE;
        r.text_offset = static_cast<std::uint32_t>(offset);
        r.text_len = static_cast<std::uint32_t>(e.text.len - offset);
        k = end;
        continue;
      }
      no_run = end;
    }
    FmToken& r = tokens[written++];
    std::memset(&r, 0, sizeof r);
    r.kind = static_cast<std::uint8_t>(t.kind);
    r.flag = flag_of(t);
    bool respaced = r.flag == FM_SPACING_JOINT && t.kind == TokenKind::Punct && glues_across(nodes, k, count);
    if (respaced) r.flag = FM_SPACING_ALONE;
    r.span = t.span;
    r.open_span = t.open_span;
    r.close_span = t.close_span;
    // Mixed-site ids are past the table too. A respaced punct is not the
    // input's tree any more.
    if (t.span < by_span_len && by_span[t.span] != 0 && !respaced) {
      std::uint32_t input = original(*e.inputs, nodes + k, by_span[t.span] - 1);
      if (input != kNone) {
        r.kind = FM_KIND_INPUT_TREE;
        r.children = input;
        k += n.size;
        continue;
      }
    }
    if (t.kind == TokenKind::Group) {
      n.record = static_cast<std::uint32_t>(written - 1);
    } else {
      r.text_offset = static_cast<std::uint32_t>(e.text.len);
      r.text_len = static_cast<std::uint32_t>(t.text.size());
      std::memcpy(e.text.data + e.text.len, t.text.data(), t.text.size());
      e.text.len += t.text.size();
    }
    ++k;
  }
  e.tokens.len = written;
}

}  // namespace

bool decode_into(const FmInput& in, TokenStream& out, SpanId* too_deep) {
  return decode_records(in, out, too_deep, nullptr);
}

TokenStream decode(const FmInput& in, bool* too_deep) {
  TokenStream out;
  SpanId span = syntax::kCallSite;
  if (!decode_records(in, out, too_deep ? &span : nullptr, nullptr)) *too_deep = true;
  return out;
}

void collect_trees(const TokenStream& top, syntax::Array<const TokenTree*>& out) {
  // Preorder through a stack of the trees still to visit, the next on top.
  syntax::Array<const TokenTree*> stack;
  const TokenTree* t = nullptr;
  for (std::size_t i = top.size(); i > 0; --i) {
    t = &top[i - 1];
    stack.push_back(t);
  }
  while (!stack.empty()) {
    t = stack.back();
    stack.pop_back();
    out.push_back(t);
    for (std::size_t i = t->stream.size(); i > 0; --i) {
      const TokenTree* child = &t->stream[i - 1];
      stack.push_back(child);
    }
  }
}


TokenStream decode_output(const FmOutput& out, const FmInput& args, const FmInput& item) {
  TokenStream a = decode(args);
  TokenStream i = decode(item);
  syntax::Array<const TokenTree*> trees;
  collect_trees(a, trees);
  collect_trees(i, trees);
  TokenStream result;
  decode_records(FmInput{out.tokens, out.len, out.text, out.text_len}, result, nullptr, &trees);
  return result;
}

InputRecords::InputRecords(const FmInput& args_in, const FmInput& item_in) : args(&args_in), item(&item_in) {
  std::size_t max_span = 3 * (args_in.len + item_in.len);
  std::size_t size = 0;
  for (int part = 0; part < 2; ++part) {
    const FmInput& in = part == 0 ? args_in : item_in;
    for (std::size_t i = 0; i < in.len; ++i)
      if (in.tokens[i].span <= max_span && in.tokens[i].span >= size) size = in.tokens[i].span + std::size_t{1};
  }
  by_span = static_cast<std::uint32_t*>(syntax::arena_alloc((size ? size : 1) * sizeof(std::uint32_t)));
  std::memset(by_span, 0, (size ? size : 1) * sizeof(std::uint32_t));
  by_span_len = size;
  std::uint32_t number = 0;
  for (int part = 0; part < 2; ++part) {
    const FmInput& in = part == 0 ? args_in : item_in;
    for (std::size_t i = 0; i < in.len; ++i, ++number) {
      SpanId span = in.tokens[i].span;
      if (span != FM_SPAN_CALL_SITE && span <= max_span) by_span[span] = number + 1;
    }
  }
}

FmOutput* encode(const TokenStream& tokens, const InputRecords* inputs) {
  Encoder e;
  std::memset(&e, 0, sizeof e);
  e.inputs = inputs;
  number_trees(e, tokens);
  write_records(e);
  std::free(e.nodes.data);
  FmOutput* out = static_cast<FmOutput*>(std::calloc(1, sizeof(FmOutput)));
  if (!out) {
    e.nodes.data = nullptr;
    out_of_memory(e);
  }
  out->tokens = reinterpret_cast<FmToken*>(e.tokens.data);
  out->len = e.tokens.len;
  out->text = e.text.data;
  out->text_len = e.text.len;
  return out;
}

FmOutput* encode_error(const char* message) noexcept {
  FmOutput* out = static_cast<FmOutput*>(std::calloc(1, sizeof(FmOutput)));
  if (!out) return nullptr;
  std::size_t n = std::strlen(message);
  out->text = static_cast<char*>(std::malloc(n ? n : 1));
  if (out->text) {
    std::memcpy(out->text, message, n);
    out->text_len = n;
  }
  return out;
}

}  // namespace fastmoor
