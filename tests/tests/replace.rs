//! Run-pass: `project_replace` loses nothing and drops nothing twice. Every
//! field is a `Noisy` value that owns heap memory (so a double drop is a double
//! free under valgrind) and writes its drop into a shared log, noting whether it
//! was dropped at the address where it was pinned.
#![deny(warnings)]

use std::cell::{Cell, RefCell};
use std::marker::{PhantomData, PhantomPinned};
use std::panic::{catch_unwind, AssertUnwindSafe};
use std::pin::{pin, Pin};
use std::ptr;

use fastmoor::fastmoor;

type Log = RefCell<Vec<String>>;

/// A `!Unpin` field that logs its drop. Once `pin_here` has been called
/// through a pinned reference, its drop also checks that it has not moved.
struct Noisy<'a> {
    name: Box<str>,
    log: &'a Log,
    pinned_at: Cell<usize>,
    panic_on_drop: bool,
    _pin: PhantomPinned,
}

impl<'a> Noisy<'a> {
    fn new(name: &str, log: &'a Log) -> Self {
        Self { name: name.into(), log, pinned_at: Cell::new(0), panic_on_drop: false, _pin: PhantomPinned }
    }

    fn panicking(name: &str, log: &'a Log) -> Self {
        let mut noisy = Self::new(name, log);
        noisy.panic_on_drop = true;
        noisy
    }

    /// Records the current address; the value must be dropped there.
    fn pin_here(self: Pin<&Self>) {
        self.pinned_at.set(ptr::addr_of!(*self) as usize);
    }
}

impl Drop for Noisy<'_> {
    fn drop(&mut self) {
        let at = self.pinned_at.get();
        let moved = at != 0 && at != ptr::addr_of!(*self) as usize;
        let entry = if moved { format!("{} moved", self.name) } else { self.name.to_string() };
        self.log.borrow_mut().push(entry);
        assert!(!self.panic_on_drop, "drop of {} panics", self.name);
    }
}

fn take(log: &Log) -> Vec<String> {
    log.borrow_mut().drain(..).collect()
}

// ---------------------------------------------------------------------------
// Structs with named fields: pinned and unpinned fields interleaved.

#[fastmoor(project_replace)]
struct Named<'a> {
    #[pin]
    p1: Noisy<'a>,
    u1: Noisy<'a>,
    #[pin]
    p2: Noisy<'a>,
    u2: Noisy<'a>,
    #[pin]
    p3: Noisy<'a>,
}

impl<'a> Named<'a> {
    fn new(prefix: &str, log: &'a Log) -> Self {
        let n = |f: &str| Noisy::new(&format!("{prefix}.{f}"), log);
        Self { p1: n("p1"), u1: n("u1"), p2: n("p2"), u2: n("u2"), p3: n("p3") }
    }

    fn pin_fields(self: Pin<&mut Self>) {
        let this = self.project_ref_all();
        for field in this {
            field.pin_here();
        }
    }

    /// Every pinned field through `project`; the unpinned ones are not pinned.
    fn project_ref_all(self: Pin<&mut Self>) -> [Pin<&Noisy<'a>>; 3] {
        let this = self.project();
        [this.p1.into_ref(), this.p2.into_ref(), this.p3.into_ref()]
    }
}

#[test]
fn named_struct_returns_unpinned_fields_and_drops_pinned_ones_in_place_in_order() {
    let log = Log::default();
    {
        let mut value = pin!(Named::new("old", &log));
        value.as_mut().pin_fields();

        let owned = value.as_mut().project_replace(Named::new("new", &log));
        // The pinned fields were dropped in place, in declaration order; the
        // unpinned ones and the replacement were not touched.
        assert_eq!(take(&log), ["old.p1", "old.p2", "old.p3"]);
        let _: (PhantomData<Noisy<'_>>, PhantomData<Noisy<'_>>, PhantomData<Noisy<'_>>) = (owned.p1, owned.p2, owned.p3);
        assert_eq!((&*owned.u1.name, &*owned.u2.name), ("old.u1", "old.u2"));

        // The replacement is in place and usable through the projection.
        let this = value.as_mut().project();
        assert_eq!((&*this.p1.name, &*this.u1.name, &*this.p3.name), ("new.p1", "new.u1", "new.p3"));

        drop(owned);
        assert_eq!(take(&log), ["old.u1", "old.u2"]);
        value.as_mut().pin_fields();
    }
    // The replacement is dropped once, as a whole, in declaration order.
    assert_eq!(take(&log), ["new.p1", "new.u1", "new.p2", "new.u2", "new.p3"]);
}

#[test]
fn repeated_replacement_drops_every_generation_exactly_once() {
    let log = Log::default();
    {
        let mut value = pin!(Named::new("g0", &log));
        for generation in 1..=3 {
            value.as_mut().pin_fields();
            let owned = value.as_mut().project_replace(Named::new(&format!("g{generation}"), &log));
            drop(owned);
            let p = generation - 1;
            assert_eq!(take(&log), [0, 1, 2, 3, 4].map(|i| format!("g{p}.{}", ["p1", "p2", "p3", "u1", "u2"][i])));
        }
    }
    assert_eq!(take(&log), ["g3.p1", "g3.u1", "g3.p2", "g3.u2", "g3.p3"]);
}

// ---------------------------------------------------------------------------
// Tuple structs, and structs without any pinned field.

#[fastmoor(project_replace)]
struct Tuple<'a>(#[pin] Noisy<'a>, Noisy<'a>, #[pin] Noisy<'a>);

#[test]
fn tuple_struct_replacement() {
    let log = Log::default();
    {
        let mut value = pin!(Tuple(Noisy::new("old.0", &log), Noisy::new("old.1", &log), Noisy::new("old.2", &log)));
        let this = value.as_mut().project();
        this.0.into_ref().pin_here();
        this.2.into_ref().pin_here();

        let owned = value.as_mut().project_replace(Tuple(Noisy::new("new.0", &log), Noisy::new("new.1", &log), Noisy::new("new.2", &log)));
        assert_eq!(take(&log), ["old.0", "old.2"]);
        let _: PhantomData<Noisy<'_>> = owned.0;
        let _: PhantomData<Noisy<'_>> = owned.2;
        assert_eq!(&*owned.1.name, "old.1");
        drop(owned);
        assert_eq!(take(&log), ["old.1"]);
        assert_eq!(&*value.as_mut().project().1.name, "new.1");
    }
    assert_eq!(take(&log), ["new.0", "new.1", "new.2"]);
}

#[fastmoor(project_replace)]
struct NothingPinned<'a> {
    a: Noisy<'a>,
    b: Noisy<'a>,
}

#[test]
fn struct_without_pinned_fields_moves_everything_out() {
    let log = Log::default();
    {
        let mut value = pin!(NothingPinned { a: Noisy::new("old.a", &log), b: Noisy::new("old.b", &log) });
        let owned = value.as_mut().project_replace(NothingPinned { a: Noisy::new("new.a", &log), b: Noisy::new("new.b", &log) });
        assert!(take(&log).is_empty());
        assert_eq!((&*owned.a.name, &*owned.b.name), ("old.a", "old.b"));
    }
    // `owned` was declared after `value`, so it goes first.
    assert_eq!(take(&log), ["old.a", "old.b", "new.a", "new.b"]);
}

// ---------------------------------------------------------------------------
// Enums with a named owned type: every pair of variants, unit variants
// included.

#[fastmoor(project = StateProj, project_replace = StateOwn)]
enum State<'a> {
    Full {
        #[pin]
        p1: Noisy<'a>,
        u1: Noisy<'a>,
        #[pin]
        p2: Noisy<'a>,
    },
    Tuple(Noisy<'a>, #[pin] Noisy<'a>),
    Unpinned(Noisy<'a>),
    Empty,
}

#[derive(Clone, Copy, Debug)]
enum Kind {
    Full,
    Tuple,
    Unpinned,
    Empty,
}

impl<'a> State<'a> {
    fn new(kind: Kind, prefix: &str, log: &'a Log) -> Self {
        let n = |f: &str| Noisy::new(&format!("{prefix}.{f}"), log);
        match kind {
            Kind::Full => State::Full { p1: n("p1"), u1: n("u1"), p2: n("p2") },
            Kind::Tuple => State::Tuple(n("0"), n("1")),
            Kind::Unpinned => State::Unpinned(n("0")),
            Kind::Empty => State::Empty,
        }
    }

    fn pin_fields(self: Pin<&mut Self>) {
        match self.project() {
            StateProj::Full { p1, u1: _, p2 } => {
                p1.into_ref().pin_here();
                p2.into_ref().pin_here();
            }
            StateProj::Tuple(_, p) => p.into_ref().pin_here(),
            StateProj::Unpinned(_) | StateProj::Empty => {}
        }
    }
}

/// The names of the unpinned fields an owned value holds.
fn unpinned_names(owned: &StateOwn<'_>) -> Vec<String> {
    match owned {
        StateOwn::Full { p1: PhantomData, u1, p2: PhantomData } => vec![u1.name.to_string()],
        StateOwn::Tuple(u, PhantomData) | StateOwn::Unpinned(u) => vec![u.name.to_string()],
        StateOwn::Empty => vec![],
    }
}

#[test]
fn enum_replacement_between_all_variants() {
    let all = [Kind::Full, Kind::Tuple, Kind::Unpinned, Kind::Empty];
    // (variant, pinned fields dropped in place, unpinned fields returned, full drop order)
    let expected = |kind: Kind| -> (Vec<&str>, Vec<&str>, Vec<&str>) {
        match kind {
            Kind::Full => (vec!["p1", "p2"], vec!["u1"], vec!["p1", "u1", "p2"]),
            Kind::Tuple => (vec!["1"], vec!["0"], vec!["0", "1"]),
            Kind::Unpinned => (vec![], vec!["0"], vec!["0"]),
            Kind::Empty => (vec![], vec![], vec![]),
        }
    };
    let names = |prefix: &str, fields: &[&str]| fields.iter().map(|f| format!("{prefix}.{f}")).collect::<Vec<_>>();
    for from in all {
        for to in all {
            let log = Log::default();
            {
                let mut value = pin!(State::new(from, "old", &log));
                value.as_mut().pin_fields();
                let owned = value.as_mut().project_replace(State::new(to, "new", &log));
                let (pinned, unpinned, _) = expected(from);
                assert_eq!(take(&log), names("old", &pinned), "{from:?} -> {to:?}: pinned fields");
                assert_eq!(unpinned_names(&owned), names("old", &unpinned), "{from:?} -> {to:?}: returned fields");
                drop(owned);
                assert_eq!(take(&log), names("old", &unpinned), "{from:?} -> {to:?}: returned fields dropped");
                value.as_mut().pin_fields();
            }
            assert_eq!(take(&log), names("new", &expected(to).2), "{from:?} -> {to:?}: replacement dropped");
        }
    }
}

// ---------------------------------------------------------------------------
// A pinned field whose drop panics: the guards still drop the remaining
// pinned fields in place, the unpinned fields already moved out are dropped
// while unwinding, and the replacement is written.

#[fastmoor(project_replace)]
struct Three<'a> {
    #[pin]
    p0: Noisy<'a>,
    u: Noisy<'a>,
    #[pin]
    p1: Noisy<'a>,
    #[pin]
    p2: Noisy<'a>,
}

impl<'a> Three<'a> {
    fn new(prefix: &str, log: &'a Log, panicking: Option<usize>) -> Self {
        let n = |i: usize, f: &str| {
            let name = format!("{prefix}.{f}");
            if panicking == Some(i) { Noisy::panicking(&name, log) } else { Noisy::new(&name, log) }
        };
        Self { p0: n(0, "p0"), u: n(9, "u"), p1: n(1, "p1"), p2: n(2, "p2") }
    }
}

#[test]
fn panic_in_a_pinned_drop_still_finishes_the_replacement() {
    for panicking in 0..3 {
        let log = Log::default();
        {
            let mut value = pin!(Three::new("old", &log, Some(panicking)));
            let this = value.as_mut().project();
            this.p0.into_ref().pin_here();
            this.p1.into_ref().pin_here();
            this.p2.into_ref().pin_here();

            let replacement = Three::new("new", &log, None);
            let result = catch_unwind(AssertUnwindSafe(|| value.as_mut().project_replace(replacement)));
            assert!(result.is_err(), "the drop of pinned field {panicking} panics");
            assert_eq!(take(&log), ["old.p0", "old.p1", "old.p2", "old.u"], "panic in pinned field {panicking}");

            let this = value.as_mut().project();
            assert_eq!(
                (&*this.p0.name, &*this.u.name, &*this.p1.name, &*this.p2.name),
                ("new.p0", "new.u", "new.p1", "new.p2"),
                "the replacement is written after a panic in pinned field {panicking}"
            );
        }
        assert_eq!(take(&log), ["new.p0", "new.u", "new.p1", "new.p2"]);
    }
}

#[fastmoor(project = PanicProj, project_replace = PanicOwn)]
enum PanicEnum<'a> {
    Two(#[pin] Noisy<'a>, Noisy<'a>, #[pin] Noisy<'a>),
    Unit,
}

#[test]
fn panic_in_a_pinned_drop_of_an_enum_variant() {
    let log = Log::default();
    {
        let mut value = pin!(PanicEnum::Two(Noisy::panicking("old.0", &log), Noisy::new("old.1", &log), Noisy::new("old.2", &log)));
        if let PanicProj::Two(a, _, c) = value.as_mut().project() {
            a.into_ref().pin_here();
            c.into_ref().pin_here();
        }
        let result = catch_unwind(AssertUnwindSafe(|| value.as_mut().project_replace(PanicEnum::Unit)));
        assert!(result.is_err());
        assert_eq!(take(&log), ["old.0", "old.2", "old.1"]);
        assert!(matches!(value.as_mut().project(), PanicProj::Unit));
        let owned: PanicOwn<'_> = value.as_mut().project_replace(PanicEnum::Unit);
        assert!(matches!(owned, PanicOwn::Unit));
    }
    assert!(take(&log).is_empty());
}

// An item that may be unsized: `project_replace` exists for its sized
// instances, and the unsized ones still project.
#[fastmoor(project_replace)]
struct MaybeUnsized<T: ?Sized> {
    n: u8,
    #[pin]
    t: T,
}

#[test]
fn project_replace_of_a_maybe_unsized_item() {
    let mut sized = Box::pin(MaybeUnsized { n: 1, t: [1_u8, 2] });
    let owned = sized.as_mut().project_replace(MaybeUnsized { n: 3, t: [4, 5] });
    assert_eq!(owned.n, 1);
    assert_eq!(sized.as_ref().project_ref().t.get_ref(), &[4, 5]);
    let mut unsized_: std::pin::Pin<Box<MaybeUnsized<[u8]>>> = Box::pin(MaybeUnsized { n: 7, t: [8_u8, 9] });
    let p = unsized_.as_mut().project();
    assert_eq!((*p.n, p.t.len()), (7, 2));
}
