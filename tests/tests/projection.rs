//! Run-pass: the projections of `#[fastmoor]` in real use. A future
//! combinator and a state-machine enum driven by a tiny executor, and items
//! with every kind of generics, visibilities across modules, raw identifiers,
//! items written by a `macro_rules!` macro, and named projection types used by
//! name outside the generated code.
#![deny(warnings)]

use std::cell::Cell;
use std::future::Future;
use std::marker::PhantomPinned;
use std::pin::{pin, Pin};
use std::ptr;
use std::task::{Context, Poll, RawWaker, RawWakerVTable, Waker};

use fastmoor::fastmoor;

/// Runs a future to completion on the current thread, polling it in place.
/// Returns the output and the number of polls it took.
fn block_on<F: Future>(fut: F) -> (F::Output, usize) {
    fn clone(_: *const ()) -> RawWaker {
        RawWaker::new(ptr::null(), &VTABLE)
    }
    fn noop(_: *const ()) {}
    static VTABLE: RawWakerVTable = RawWakerVTable::new(clone, noop, noop, noop);
    // SAFETY: every function of the table ignores the null data pointer.
    let waker = unsafe { Waker::from_raw(RawWaker::new(ptr::null(), &VTABLE)) };
    let mut cx = Context::from_waker(&waker);
    let mut fut = pin!(fut);
    let mut polls = 0;
    loop {
        polls += 1;
        assert!(polls < 1000, "the future never completed");
        if let Poll::Ready(v) = fut.as_mut().poll(&mut cx) {
            return (v, polls);
        }
    }
}

/// A `!Unpin` leaf future: pending `remaining` times, then ready with `value`.
/// It remembers its address at the first poll and fails if it is ever polled
/// at another one, so a projection that moved it would be caught.
struct Pinned<T> {
    remaining: u32,
    value: Option<T>,
    address: Cell<usize>,
    _pin: PhantomPinned,
}

impl<T> Pinned<T> {
    fn new(remaining: u32, value: T) -> Self {
        Self { remaining, value: Some(value), address: Cell::new(0), _pin: PhantomPinned }
    }
}

impl<T> Future for Pinned<T> {
    type Output = T;

    fn poll(self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<T> {
        let here = ptr::addr_of!(*self) as usize;
        if self.address.get() == 0 {
            self.address.set(here);
        }
        assert_eq!(self.address.get(), here, "a pinned future was moved between polls");
        // SAFETY: only unpinned data is touched; the future stays where it is.
        let this = unsafe { self.get_unchecked_mut() };
        if this.remaining == 0 {
            return Poll::Ready(this.value.take().expect("polled after completion"));
        }
        this.remaining -= 1;
        cx.waker().wake_by_ref();
        Poll::Pending
    }
}

// ---------------------------------------------------------------------------
// A hand-written combinator: `Map` applies a function to the output of a
// future and counts the polls it forwarded.

#[fastmoor]
struct Map<Fut, F> {
    #[pin]
    fut: Fut,
    f: Option<F>,
    polls: u32,
}

impl<Fut: Future, F: FnOnce(Fut::Output) -> R, R> Future for Map<Fut, F> {
    type Output = (R, u32);

    fn poll(self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<Self::Output> {
        let this = self.project();
        *this.polls += 1;
        match this.fut.poll(cx) {
            Poll::Pending => Poll::Pending,
            Poll::Ready(v) => {
                let f = this.f.take().expect("Map polled after completion");
                Poll::Ready((f(v), *this.polls))
            }
        }
    }
}

#[test]
fn map_combinator_polls_the_pinned_future_in_place() {
    let fut = Map { fut: Pinned::new(3, 20), f: Some(|v: i32| v + 1), polls: 0 };
    let ((out, polls), executor_polls) = block_on(fut);
    assert_eq!(out, 21);
    assert_eq!(polls, 4);
    assert_eq!(executor_polls, 4);
}

#[test]
fn nested_combinators_project_through_every_level() {
    let inner = Map { fut: Pinned::new(1, "ab"), f: Some(str::len), polls: 0 };
    let outer = Map { fut: inner, f: Some(|(len, polls): (usize, u32)| len * 10 + polls as usize), polls: 0 };
    let ((out, outer_polls), _) = block_on(outer);
    assert_eq!(out, 22);
    assert_eq!(outer_polls, 2);
}

// ---------------------------------------------------------------------------
// A state machine: run the first future, feed its output to a function that
// makes the second one, run that. `project_replace` moves the function out of
// the first state by value while the first future is dropped in place.

#[fastmoor(project = ThenProj, project_ref = ThenProjRef, project_replace = ThenOwn)]
enum Then<A, B, F> {
    First {
        #[pin]
        fut: A,
        make: F,
    },
    Second(#[pin] B),
    Done,
}

impl<A, B, F> Future for Then<A, B, F>
where
    A: Future,
    B: Future,
    F: FnOnce(A::Output) -> B,
{
    type Output = B::Output;

    fn poll(mut self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<B::Output> {
        loop {
            match self.as_mut().project() {
                ThenProj::First { fut, make: _ } => {
                    let Poll::Ready(v) = fut.poll(cx) else { return Poll::Pending };
                    let ThenOwn::First { fut: _, make } = self.as_mut().project_replace(Then::Done) else {
                        unreachable!("the state was `First` a moment ago")
                    };
                    self.set(Then::Second(make(v)));
                }
                ThenProj::Second(fut) => {
                    let out = fut.poll(cx);
                    if out.is_ready() {
                        self.set(Then::Done);
                    }
                    return out;
                }
                ThenProj::Done => panic!("`Then` polled after completion"),
            }
        }
    }
}

/// Names the state through the shared projection, from outside the impl.
fn state_name<A, B, F>(then: Pin<&Then<A, B, F>>) -> &'static str {
    match then.project_ref() {
        ThenProjRef::First { .. } => "first",
        ThenProjRef::Second(_) => "second",
        ThenProjRef::Done => "done",
    }
}

#[test]
fn state_machine_enum_runs_both_states_in_place() {
    let machine = Then::First { fut: Pinned::new(2, 5_u32), make: |v: u32| Pinned::new(v, v * 2) };
    let (out, polls) = block_on(machine);
    assert_eq!(out, 10);
    // 3 polls finish the first future and start the second one in the same
    // call; the second one is pending 5 times.
    assert_eq!(polls, 3 + 5);
}

#[test]
fn state_machine_states_are_visible_through_the_shared_projection() {
    let mut machine = pin!(Then::First { fut: Pinned::new(0, 1_u8), make: |v: u8| Pinned::new(1, v) });
    assert_eq!(state_name(machine.as_ref()), "first");
    let waker = noop_waker();
    let mut cx = Context::from_waker(&waker);
    assert_eq!(machine.as_mut().poll(&mut cx), Poll::Pending);
    assert_eq!(state_name(machine.as_ref()), "second");
    assert_eq!(machine.as_mut().poll(&mut cx), Poll::Ready(1));
    assert_eq!(state_name(machine.as_ref()), "done");
}

fn noop_waker() -> Waker {
    fn clone(_: *const ()) -> RawWaker {
        RawWaker::new(ptr::null(), &VTABLE)
    }
    fn noop(_: *const ()) {}
    static VTABLE: RawWakerVTable = RawWakerVTable::new(clone, noop, noop, noop);
    // SAFETY: every function of the table ignores the null data pointer.
    unsafe { Waker::from_raw(RawWaker::new(ptr::null(), &VTABLE)) }
}

// ---------------------------------------------------------------------------
// The projection points at the fields themselves: pinned fields as `Pin`,
// the others as plain references, for `project` and `project_ref`.

#[fastmoor]
struct Pair<T, U> {
    #[pin]
    a: T,
    b: U,
}

#[test]
fn struct_projection_points_at_the_fields() {
    let mut pair = pin!(Pair { a: 1_u64, b: String::from("x") });
    let a_addr = ptr::addr_of!(pair.a) as usize;
    let b_addr = ptr::addr_of!(pair.b) as usize;
    {
        let this = pair.as_mut().project();
        let a: Pin<&mut u64> = this.a;
        let b: &mut String = this.b;
        assert_eq!(ptr::addr_of!(*a) as usize, a_addr);
        assert_eq!(ptr::addr_of!(*b) as usize, b_addr);
        *a.get_mut() += 1;
        b.push('y');
    }
    let this = pair.as_ref().project_ref();
    let a: Pin<&u64> = this.a;
    let b: &String = this.b;
    assert_eq!((*a, b.as_str()), (2, "xy"));
    assert_eq!(ptr::addr_of!(*b) as usize, b_addr);
}

#[fastmoor]
struct Tuple<T, U>(#[pin] T, U, #[pin] T);

#[test]
fn tuple_struct_projection_keeps_positions() {
    let mut t = pin!(Tuple(1_i8, 'u', 3_i8));
    let this = t.as_mut().project();
    *this.0.get_mut() *= 10;
    *this.1 = 'v';
    *this.2.get_mut() += 1;
    let this = t.as_ref().project_ref();
    assert_eq!((*this.0, *this.1, *this.2), (10, 'v', 4));
}

// ---------------------------------------------------------------------------
// Generics: lifetimes, bounds, defaults, const generics, where clauses, an
// item that declares `'pin` itself, and lifetime bounds between parameters.

#[fastmoor(project_replace)]
struct Generic<'a, 'b: 'a, T: Clone + 'a, U = u8, const N: usize = 3>
where
    T: Default,
    U: Copy,
{
    #[pin]
    pinned: [T; N],
    borrowed: &'a U,
    longer: &'b str,
    plain: U,
}

#[test]
fn generic_struct_with_defaults_and_const_parameters() {
    let seven = 7_u8;
    let mut g: Pin<&mut Generic<'_, '_, String>> =
        pin!(Generic { pinned: [String::new(), String::from("1"), String::from("2")], borrowed: &seven, longer: "long", plain: 9 });
    {
        let this = g.as_mut().project();
        let arr: Pin<&mut [String; 3]> = this.pinned;
        arr.get_mut()[0].push('0');
        assert_eq!((**this.borrowed, *this.longer, *this.plain), (7, "long", 9));
        *this.plain = 10;
    }
    let this = g.as_ref().project_ref();
    assert_eq!(this.pinned.join(","), "0,1,2");
    assert_eq!(*this.plain, 10);

    let old = g.as_mut().project_replace(Generic { pinned: Default::default(), borrowed: &seven, longer: "new", plain: 1 });
    let _: std::marker::PhantomData<[String; 3]> = old.pinned;
    assert_eq!((*old.borrowed, old.longer, old.plain), (7, "long", 10));
    assert_eq!(g.as_ref().project_ref().longer, &"new");
}

#[fastmoor]
struct ConstOnly<const N: usize> {
    #[pin]
    counts: [u32; N],
    total: u32,
}

#[test]
fn const_generic_struct() {
    let mut c = pin!(ConstOnly::<4> { counts: [1, 2, 3, 4], total: 0 });
    let this = c.as_mut().project();
    *this.total = this.counts.iter().sum();
    assert_eq!(c.total, 10);
}

/// The item already uses the name `'pin`; the projection picks another one.
#[fastmoor(project = HasPinProj)]
struct HasPin<'pin, 'pin_, T: ?Sized> {
    #[pin]
    first: &'pin T,
    second: &'pin_ T,
}

fn both<'p, 'pin, 'pin_, T: ?Sized>(proj: HasPinProj<'p, 'pin, 'pin_, T>) -> (&'p &'pin T, &'p &'pin_ T) {
    (proj.first.into_ref().get_ref(), proj.second)
}

#[test]
fn item_declaring_pin_lifetimes() {
    let (x, y) = (String::from("x"), String::from("y"));
    let mut h = pin!(HasPin { first: x.as_str(), second: y.as_str() });
    let (first, second) = both(h.as_mut().project());
    assert_eq!((*first, *second), ("x", "y"));
}

/// `'pin` written raw is `'pin` to rustc, and a binder in a field type
/// declares it inside that type: the projection picks another name for both.
#[fastmoor(project_replace)]
struct RawPin<'r#pin, T> {
    #[pin]
    first: &'r#pin T,
    second: &'pin T,
}

#[fastmoor(project = BinderProj, project_replace = BinderOwn)]
enum Binder {
    A {
        #[pin]
        pinned: for<'pin> fn(&'pin u8) -> &'pin u8,
        unpinned: for<'pin> fn(&'pin u8) -> &'pin u8,
    },
}

#[fastmoor]
struct BinderStruct(#[pin] Box<dyn for<'pin> Fn(&'pin u8) -> &'pin u8>, for<'pin> fn(&'pin u8));

macro_rules! id_ty {
    ($t:ty) => { $t };
}

/// The same binder inside a type macro's call, whose tokens the macro sees
/// unexpanded.
#[fastmoor(project = MacroBinderProj)]
enum MacroBinder {
    A(u8, #[pin] id_ty!(for<'pin> fn(&'pin u8) -> &'pin u8)),
}

fn same(x: &u8) -> &u8 {
    x
}

#[test]
fn raw_and_higher_ranked_pin_lifetimes() {
    let (one, two) = (1_u8, 2_u8);
    let mut raw = pin!(RawPin { first: &one, second: &two });
    let proj = raw.as_mut().project();
    assert_eq!((**proj.first, **proj.second), (1, 2));
    let owned = raw.as_mut().project_replace(RawPin { first: &two, second: &one });
    assert_eq!(*owned.second, 2);
    let mut binder = pin!(Binder::A { pinned: same, unpinned: same });
    let BinderProj::A { pinned, unpinned } = binder.as_mut().project();
    assert_eq!(((*pinned)(&one), (*unpinned)(&two)), (&1, &2));
    let mut tuple = pin!(BinderStruct(Box::new(same), |_| {}));
    let proj = tuple.as_mut().project();
    assert_eq!((*proj.0)(&one), &1);
    (*proj.1)(&two);
    let mut in_macro = pin!(MacroBinder::A(3, same));
    let MacroBinderProj::A(tag, pinned) = in_macro.as_mut().project();
    assert_eq!(((*pinned)(&one), *tag), (&1, 3));
}

#[fastmoor(project = WhereProj, project_ref = WhereProjRef)]
enum WhereEnum<'a, T, const N: usize>
where
    T: AsRef<str> + 'a,
{
    Borrowed(#[pin] &'a T, [u8; N]),
    Owned {
        #[pin]
        value: T,
        tag: u8,
    },
    Nothing,
}

#[test]
fn generic_enum_with_where_clause_and_const_parameter() {
    let s = String::from("borrowed");
    let mut e: Pin<&mut WhereEnum<'_, String, 2>> = pin!(WhereEnum::Borrowed(&s, [1, 2]));
    match e.as_mut().project() {
        WhereProj::Borrowed(v, bytes) => {
            assert_eq!(AsRef::<str>::as_ref(*v.as_ref().get_ref()), "borrowed");
            bytes[1] = 5;
        }
        WhereProj::Owned { .. } | WhereProj::Nothing => unreachable!(),
    }
    assert!(matches!(e.as_ref().project_ref(), WhereProjRef::Borrowed(_, [1, 5])));
    e.set(WhereEnum::Owned { value: String::from("owned"), tag: 3 });
    match e.as_mut().project() {
        WhereProj::Owned { value, tag } => {
            value.get_mut().push('!');
            *tag += 1;
        }
        WhereProj::Borrowed(..) | WhereProj::Nothing => unreachable!(),
    }
    let WhereProjRef::Owned { value, tag } = e.as_ref().project_ref() else { unreachable!() };
    assert_eq!((value.get_ref().as_str(), *tag), ("owned!", 4));
    e.set(WhereEnum::Nothing);
    assert!(matches!(e.as_mut().project(), WhereProj::Nothing));
}

// ---------------------------------------------------------------------------
// Visibilities: items and fields declared in modules, projected outside them.
// `pub` projection types are narrowed to `pub(crate)`; others stay as written.

mod outer {
    pub mod inner {
        use fastmoor::fastmoor;

        #[fastmoor(project = PubProj, project_ref = PubProjRef, project_replace = PubOwn)]
        pub struct PubItem<T> {
            #[pin]
            pub a: T,
            pub(crate) b: u8,
            pub(super) c: u16,
            d: u32,
        }

        impl<T> PubItem<T> {
            pub fn new(a: T) -> Self {
                Self { a, b: 1, c: 2, d: 3 }
            }

            pub fn d(&self) -> u32 {
                self.d
            }
        }

        #[fastmoor(project = CrateProj)]
        pub(crate) struct CrateItem(#[pin] pub(crate) u8, pub(super) u8);

        pub(crate) fn crate_item(first: u8) -> CrateItem {
            CrateItem(first, 8)
        }

        #[fastmoor(project = SuperProj, project_ref = SuperProjRef)]
        pub(super) enum SuperEnum {
            One(#[pin] u8),
        }

        #[fastmoor]
        pub(in crate::outer) struct InPath {
            #[pin]
            pub(in crate::outer) x: u8,
        }

        pub(in crate::outer) fn in_path() -> InPath {
            InPath { x: 4 }
        }
    }

    /// `pub(super)` fields and items are usable here, one level up.
    pub fn project_in_parent() -> (u16, u8, u8) {
        let mut item = core::pin::pin!(inner::PubItem::new(()));
        let c = *item.as_mut().project().c;
        let mut crate_item = core::pin::pin!(inner::CrateItem(0, 6));
        let second = *crate_item.as_mut().project().1;
        let mut e = core::pin::pin!(inner::SuperEnum::One(5));
        let inner::SuperProj::One(one) = e.as_mut().project();
        let mut p = core::pin::pin!(inner::in_path());
        let x = *p.as_mut().project().x;
        (c, second + *one + *e.as_ref().project_ref().one_ref(), x)
    }

    impl inner::SuperProjRef<'_> {
        fn one_ref(&self) -> &u8 {
            let Self::One(v) = self;
            v.get_ref()
        }
    }
}

#[test]
fn visibilities_across_modules() {
    use outer::inner::{CrateProj, PubItem, PubOwn, PubProj, PubProjRef};

    let mut item = pin!(PubItem::new(String::from("a")));
    let PubProj { a, b, .. }: PubProj<'_, String> = item.as_mut().project();
    a.get_mut().push('b');
    *b += 10;
    let PubProjRef { a, b, .. } = item.as_ref().project_ref();
    assert_eq!((a.get_ref().as_str(), *b), ("ab", 11));
    assert_eq!(item.d(), 3);
    let PubOwn { a, b, .. } = item.as_mut().project_replace(PubItem::new(String::new()));
    let _: std::marker::PhantomData<String> = a;
    assert_eq!(b, 11);

    // The second field is `pub(super)`: only `outer` sees it, here only `.0`.
    let mut c = pin!(outer::inner::crate_item(7));
    let proj: CrateProj<'_> = c.as_mut().project();
    assert_eq!(*proj.0, 7);

    assert_eq!(outer::project_in_parent(), (2, 16, 4));
}

// ---------------------------------------------------------------------------
// Raw identifiers: a raw item name and raw field names.

#[fastmoor(project_replace)]
struct r#Raw<T> {
    #[pin]
    r#type: T,
    r#match: u8,
}

#[fastmoor(project = RawProj, project_replace = RawOwn)]
enum r#RawEnum {
    r#Variant {
        #[pin]
        r#in: u8,
        r#fn: u8,
    },
}

#[test]
fn raw_identifiers() {
    let mut r = pin!(r#Raw { r#type: 1_u8, r#match: 2 });
    let this = r.as_mut().project();
    *this.r#type.get_mut() += 1;
    *this.r#match += 1;
    assert_eq!((r.r#type, r.r#match), (2, 3));
    let old = r.as_mut().project_replace(Raw { r#type: 0, r#match: 0 });
    assert_eq!(old.r#match, 3);

    let mut e = pin!(RawEnum::Variant { r#in: 1, r#fn: 2 });
    let RawProj::Variant { r#in, r#fn } = e.as_mut().project();
    assert_eq!((*r#in, *r#fn), (1, 2));
    let RawOwn::Variant { r#in: _, r#fn } = e.as_mut().project_replace(RawEnum::Variant { r#in: 0, r#fn: 0 });
    assert_eq!(r#fn, 2);
}

// ---------------------------------------------------------------------------
// An item written by a `macro_rules!` macro: the visibilities, names and
// types arrive as `$vis`, `$name` and `$t` fragments (invisible groups).

macro_rules! pinned_wrapper {
    ($vis:vis struct $name:ident<$param:ident> { $fvis:vis $field:ident: $t:ty, $extra:ident: $e:ty } $proj:ident) => {
        #[fastmoor(project = $proj, project_replace)]
        $vis struct $name<$param> {
            #[pin]
            $fvis $field: $t,
            $extra: $e,
        }
    };
}

pinned_wrapper!(pub struct FromMacro<X> { pub inner: X, count: Option<u8> } FromMacroProj);
pinned_wrapper!(struct FromMacroPrivate<Y> { value: [Y; 2], label: &'static str } FromMacroPrivateProj);

#[test]
fn item_from_macro_rules_fragments() {
    let mut w = pin!(FromMacro { inner: Pinned::new(0, 'w'), count: Some(1) });
    let waker = noop_waker();
    let mut cx = Context::from_waker(&waker);
    let FromMacroProj { inner, count } = w.as_mut().project();
    assert_eq!(inner.poll(&mut cx), Poll::Ready('w'));
    assert_eq!(count.take(), Some(1));
    let old = w.as_mut().project_replace(FromMacro { inner: Pinned::new(0, 'z'), count: Some(2) });
    assert_eq!(old.count, None);

    let mut p = pin!(FromMacroPrivate { value: [5_i32, 6], label: "five" });
    let FromMacroPrivateProj { value, label } = p.as_mut().project();
    assert_eq!((*value, *label), ([5, 6], "five"));
    let old = p.as_mut().project_replace(FromMacroPrivate { value: [0; 2], label: "zero" });
    assert_eq!(old.label, "five");
}

// ---------------------------------------------------------------------------
// Other attributes on the item and its fields: derives in either order,
// `repr` forms that are not packed, documentation and `cfg` on fields.

#[derive(Debug, Clone, Default, PartialEq)]
#[fastmoor(project = DerivedProj)]
#[repr(C)]
struct DerivedFirst<T> {
    /// Documented, pinned.
    #[pin]
    a: T,
    #[cfg(not(test))]
    absent: NotEvenAType,
    #[cfg(test)]
    present: u8,
}

#[fastmoor]
#[derive(Debug, Clone, Copy, PartialEq, Eq)]
#[repr(align(8))]
struct DerivedAfter(#[pin] u8, #[doc = "unpinned"] u16);

#[fastmoor(project = ReprEnumProj)]
#[repr(u8)]
#[derive(Debug)]
enum ReprEnum {
    A(#[pin] u8),
    B { x: u16 },
}

#[fastmoor]
#[repr(transparent)]
struct Transparent<T>(#[pin] T);

#[test]
fn other_attributes_on_the_item_and_fields() {
    let mut d = pin!(DerivedFirst { a: 1_u8, present: 2 });
    let DerivedProj { a, present } = d.as_mut().project();
    *a.get_mut() += 1;
    *present += 1;
    assert_eq!(*d, DerivedFirst { a: 2, present: 3 });
    assert_eq!(d.clone(), DerivedFirst { a: 2, present: 3 });

    let mut after = pin!(DerivedAfter(1, 2));
    *after.as_mut().project().1 = 5;
    assert_eq!(format!("{:?}", *after), "DerivedAfter(1, 5)");
    assert_eq!(std::mem::align_of::<DerivedAfter>(), 8);

    let mut e = pin!(ReprEnum::A(3));
    if let ReprEnumProj::A(v) = e.as_mut().project() {
        *v.get_mut() += 1;
    }
    assert_eq!(format!("{:?}", *e), "A(4)");
    e.set(ReprEnum::B { x: 9 });
    assert!(matches!(e.as_mut().project(), ReprEnumProj::B { x: 9 }));

    let mut t = pin!(Transparent(String::from("t")));
    t.as_mut().project().0.get_mut().push('!');
    assert_eq!(t.as_ref().project_ref().0.as_str(), "t!");
    assert_eq!(std::mem::size_of::<Transparent<u64>>(), 8);
}

// ---------------------------------------------------------------------------
// An unsized pinned tail: the projection and the hidden `Unpin` struct put
// the unsized field last.

#[fastmoor]
struct Tail<T: ?Sized> {
    len: usize,
    #[pin]
    tail: T,
}

#[test]
fn unsized_pinned_tail() {
    let boxed: Box<Tail<[u8]>> = Box::new(Tail { len: 3, tail: [1_u8, 2, 3] });
    let mut pinned: Pin<Box<Tail<[u8]>>> = Box::into_pin(boxed);
    let this = pinned.as_mut().project();
    assert_eq!(*this.len, this.tail.len());
    this.tail.get_mut()[0] = 10;
    assert_eq!(&pinned.as_ref().project_ref().tail[..], &[10, 2, 3]);

    let mut debug: Pin<Box<Tail<dyn std::fmt::Debug>>> = Box::pin(Tail { len: 0, tail: 'c' });
    assert_eq!(format!("{:?}", debug.as_mut().project().tail), "'c'");
}

// The item's lifetimes are recorded in the hidden struct too; the unsized
// pinned tail must still come last there.
#[fastmoor]
struct BorrowingTail<'a, T: ?Sized> {
    name: &'a str,
    #[pin]
    tail: T,
}

#[test]
fn unsized_pinned_tail_with_lifetime() {
    fn assert_unpin<T: Unpin + ?Sized>() {}
    let name = String::from("tail");
    let mut pinned: Pin<Box<BorrowingTail<'_, [u8]>>> = Box::pin(BorrowingTail { name: &name, tail: [7_u8, 8] });
    let this = pinned.as_mut().project();
    assert_eq!(*this.name, "tail");
    assert_eq!(this.tail.len(), 2);
    assert_unpin::<BorrowingTail<'_, [u8]>>();
}
