//! Run-pass: `#[pinned_drop]` blocks. The generated `Drop` calls the block's
//! `drop` exactly once per value; the body, moved into a nested function,
//! still reaches the value through `self` and names its type through `Self`,
//! for generic types, with `mut self`, with the method's own generics and
//! attributes, and in bodies with nested items and macros.
#![deny(warnings)]

use std::cell::{Cell, RefCell};
use std::fmt::Display;
use std::marker::PhantomPinned;
use std::pin::{pin, Pin};
use std::sync::atomic::{AtomicU32, Ordering};

use fastmoor::{fastmoor, pinned_drop};

// ---------------------------------------------------------------------------
// Called once per drop; fields read and written through `self`.

#[fastmoor(PinnedDrop)]
struct Counted<'a> {
    #[pin]
    pinned: PhantomPinned,
    drops: &'a Cell<u32>,
}

#[pinned_drop]
impl PinnedDrop for Counted<'_> {
    fn drop(self: Pin<&mut Self>) {
        self.drops.set(self.drops.get() + 1);
    }
}

/// An `Unpin` type, so the body can write through `Pin<&mut Self>` and reborrow `&mut *self`.
#[fastmoor(PinnedDrop)]
struct Accumulator<'a> {
    #[pin]
    total: u32,
    step: u32,
    out: &'a Cell<u32>,
}

impl Accumulator<'_> {
    fn add_step(&mut self) {
        self.total += self.step;
    }

    fn publish(self: Pin<&mut Self>) {
        let this = self.project();
        this.out.set(*this.total);
    }
}

#[pinned_drop]
impl PinnedDrop for Accumulator<'_> {
    fn drop(mut self: Pin<&mut Self>) {
        self.step *= 10;
        Self::add_step(&mut *self);
        self.as_mut().add_step();
        Self::publish(self.as_mut());
        let mut this = self.project();
        *this.total = 0;
    }
}

#[test]
fn drop_runs_once_per_value_and_reaches_the_fields() {
    let drops = Cell::new(0);
    {
        let _a = Counted { pinned: PhantomPinned, drops: &drops };
        let _b = pin!(Counted { pinned: PhantomPinned, drops: &drops });
        let many: Vec<_> = (0..3).map(|_| Counted { pinned: PhantomPinned, drops: &drops }).collect();
        drop(many);
        assert_eq!(drops.get(), 3);
    }
    assert_eq!(drops.get(), 5);

    let out = Cell::new(0);
    drop(Accumulator { total: 1, step: 2, out: &out });
    // step 2 becomes 20, added twice to the total of 1.
    assert_eq!(out.get(), 41);
}

// ---------------------------------------------------------------------------
// Generics, where clauses, projection, `Self` in the body.

#[fastmoor(PinnedDrop)]
struct Labelled<'a, T: Display, U, const N: usize>
where
    U: Clone,
{
    #[pin]
    value: T,
    extra: [U; N],
    log: &'a RefCell<Vec<String>>,
}

impl<T: Display, U: Clone, const N: usize> Labelled<'_, T, U, N> {
    const PREFIX: &'static str = "dropped";

    fn line(value: &T) -> String {
        format!("{} {} ({} extra)", Self::PREFIX, value, N)
    }
}

#[pinned_drop]
impl<T: Display, U, const N: usize> PinnedDrop for Labelled<'_, T, U, N>
where
    U: Clone,
{
    fn drop(self: Pin<&mut Self>) {
        let this = self.project();
        let value: Pin<&mut T> = this.value;
        let copy: [U; N] = this.extra.clone();
        let line: String = Self::line(&*value);
        this.log.borrow_mut().push(format!("{line}, {}", copy.len()));
    }
}

/// `Self` in patterns and constructors of an enum inside the body. (The enum
/// has no lifetime parameter: rustc rejects lifetime arguments on the enum in
/// a variant pattern such as `Shape::<'_, T>::Named { .. }`.)
#[fastmoor(PinnedDrop)]
enum Shape<T> {
    Unit(u32),
    Pair(#[pin] T, u32),
    Named { code: u32 },
}

static SHAPE_CODES: AtomicU32 = AtomicU32::new(0);

#[pinned_drop]
impl<T> PinnedDrop for Shape<T> {
    fn drop(self: Pin<&mut Self>) {
        let code = match self.as_ref().get_ref() {
            Self::Unit(c) => *c,
            Self::Pair(_, c) => *c * 10,
            Self::Named { code } => *code * 100,
        };
        SHAPE_CODES.fetch_add(code, Ordering::SeqCst);
        // A value built through `Self`; dropping it would run this body again.
        std::mem::forget(Self::Named { code });
    }
}

#[test]
fn generic_types_where_clauses_and_self_in_the_body() {
    let log = RefCell::new(Vec::new());
    drop(Labelled { value: 7, extra: ['x'; 2], log: &log });
    drop(Labelled::<_, (), 0> { value: "s", extra: [], log: &log });
    assert_eq!(*log.borrow(), ["dropped 7 (2 extra), 2", "dropped s (0 extra), 0"]);

    drop(Shape::<u8>::Unit(1));
    drop(Shape::Pair(PhantomPinned, 2));
    drop(Shape::<u8>::Named { code: 3 });
    assert_eq!(SHAPE_CODES.load(Ordering::SeqCst), 321);
}

// ---------------------------------------------------------------------------
// The method's own generics and attributes, nested items, macros, and a
// body that calls a function of its module named `__drop_inner`.

fn __drop_inner() -> &'static str {
    "module's __drop_inner"
}

#[fastmoor(PinnedDrop)]
struct Busy<'a> {
    #[pin]
    pinned: PhantomPinned,
    ready: bool,
    log: &'a RefCell<Vec<String>>,
}

#[pinned_drop]
impl PinnedDrop for Busy<'_> {
    /// The doc comment lands on both functions.
    #[inline]
    #[allow(clippy::extra_unused_lifetimes)]
    fn drop<'x>(self: Pin<&mut Self>) {
        // A nested item keeps its own `Self` and `self`.
        struct Local(u8);
        impl Local {
            fn new() -> Self {
                Self(4)
            }
            fn get(&self) -> u8 {
                self.0
            }
        }
        fn helper(x: u8) -> u8 {
            x + 1
        }
        // `macro_rules!` bodies see the moved receiver.
        macro_rules! note {
            ($e:expr) => {
                self.log.borrow_mut().push($e.to_string())
            };
        }
        assert!(self.ready, "not ready: {}", self.log.borrow().len());
        note!(helper(Local::new().get()));
        // The module's function: the generated names avoid the ones the block spells.
        self.log.borrow_mut().push(__drop_inner().to_owned());
        let this = self.project();
        let _: Pin<&mut PhantomPinned> = this.pinned;
        this.log.borrow_mut().push("done".to_owned());
    }
}

#[test]
fn method_generics_attributes_nested_items_and_macros() {
    let log = RefCell::new(Vec::new());
    drop(Busy { pinned: PhantomPinned, ready: true, log: &log });
    assert_eq!(*log.borrow(), ["5", "module's __drop_inner", "done"]);
}
