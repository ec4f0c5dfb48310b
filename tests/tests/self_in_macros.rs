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
