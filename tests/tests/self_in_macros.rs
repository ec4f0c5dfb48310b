//! Run-pass: `Self` and `self` inside macro calls, in `#[pinned_drop]` bodies
//! and in field types. The tokens of a macro call may become a type, an
//! expression or a pattern, so `Self` must come out in a form valid in all
//! three (`Gen::<T>`, `Ev::<T>::V`), `self.x` must reach the value, and
//! `self::NAME` must stay the module path it is, on generic structs, tuple
//! structs, and enums with lifetimes and generics. Every body logs what it
//! saw, so the tests check meaning, not only that the code compiles.
#![deny(warnings)]

use std::cell::RefCell;
use std::fmt::Debug;
use std::pin::Pin;

use fastmoor::{fastmoor, pinned_drop};

thread_local! {
    static LOG: RefCell<Vec<String>> = const { RefCell::new(Vec::new()) };
}

fn log(line: String) {
    LOG.with(|l| l.borrow_mut().push(line));
}

fn take_log() -> Vec<String> {
    LOG.with(|l| std::mem::take(&mut *l.borrow_mut()))
}

/// A module-level constant named through `self::` inside macro calls.
const TOP: u8 = 9;

/// A module-level type named through `self::` inside a field's macro type.
type Small = u8;

mod inner {
    pub type Wide = u32;
}

// User macros taking each kind of fragment.
macro_rules! as_ty {
    ($t:ty) => { $t };
}
macro_rules! as_expr {
    ($e:expr) => { $e };
}
macro_rules! is_pat {
    ($v:expr, $p:pat) => { matches!($v, $p) };
}
macro_rules! tts {
    ($($t:tt)*) => { $($t)* };
}

// ---------------------------------------------------------------------------
// A generic struct: `Self { .. }` as a pattern and an expression, `Self` as a
// type and in paths, in std's and the user's macros and in field types.

#[fastmoor(PinnedDrop, project = GenProj)]
struct Gen<T: Copy + Into<u32>> {
    #[pin]
    value: T,
    count: as_ty!(self::Small),
    wide: as_ty!(self::inner::Wide),
    next: Option<Box<as_ty!(Self)>>,
    sizes: [u8; 2],
}

impl<T: Copy + Into<u32>> Gen<T> {
    const NAME: &'static str = "gen";

    fn total(&self) -> u32 {
        self.value.into() + u32::from(self.count) + self.wide
    }
}

#[pinned_drop]
impl<T: Copy + Into<u32>> PinnedDrop for Gen<T> {
    fn drop(self: Pin<&mut Self>) {
        assert!(matches!(&*self, Self { .. }));
        assert!(is_pat!(&*self, Self { count: 0..=9, .. }));
        assert_eq!(self::TOP, 9);
        assert_eq!(self.count, TOP - 8, "{} {}", self::TOP, self.count);
        let total = as_expr!(Self::total(&self));
        let same: &as_ty!(Self) = as_expr!(&*self);
        let copies: Vec<as_ty!(Option<Box<Self>>)> = vec![None, None::<Box<Self>>];
        // A value built through `Self` in a macro; dropping it would run this body again.
        std::mem::forget(as_expr!(Self { value: self.value, count: 0, wide: 0, next: None, sizes: [0; 2] }));
        tts!(let name = format!("{}:{}:{}", Self::NAME, self.sizes.len(), copies.len()););
        log(format!("{name} total={total} same={} next={}", same.total(), self.next.is_some()));
    }
}

#[test]
fn generic_struct() {
    let inner = Gen { value: 1_u8, count: 1, wide: 10, next: None, sizes: [0; 2] };
    let mut outer = Box::pin(Gen { value: 2_u8, count: 1, wide: 20, next: Some(Box::new(inner)), sizes: [0; 2] });
    let proj: GenProj<'_, u8> = outer.as_mut().project();
    let next: &mut Option<Box<Gen<u8>>> = proj.next;
    assert_eq!(next.as_ref().map(|n| n.total()), Some(12));
    let _: &mut u8 = proj.count;
    let _: &mut u32 = proj.wide;
    drop(outer);
    assert_eq!(take_log(), ["gen:2:2 total=23 same=23 next=true", "gen:2:2 total=12 same=12 next=false"]);
}

// ---------------------------------------------------------------------------
// A tuple struct with a lifetime: `Self(..)` in patterns and constructors keeps
// the lifetime, `Self::f` calls through it.

#[fastmoor(PinnedDrop)]
struct Pair<'a, T: Debug>(#[pin] &'a T, u8);

impl<T: Debug> Pair<'_, T> {
    fn describe(&self) -> String {
        format!("{:?}/{}", self.0, self.1)
    }
}

#[pinned_drop]
impl<'a, T: Debug> PinnedDrop for Pair<'a, T> {
    fn drop(self: Pin<&mut Self>) {
        assert!(matches!(&*self, Self(_, 1..)));
        let Self(first, second) = as_expr!(&*self);
        let copy: as_ty!(Self) = as_expr!(Self(first, *second));
        let described = format!("{} {}", Self::describe(&copy), as_expr!(Self::describe(&self)));
        std::mem::forget(copy);
        log(described);
    }
}

#[test]
fn tuple_struct_with_lifetime() {
    let v = String::from("v");
    drop(Pair(&v, 3));
    assert_eq!(take_log(), ["\"v\"/3 \"v\"/3"]);
}

// ---------------------------------------------------------------------------
// An enum with a lifetime and a type parameter: tuple, struct-like and unit
// variants through `Self::` in macro calls and outside them.

#[fastmoor(PinnedDrop, project = EvProj)]
enum Ev<'a, T: Debug> {
    V(#[pin] &'a T),
    W { x: T, rest: Option<Box<as_ty!(Self)>> },
    U,
}

impl<T: Debug> Ev<'_, T> {
    const KINDS: usize = 3;
}

#[pinned_drop]
impl<'a, T: Debug> PinnedDrop for Ev<'a, T> {
    fn drop(self: Pin<&mut Self>) {
        // Nothing but the path names `T` here: the type arguments must stay.
        if let Some(Self::V(ref _x)) = None {}
        tts!(if let Some(Self::V(ref _y)) = None {});
        let none: Option<as_ty!(Self)> = as_expr!(None::<Self>);
        assert!(none.is_none());
        let kind = match &*self {
            Self::V(_) => "v",
            Self::W { .. } => "w",
            Self::U => "u",
        };
        assert!(matches!(&*self, Self::V(_) | Self::W { .. } | Self::U));
        let fields = match as_expr!(&*self) {
            Self::W { x, rest } => format!("{x:?} {}", rest.is_some()),
            Self::V(v) => format!("{v:?}"),
            Self::U => String::new(),
        };
        let flags = [is_pat!(&*self, Self::V(_)), is_pat!(&*self, Self::W { .. }), is_pat!(&*self, Self::U)];
        tts!(let count = Self::KINDS;);
        log(format!("{kind} [{fields}] {flags:?} {count} {}", as_expr!(self::TOP)));
    }
}

#[test]
fn enum_with_lifetime_and_generics() {
    let s = String::from("s");
    drop(Ev::V(&s));
    drop(Ev::W { x: String::from("x"), rest: Some(Box::new(Ev::U)) });
    assert_eq!(
        take_log(),
        [
            "v [\"s\"] [true, false, false] 3 9",
            "w [\"x\" true] [false, true, false] 3 9",
            "u [] [false, false, true] 3 9",
        ]
    );
}

// ---------------------------------------------------------------------------
// `self` inside `macro_rules!` bodies and nested calls, `self` shadowed by
// nothing: the receiver, and `self::` beside it.

#[fastmoor(PinnedDrop)]
struct Counter {
    #[pin]
    n: u8,
    label: &'static str,
    buf: [u8; as_expr!(Self::LEN)],
}

impl Counter {
    const LEN: usize = 2;
}

#[pinned_drop]
impl PinnedDrop for Counter {
    fn drop(self: Pin<&mut Self>) {
        macro_rules! label {
            () => {
                format!("{}#{}", self.label, self.n)
            };
        }
        let parts = vec![label!(), format!("{}", self.n + self::TOP), tts!(self.label.to_uppercase())];
        assert_eq!(parts.len(), as_expr!(3));
        assert_eq!(self.buf, [0; as_expr!(Self::LEN)]);
        log(parts.join(" "));
    }
}

#[test]
fn receiver_in_macro_bodies() {
    drop(Counter { n: 1, label: "c", buf: [0; 2] });
    assert_eq!(take_log(), ["c#1 10 C"]);
}

// ---------------------------------------------------------------------------
// `Self` passed to a macro that takes an identifier. For an item without
// generics the token rule writes the bare name, which `$i:ident` accepts and
// which names the item in every copy of the field type: the projection types
// (named ones at the item's level, unnamed ones in the generated block), the
// owned projection, and the hidden struct of the conditional `Unpin`. (For a
// generic item `Self` becomes `Name::<T>`, which no `$i:ident` accepts; such
// a macro takes `$t:ty` instead.)

macro_rules! boxed {
    ($i:ident) => { Option<Box<$i>> };
}
macro_rules! pair_of {
    ($i:ident) => { (Option<Box<$i>>, u8) };
}

#[fastmoor(project = ChainProj, project_ref = ChainRef, project_replace = ChainOwn)]
struct Chain {
    #[pin]
    next: boxed!(Self),
    tail: pair_of!(Self),
    id: u8,
}

#[fastmoor(project_replace)]
struct Anon {
    #[pin]
    next: boxed!(Self),
    tail: boxed!(Self),
}

#[fastmoor(project = TreeProj, project_replace = TreeOwn)]
enum Tree {
    Leaf(u8),
    Node(#[pin] boxed!(Self), boxed!(Self)),
}

fn assert_unpin<T: Unpin>() {}

#[test]
fn self_as_ident_in_field_macros() {
    // Every field is `Option<Box<..>>` or a tuple of it: `Unpin` holds, as for
    // the same structs without the attribute.
    assert_unpin::<Chain>();
    assert_unpin::<Anon>();
    assert_unpin::<Tree>();

    let inner = Chain { next: None, tail: (None, 1), id: 2 };
    let mut chain = Box::pin(Chain { next: Some(Box::new(inner)), tail: (None, 3), id: 4 });
    let this = chain.as_mut().project();
    let next: Pin<&mut Option<Box<Chain>>> = this.next;
    let inner_id = next.get_mut().as_ref().map(|c| c.id);
    let _: &mut (Option<Box<Chain>>, u8) = this.tail;
    assert_eq!((inner_id, *this.id), (Some(2), 4));
    let ChainRef { tail, .. } = chain.as_ref().project_ref();
    assert_eq!(tail.1, 3);
    let ChainOwn { next, tail, id } = chain.as_mut().project_replace(Chain { next: None, tail: (None, 5), id: 6 });
    let _: std::marker::PhantomData<Option<Box<Chain>>> = next;
    assert_eq!((tail.1, id, chain.id, chain.next.is_none()), (3, 4, 6, true));

    let mut anon = Box::pin(Anon { next: None, tail: Some(Box::new(Anon { next: None, tail: None })) });
    let old = anon.as_mut().project_replace(Anon { next: None, tail: None });
    let _: Option<Box<Anon>> = old.tail;
    assert!(anon.tail.is_none() && anon.as_mut().project().next.is_none());

    let mut tree = Box::pin(Tree::Node(Some(Box::new(Tree::Leaf(7))), None));
    match tree.as_mut().project() {
        TreeProj::Node(left, right) => {
            let left: Pin<&mut Option<Box<Tree>>> = left;
            assert!(matches!(left.get_mut().as_deref(), Some(Tree::Leaf(7))));
            assert!(right.is_none());
        }
        TreeProj::Leaf(_) => unreachable!(),
    }
    assert!(matches!(tree.as_mut().project_replace(Tree::Leaf(8)), TreeOwn::Node(_, None)));
    assert!(matches!(*tree, Tree::Leaf(8)));
}

// `Self` in a type macro whose tokens hold `fn`: a function pointer type
// names the item there as anywhere else, in the item and in every copy of
// the field type (the unnamed projection types are generated where `Self`
// would name them).
trait Assoc {
    type Out;
}

#[fastmoor(project_replace)]
struct Callback {
    #[pin]
    pinned: as_ty!(fn() -> <Self as Assoc>::Out),
    plain: as_ty!(fn(&Self) -> u8),
}

impl Assoc for Callback {
    type Out = u8;
}

#[test]
fn self_in_fn_pointer_types_of_field_macros() {
    fn seven() -> u8 {
        7
    }
    fn eight(_: &Callback) -> u8 {
        8
    }
    let mut cb = Box::pin(Callback { pinned: seven, plain: eight });
    let this = cb.as_mut().project();
    let pinned: Pin<&mut fn() -> u8> = this.pinned;
    let plain: &mut fn(&Callback) -> u8 = this.plain;
    assert_eq!((*pinned)(), 7);
    let _ = plain;
    let this = cb.as_ref().project_ref();
    assert_eq!((*this.pinned)(), 7);
    assert_unpin::<Callback>();
}
