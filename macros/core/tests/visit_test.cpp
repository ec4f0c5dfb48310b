// The visitor: the default traversal reaches every child once, in source order,
// and nodes of a grammar category come through that category's operation.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "syntax/parser.h"
#include "syntax/visit.h"
#include "syntax_test_util.h"

namespace fastmoor::syntax {
namespace {

// Records the identifiers in leaf tokens of every node reached, where each node
// starts, and how each node was reached.
class Recorder : public VisitorMut {
 public:
  std::vector<std::string> idents;
  std::vector<SpanId> starts;
  std::vector<std::string> misrouted;
  int types = 0, exprs = 0, pats = 0, items = 0;

  void visit_type(Node& n) override { ++types; via_ = &n; VisitorMut::visit_type(n); }
  void visit_expr(Node& n) override { ++exprs; via_ = &n; VisitorMut::visit_expr(n); }
  void visit_pat(Node& n) override { ++pats; via_ = &n; VisitorMut::visit_pat(n); }
  void visit_item(Node& n) override { ++items; via_ = &n; VisitorMut::visit_item(n); }

#define FASTMOOR_RECORD(name)           \
  void visit_##name(Node& n) override { \
    record(n);                          \
    VisitorMut::visit_##name(n);        \
  }
#define FASTMOOR_KIND(name, category, slots) FASTMOOR_RECORD(name)
#include "syntax/node_kinds.def"
#undef FASTMOOR_KIND
#undef FASTMOOR_RECORD

 private:
  const Node* via_ = nullptr;

  void record(Node& n) {
    bool category = is_type_kind(n.kind) || is_expr_kind(n.kind) || is_pat_kind(n.kind) || is_item_kind(n.kind);
    if (category != (via_ == &n)) misrouted.emplace_back(node_kind_name(n.kind));
    via_ = nullptr;
    if (!n.empty()) starts.push_back(n.first_span());
    for (const Node& c : n.children)
      if (c.is_token() && c.token.is_ident()) idents.push_back(std::string(c.token.text));
  }
};

// Every identifier of a stream in order, groups included.
void flat_idents(const TokenStream& s, std::vector<std::string>& out) {
  for (const TokenTree& t : s) {
    if (t.is_ident()) out.push_back(std::string(t.text));
    if (t.is_group()) flat_idents(t.stream, out);
  }
}

TEST(Visit, DefaultTraversalReachesEveryTokenOnceInSourceOrder) {
  const char* code =
      "impl<'a, T: Tr<'a> + ?Sized> S<'a, T> where T: Clone {"
      "  fn f(&self, (a, b): (u8, u8), c: &mut [T; N]) -> Option<Box<dyn Fn(u8) -> u8 + 'a>> {"
      "    let x @ Some(y) = self.g::<u8>(a as u32, b) else { return None };"
      "    'l: for i in 0..=c.len() { if let [p, .., q] = c { continue 'l; } }"
      "    match x { E::A { f, .. } | E::B(f) if f > 1 => f, _ => |z: u8| z + y };"
      "    unsafe { *ptr = S { field: 1, ..Default::default() } };"
      "    struct Inner<U>(U); const K: usize = 3;"
      "    Some(Box::new(move |v| v * K as u8))"
      "  }"
      "}";
  auto r = parse_item(testing::tokens(code));
  ASSERT_TRUE(r.ok()) << r.error().message;
  Recorder v;
  v.visit(r.value());
  std::vector<std::string> want;
  flat_idents(testing::tokens(code), want);
  // Every identifier once (a node's own tokens are met before its children's)...
  std::sort(v.idents.begin(), v.idents.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(v.idents, want);
  // ...and the nodes in source order: spans grow with the source, a parent starts where its first child does.
  EXPECT_TRUE(std::is_sorted(v.starts.begin(), v.starts.end()));
  EXPECT_GT(v.starts.size(), 150u);
  for (const std::string& k : v.misrouted) ADD_FAILURE() << "misrouted: " << k;
  EXPECT_GE(v.types, 18);
  EXPECT_GT(v.exprs, 30);
  EXPECT_GT(v.pats, 10);
  EXPECT_EQ(v.items, 3);  // the impl and the two items in the fn body
}

TEST(Visit, CategoryOperationsCanReplaceTheTraversal) {
  // Overriding a category operation without calling the default skips the subtree.
  struct SkipTypes : Recorder {
    void visit_type(Node&) override { ++types; }
  };
  auto r = parse_item(testing::tokens("fn f(x: Vec<u8>) -> u8 { g::<u16>(x) }"));
  ASSERT_TRUE(r.ok());
  SkipTypes v;
  v.visit(r.value());
  EXPECT_EQ(v.types, 3);  // `Vec<u8>`, `u8`, `u16`, entered once each
  std::vector<std::string> want = {"fn", "f", "x", "g", "x"};
  EXPECT_EQ(v.idents, want);
}

// Records every operation called, in order, for the const and the mutable visitor alike
// (the operations of both receive `Node&`; the entries differ).
template <class N>
class Tracer : public BasicVisitor<N> {
 public:
  std::vector<std::string> trace;
  void visit_type(Node& n) override { trace.emplace_back("type"); BasicVisitor<N>::visit_type(n); }
  void visit_expr(Node& n) override { trace.emplace_back("expr"); BasicVisitor<N>::visit_expr(n); }
  void visit_pat(Node& n) override { trace.emplace_back("pat"); BasicVisitor<N>::visit_pat(n); }
  void visit_item(Node& n) override { trace.emplace_back("item"); BasicVisitor<N>::visit_item(n); }
#define FASTMOOR_TRACE(name)                 \
  void visit_##name(Node& n) override {      \
    trace.emplace_back(#name);               \
    BasicVisitor<N>::visit_##name(n);        \
  }
#define FASTMOOR_KIND(name, category, slots) FASTMOOR_TRACE(name)
#include "syntax/node_kinds.def"
#undef FASTMOOR_KIND
#undef FASTMOOR_TRACE
};

TEST(Visit, ConstVisitorWalksLikeTheMutableOne) {
  auto r = parse_item(testing::tokens(
      "impl<T: Tr> S<T> { fn f(&self, x: [u8; 2]) -> u8 { let (a, _) = (x[0], 1); match a { 0 | 1 => a, _ => { "
      "struct I; 2 } } } }"));
  ASSERT_TRUE(r.ok()) << r.error().message;
  const Node& tree = r.value();
  Tracer<const Node> reading;
  reading.visit(tree);
  Tracer<Node> editing;
  editing.visit(r.value());
  EXPECT_EQ(reading.trace, editing.trace);
  // The trace starts at the item and reaches the nested one through the category operation.
  ASSERT_GE(reading.trace.size(), 2u);
  EXPECT_EQ(reading.trace[0], "item");
  EXPECT_EQ(reading.trace[1], "ItemImpl");
  EXPECT_EQ(std::count(reading.trace.begin(), reading.trace.end(), "ItemStruct"), 1);
  EXPECT_EQ(std::count(reading.trace.begin(), reading.trace.end(), "item"), 2);
  EXPECT_GT(std::count(reading.trace.begin(), reading.trace.end(), "pat"), 3);
}

TEST(Visit, CategoryPredicatesCoverTheirSections) {
  EXPECT_TRUE(is_type_kind(NodeKind::TypePath));
  EXPECT_TRUE(is_type_kind(NodeKind::TypeGroup));
  EXPECT_FALSE(is_type_kind(NodeKind::FnTypeArgs));
  EXPECT_FALSE(is_type_kind(NodeKind::BareFnArg));
  EXPECT_TRUE(is_expr_kind(NodeKind::ExprArray));
  EXPECT_TRUE(is_expr_kind(NodeKind::ExprGroup));
  EXPECT_TRUE(is_expr_kind(NodeKind::ExprVerbatim));
  for (NodeKind k : {NodeKind::CallArgs, NodeKind::IndexArg, NodeKind::ClosureParams, NodeKind::ElseBranch,
                     NodeKind::MatchBody, NodeKind::Arm, NodeKind::StructBody, NodeKind::FieldValue, NodeKind::Block,
                     NodeKind::Label})
    EXPECT_FALSE(is_expr_kind(k)) << node_kind_name(k);
  EXPECT_TRUE(is_pat_kind(NodeKind::PatIdent));
  EXPECT_TRUE(is_pat_kind(NodeKind::PatGroup));
  for (NodeKind k : {NodeKind::PatStructBody, NodeKind::PatTupleStructBody, NodeKind::FieldPat})
    EXPECT_FALSE(is_pat_kind(k)) << node_kind_name(k);
  EXPECT_TRUE(is_item_kind(NodeKind::ItemStruct));
  EXPECT_TRUE(is_item_kind(NodeKind::ItemGroup));
  for (NodeKind k : {NodeKind::ModBody, NodeKind::UseTree, NodeKind::ImplItemFn, NodeKind::Field})
    EXPECT_FALSE(is_item_kind(k)) << node_kind_name(k);
}

}  // namespace
}  // namespace fastmoor::syntax
