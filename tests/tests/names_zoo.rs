//! Run-pass: user names that the generated code also uses. Fields, generic
//! parameters, items and locals of the user may spell the names of generated
//! locals and helpers (`__guard`, `__result`, `__self`, `_fastmoor`, `__S`,
//! `SMustNotImplDropUsePinnedDropInstead`, `__drop_inner`, ...); each keeps its own meaning, and
//! the generated code keeps its own. Every value logs its drop, so a guard
//! bound to the wrong value or a receiver that reads the wrong local shows in
//! the log.
#![deny(warnings)]
#![allow(non_camel_case_types, non_snake_case, non_upper_case_globals, clippy::used_underscore_binding)]

use std::cell::RefCell;
use std::marker::PhantomPinned;
use std::pin::{pin, Pin};

use fastmoor::{fastmoor, pinned_drop};

type Log = RefCell<Vec<String>>;

/// A `!Unpin` value that logs its name when dropped.
struct Noisy<'a> {
    name: &'static str,
    log: &'a Log,
    _pin: PhantomPinned,
}

impl<'a> Noisy<'a> {
    fn new(name: &'static str, log: &'a Log) -> Self {
        Self { name, log, _pin: PhantomPinned }
    }
}

impl Drop for Noisy<'_> {
    fn drop(&mut self) {
        self.log.borrow_mut().push(self.name.to_string());
    }
}

fn take(log: &Log) -> Vec<String> {
    log.borrow_mut().drain(..).collect()
}

fn assert_unpin<T: Unpin>() {}

// ---------------------------------------------------------------------------
// `project_replace`: fields named like its locals. Each pinned field must be
// dropped in place exactly once, in declaration order, after the unpinned
// fields have been moved out.

#[fastmoor(project_replace)]
struct GuardFirst<'a> {
    #[pin]
    __guard: Noisy<'a>,
    #[pin]
    second: Noisy<'a>,
    kept: Noisy<'a>,
}

#[fastmoor(project_replace)]
struct ResultPinned<'a> {
    #[pin]
    first: Noisy<'a>,
    #[pin]
    __result: Noisy<'a>,
    #[pin]
    third: Noisy<'a>,
}

/// Every local of `project_replace` as a field name, pinned and unpinned.
#[fastmoor(project_replace)]
struct AllLocals<'a> {
    #[pin]
    __self_ptr: Noisy<'a>,
    #[pin]
    __guard: Noisy<'a>,
    __replacement: Noisy<'a>,
    __result: Noisy<'a>,
    #[pin]
    last: Noisy<'a>,
}

#[fastmoor(project_replace = LocalsOwn)]
enum LocalsEnum<'a> {
    Named {
        #[pin]
        __guard: Noisy<'a>,
        #[pin]
        __result: Noisy<'a>,
        __self_ptr: Noisy<'a>,
    },
    Empty,
}

/// Const parameters are values too: named like the locals, they stay apart.
#[fastmoor(project_replace)]
struct ConstLocals<const __guard: usize, const __result: usize, const __self_ptr: usize, const __replacement: usize> {
    #[pin]
    a: [u8; __guard],
    b: [u8; __result],
    #[pin]
    c: [u8; __self_ptr],
    d: [u8; __replacement],
}

#[test]
fn replace_with_fields_named_like_its_locals() {
    let log = Log::default();
    let l = &log;

    let mut a = pin!(GuardFirst { __guard: Noisy::new("a1", l), second: Noisy::new("a2", l), kept: Noisy::new("a3", l) });
    let own = a
        .as_mut()
        .project_replace(GuardFirst { __guard: Noisy::new("n1", l), second: Noisy::new("n2", l), kept: Noisy::new("n3", l) });
    assert_eq!(take(l), ["a1", "a2"]);
    assert_eq!(own.kept.name, "a3");
    drop(own);
    assert_eq!(take(l), ["a3"]);
    assert_eq!(a.as_mut().project().__guard.name, "n1");

    let mut r = pin!(ResultPinned { first: Noisy::new("r1", l), __result: Noisy::new("r2", l), third: Noisy::new("r3", l) });
    let _own =
        r.as_mut().project_replace(ResultPinned { first: Noisy::new("m1", l), __result: Noisy::new("m2", l), third: Noisy::new("m3", l) });
    assert_eq!(take(l), ["r1", "r2", "r3"]);
    assert_eq!(r.as_ref().project_ref().__result.name, "m2");

    let mut all = pin!(AllLocals {
        __self_ptr: Noisy::new("s", l),
        __guard: Noisy::new("g", l),
        __replacement: Noisy::new("rep", l),
        __result: Noisy::new("res", l),
        last: Noisy::new("last", l),
    });
    let own = all.as_mut().project_replace(AllLocals {
        __self_ptr: Noisy::new("S", l),
        __guard: Noisy::new("G", l),
        __replacement: Noisy::new("REP", l),
        __result: Noisy::new("RES", l),
        last: Noisy::new("LAST", l),
    });
    assert_eq!(take(l), ["s", "g", "last"]);
    assert_eq!((own.__replacement.name, own.__result.name), ("rep", "res"));
    drop(own);
    assert_eq!(take(l), ["rep", "res"]);
    let this = all.as_mut().project();
    assert_eq!((this.__self_ptr.name, this.__guard.name, this.__replacement.name), ("S", "G", "REP"));

    let mut c = pin!(ConstLocals { a: [1], b: [2, 2], c: [3, 3, 3], d: [] });
    let own = c.as_mut().project_replace(ConstLocals { a: [4], b: [5, 5], c: [6, 6, 6], d: [] });
    assert_eq!(own.b, [2, 2]);
    assert_eq!(*c.as_mut().project().c, [6, 6, 6]);

    let mut e = pin!(LocalsEnum::Named { __guard: Noisy::new("e1", l), __result: Noisy::new("e2", l), __self_ptr: Noisy::new("e3", l) });
    match e.as_mut().project_replace(LocalsEnum::Empty) {
        LocalsOwn::Named { __self_ptr, .. } => {
            assert_eq!(take(l), ["e1", "e2"]);
            assert_eq!(__self_ptr.name, "e3");
        }
        LocalsOwn::Empty => panic!("replaced the wrong variant"),
    }
    assert_eq!(take(l), ["e3"]);
}

// ---------------------------------------------------------------------------
// Generic parameters and items named like generated helpers: the runtime
// crate's alias `_fastmoor`, the hidden `Unpin` struct `__{}`, the marker
// trait `{}MustNotImplDropUsePinnedDropInstead` and the default projection types `__{}Projection...`.

#[fastmoor(project_replace)]
struct CrateParam<_fastmoor> {
    #[pin]
    a: _fastmoor,
    b: u8,
}

#[fastmoor]
struct G2<__G2> {
    #[pin]
    a: __G2,
}

#[fastmoor]
struct G3<G3MustNotImplDropUsePinnedDropInstead> {
    #[pin]
    a: G3MustNotImplDropUsePinnedDropInstead,
}

#[fastmoor(project_replace)]
struct G4<__G4Projection, __G4ProjectionRef, __G4ProjectionOwned> {
    #[pin]
    a: __G4Projection,
    b: __G4ProjectionRef,
    c: __G4ProjectionOwned,
}

#[fastmoor]
struct _fastmoor {
    #[pin]
    a: u8,
}

/// A field type that names a user type spelled like the hidden struct.
struct __UsesHidden(u8);

#[fastmoor]
struct UsesHidden {
    #[pin]
    inner: __UsesHidden,
}

#[fastmoor(PinnedDrop)]
struct DropParam<'a, _fastmoor: AsRef<str>> {
    #[pin]
    name: _fastmoor,
    log: &'a Log,
}

#[pinned_drop]
impl<_fastmoor: AsRef<str>> PinnedDrop for DropParam<'_, _fastmoor> {
    fn drop(self: Pin<&mut Self>) {
        self.log.borrow_mut().push(self.name.as_ref().to_string());
    }
}

#[test]
fn generic_parameters_and_items_named_like_helpers() {
    let mut c = pin!(CrateParam { a: 1u16, b: 2 });
    assert_eq!(*c.as_mut().project().a, 1);
    let own = c.as_mut().project_replace(CrateParam { a: 3, b: 4 });
    assert_eq!(own.b, 2);
    assert_eq!(*c.as_ref().project_ref().a, 3);
    assert_unpin::<CrateParam<u16>>();

    let mut g2 = pin!(G2 { a: 5u8 });
    *g2.as_mut().project().a.get_mut() += 1;
    assert_eq!(g2.a, 6);
    assert_unpin::<G2<u8>>();

    let g3 = pin!(G3 { a: 'x' });
    assert_eq!(*g3.as_ref().project_ref().a, 'x');
    assert_unpin::<G3<char>>();

    let mut g4 = pin!(G4 { a: 1u8, b: 2u16, c: 3u32 });
    let own = g4.as_mut().project_replace(G4 { a: 4, b: 5, c: 6 });
    assert_eq!((own.b, own.c), (2, 3));
    assert_eq!(*g4.as_mut().project().a, 4);

    let mut f = pin!(_fastmoor { a: 7 });
    assert_eq!(*f.as_mut().project().a, 7);
    assert_unpin::<_fastmoor>();

    let h = pin!(UsesHidden { inner: __UsesHidden(8) });
    assert_eq!(h.as_ref().project_ref().inner.0, 8);

    let log = Log::default();
    drop(DropParam { name: "param", log: &log });
    assert_eq!(take(&log), ["param"]);
}

// ---------------------------------------------------------------------------
// Drop bodies: user items and locals named like the nested function and its
// parameter.

#[fastmoor(PinnedDrop)]
struct DropNames<'a> {
    n: u32,
    #[pin]
    log: &'a Log,
}

#[pinned_drop]
impl PinnedDrop for DropNames<'_> {
    fn drop(self: Pin<&mut Self>) {
        // A user function of the generated nested function's name.
        fn __drop_inner(x: u32) -> u32 {
            x * 10
        }
        let other = DropNames { n: 99, log: self.log };
        // A user local of the rewritten receiver's name: `self` stays the value dropped.
        let __self = &other;
        self.log.borrow_mut().push(format!("self {} other {}", self.n, __self.n));
        self.log.borrow_mut().push(format!("inner {}", __drop_inner(self.n)));
        std::mem::forget(other);
    }
}

/// The same with `mut self`, the local declared first and read in a macro call.
#[fastmoor(PinnedDrop)]
struct MutDropNames<'a> {
    n: u32,
    log: &'a Log,
}

#[pinned_drop]
impl PinnedDrop for MutDropNames<'_> {
    fn drop(mut self: Pin<&mut Self>) {
        let __self = 1000;
        self.n += 1;
        let n = self.n;
        self.log.borrow_mut().push(format!("{} {}", n + __self, self.n));
    }
}

#[test]
fn drop_bodies_with_locals_and_items_named_like_generated_ones() {
    let log = Log::default();
    drop(DropNames { n: 3, log: &log });
    assert_eq!(take(&log), ["self 3 other 99", "inner 30"]);
    drop(MutDropNames { n: 4, log: &log });
    assert_eq!(take(&log), ["1005 5"]);
}

// ---------------------------------------------------------------------------
// Const generic parameters while a type of the same name is in scope.

struct N;
#[allow(dead_code)]
struct M(u8);

#[fastmoor(project_replace)]
struct Arr<T, const N: usize> {
    #[pin]
    pinned: [T; N],
    plain: [u8; N],
}

#[fastmoor(project_replace = ArrOwn)]
enum ArrEnum<'a, const M: usize> {
    Full(#[pin] [u8; M], &'a Log),
}

#[fastmoor(PinnedDrop)]
struct ArrDrop<'a, const M: usize> {
    #[pin]
    values: [u8; M],
    log: &'a Log,
}

#[pinned_drop]
impl<const M: usize> PinnedDrop for ArrDrop<'_, { M }> {
    fn drop(self: Pin<&mut Self>) {
        self.log.borrow_mut().push(format!("{M} {:?}", self.values));
    }
}

#[test]
fn const_parameters_shadowed_by_types() {
    let _ = N;
    let mut a = pin!(Arr { pinned: [1u8, 2], plain: [3, 4] });
    assert_eq!(*a.as_mut().project().pinned, [1, 2]);
    let own = a.as_mut().project_replace(Arr { pinned: [5, 6], plain: [7, 8] });
    assert_eq!(own.plain, [3, 4]);
    assert_unpin::<Arr<u8, 2>>();

    let log = Log::default();
    let mut e = pin!(ArrEnum::Full([9u8], &log));
    match e.as_mut().project_replace(ArrEnum::Full([1], &log)) {
        ArrOwn::Full(_, l) => assert!(std::ptr::eq(l, &log)),
    }
    drop(ArrDrop { values: [9u8, 8], log: &log });
    assert_eq!(take(&log), ["2 [9, 8]"]);
}

// ---------------------------------------------------------------------------
// Arguments forwarded through a `macro_rules!` `$($x:tt)*` repetition: the
// generated method's signature and body come from different contexts.

macro_rules! forward {
    ($name:ident, $($args:tt)*) => {
        #[fastmoor($($args)*)]
        struct $name<'a> {
            #[pin]
            pinned: Noisy<'a>,
            plain: Noisy<'a>,
        }
    };
}

forward!(Forwarded, project_replace);
forward!(ForwardedNamed, project_replace = ForwardedOwn);

#[test]
fn arguments_forwarded_through_a_macro() {
    let log = Log::default();
    let l = &log;
    let mut f = pin!(Forwarded { pinned: Noisy::new("p", l), plain: Noisy::new("u", l) });
    let own = f.as_mut().project_replace(Forwarded { pinned: Noisy::new("P", l), plain: Noisy::new("U", l) });
    assert_eq!(take(l), ["p"]);
    assert_eq!(own.plain.name, "u");
    drop(own);

    let mut g = pin!(ForwardedNamed { pinned: Noisy::new("q", l), plain: Noisy::new("v", l) });
    let ForwardedOwn { plain, .. } =
        g.as_mut().project_replace(ForwardedNamed { pinned: Noisy::new("Q", l), plain: Noisy::new("V", l) });
    assert_eq!(plain.name, "v");
    drop(plain);
    assert_eq!(take(l), ["u", "q", "v"]);
}
