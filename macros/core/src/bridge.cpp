#include "bridge.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "syntax/error.h"
#include "syntax/lexer.h"

namespace fastmoor {
namespace {

using syntax::Delimiter;
using syntax::Spacing;
using syntax::TokenKind;
using syntax::TokenStream;
using syntax::TokenTree;

// Decodes iteratively so that deep nesting cannot exhaust the stack.
struct Frame {
  TokenStream* out;
  std::uint32_t remaining;
};

TokenTree decode_leaf(const FmInput& in, const FmToken& r) {
  TokenTree t;
  if (r.kind > FM_KIND_GROUP) syntax::internal_error("internal error: malformed token record");
  t.kind = static_cast<TokenKind>(r.kind);
  t.span = r.span;
  t.open_span = r.open_span;
  t.close_span = r.close_span;
  if (t.kind == TokenKind::Group) {
    if (r.flag > FM_DELIMITER_NONE) syntax::internal_error("internal error: malformed group record");
    t.delimiter = static_cast<Delimiter>(r.flag);
  } else {
    if (static_cast<std::size_t>(r.text_offset) + r.text_len > in.text_len)
      syntax::internal_error("internal error: token text out of range");
    t.text.assign(in.text + r.text_offset, r.text_len);
    if (t.kind == TokenKind::Ident) t.keyword = syntax::keyword_of(t.text);
    if (t.kind == TokenKind::Punct) t.spacing = r.flag == FM_SPACING_JOINT ? Spacing::Joint : Spacing::Alone;
  }
  return t;
}

// Whether the output group `g` is the input group whose record is `at`: the
// same delimiters, spans, spacing and texts all the way down. Iterative, as
// deep nesting must not exhaust the stack.
bool same_as_input(const TokenTree& g, const FmInput& in, std::size_t at) {
  auto same = [&](const TokenTree& t, const FmToken& r) {
    if (r.kind != static_cast<std::uint8_t>(t.kind) || r.span != t.span) return false;
    if (t.kind == TokenKind::Group)
      return r.flag == static_cast<std::uint8_t>(t.delimiter) && r.open_span == t.open_span &&
             r.close_span == t.close_span && r.children == t.stream.size();
    std::uint8_t flag = t.kind == TokenKind::Punct && t.spacing == Spacing::Joint ? FM_SPACING_JOINT : 0;
    return r.flag == flag && r.text_len == t.text.size() &&
           static_cast<std::size_t>(r.text_offset) + r.text_len <= in.text_len &&
           std::memcmp(in.text + r.text_offset, t.text.data(), t.text.size()) == 0;
  };
  if (!same(g, in.tokens[at])) return false;
  std::size_t i = at + 1;
  std::vector<std::pair<const TokenStream*, std::size_t>> stack;
  stack.emplace_back(&g.stream, 0);
  while (!stack.empty()) {
    auto& [stream, index] = stack.back();
    if (index >= stream->size()) {
      stack.pop_back();
      continue;
    }
    const TokenTree& t = (*stream)[index++];
    if (i >= in.len || !same(t, in.tokens[i++])) return false;
    if (t.kind == TokenKind::Group) stack.emplace_back(&t.stream, 0);
  }
  return true;
}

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

// The trees of a stream in preorder, numbered: for the tree numbered `i`, the
// number of trees of its subtree (itself included), and whether every token of
// it is at the call site with no invisible group (which no text can express).
// Computed once per output, so that looking for source runs costs one look per
// tree, whatever the nesting. Plain arrays written by index: the hot sources
// are built with little inlining, and a container call per tree would cost
// more than the walk itself.
class Subtrees {
 public:
  explicit Subtrees(const TokenStream& top) {
    std::size_t count = 0;
    walk(
        top, [&](const TokenTree&) { ++count; }, [](std::size_t, std::size_t) {});
    size_.reset(new std::uint32_t[count]);
    plain_.reset(new bool[count]);
    std::size_t next = 0;
    walk(
        top,
        [&](const TokenTree& t) {
          size_[next] = 1;
          plain_[next] =
              t.span == syntax::kCallSite &&
              (t.kind != TokenKind::Group || (t.delimiter != Delimiter::None && t.open_span == syntax::kCallSite &&
                                              t.close_span == syntax::kCallSite));
          ++next;
        },
        [&](std::size_t parent, std::size_t child) {
          size_[parent] += size_[child];
          if (!plain_[child]) plain_[parent] = false;
        });
  }

  std::size_t size(std::size_t number) const { return size_[number]; }
  bool plain(std::size_t number) const { return plain_[number]; }

 private:
  // Calls `enter(tree)` for every tree in preorder, and `done(parent, child)`
  // with the numbers of a tree inside a group and of that group once the
  // child's subtree is complete. Iterative: nesting depth costs no stack.
  template <typename Enter, typename Done>
  static void walk(const TokenStream& top, Enter enter, Done done) {
    struct Open {
      const TokenStream* stream;
      std::size_t child;   // next child to visit
      std::size_t number;  // the group's number
    };
    std::vector<Open> stack;
    std::size_t next = 0;
    for (const TokenTree& root : top) {
      enter(root);
      std::size_t root_number = next++;
      if (root.kind != TokenKind::Group || root.stream.empty()) continue;
      stack.push_back(Open{&root.stream, 0, root_number});
      while (!stack.empty()) {
        Open& open = stack.back();
        if (open.child == open.stream->size()) {
          std::size_t finished = open.number;
          stack.pop_back();
          if (!stack.empty()) done(stack.back().number, finished);
          continue;
        }
        const TokenTree& t = (*open.stream)[open.child++];
        enter(t);
        std::size_t number = next++;
        if (t.kind == TokenKind::Group && !t.stream.empty()) {
          stack.push_back(Open{&t.stream, 0, number});
        } else {
          done(open.number, number);
        }
      }
    }
  }

  std::unique_ptr<std::uint32_t[]> size_;
  std::unique_ptr<bool[]> plain_;
};

// Writes `t` as source text that lexes back to it.
void write_source(const TokenTree& t, std::string& out) {
  static constexpr char kOpen[] = "({[", kClose[] = ")}]";
  std::vector<std::pair<const TokenTree*, std::size_t>> stack;
  auto leaf = [&](const TokenTree& x) {
    if (x.kind == TokenKind::Group) {
      out += kOpen[static_cast<int>(x.delimiter)];
      stack.emplace_back(&x, 0);
      return;
    }
    out += x.text;
    if (!(x.kind == TokenKind::Punct && x.spacing == Spacing::Joint)) out += ' ';
  };
  leaf(t);
  while (!stack.empty()) {
    auto& [g, index] = stack.back();
    if (index >= g->stream.size()) {
      out += kClose[static_cast<int>(g->delimiter)];
      out += ' ';
      stack.pop_back();
      continue;
    }
    leaf(g->stream[index++]);
  }
}

struct Encoder {
  std::vector<FmToken> tokens;
  std::string text;
  const InputGroups* inputs = nullptr;
  // With `inputs` only: the output's trees, for source runs.
  const Subtrees* subtrees = nullptr;

  // Writes the run of plain siblings at `stream[index]` (numbered `number` in
  // `subtrees`) as one source record when it is long enough; returns the
  // number of trees it took, and sets `end` to the first tree after the run.
  std::size_t source_run(const TokenStream& stream, std::size_t index, std::size_t number, std::size_t& end) {
    end = index;
    std::size_t count = 0;
    while (end < stream.size() && subtrees->plain(number)) {
      count += subtrees->size(number);
      number += subtrees->size(number);
      ++end;
    }
    if (count < kMinSourceRun) return 0;
    FmToken r{};
    r.kind = FM_KIND_SOURCE;
    r.text_offset = static_cast<std::uint32_t>(text.size());
    for (std::size_t i = index; i < end; ++i) write_source(stream[i], text);
    r.text_len = static_cast<std::uint32_t>(text.size() - r.text_offset);
    tokens.push_back(r);
    return end - index;
  }

  // The input group `g` is an unchanged copy of, if any.
  const InputGroups::Entry* original(const TokenTree& g) const {
    if (!inputs || syntax::is_mixed_site(g.span) || g.span >= inputs->by_span.size()) return nullptr;
    const InputGroups::Entry& e = inputs->by_span[g.span];
    if (!e.input || !same_as_input(g, *e.input, e.record)) return nullptr;
    return &e;
  }

  void run(const TokenStream& top) {
    // Explicit stack of (stream, index, record of the group) for iterative
    // preorder. A group's `children` counts the records written for its
    // direct children: a source run is one. `number` is the preorder number
    // of `stream[index]` in `subtrees`; before `no_run` no source run starts
    // (a run looked for there was too short, and a later start only shortens it).
    struct Level {
      const TokenStream* stream;
      std::size_t index;
      std::size_t group;
      std::size_t number;
      std::size_t no_run;
    };
    constexpr std::size_t kTop = static_cast<std::size_t>(-1);
    std::vector<Level> stack;
    stack.push_back(Level{&top, 0, kTop, 0, 0});
    while (!stack.empty()) {
      Level& level = stack.back();
      const TokenStream& stream = *level.stream;
      if (level.index >= stream.size()) {
        stack.pop_back();
        continue;
      }
      if (level.group != kTop) ++tokens[level.group].children;
      if (subtrees && level.index >= level.no_run) {
        std::size_t end = 0;
        if (std::size_t taken = source_run(stream, level.index, level.number, end)) {
          for (; taken > 0; --taken) {
            level.number += subtrees->size(level.number);
            ++level.index;
          }
          continue;
        }
        level.no_run = end;
      }
      const TokenTree& t = stream[level.index++];
      std::size_t number = level.number;
      if (subtrees) level.number += subtrees->size(number);
      FmToken r{};
      r.kind = static_cast<std::uint8_t>(t.kind);
      r.span = t.span;
      r.open_span = t.open_span;
      r.close_span = t.close_span;
      if (t.kind == TokenKind::Group) {
        r.flag = static_cast<std::uint8_t>(t.delimiter);
        if (const InputGroups::Entry* e = original(t)) {
          r.kind = FM_KIND_INPUT_GROUP;
          r.children = e->index;
          tokens.push_back(r);
          continue;
        }
        tokens.push_back(r);
        stack.push_back(Level{&t.stream, 0, tokens.size() - 1, number + 1, 0});
      } else {
        r.flag = t.kind == TokenKind::Punct && t.spacing == Spacing::Joint ? FM_SPACING_JOINT : FM_SPACING_ALONE;
        r.text_offset = static_cast<std::uint32_t>(text.size());
        r.text_len = static_cast<std::uint32_t>(t.text.size());
        text += t.text;
        tokens.push_back(r);
      }
    }
  }
};

template <typename T>
T* copy_out(const T* data, std::size_t n) {
  if (n == 0) return nullptr;
  T* p = static_cast<T*>(std::malloc(n * sizeof(T)));
  if (!p) throw std::bad_alloc();
  std::memcpy(p, data, n * sizeof(T));
  return p;
}

}  // namespace

// Decodes records; with `input_groups`, FM_KIND_INPUT_GROUP records become
// copies of those groups.
static syntax::TokenStream decode_records(const FmInput& in, std::optional<syntax::SpanId>* too_deep,
                                   const std::vector<const TokenTree*>* input_groups) {
  TokenStream top;
  std::vector<Frame> stack;
  stack.push_back(Frame{&top, static_cast<std::uint32_t>(-1)});
  std::size_t i = 0;
  while (i < in.len) {
    while (stack.size() > 1 && stack.back().remaining == 0) stack.pop_back();
    const FmToken& r = in.tokens[i++];
    Frame& f = stack.back();
    if (f.remaining != static_cast<std::uint32_t>(-1)) --f.remaining;
    if (r.kind == FM_KIND_SOURCE && input_groups) {
      if (static_cast<std::size_t>(r.text_offset) + r.text_len > in.text_len)
        syntax::internal_error("internal error: token text out of range");
      auto lexed = syntax::lex_with_span(std::string_view(in.text + r.text_offset, r.text_len), syntax::kCallSite);
      if (!lexed) syntax::internal_error("internal error: malformed source record");
      // A run is one record of its parent's, whatever the trees it holds.
      for (TokenTree& t : *lexed) f.out->push_back(std::move(t));
      continue;
    }
    if (r.kind == FM_KIND_INPUT_GROUP && input_groups) {
      if (r.children >= input_groups->size()) syntax::internal_error("internal error: malformed token record");
      f.out->push_back(*(*input_groups)[r.children]);
      continue;
    }
    f.out->push_back(decode_leaf(in, r));
    if (r.kind == FM_KIND_GROUP && r.children > 0 && stack.size() > kMaxGroupDepth) {
      if (!too_deep) syntax::internal_error("internal error: token trees nested too deep");
      *too_deep = r.span;
      return {};
    }
    if (r.kind == FM_KIND_GROUP && r.children > 0) {
      f.out->back().stream.reserve(r.children);
      TokenStream* child = &f.out->back().stream;
      stack.push_back(Frame{child, r.children});
    }
  }
  while (stack.size() > 1 && stack.back().remaining == 0) stack.pop_back();
  if (stack.size() != 1) syntax::internal_error("internal error: truncated token records");
  return top;
}

InputGroups::InputGroups(const FmInput& args, const FmInput& item) {
  std::size_t max_span = 3 * (args.len + item.len);
  add(args, max_span);
  add(item, max_span);
}

void InputGroups::add(const FmInput& input, std::size_t max_span) {
  for (std::size_t i = 0; i < input.len; ++i) {
    const FmToken& r = input.tokens[i];
    if (r.kind != FM_KIND_GROUP) continue;
    if (r.span != FM_SPAN_CALL_SITE && r.span <= max_span) {
      if (r.span >= by_span.size()) by_span.resize(static_cast<std::size_t>(r.span) + 1);
      by_span[r.span] = Entry{&input, i, count};
    }
    ++count;
  }
}

syntax::TokenStream decode(const FmInput& in, std::optional<syntax::SpanId>* too_deep) {
  return decode_records(in, too_deep, nullptr);
}

void collect_groups(const TokenStream& top, std::vector<const TokenTree*>& out) {
  std::vector<std::pair<const TokenStream*, std::size_t>> stack;
  stack.emplace_back(&top, 0);
  while (!stack.empty()) {
    auto& [stream, index] = stack.back();
    if (index >= stream->size()) {
      stack.pop_back();
      continue;
    }
    const TokenTree& t = (*stream)[index++];
    if (t.is_group()) {
      out.push_back(&t);
      stack.emplace_back(&t.stream, 0);
    }
  }
}

syntax::TokenStream decode_output(const FmOutput& out, const FmInput& args, const FmInput& item) {
  TokenStream a = decode(args);
  TokenStream i = decode(item);
  std::vector<const TokenTree*> groups;
  collect_groups(a, groups);
  collect_groups(i, groups);
  return decode_records(FmInput{out.tokens, out.len, out.text, out.text_len}, nullptr, &groups);
}

FmOutput* encode(const TokenStream& tokens, const InputGroups* inputs) {
  Encoder e;
  e.inputs = inputs;
  std::optional<Subtrees> subtrees;
  if (inputs) e.subtrees = &subtrees.emplace(tokens);
  e.run(tokens);
  FmOutput* out = static_cast<FmOutput*>(std::calloc(1, sizeof(FmOutput)));
  if (!out) throw std::bad_alloc();
  out->tokens = copy_out(e.tokens.data(), e.tokens.size());
  out->len = e.tokens.size();
  out->text = copy_out(e.text.data(), e.text.size());
  out->text_len = e.text.size();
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
