// Concrete syntax tree: every node keeps the tokens it was parsed from, so an
// unchanged node prints back exactly its input; edits replace children.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "syntax/token.h"

namespace fastmoor::syntax {

// Every node kind, grouped by grammar area. The visitor has one operation per entry.
#define FASTMOOR_NODE_KINDS(X)                                                          \
  /* leaves and shared pieces */                                                        \
  X(Token) X(Verbatim) X(Attribute) X(AttrContent) X(Visibility) X(VisRestriction)      \
  X(Lifetime) X(Macro) X(Abi) X(Label)                                                  \
  /* paths */                                                                           \
  X(Path) X(PathSegment) X(AngleArgs) X(ParenArgs) X(ParenInputs) X(ReturnType)         \
  X(AssocType) X(AssocConst) X(Constraint) X(ConstArg) X(QSelf)                          \
  /* types (is_type_kind: TypePath..TypeGroup) */                                       \
  X(TypePath) X(TypeRef) X(TypePtr) X(TypeSlice) X(TypeArray) X(TypeTuple) X(TypeParen) \
  X(TypeFn) X(TypeTraitObject) X(TypeImplTrait) X(TypeNever) X(TypeInfer) X(TypeMacro)  \
  X(TypeGroup)                                                                          \
  /* parts of types */                                                                  \
  X(FnTypeArgs) X(BareFnArg)                                                            \
  /* bounds and generics */                                                             \
  X(TraitBound) X(ParenBound) X(BoundLifetimes) X(Generics) X(LifetimeParam) X(TypeParam) \
  X(ConstParam) X(WhereClause) X(PredicateType) X(PredicateLifetime)                     \
  /* items (is_item_kind: ItemStruct..ItemGroup) */                                     \
  X(ItemStruct) X(ItemEnum) X(ItemUnion) X(ItemImpl) X(ItemFn) X(ItemConst) X(ItemStatic) \
  X(ItemType) X(ItemMod) X(ItemTrait) X(ItemTraitAlias) X(ItemUse) X(ItemExternCrate)    \
  X(ItemForeignMod) X(ItemMacro) X(ItemVerbatim) X(ItemGroup)                            \
  /* parts of items */                                                                  \
  X(ModBody) X(TraitBody) X(ForeignBody)                                                \
  X(UseTree) X(UseGroup) X(FieldsNamed) X(FieldsUnnamed) X(Field) X(EnumBody) X(Variant) \
  X(Discriminant) X(ImplBody) X(ImplItemConst) X(ImplItemType) X(ImplItemFn)            \
  X(ImplItemMacro) X(ImplItemVerbatim) X(TraitItemConst) X(TraitItemType) X(TraitItemFn) \
  X(TraitItemMacro) X(ForeignItemFn) X(ForeignItemStatic) X(ForeignItemType)            \
  X(ForeignItemMacro) X(Signature) X(FnParams) X(Receiver) X(FnArg) X(Variadic)         \
  /* statements */                                                                      \
  X(Block) X(StmtLocal) X(LocalElse) X(StmtItem) X(StmtExpr) X(StmtMacro) X(StmtEmpty)   \
  X(StmtGroup)                                                                          \
  /* expressions (is_expr_kind: ExprArray..ExprVerbatim) */                             \
  X(ExprArray) X(ExprAssign) X(ExprAsync) X(ExprAwait) X(ExprBinary) X(ExprBlock)       \
  X(ExprBreak) X(ExprCall) X(ExprCast) X(ExprClosure) X(ExprConst) X(ExprContinue)       \
  X(ExprField) X(ExprForLoop) X(ExprGroup) X(ExprIf) X(ExprIndex) X(ExprInfer) X(ExprLet) \
  X(ExprLit) X(ExprLoop) X(ExprMacro) X(ExprMatch) X(ExprMethodCall) X(ExprParen)        \
  X(ExprPath) X(ExprRange) X(ExprReference) X(ExprRawAddr) X(ExprRepeat) X(ExprReturn)   \
  X(ExprStruct) X(ExprTry) X(ExprTryBlock) X(ExprTuple) X(ExprUnary) X(ExprUnsafe)       \
  X(ExprWhile) X(ExprYield) X(ExprVerbatim)                                              \
  /* parts of expressions */                                                            \
  X(CallArgs) X(IndexArg) X(ClosureParams) X(ElseBranch) X(MatchBody) X(Arm)            \
  X(StructBody) X(FieldValue)                                                           \
  /* patterns (is_pat_kind: PatIdent..PatGroup) */                                      \
  X(PatIdent) X(PatLit) X(PatMacro) X(PatOr) X(PatParen) X(PatPath) X(PatRange)         \
  X(PatReference) X(PatRest) X(PatSlice) X(PatStruct) X(PatTuple) X(PatTupleStruct)     \
  X(PatType) X(PatWild) X(PatConst) X(PatBox) X(PatGroup)                               \
  /* parts of patterns */                                                               \
  X(PatStructBody) X(PatTupleStructBody) X(FieldPat)

// The kind of a syntax node.
enum class NodeKind : std::uint16_t {
#define FASTMOOR_NODE_ENUM(name) name,
  FASTMOOR_NODE_KINDS(FASTMOOR_NODE_ENUM)
#undef FASTMOOR_NODE_ENUM
};

// The kind's name, for diagnostics and tests.
std::string_view node_kind_name(NodeKind kind);

// Grammar categories, which the visitor offers as operations of their own.
bool is_type_kind(NodeKind k);
bool is_expr_kind(NodeKind k);
bool is_pat_kind(NodeKind k);
bool is_item_kind(NodeKind k);  // free items, also nested in blocks

// One node of the tree. A `Token` node is a leaf holding one token tree (an
// unparsed group stays a single leaf). Any other node owns children; when
// `group` is set, the children are the contents of a delimited group whose
// delimiter and spans are held in `token`.
struct Node {
  NodeKind kind = NodeKind::Token;
  bool group = false;
  TokenTree token;
  std::vector<Node> children;

  Node() = default;
  explicit Node(NodeKind k) : kind(k) {}
  // A leaf holding a copy of `t`.
  explicit Node(const TokenTree& t) : token(t) {}

  bool is_token() const { return kind == NodeKind::Token; }
  bool is_ident(std::string_view s) const { return kind == NodeKind::Token && token.is_ident(s); }
  bool is_punct(char c) const { return kind == NodeKind::Token && token.is_punct(c); }
  bool empty() const { return kind != NodeKind::Token && !group && children.empty(); }

  // First direct child of the kind, or null.
  Node* child(NodeKind k);
  const Node* child(NodeKind k) const;
  // Index of the first direct child of the kind, or -1.
  int index_of(NodeKind k) const;
  // First direct child that is an identifier token, or null.
  const Node* first_ident() const;
  // Span of the first and of the last token this node prints.
  SpanId first_span() const;
  SpanId last_span() const;
};

}  // namespace fastmoor::syntax

// Instantiated once, in node.cpp, instead of in every translation unit. A unity
// build (build.rs) instantiates only the members it uses, which is cheaper there.
#ifndef FASTMOOR_UNITY_BUILD
extern template class std::vector<fastmoor::syntax::Node>;
#endif

namespace fastmoor::syntax {

// A leaf node for one token.
Node token_node(TokenTree t);
// An empty group node with the delimiter and spans of `like`.
Node group_node(NodeKind k, const TokenTree& like);

// Prints the node's tokens.
void print(const Node& n, TokenStream& out);
TokenStream to_tokens(const Node& n);

}  // namespace fastmoor::syntax
