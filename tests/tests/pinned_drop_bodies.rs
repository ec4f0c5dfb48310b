//! Drop bodies that are valid in an inherent method: each compiles as written
//! in `#[pinned_drop]` and behaves as it would there. Every type counts its
//! drops in a counter of its own, so a body that silently did something else
//! shows in the count.
#![deny(warnings)]
#![allow(dead_code)]
// A const parameter spelled like a generated function.
#![allow(non_upper_case_globals)]

use std::cell::Cell;
use std::fmt;
use std::marker::PhantomData;
use std::pin::Pin;

use fastmoor::{fastmoor, pinned_drop};

thread_local! {
    static LOG: std::cell::RefCell<Vec<String>> = const { std::cell::RefCell::new(Vec::new()) };
}

fn note(s: impl Into<String>) {
    LOG.with(|l| l.borrow_mut().push(s.into()));
}

fn take_log() -> Vec<String> {
    LOG.with(|l| std::mem::take(&mut *l.borrow_mut()))
}

// ---------------------------------------------------------------------------
// `self` in format-string captures and in macro calls whose tokens hold `fn`.

#[fastmoor(PinnedDrop)]
#[derive(Debug)]
struct Captures {
    n: u8,
    callback: fn(),
}

fn nothing() {}

#[pinned_drop]
impl PinnedDrop for Captures {
    fn drop(self: Pin<&mut Self>) {
        note(format!("{self:?}").replace(&format!("{:p}", self.callback as fn()), "PTR"));
        let shown = format!("{:p}", self.callback as fn());
        assert!(shown.starts_with("0x"));
        note(format!("{n}", n = self.n));
    }
}

// ---------------------------------------------------------------------------
// Tokens in macro calls keep their meaning: `use ..::{self}`, an item nested
// in a macro call with its own `Self`, a macro arm that matches `self` or
// `Self`, and the text of `stringify!` and `assert!`.

#[fastmoor(PinnedDrop)]
struct Words {
    n: u8,
}

macro_rules! which {
    (self) => {
        "self"
    };
    (Self) => {
        "Self"
    };
    ($other:tt) => {
        "other"
    };
}

macro_rules! items {
    ($($i:item)*) => {
        $($i)*
    };
}

#[pinned_drop]
impl PinnedDrop for Words {
    fn drop(self: Pin<&mut Self>) {
        items! {
            use std::fmt::{self};
            struct H(u8);
            impl H {
                const X: Self = H(3);
            }
            impl fmt::Display for H {
                fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
                    write!(f, "H{}", self.0)
                }
            }
        }
        note(H::X.to_string());
        note(which!(self));
        note(which!(Self));
        note(stringify!(self.n));
        let failed = std::panic::catch_unwind(|| assert!(self.n > 1)).unwrap_err();
        note(failed.downcast_ref::<&str>().copied().unwrap_or("?"));
    }
}

// ---------------------------------------------------------------------------
// `Self` with the type's arguments inferred as in an inherent method.

#[fastmoor(PinnedDrop)]
enum E<'a, T> {
    A(#[pin] T),
    B { t: Option<T>, r: Option<&'a T> },
}

#[pinned_drop]
impl<'a, T> PinnedDrop for E<'a, T> {
    fn drop(self: Pin<&mut Self>) {
        std::mem::forget(Self::B { t: None, r: None });
        note("E");
    }
}

#[fastmoor(PinnedDrop)]
struct N<T, const K: usize> {
    t: [Option<T>; K],
}

#[pinned_drop]
impl<T, const K: usize> PinnedDrop for N<T, K> {
    fn drop(self: Pin<&mut Self>) {
        std::mem::forget(Self { t: [(); K].map(|()| None) });
        note(format!("N{K}"));
    }
}

macro_rules! id {
    ($($t:tt)*) => {
        $($t)*
    };
}

#[fastmoor(PinnedDrop)]
struct S<'a, T> {
    r: &'a u8,
    t: PhantomData<T>,
}

impl<T> S<'_, T> {
    const C: u8 = 3;
}

#[pinned_drop]
impl<'a, T> PinnedDrop for S<'a, T> {
    fn drop(self: Pin<&mut Self>) {
        id! {
            if *self.r == Self::C {
                note("S is C");
            }
        }
    }
}

/// `Self::Variant { .. }` with a const parameter among the arguments.
#[fastmoor(PinnedDrop)]
enum F<'a, T, const K: usize> {
    A([T; K]),
    B { t: Option<T>, r: Option<&'a T> },
}

#[pinned_drop]
impl<'a, T, const K: usize> PinnedDrop for F<'a, T, K> {
    fn drop(self: Pin<&mut Self>) {
        std::mem::forget(Self::B { t: None, r: None });
        note(format!("F{K}"));
    }
}

// ---------------------------------------------------------------------------
// `#[cfg]` on the items of the block.

#[fastmoor(PinnedDrop)]
struct Gated {
    n: u8,
}

#[pinned_drop]
impl PinnedDrop for Gated {
    #[cfg(unix)]
    fn drop(self: Pin<&mut Self>) {
        note(format!("unix {}", self.n));
    }
    #[cfg(not(unix))]
    fn drop(self: Pin<&mut Self>) {
        note(format!("not unix {}", self.n));
    }
    #[cfg(any())]
    const X: u8 = 0;
    #[cfg(any())]
    type Y = u8;
    #[cfg(any())]
    fn other(&self) {}
}

// ---------------------------------------------------------------------------
// Names of the generated helpers spelled by the user: a module function and
// an import the body calls, a function a macro makes, a const parameter.

mod names {
    pub fn callee() -> &'static str {
        "imported"
    }
}

fn __drop_inner() -> &'static str {
    "module"
}

#[fastmoor(PinnedDrop)]
struct CallsModule {
    n: u8,
}

#[pinned_drop]
impl PinnedDrop for CallsModule {
    fn drop(self: Pin<&mut Self>) {
        note(__drop_inner());
        let _ = self.n;
    }
}

#[fastmoor(PinnedDrop)]
struct Imports {
    n: u8,
}

#[pinned_drop]
impl PinnedDrop for Imports {
    fn drop(self: Pin<&mut Self>) {
        use self::names::callee as __drop_inner;
        note(__drop_inner());
        let _ = self.n;
    }
}

macro_rules! make_fn {
    ($name:ident) => {
        fn $name() -> &'static str {
            "macro-made"
        }
    };
}

#[fastmoor(PinnedDrop)]
struct MacroMade {
    n: u8,
}

#[pinned_drop]
impl PinnedDrop for MacroMade {
    fn drop(self: Pin<&mut Self>) {
        make_fn!(__drop_inner);
        note(__drop_inner());
        let _ = self.n;
    }
}

#[fastmoor(PinnedDrop)]
struct ConstParam<const __drop_inner: usize> {
    n: [u8; __drop_inner],
}

#[pinned_drop]
impl<const __drop_inner: usize> PinnedDrop for ConstParam<__drop_inner> {
    fn drop(self: Pin<&mut Self>) {
        note(format!("len {}", __drop_inner + self.n.len()));
    }
}

/// A trait and a parameter named like the other generated helpers.
#[allow(non_camel_case_types)]
mod user_trait {
    use super::{fastmoor, note, pinned_drop, Pin};

    trait __DropInner {
        fn __drop_inner(&self) -> &'static str {
            "user trait"
        }
    }

    #[fastmoor(PinnedDrop)]
    pub struct UserTrait<_fastmoor> {
        pub v: _fastmoor,
    }

    impl<X> __DropInner for UserTrait<X> {}

    #[pinned_drop]
    impl<_fastmoor> PinnedDrop for UserTrait<_fastmoor> {
        fn drop(self: Pin<&mut Self>) {
            note(self.__drop_inner());
            let _: &_fastmoor = &self.v;
        }
    }
}

// ---------------------------------------------------------------------------
// `mut self` and a method's own doc comment and attributes.

mod counter {
    use super::{fastmoor, note, pinned_drop, Cell, Pin};

    #[fastmoor(PinnedDrop)]
    pub struct Counter<'a> {
        pub hits: &'a Cell<u32>,
        pub n: u32,
    }

    #[pinned_drop]
    impl PinnedDrop for Counter<'_> {
        /// Counts.
        #[inline]
        fn drop(mut self: Pin<&mut Self>) {
            self.n += 1;
            self.hits.set(self.hits.get() + self.n);
            note("counter");
        }
    }
}

struct Shown;

impl fmt::Display for Shown {
    fn fmt(&self, f: &mut fmt::Formatter<'_>) -> fmt::Result {
        f.write_str("shown")
    }
}

#[test]
fn bodies_valid_in_an_inherent_method() {
    drop(Captures { n: 5, callback: nothing });
    assert_eq!(take_log(), ["Captures { n: 5, callback: PTR }", "5"]);

    drop(Words { n: 1 });
    assert_eq!(take_log(), ["H3", "self", "Self", "self.n", "assertion failed: self.n > 1"]);

    drop(E::A(1u8));
    let b: E<'_, u8> = E::B { t: Some(1), r: None };
    drop(b);
    assert_eq!(take_log(), ["E", "E"]);
    drop(N::<String, 3> { t: [None, None, None] });
    assert_eq!(take_log(), ["N3"]);
    drop(S::<u8> { r: &3, t: PhantomData });
    drop(S::<u8> { r: &4, t: PhantomData });
    assert_eq!(take_log(), ["S is C"]);
    drop(F::<u8, 2>::A([1, 2]));
    assert_eq!(take_log(), ["F2"]);

    drop(Gated { n: 7 });
    let expected = if cfg!(unix) { "unix 7" } else { "not unix 7" };
    assert_eq!(take_log(), [expected]);

    drop(CallsModule { n: 0 });
    drop(Imports { n: 0 });
    drop(MacroMade { n: 0 });
    drop(ConstParam::<2> { n: [0; 2] });
    drop(user_trait::UserTrait { v: Shown });
    assert_eq!(take_log(), ["module", "imported", "macro-made", "len 4", "user trait"]);

    let hits = Cell::new(0);
    drop(counter::Counter { hits: &hits, n: 1 });
    drop(counter::Counter { hits: &hits, n: 10 });
    assert_eq!(hits.get(), 13);
    assert_eq!(take_log(), ["counter", "counter"]);
}
