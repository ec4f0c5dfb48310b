//! `#[fastmoor(...)]` with valid arguments: the item compiles, each argument
//! has its effect, and the projections work end to end.

use core::cell::Cell;
use core::marker::{PhantomData, PhantomPinned};
use core::pin::Pin;

use fastmoor::fastmoor;

fn assert_unpin<T: Unpin>() {}

// Compiles only when `T` is not `Unpin`: otherwise both impls apply and the
// call is ambiguous.
trait AmbiguousIfUnpin<A> {
    fn check() {}
}
impl<T: ?Sized> AmbiguousIfUnpin<()> for T {}
impl<T: ?Sized + Unpin> AmbiguousIfUnpin<u8> for T {}
fn assert_not_unpin<T: ?Sized + AmbiguousIfUnpin<A>, A>() {
    <T as AmbiguousIfUnpin<A>>::check();
}

#[fastmoor()]
struct EmptyList<T> {
    #[pin]
    pinned: T,
    unpinned: u8,
}

#[test]
fn empty_argument_list() {
    let mut x = Box::pin(EmptyList { pinned: PhantomPinned, unpinned: 1 });
    let this = x.as_mut().project();
    let _: Pin<&mut PhantomPinned> = this.pinned;
    *this.unpinned += 1;
    assert_eq!(x.as_ref().project_ref().unpinned, &2);
    // Without arguments `Unpin` follows the pinned fields.
    assert_unpin::<EmptyList<u8>>();
    assert_not_unpin::<EmptyList<PhantomPinned>, _>();
}

// A lone trailing comma after one argument.
#[fastmoor(PinnedDrop,)]
struct TrailingComma<'a> {
    #[pin]
    pinned: PhantomPinned,
    drops: &'a Cell<u32>,
}

// Written as `#[pinned_drop]` would write it, so that this test depends on the
// argument only.
impl fastmoor::__private::PinnedDrop for TrailingComma<'_> {
    unsafe fn drop(self: Pin<&mut Self>) {
        let this = self.project();
        this.drops.set(this.drops.get() + 1);
    }
}

#[test]
fn trailing_comma_after_one_argument() {
    let drops = Cell::new(0);
    let mut x = Box::pin(TrailingComma { pinned: PhantomPinned, drops: &drops });
    let _: Pin<&mut PhantomPinned> = x.as_mut().project().pinned;
    drop(x);
    assert_eq!(drops.get(), 1);
}

// Every naming argument, `UnsafeUnpin`, in an unusual order, spread over
// lines, with a trailing comma.
#[fastmoor(
    project_ref = AllRef,
    UnsafeUnpin,
    project = AllProj,
    project_replace = AllOwn,
)]
struct All<T, U> {
    #[pin]
    pinned: T,
    unpinned: U,
}

// SAFETY: the pinned field is `Unpin` under this bound.
unsafe impl<T: Unpin, U> fastmoor::UnsafeUnpin for All<T, U> {}

#[test]
fn all_names_and_unsafe_unpin() {
    let mut x = Box::pin(All { pinned: 1u8, unpinned: String::from("a") });
    let AllProj { pinned, unpinned } = x.as_mut().project();
    let _: Pin<&mut u8> = pinned;
    unpinned.push('b');
    let AllRef { pinned, unpinned } = x.as_ref().project_ref();
    let _: Pin<&u8> = pinned;
    assert_eq!(unpinned, "ab");
    let AllOwn { pinned, unpinned } = x.as_mut().project_replace(All { pinned: 2, unpinned: String::from("c") });
    let _: PhantomData<u8> = pinned;
    assert_eq!(unpinned, "ab");
    assert_eq!(x.as_ref().project_ref().unpinned, "c");
    // `UnsafeUnpin`: `Unpin` exactly where the user's impl says so.
    assert_unpin::<All<u8, PhantomPinned>>();
    assert_not_unpin::<All<PhantomPinned, u8>, _>();
}

// `!Unpin`, written with a space, and `project_replace` without a name.
#[fastmoor(! Unpin, project_replace)]
struct NotUnpin {
    #[pin]
    pinned: u8,
    unpinned: u8,
}

#[test]
fn not_unpin_and_anonymous_replace() {
    assert_not_unpin::<NotUnpin, _>();
    let mut x = Box::pin(NotUnpin { pinned: 1, unpinned: 2 });
    let old = x.as_mut().project_replace(NotUnpin { pinned: 3, unpinned: 4 });
    assert_eq!(old.unpinned, 2);
    let this = x.as_ref().project_ref();
    assert_eq!((*this.pinned, *this.unpinned), (3, 4));
}

// `project_replace = Name` next to `project_ref` with another name, and a
// raw identifier as a name.
#[fastmoor(project_ref = r#Ref, project_replace = Own)]
struct DistinctNames {
    #[pin]
    pinned: u8,
    unpinned: u8,
}

#[test]
fn distinct_names() {
    let mut x = Box::pin(DistinctNames { pinned: 1, unpinned: 2 });
    let r#Ref { pinned, unpinned } = x.as_ref().project_ref();
    assert_eq!((*pinned, *unpinned), (1, 2));
    let Own { unpinned, .. } = x.as_mut().project_replace(DistinctNames { pinned: 3, unpinned: 4 });
    assert_eq!(unpinned, 2);
    let this = x.as_mut().project();
    assert_eq!((*this.pinned, *this.unpinned), (3, 4));
}

// An enum with named projection types.
#[fastmoor(project = EnumProj, project_ref = EnumRef, project_replace = EnumOwn)]
enum Either<L, R> {
    Left(#[pin] L),
    Right { unpinned: R },
    Neither,
}

#[test]
fn enum_with_names() {
    let mut x = Box::pin(Either::<u8, u8>::Right { unpinned: 1 });
    match x.as_mut().project() {
        EnumProj::Right { unpinned } => *unpinned += 1,
        EnumProj::Left(_) | EnumProj::Neither => unreachable!(),
    }
    match x.as_ref().project_ref() {
        EnumRef::Right { unpinned } => assert_eq!(*unpinned, 2),
        EnumRef::Left(_) | EnumRef::Neither => unreachable!(),
    }
    match x.as_mut().project_replace(Either::Left(5)) {
        EnumOwn::Right { unpinned } => assert_eq!(unpinned, 2),
        EnumOwn::Left(_) | EnumOwn::Neither => unreachable!(),
    }
    match x.as_mut().project() {
        EnumProj::Left(pinned) => assert_eq!(*pinned, 5),
        EnumProj::Right { .. } | EnumProj::Neither => unreachable!(),
    }
    let _ = Either::<u8, u8>::Neither;
}

// Arguments forwarded by a declarative macro.
macro_rules! with_names {
    ($name:ident, $proj:ident, $flag:ident) => {
        #[fastmoor($flag, project = $proj)]
        struct $name {
            #[pin]
            pinned: PhantomPinned,
            unpinned: u8,
        }
    };
}

with_names!(FromMacro, FromMacroProj, UnsafeUnpin);

#[test]
fn arguments_from_a_macro() {
    // No `UnsafeUnpin` impl, so never `Unpin`.
    assert_not_unpin::<FromMacro, _>();
    let mut x = Box::pin(FromMacro { pinned: PhantomPinned, unpinned: 1 });
    let FromMacroProj { unpinned, .. } = x.as_mut().project();
    *unpinned = 2;
    assert_eq!(*x.as_ref().project_ref().unpinned, 2);
}

// The hidden payload may stand in brackets or braces too.
#[derive(fastmoor::__private::__FastmoorInternalDerive)]
#[pin[__private(project = BracketProj)]]
struct Brackets {
    #[pin]
    pinned: u8,
    unpinned: u8,
}

#[derive(fastmoor::__private::__FastmoorInternalDerive)]
#[pin{__private(project_replace)}]
struct Braces {
    #[pin]
    pinned: u8,
    unpinned: u8,
}

#[test]
fn payload_in_brackets_or_braces() {
    let mut x = Box::pin(Brackets { pinned: 1, unpinned: 2 });
    let BracketProj { pinned, unpinned } = x.as_mut().project();
    assert_eq!((*pinned, *unpinned), (1, 2));
    let mut y = Box::pin(Braces { pinned: 1, unpinned: 2 });
    assert_eq!(y.as_mut().project_replace(Braces { pinned: 3, unpinned: 4 }).unpinned, 2);
}
