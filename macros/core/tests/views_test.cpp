// The typed views: every slot of node_kinds.def finds the part the parser puts
// there, and the views read and edit the nodes they wrap.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "syntax/error.h"
#include "syntax/views.h"
#include "syntax/visit.h"
#include "syntax_test_util.h"

namespace fastmoor::syntax {
namespace {

using testing::item;

std::string text(const Node& n) { return std::string(to_string(to_tokens(n))); }
std::string text(view::Any v) { return v ? text(*v) : "<none>"; }
// `code` as `text` prints it.
std::string norm(std::string_view code) { return code == "<none>" ? std::string(code) : std::string(to_string(testing::tokens(code))); }

// How many children a slot's lookup could match: a `One` or `Opt` slot found
// by kind, category, identifier, word or punctuation must match at most one
// child (a `First` slot is the first of several by design).
std::size_t candidates(const Node& n, NodeKind k) {
  std::size_t c = 0;
  for (const Node& x : n.children) c += x.kind == k;
  return c;
}
std::size_t candidates(const Node& n, NodeCategory cat) {
  std::size_t c = 0;
  for (const Node& x : n.children) c += node_category(x.kind) == cat;
  return c;
}
std::size_t ident_candidates(const Node& n) {
  std::size_t c = 0;
  // Keywords such as `fn` are identifier tokens too, so a keyword directly beside a name counts as
  // a second candidate.
  for (const Node& x : n.children) c += x.is_token() && x.token.is_ident();
  return c;
}
std::size_t word_candidates(const Node& n, std::string_view w) {
  std::size_t c = 0;
  for (const Node& x : n.children) c += x.is_ident(w);
  return c;
}
std::size_t punct_candidates(const Node& n, char p) {
  std::size_t c = 0;
  for (const Node& x : n.children) c += x.is_punct(p);
  return c;
}
std::size_t group_candidates(const Node& n) {
  std::size_t c = 0;
  // A delimited part that was parsed into a node of its own is not a token, so it is not counted
  // here.
  for (const Node& x : n.children) c += x.is_token() && x.token.is_group();
  return c;
}

// The `find` column of a slot picks one of these by token pasting: `Kind` becomes
// FASTMOOR_COUNT_Kind. They read the local `v` that each case of `check_slots` declares, so they
// work only inside that switch.
#define FASTMOOR_COUNT_Kind(arg) candidates(*v, NodeKind::arg)
#define FASTMOOR_COUNT_Cat(arg) candidates(*v, NodeCategory::arg)
#define FASTMOOR_COUNT_Ident(arg) ident_candidates(*v)
#define FASTMOOR_COUNT_Word(arg) word_candidates(*v, arg)
#define FASTMOOR_COUNT_Punct(arg) punct_candidates(*v, arg)
#define FASTMOOR_COUNT_Group(arg) group_candidates(*v)
// `After` and `Custom` slots get a fixed count of 1, which never passes the `> 1` test, so they
// are called but not checked for ambiguity.
#define FASTMOOR_COUNT_After(arg) std::size_t{1}
#define FASTMOOR_COUNT_Custom(arg) std::size_t{1}
// The slot is called before the count, so a missing required part raises its internal error here.
// The `Opt` version has the same text, and the difference lies in the accessor, which returns an
// empty view for an absent part.
#define FASTMOOR_CHECK_One(slot, find, arg) \
  (void)v.slot();                           \
  if (FASTMOOR_COUNT_##find(arg) > 1) failures.push_back(name + "::" #slot " is ambiguous in " + text(*v));
#define FASTMOOR_CHECK_Opt(slot, find, arg) \
  (void)v.slot();                           \
  if (FASTMOOR_COUNT_##find(arg) > 1) failures.push_back(name + "::" #slot " is ambiguous in " + text(*v));
#define FASTMOOR_CHECK_First(slot, find, arg) (void)v.slot();
// No match is fine for a `Many` slot: the size is asked for but not compared with anything.
#define FASTMOOR_CHECK_Many(slot, find, arg) (void)v.slot().size();

// Calls every slot of every node under `n`; a `One` slot that the node lacks
// raises the internal error, which is recorded with the node's kind.
void check_slots(const Node& n, std::vector<std::string>& failures) {
  // Tokens have no slots and no child nodes to check, so the recursion ends here.
  if (n.is_token()) return;
  std::string name(node_kind_name(n.kind));
  // The whole switch runs guarded, so the first missing part ends the checks of this node's
  // remaining slots. Ambiguities found before that stay in `failures`, which is captured by
  // reference.
  bool missing = testing::internal_error_of([&] {
    switch (n.kind) {
// The `count` column picks the check macro, so including node_kinds.def inside the switch writes
// one case per listed kind, with its slot calls in it. The trailing `(void) v` keeps the view used
// for a kind with no slots.
#define FASTMOOR_SLOT(slot, count, find, arg) FASTMOOR_CHECK_##count(slot, find, arg)
#define FASTMOOR_KIND(kind, category, slots) \
  case NodeKind::kind: {                     \
    view::kind v(n);                         \
    slots(void) v;                           \
    break;                                   \
  }
#include "syntax/node_kinds.def"
#undef FASTMOOR_KIND
#undef FASTMOOR_SLOT
    }
  }).has_value();
  if (missing) failures.push_back(name + " lacks a required part: " + text(n));
  // Children are visited even when this node failed, so one run reports problems at any depth.
  for (const Node& c : n.children) check_slots(c, failures);
}

// Source that reaches most node kinds, each in several of its forms.
constexpr const char* kFile = R"(
#![allow(dead_code)]
#[derive(Clone)] #[doc = "s"] pub(crate) struct S<'a, T: ?Sized + Tr<'a>, const N: usize = 3> where T: Copy, 'a: 'static {
  #[pin] pub a: &'a mut T, b: [u8; N], u: u8, c: fn(u8, ...) -> u8, d: *const (dyn Tr + 'a), e: Self
}
struct P<T>(pub T, u8) where T: Copy;
struct U;
pub enum E<T> { A, B(T), C { x: u8 } = 3, #[pin] D }
union W { a: u8, b: u16 }
unsafe impl<T> !Send for S<T> where T: Copy {}
impl<T: Tr> S<T> {
  const C: u8 = 1;
  type X = u8;
  pub default fn f<'b>(&'b mut self, (a, b): (u8, u8), c: &mut [T; N]) -> Option<Box<dyn Fn(u8) -> u8 + 'b>> {
    let x @ Some(y) = self.g::<u8>(a as u32, b) else { return None };
    'l: for i in 0..=c.len() { if let [p, .., q] = c { continue 'l; } else if true {} else {} }
    match x { E::A { f, .. } | E::B(f) if f > 1 => f, _ => |z: u8| z + y };
    unsafe { *ptr = S { field: 1, ..Default::default() } };
    let t = (1, 2.0, [3; 4], [5, 6], -x, !y, &mut z, x?, x.0, x.await, async move {}, const { 1 }, loop { break 'l 3; });
    while let Some(v) = it.next() { v += 1; }
    static mut K: usize = 3;
    m!(a, b);
    Some(Box::new(move |v| v * K as u8))
  }
  fn g(self: Pin<&mut Self>) {}
  m! {}
}
trait Tr<'a>: Sized where Self: 'a { const K: u8; type A: Clone; fn f(&self) -> u8 { 1 } fn g(); m!(); }
trait Alias = Clone + Send;
mod m { use a::{b as c, d::*, self}; extern crate std as s; }
extern "C" { fn f(x: u8); static X: u8; type T; m!(); }
macro_rules! mac { () => {} }
type Q<T> where T: Copy = <T as Tr>::A;
const _: () = ();
fn h(x: impl Tr + Send, y: &dyn for<'a> Fn(&'a u8), z: <S as Tr>::A, w: S<Item = u8, N = 3, B: Clone>, v: Fn(u8) -> u8) {}
)";

// The parse must succeed before `value()` is read, hence the ASSERT. The slot failures are added
// one by one without stopping, so a single run lists them together.
TEST(Views, EverySlotFindsWhatTheParserPutsThere) {
  auto file = parse_file(testing::tokens(kFile));
  ASSERT_TRUE(file.ok()) << file.error().message;
  std::vector<std::string> failures;
  check_slots(file.value(), failures);
  for (const std::string& f : failures) ADD_FAILURE() << f;
}

TEST(Views, SlotsOfFragmentsLookThroughTheirGroups) {
  // Invisible groups of `macro_rules!` fragments around visibilities, types,
  // attributes, items and blocks.
  auto file = parse_file(testing::with_groups(
      "#[⟦pin⟧] ⟦pub⟧ struct S { ⟦pub(crate)⟧ a: ⟦u8⟧ } impl ⟦Tr⟧ for ⟦S⟧ { fn f() ⟦{ 1 }⟧ } ⟦fn g() {}⟧"));
  ASSERT_TRUE(file.ok()) << file.error().message;
  std::vector<std::string> failures;
  check_slots(file.value(), failures);
  for (const std::string& f : failures) ADD_FAILURE() << f;
  // The indexes follow the order of the items in the source: the struct is child 0 and the impl is
  // child 1.
  view::ItemStruct s(file.value().children[0]);
  EXPECT_EQ(text(s.attrs().front().meta().path()), norm("pin"));
  // With a fragment, the visibility node wraps another one, and `inner()` steps through the
  // invisible group to the node that holds `pub`.
  EXPECT_EQ(text(s.vis().inner().pub_kw()), norm("pub"));
  EXPECT_EQ(text(view::Field(*s.fields()->child(NodeKind::Field)).ty()), norm("u8"));
  view::ItemImpl impl(file.value().children[1]);
  EXPECT_EQ(text(impl.trait_path()), norm("Tr"));
  // The self type is handed out as the group node itself, not as the type inside it, so code that
  // switches on its kind must expect `TypeGroup`.
  EXPECT_EQ(impl.self_ty()->kind, NodeKind::TypeGroup);
  view::ImplItemFn f(*impl.body().items().front());
  // A block that came as a fragment also has an inner block; `inner()` must find it here.
  EXPECT_TRUE(f.block().inner());
}

TEST(Views, ItemPartsByName) {
  Node s = item("#[a] pub struct S<T> where T: Copy { #[pin] a: T, pub(crate) b: u8 }");
  view::ItemStruct st(s);
  EXPECT_EQ(text(st.name()), norm("S"));
  EXPECT_EQ(text(st.vis()), norm("pub"));
  EXPECT_EQ(text(st.generics()), norm("<T>"));
  EXPECT_EQ(text(st.where_clause()), norm("where T : Copy"));
  // The struct's count covers `#[a]` alone; `#[pin]` belongs to the field `a` and is counted
  // there.
  EXPECT_EQ(st.attrs().size(), 1u);
  // At most one of the two field views is present, so testing them tells a braced struct from a
  // tuple struct.
  ASSERT_TRUE(st.named_fields());
  EXPECT_FALSE(st.unnamed_fields());
  syntax::Array<view::Field> fields = st.named_fields().fields().to_vector();
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_EQ(text(fields[0].name()), norm("a"));
  EXPECT_EQ(text(fields[0].colon()), norm(":"));
  EXPECT_EQ(text(fields[0].ty()), norm("T"));
  EXPECT_EQ(fields[0].attrs().size(), 1u);
  EXPECT_EQ(text(fields[1].vis()), norm("pub(crate)"));
  EXPECT_EQ(text(fields[1].ty()), norm("u8"));

  Node t = item("struct P<T>(pub T, u8) where T: Copy;");
  view::ItemStruct tuple(t);
  EXPECT_EQ(tuple.fields()->kind, NodeKind::FieldsUnnamed);
  // In a tuple struct the where clause follows the fields instead of preceding them, and the same
  // slot has to find it in both places.
  EXPECT_EQ(text(tuple.where_clause()), norm("where T : Copy"));
  // Tuple fields have neither name nor colon, with or without a visibility: the loop meets `pub T`
  // and then `u8`.
  for (view::Field f : tuple.unnamed_fields().fields()) {
    EXPECT_FALSE(f.name());
    EXPECT_FALSE(f.colon());
  }
  Node u = item("struct U;");
  // A unit struct has no fields node at all, while its where clause is a node that is present and
  // empty. Test the first for presence and the second with `empty()`.
  EXPECT_FALSE(view::ItemStruct(u).fields());
  EXPECT_TRUE(view::ItemStruct(u).where_clause()->empty());

  Node e = item("enum E { A, B(u8), C { x: u8 } = 3 }");
  std::vector<std::string> names, fields_kinds, discriminants;
  // "-" stands for an absent part, which keeps the three lists in step with the variants. `C { x:
  // u8 } = 3` has both, giving "FieldsNamed" and "3".
  for (view::Variant v : view::ItemEnum(e).body().variants()) {
    names.push_back(text(v.name()));
    fields_kinds.push_back(v.fields() ? std::string(node_kind_name(v.fields()->kind)) : "-");
    discriminants.push_back(v.discriminant() ? text(v.discriminant().value()) : "-");
  }
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(fields_kinds, (std::vector<std::string>{"-", "FieldsUnnamed", "FieldsNamed"}));
  EXPECT_EQ(discriminants, (std::vector<std::string>{"-", "-", "3"}));
}

TEST(Views, ImplAndSignaturePartsByName) {
  struct Case {
    const char* code;
    const char* unsafe_kw;
    const char* trait_path;
    const char* self_ty;
    const char* where_clause;
  };
  const Case cases[] = {
      {"unsafe impl<T> Tr for S<T> where T: Copy {}", "unsafe", "Tr", "S < T >", "where T : Copy"},
      {"impl S {}", "<none>", "<none>", "S", ""},
      {"impl<T> !Send for &'static [T] {}", "<none>", "Send", "& 'static [T]", ""},
      {"default unsafe impl<T: Tr> const a::Tr<T> for (T,) {}", "unsafe", "a :: Tr < T >", "(T ,)", ""},
      {"impl ! {}", "<none>", "<none>", "!", ""},
  };
  for (const Case& c : cases) {
    Node n = item(c.code);
    view::ItemImpl impl(n);
    EXPECT_EQ(text(impl.unsafe_kw()), norm(c.unsafe_kw)) << c.code;
    EXPECT_EQ(text(impl.trait_path()), norm(c.trait_path)) << c.code;
    EXPECT_EQ(text(impl.self_ty()), norm(c.self_ty)) << c.code;
    EXPECT_EQ(text(impl.where_clause()), norm(c.where_clause)) << c.code;
    EXPECT_EQ(impl.body()->kind, NodeKind::ImplBody) << c.code;
  }

  Node n = item(
      "impl S { #![a] const C: u8 = 1; type T = u8; unsafe fn f<T>(self: Pin<&mut Self>, a: u8) -> u8 where T: A {} "
      "fn g(&'a mut self); m!(); }");
  view::ImplBody body = view::ItemImpl(n).body();
  // The inner attribute `#![a]` belongs to the body, and it does not show up among the items
  // below.
  EXPECT_EQ(body.attrs().size(), 1u);
  std::vector<std::string> kinds;
  for (view::Any i : body.items()) kinds.emplace_back(node_kind_name(i->kind));
  // A method with a block and one ending in `;` have the same kind; only the `block()` slot
  // separates them.
  EXPECT_EQ(kinds, (std::vector<std::string>{"ImplItemConst", "ImplItemType", "ImplItemFn", "ImplItemFn",
                                             "ImplItemMacro"}));
  syntax::Array<view::Any> items = body.items().to_vector();
  EXPECT_EQ(text(view::ImplItemConst(*items[0]).name()), norm("C"));
  EXPECT_EQ(text(view::ImplItemType(*items[1]).name()), norm("T"));
  view::Signature sig = view::ImplItemFn(*items[2]).sig();
  EXPECT_EQ(text(sig.name()), norm("f"));
  EXPECT_EQ(text(sig.unsafe_kw()), norm("unsafe"));
  EXPECT_EQ(text(sig.generics()), norm("<T>"));
  EXPECT_EQ(text(sig.output().ty()), norm("u8"));
  EXPECT_EQ(text(sig.where_clause()), norm("where T : A"));
  EXPECT_EQ(text(sig.params().receiver().ty()), norm("Pin < & mut Self >"));
  // The receiver is kept apart from the arguments: `(self: Pin<&mut Self>, a: u8)` has one
  // argument, `a`.
  EXPECT_EQ(sig.params().args().size(), 1u);
  EXPECT_EQ(text(sig.params().args().front().pat()), norm("a"));
  view::ImplItemFn g(*items[3]);
  EXPECT_FALSE(g.block());
  view::Receiver r = g.sig().params().receiver();
  // The shorthand `&'a mut self` has an ampersand and `mut` but no type, whereas `self: Pin<&mut
  // Self>` above yields its written type.
  EXPECT_TRUE(r.ref_amp());
  EXPECT_TRUE(r.mut_kw());
  EXPECT_FALSE(r.ty());
  // The return type node exists even without `->`, so `output()` can be followed safely to an
  // absent `ty()`.
  EXPECT_TRUE(g.sig().output()->empty());
  EXPECT_FALSE(g.sig().output().ty());
}

TEST(Views, ValueItemNames) {
  // The view points at a temporary node that lives until the end of the full expression, so the
  // text must be taken within the same statement. The name must be found past `mut` here and past
  // `safe` below.
  EXPECT_EQ(text(view::ItemStatic(item("static mut X: u8 = 1;")).name()), norm("X"));
  EXPECT_EQ(text(view::ItemStatic(item("safe static Y: u8 = 1;")).name()), norm("Y"));
  EXPECT_EQ(text(view::ItemConst(item("const _: u8 = 1;")).name()), norm("_"));
  EXPECT_EQ(text(view::ItemFn(item("pub const unsafe extern \"C\" fn f() {}")).sig().name()), norm("f"));
}

TEST(Views, MissingPartsAndWrongKindsAreInternalErrors) {
  Node s = item("struct S;");
  // A view over a node of another kind.
  EXPECT_TRUE(testing::internal_error_of([&] { view::ItemImpl{s}; }));
  // A required part the node lacks (a node built by hand, not by the parser).
  Node bare(NodeKind::ItemImpl);
  // Building a view checks the node's kind but not its parts, so this succeeds on a node without
  // children. Only asking for the required self type raises the error; an optional part comes back
  // empty and a list has no elements.
  view::ItemImpl impl(bare);
  EXPECT_TRUE(testing::internal_error_of([&] { impl.self_ty(); }));
  EXPECT_FALSE(impl.trait_path());
  EXPECT_TRUE(impl.attrs().empty());
}

TEST(Views, MutableViewsEditTheirNodes) {
  Node n = item("fn f<T>(x: T) -> T where T: Copy { x }");
  view::ItemFnMut f(n);
  // The slot gives access to the node inside `n`, so the edit changes the tree in place.
  f.sig().name()->token.text = "g";
  *f.sig().generics() = Node(NodeKind::Generics);
  *f.sig().where_clause() = Node(NodeKind::WhereClause);
  // The generics and the where clause were replaced by empty nodes, not removed, so they print
  // nothing and their slots still have a node to find.
  EXPECT_EQ(text(n), norm("fn g(x : T) -> T {x}"));
  // A mutable view reads as a const one.
  view::ItemFn read = f;
  // Converting to the const view keeps pointing at the same node and copies no tree, so later
  // edits through `f` are visible to `read`.
  EXPECT_EQ(read.node(), &n);
  view::Signature sig = f.sig();
  EXPECT_EQ(text(sig.name()), norm("g"));
}

}  // namespace
}  // namespace fastmoor::syntax
