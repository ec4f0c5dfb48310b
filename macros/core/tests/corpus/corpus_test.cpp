// Parses every .rs file of the Rust crates Debian packages (under
// /usr/share/cargo/registry) and checks the syntax layer on real code:
//  - every file lexes and every item parses (except the allow-listed files that
//    need nightly-only syntax),
//  - every parsed item prints back exactly its tokens (texts, spacing,
//    delimiters, spans),
//  - the default visitor reaches every non-keyword identifier and lifetime of
//    every fn body and every item exactly once (macro bodies and attribute
//    arguments excepted, which stay unparsed token trees), and routes every node
//    of a grammar category through that category's operation.
// Prints files, items, tokens, time and tokens per second of the parse.
//
// usage: fastmoor_corpus [DIR] [--repeat N] [--quiet]
//        fastmoor_corpus [DIR] --bench N   (parse only, N passes over the lexed corpus)
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "syntax/arena.h"
#include "syntax/lexer.h"
#include "syntax/parser.h"
#include "syntax/visit.h"

namespace {

using namespace fastmoor::syntax;
namespace fs = std::filesystem;

// A file that needs nightly-only syntax, by the end of its path, and why.
struct Allowed {
  const char* path_suffix;
  const char* reason;
};

// Real nightly syntax only; a gap of the parser is a bug, not an entry here.
const Allowed kAllowList[] = {
    {"syn-1.0.107/tests/test_item.rs",
     "`impl !Trait {}` under `#[cfg(any())]`, which today's rustc rejects while parsing too"},
};

const Allowed* allowed(const std::string& path) {
  for (const Allowed& a : kAllowList) {
    std::string_view s = a.path_suffix;
    if (!s.empty() && path.size() >= s.size() && path.compare(path.size() - s.size(), s.size(), s) == 0) return &a;
  }
  return nullptr;
}

// Number of token trees (leaves and groups) in a stream.
std::size_t count_tokens(const TokenStream& s) {
  std::size_t n = s.size();
  for (const TokenTree& t : s)
    if (t.is_group()) n += count_tokens(t.stream);
  return n;
}

// Token trees equal in everything: kind, text, spacing, delimiter and every span.
bool same_exact(const TokenTree& a, const TokenTree& b) {
  if (a.kind != b.kind || a.span != b.span) return false;
  if (a.kind == TokenKind::Group) {
    if (a.delimiter != b.delimiter || a.open_span != b.open_span || a.close_span != b.close_span ||
        a.stream.size() != b.stream.size())
      return false;
    for (std::size_t i = 0; i < a.stream.size(); ++i)
      if (!same_exact(a.stream[i], b.stream[i])) return false;
    return true;
  }
  return a.text == b.text && (a.kind != TokenKind::Punct || a.spacing == b.spacing);
}

// Identifier and lifetime occurrences.
struct NameCounts {
  std::size_t idents = 0;
  std::size_t lifetimes = 0;
  bool operator==(const NameCounts& o) const { return idents == o.idents && lifetimes == o.lifetimes; }
};

// Counts over a token sequence `[begin, end)` of siblings: `'` + ident is one
// lifetime, any other non-keyword identifier one identifier.
template <typename At>
void count_leaf_names(std::size_t size, At at, NameCounts& c) {
  for (std::size_t i = 0; i < size; ++i) {
    const TokenTree* t = at(i);
    if (!t) continue;
    if (t->is_punct('\'') && t->spacing == Spacing::Joint && i + 1 < size && at(i + 1) && at(i + 1)->is_ident()) {
      ++c.lifetimes;
      ++i;
    } else if (t->is_ident() && !is_keyword(t->text)) {
      ++c.idents;
    }
  }
}

// The token-level count of a stream, which the parser must match: macro bodies
// (the group after `path!`, or after `macro_rules! name`) and attribute
// arguments (the group after an attribute's path) are skipped, being unparsed.
void count_stream_names(const TokenStream& s, NameCounts& c, bool attribute = false);

void count_group_names(const TokenStream& s, std::size_t i, NameCounts& c) {
  const TokenTree& g = s[i];
  auto ident_at = [&](std::size_t back) { return i >= back && s[i - back].is_ident(); };
  auto punct_at = [&](std::size_t back, char ch) { return i >= back && s[i - back].is_punct(ch); };
  bool macro_body = punct_at(1, '!') && s[i - 1].spacing == Spacing::Alone && ident_at(2) &&
                    (!is_keyword(s[i - 2].text) || s[i - 2].text == "try" || s[i - 2].text == "self" ||
                     s[i - 2].text == "super" || s[i - 2].text == "crate");
  bool macro_rules_body = ident_at(1) && punct_at(2, '!') && ident_at(3) && s[i - 3].text == "macro_rules";
  if (macro_body || macro_rules_body) return;
  bool attr = g.is_group(Delimiter::Bracket) && (punct_at(1, '#') || (punct_at(1, '!') && punct_at(2, '#')));
  count_stream_names(g.stream, c, attr);
}

void count_stream_names(const TokenStream& s, NameCounts& c, bool attribute) {
  bool after_eq = false;
  bool args_skipped = false;
  count_leaf_names(s.size(), [&](std::size_t i) { return s[i].is_group() ? nullptr : &s[i]; }, c);
  for (std::size_t i = 0; i < s.size(); ++i) {
    const TokenTree& t = s[i];
    if (attribute && t.is_punct('=')) after_eq = true;
    if (!t.is_group()) continue;
    // In an attribute, the first group before any `=` holds the arguments.
    if (attribute && !after_eq && !args_skipped) {
      args_skipped = true;
      continue;
    }
    count_group_names(s, i, c);
  }
}

// The default traversal, observed: counts the names in the leaf tokens of every
// node it reaches, and checks each node of a category came through its operation.
class CountingVisitor : public VisitorMut {
 public:
  NameCounts names;
  std::size_t nodes = 0;
  std::size_t routing_errors = 0;
  std::size_t category_calls = 0;

  void visit_type(Node& n) override { route(n); VisitorMut::visit_type(n); }
  void visit_expr(Node& n) override { route(n); VisitorMut::visit_expr(n); }
  void visit_pat(Node& n) override { route(n); VisitorMut::visit_pat(n); }
  void visit_item(Node& n) override { route(n); VisitorMut::visit_item(n); }

#define FASTMOOR_COUNTING_VISIT(name)    \
  void visit_##name(Node& n) override {  \
    count(n);                            \
    VisitorMut::visit_##name(n);         \
  }
#define FASTMOOR_KIND(name, category, slots) FASTMOOR_COUNTING_VISIT(name)
#include "syntax/node_kinds.def"
#undef FASTMOOR_KIND
#undef FASTMOOR_COUNTING_VISIT

 private:
  const Node* routed_ = nullptr;

  void route(Node& n) {
    ++category_calls;
    routed_ = &n;
  }

  void count(Node& n) {
    ++nodes;
    bool via = routed_ == &n;
    routed_ = nullptr;
    bool category = is_type_kind(n.kind) || is_expr_kind(n.kind) || is_pat_kind(n.kind) || is_item_kind(n.kind);
    if (via != category) ++routing_errors;
    count_leaf_names(
        n.children.size(),
        [&](std::size_t i) -> const TokenTree* {
          const Node& c = n.children[i];
          return c.is_token() && !c.token.is_group() ? &c.token : nullptr;
        },
        names);
  }
};

struct Totals {
  std::size_t files = 0;
  std::size_t items = 0;
  std::size_t fn_bodies = 0;
  std::size_t tokens = 0;
  std::size_t lines = 0;
  std::size_t failures = 0;
  std::size_t allowed = 0;
  std::size_t expr_files = 0;
  std::size_t print_mismatches = 0;
  std::size_t visit_mismatches = 0;
  std::size_t routing_errors = 0;
  int max_depth = 0;
  double lex_seconds = 0;
  double parse_seconds = 0;
  double check_seconds = 0;
};

// "file:line:col" of a span in a lexed file.
std::string where(const std::string& path, const LexResult& lexed, SpanId span) {
  if (span == kCallSite || span >= lexed.spans.size()) return path + ": (end of file)";
  const SourceRange& r = lexed.spans[span];
  return path + ":" + std::to_string(r.line) + ":" + std::to_string(r.column);
}

// Checks the visitor against the token-level count over `node`.
bool check_names(Node& node, Totals& totals, const std::string& what, const std::string& path,
                 const LexResult& lexed, bool quiet) {
  TokenStream printed = to_tokens(node);
  NameCounts want;
  count_stream_names(printed, want);
  CountingVisitor v;
  v.visit(node);
  totals.routing_errors += v.routing_errors;
  if (v.names == want) return true;
  ++totals.visit_mismatches;
  if (!quiet)
    std::printf("VISIT %s: %s: visitor saw %zu identifiers, %zu lifetimes; tokens hold %zu, %zu\n",
                where(path, lexed, node.first_span()).c_str(), what.c_str(), v.names.idents, v.names.lifetimes,
                want.idents, want.lifetimes);
  return false;
}

// Runs the visitor check over every fn body, descending into modules, impls and traits.
void check_fn_bodies(Node& item, Totals& totals, const std::string& path, const LexResult& lexed, bool quiet) {
  switch (item.kind) {
    case NodeKind::ItemFn: case NodeKind::ImplItemFn: case NodeKind::TraitItemFn:
      if (Node* body = item.child(NodeKind::Block)) {
        ++totals.fn_bodies;
        check_names(*body, totals, "fn body", path, lexed, quiet);
      }
      return;
    case NodeKind::ItemMod: case NodeKind::ItemImpl: case NodeKind::ItemTrait:
      for (Node& c : item.children) {
        if (c.kind != NodeKind::ModBody && c.kind != NodeKind::ImplBody && c.kind != NodeKind::TraitBody) continue;
        for (Node& inner : c.children) check_fn_bodies(inner, totals, path, lexed, quiet);
      }
      return;
    default:
      return;
  }
}

// Checks one parsed file: each item prints back to the next tokens of the file.
void check_file(Node& file, const TokenStream& tokens, Totals& totals, const std::string& path,
                const LexResult& lexed, bool quiet) {
  std::size_t next = 0;
  for (Node& item : file.children) {
    TokenStream printed = to_tokens(item);
    bool same = next + printed.size() <= tokens.size();
    for (std::size_t i = 0; same && i < printed.size(); ++i) same = same_exact(printed[i], tokens[next + i]);
    if (!same) {
      ++totals.print_mismatches;
      if (!quiet) std::printf("PRINT %s: the item does not print back its tokens\n",
                              where(path, lexed, item.first_span()).c_str());
      return;
    }
    next += printed.size();
    if (item.kind == NodeKind::Attribute) continue;
    ++totals.items;
    check_names(item, totals, "item", path, lexed, quiet);
    check_fn_bodies(item, totals, path, lexed, quiet);
  }
  if (next != tokens.size()) {
    ++totals.print_mismatches;
    if (!quiet) std::printf("PRINT %s: the file's items leave tokens out\n", path.c_str());
  }
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Parses the lexed corpus `passes` times and reports the best pass: the parser's
// speed alone, without reading, lexing or checking.
int bench(const std::vector<std::string>& paths, int passes) {
  std::vector<TokenStream> files;
  std::size_t tokens = 0;
  for (const std::string& path : paths) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buf;
    buf << in.rdbuf();
    LexResult lexed = lex(buf.str());
    if (lexed.error) continue;
    tokens += count_tokens(lexed.tokens);
    files.push_back(std::move(lexed.tokens));
  }
  // Each pass parses every file and frees its tree before the next, as a macro
  // does with its input; parsing and freeing are timed apart.
  // Besides wall time, the processor time of the parses (std::clock), which
  // the time the process waits for a core on a busy machine does not inflate.
  double best = 0;
  double best_parse = 0;
  double best_cpu = 0;
  std::size_t ok = 0;
  for (int pass = 0; pass < passes; ++pass) {
    ok = 0;
    double parse = 0;
    double total = 0;
    std::clock_t cpu = 0;
    for (const TokenStream& f : files) {
      auto t0 = std::chrono::steady_clock::now();
      std::clock_t c0 = std::clock();
      const ArenaMark before = arena_mark();
      Result<Node> tree = parse_file(f);
      cpu += std::clock() - c0;
      parse += seconds_since(t0);
      ok += tree.ok() ? 1 : 0;
      arena_release(before);
      total += seconds_since(t0);
    }
    double cpu_seconds = static_cast<double>(cpu) / CLOCKS_PER_SEC;
    if (pass == 0 || total < best) best = total;
    if (pass == 0 || parse < best_parse) best_parse = parse;
    if (pass == 0 || cpu_seconds < best_cpu) best_cpu = cpu_seconds;
  }
  std::printf("bench: %zu files (%zu parse), %zu tokens, best of %d passes:\n", files.size(), ok, tokens, passes);
  std::printf("bench: parse and free %.3f s: %.2f M tokens/s; parse alone %.3f s: %.2f M tokens/s\n", best,
              static_cast<double>(tokens) / best / 1e6, best_parse, static_cast<double>(tokens) / best_parse / 1e6);
  std::printf("bench: parse alone, processor time %.3f s: %.2f M tokens/s\n", best_cpu,
              static_cast<double>(tokens) / best_cpu / 1e6);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = "/usr/share/cargo/registry";
  int repeat = 1;
  bool quiet = false;
  int bench_passes = 0;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--repeat" && i + 1 < argc) repeat = std::max(1, std::atoi(argv[++i]));
    else if (a == "--bench" && i + 1 < argc) bench_passes = std::max(1, std::atoi(argv[++i]));
    else if (a == "--quiet") quiet = true;
    else dir = a;
  }
  std::error_code ec;
  if (!fs::exists(dir, ec)) {
    std::printf("corpus: %s is missing; nothing to check (install Debian's librust-*-dev packages)\n", dir.c_str());
    return 0;
  }
  std::vector<std::string> paths;
  if (fs::is_regular_file(dir)) {
    paths.push_back(dir);
  } else {
    for (auto it = fs::recursive_directory_iterator(dir, fs::directory_options::follow_directory_symlink, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (ec) break;
      if (it->is_regular_file(ec) && it->path().extension() == ".rs") paths.push_back(it->path().string());
    }
  }
  std::sort(paths.begin(), paths.end());
  if (bench_passes > 0) return bench(paths, bench_passes);

  Totals totals;
  const ArenaMark start = arena_mark();
  for (const std::string& path : paths) {
    arena_release(start);  // the tokens and trees of the file before
    std::ifstream in(path, std::ios::binary);
    std::stringstream buf;
    buf << in.rdbuf();
    std::string text = buf.str();
    ++totals.files;
    totals.lines += static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    const Allowed* allow = allowed(path);

    auto t0 = std::chrono::steady_clock::now();
    LexResult lexed = lex(text);
    totals.lex_seconds += seconds_since(t0);
    if (lexed.error) {
      if (allow) {
        ++totals.allowed;
        continue;
      }
      ++totals.failures;
      std::printf("LEX %s: %s at byte %u\n", path.c_str(), lexed.error->message.c_str(),
                  lexed.spans[lexed.error->start].begin);
      continue;
    }
    totals.tokens += count_tokens(lexed.tokens) * static_cast<std::size_t>(repeat);

    t0 = std::chrono::steady_clock::now();
    Result<Node> file = parse_file(lexed.tokens);
    for (int r = 1; r < repeat; ++r) {
      Result<Node> again = parse_file(lexed.tokens);
      if (again.ok() != file.ok()) std::printf("UNSTABLE %s\n", path.c_str());
    }
    totals.parse_seconds += seconds_since(t0);
    t0 = std::chrono::steady_clock::now();
    {
      ParseState state;
      Parser p(lexed.tokens, kCallSite, state);
      Node body(NodeKind::ModBody);
      if (!p.parse_inner_attrs(body)) {
        while (!p.at_end()) {
          Result<Node> item = p.parse_item();
          if (!item.ok()) break;
          body.children.push_back(item.take());
        }
      }
      totals.max_depth = std::max(totals.max_depth, state.max_depth);
    }
    totals.check_seconds += seconds_since(t0);

    // A file of one expression is an `include!` fragment (`compile_error!(include!("error.rs"))`).
    if (!file.ok() && parse_expr(lexed.tokens).ok()) {
      ++totals.expr_files;
      continue;
    }
    if (!file.ok()) {
      if (allow) {
        ++totals.allowed;
        continue;
      }
      ++totals.failures;
      const SyntaxError& e = file.error();
      std::printf("PARSE %s: %s\n", where(path, lexed, e.start).c_str(), e.message.c_str());
      continue;
    }
    if (allow) std::printf("NOTE %s parses; its allow-list entry (%s) is stale\n", path.c_str(), allow->reason);
    t0 = std::chrono::steady_clock::now();
    check_file(file.value(), lexed.tokens, totals, path, lexed, quiet);
    totals.check_seconds += seconds_since(t0);
  }

  double rate = totals.parse_seconds > 0 ? static_cast<double>(totals.tokens) / totals.parse_seconds : 0;
  std::printf("corpus: %zu files, %zu lines, %zu items, %zu fn bodies, %zu tokens%s\n", totals.files, totals.lines,
              totals.items, totals.fn_bodies, totals.tokens,
              repeat > 1 ? (" (" + std::to_string(repeat) + " passes)").c_str() : "");
  std::printf("corpus: lex %.3f s, parse %.3f s (%.2f M tokens/s), checks %.3f s; deepest nesting %d of %d\n",
              totals.lex_seconds, totals.parse_seconds, rate / 1e6, totals.check_seconds, totals.max_depth,
              kMaxDepth);
  std::printf("corpus: %zu parse failures, %zu allow-listed, %zu expression files, %zu print mismatches, "
              "%zu visit mismatches, %zu routing errors\n",
              totals.failures, totals.allowed, totals.expr_files, totals.print_mismatches, totals.visit_mismatches,
              totals.routing_errors);
  bool ok = totals.failures == 0 && totals.print_mismatches == 0 && totals.visit_mismatches == 0 &&
            totals.routing_errors == 0;
  return ok ? 0 : 1;
}
