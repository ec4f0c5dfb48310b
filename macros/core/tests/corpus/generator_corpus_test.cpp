// Runs the three macros over every struct, enum, union and impl block of the
// Rust crates Debian packages (under /usr/share/cargo/registry): real items,
// whatever their generics, attributes and bodies. No call may end in an
// internal error or a crash, and every expansion must parse back as items.
// Prints how many items went through each macro.
//
// usage: fastmoor_generator_corpus [DIR]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "pipeline.h"
#include "syntax/arena.h"
#include "syntax/error.h"
#include "syntax/lexer.h"
#include "syntax/parser.h"
#include "syntax/print.h"

namespace {

using namespace fastmoor::syntax;
namespace fs = std::filesystem;

// Tokens of text that lexes, every one at the call site.
TokenStream lexed(std::string_view text) {
  TokenStream out;
  if (!lex_with_span(text, kCallSite, out)) std::abort();
  return out;
}

struct Counts {
  std::size_t items = 0;
  std::size_t expanded = 0;   // became generated code
  std::size_t rejected = 0;   // a compile error for the user
  std::size_t failures = 0;   // internal errors or output that does not parse
};

// The output of `#[fastmoor(args)]` fed to the derive, as the compiler would.
TokenStream expand_fastmoor(const TokenStream& args, const TokenStream& item) {
  fastmoor::pipeline::Expansion e = fastmoor::pipeline::expand(args, item);
  return e.derived ? std::move(e.generated) : std::move(e.item);
}

bool is_compile_error(const TokenStream& out) {
  // The rendered error stands alone: one `const _` item holding it.
  return !out.empty() && out[0].is_ident("const") && find_compile_error(out).name;
}

void check(const std::string& where, const TokenStream& out, Counts& c) {
  if (is_compile_error(out)) {
    ++c.rejected;
    return;
  }
  auto reparsed = parse_file(out);
  if (!reparsed.ok()) {
    ++c.failures;
    std::fprintf(stderr, "%s: expansion does not parse: %s\n  %s\n", where.c_str(), reparsed.error().message.c_str(),
                 std::string(to_string(out)).substr(0, 400).c_str());
    return;
  }
  ++c.expanded;
}

// `impl<..> PinnedDrop for Type where .. { fn drop(self: Pin<&mut Self>) BODY }`
// from an impl block with a method body, or nothing.
std::optional<TokenStream> as_pinned_drop(const Node& impl) {
  const Node* generics = impl.child(NodeKind::Generics);
  const Node* where = impl.child(NodeKind::WhereClause);
  const Node* body = impl.child(NodeKind::ImplBody);
  const Node* self_ty = nullptr;
  bool after_for = false;
  for (const Node& c : impl.children) {
    if (c.is_ident("for")) after_for = true;
    if (is_type_kind(c.kind) && (after_for || !self_ty)) self_ty = &c;
  }
  if (!generics || !where || !body || !self_ty) return std::nullopt;
  const Node* block = nullptr;
  for (const Node& item : body->children)
    if (item.kind == NodeKind::ImplItemFn && (block = item.child(NodeKind::Block))) break;
  if (!block) return std::nullopt;
  TokenStream out = lexed("impl");
  append(out, to_tokens(*generics));
  append(out, lexed("PinnedDrop for"));
  append(out, to_tokens(*self_ty));
  append(out, to_tokens(*where));
  TokenStream method = lexed("fn drop(self: Pin<&mut Self>)");
  append(method, to_tokens(*block));
  out.push_back(make_group(Delimiter::Brace, std::move(method)));
  return out;
}

// The calls the generators get for `item`: #[fastmoor] with each set of
// arguments, or #[pinned_drop] on the block and on one of its bodies.
void run_calls(const std::string& where, const Node& item, const TokenStream& tokens, Counts& fm, Counts& pd) {
  if (item.kind == NodeKind::ItemStruct || item.kind == NodeKind::ItemEnum || item.kind == NodeKind::ItemUnion) {
    for (const char* args : {"", "project = __P, project_ref = __R, project_replace = __O", "UnsafeUnpin",
                             "!Unpin, PinnedDrop"}) {
      ++fm.items;
      TokenStream out = expand_fastmoor(lexed(args), tokens);
      check(where, out, fm);
    }
  } else if (item.kind == NodeKind::ItemImpl) {
    ++pd.items;
    check(where, fastmoor::pipeline::run_pinned_drop({}, tokens), pd);
    // The block's first method body, as the body of a `PinnedDrop::drop`
    // for the block's type: real code through the `Self` replacement.
    if (auto block = as_pinned_drop(item)) {
      if (parse_item_impl(*block).ok()) {
        ++pd.items;
        check(where, fastmoor::pipeline::run_pinned_drop({}, std::move(*block)), pd);
      }
    }
  }
}

void run_item(const std::string& where, const Node& item, Counts& fm, Counts& pd) {
  TokenStream tokens = to_tokens(item);
  // The calls of one item, stopped by an internal error.
  struct Calls {
    const std::string& where;
    const Node& item;
    const TokenStream& tokens;
    Counts& fm;
    Counts& pd;
    static void run(void* p) {
      Calls& c = *static_cast<Calls*>(p);
      run_calls(c.where, c.item, c.tokens, c.fm, c.pd);
    }
  } calls{where, item, tokens, fm, pd};
  const char* message = nullptr;
  if (!fastmoor::syntax::run_guarded(&Calls::run, &calls, &message)) {
    ++(item.kind == NodeKind::ItemImpl ? pd : fm).failures;
    std::fprintf(stderr, "%s: %s\n", where.c_str(), message);
  }
  // Items nested in modules.
  for (const Node& c : item.children)
    if (c.kind == NodeKind::ModBody)
      for (const Node& nested : c.children) run_item(where, nested, fm, pd);
}

}  // namespace

int main(int argc, char** argv) {
  fs::path dir = argc > 1 ? argv[1] : "/usr/share/cargo/registry";
  if (!fs::is_directory(dir)) {
    std::printf("generator corpus: %s not found, nothing to check\n", dir.c_str());
    return 0;
  }
  Counts fm, pd;
  std::size_t files = 0;
  const ArenaMark start = arena_mark();
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".rs") continue;
    arena_release(start);  // the tokens and trees of the file before
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream buf;
    buf << in.rdbuf();
    std::string text = buf.str();
    LexResult lexed = lex(text);
    if (lexed.error) continue;
    auto file = parse_file(lexed.tokens);
    if (!file.ok()) continue;  // the syntax corpus test reports those
    ++files;
    for (const Node& item : file.value().children) run_item(entry.path().string(), item, fm, pd);
  }
  std::printf("generator corpus: %zu files; #[fastmoor]: %zu calls, %zu expanded, %zu rejected, %zu failures; "
              "#[pinned_drop]: %zu calls, %zu expanded, %zu rejected, %zu failures\n",
              files, fm.items, fm.expanded, fm.rejected, fm.failures, pd.items, pd.expanded, pd.rejected,
              pd.failures);
  return fm.failures + pd.failures == 0 ? 0 : 1;
}
