//! Run-pass, at compile time: when `#[fastmoor]` types are `Unpin`. The
//! failing side of each rule is in `tests/ui/unpin/`.
//!
//! Every check is a call of `assert_unpin` inside a function; the functions
//! that have generic parameters state exactly the bounds the rule needs, so an
//! implementation that required more would not compile.
#![deny(warnings)]

use std::marker::{PhantomData, PhantomPinned};

use fastmoor::{fastmoor, UnsafeUnpin};

fn assert_unpin<T: ?Sized + Unpin>() {}

// ---------------------------------------------------------------------------
// Conditional mode: `Unpin` exactly when every pinned field type is.

#[fastmoor]
struct Mixed<T, U> {
    #[pin]
    pinned: T,
    unpinned: U,
}

#[fastmoor]
struct OnlyUnpinnedUse<'a, T: ?Sized, U> {
    #[pin]
    pinned: u8,
    borrowed: &'a mut T,
    owned: U,
    marker: PhantomData<fn(T) -> U>,
}

#[fastmoor]
struct NothingPinned<T> {
    value: T,
}

#[fastmoor]
struct PinnedReferences<'a, T> {
    #[pin]
    shared: &'a T,
    #[pin]
    unique: &'a mut T,
    #[pin]
    boxed: Box<T>,
}

#[fastmoor]
struct TwoPinned<A, B> {
    #[pin]
    a: A,
    #[pin]
    b: B,
}

#[fastmoor]
struct Tuple<T>(#[pin] T, PhantomPinned);

#[fastmoor]
struct Bounded<'a, T: Clone + 'a, const N: usize>
where
    T: Default,
{
    #[pin]
    array: [T; N],
    borrowed: &'a PhantomPinned,
}

#[fastmoor]
struct OwnPinLifetime<'pin, T> {
    #[pin]
    value: &'pin mut T,
    other: PhantomPinned,
}

#[fastmoor]
struct UnsizedTail<T: ?Sized> {
    len: usize,
    #[pin]
    tail: T,
}

#[allow(dead_code)] // only its type is used
#[fastmoor(project = VariantsProj)]
enum Variants<A, B, C> {
    First(#[pin] A, C),
    Second {
        #[pin]
        b: B,
        c: C,
    },
    Third,
}

#[test]
fn conditional_with_unpin_pinned_fields() {
    // `PhantomPinned` in an unpinned field does not block it.
    assert_unpin::<Mixed<u8, PhantomPinned>>();
    assert_unpin::<Mixed<String, PhantomPinned>>();
    assert_unpin::<NothingPinned<PhantomPinned>>();
    assert_unpin::<Tuple<u8>>();
    assert_unpin::<TwoPinned<u8, Box<PhantomPinned>>>();
    assert_unpin::<Bounded<'static, String, 3>>();
    // References and boxes are `Unpin` whatever they point at.
    assert_unpin::<PinnedReferences<'static, PhantomPinned>>();
    assert_unpin::<OwnPinLifetime<'static, PhantomPinned>>();
    assert_unpin::<Variants<u8, (), PhantomPinned>>();
    // An unsized pinned tail.
    assert_unpin::<UnsizedTail<[u8]>>();
    assert_unpin::<UnsizedTail<dyn std::fmt::Debug + Unpin>>();
}

/// Type and lifetime parameters used only in unpinned fields place no bound
/// (`T: 'a` is only what `&'a mut T` itself needs to be well-formed).
#[test]
fn parameters_of_unpinned_fields_place_no_bound() {
    fn unbounded<'a, T: ?Sized + 'a, U, V>() {
        assert_unpin::<OnlyUnpinnedUse<'a, T, U>>();
        assert_unpin::<Mixed<u8, V>>();
        assert_unpin::<NothingPinned<V>>();
        assert_unpin::<Variants<u8, u16, V>>();
    }
    unbounded::<str, PhantomPinned, PhantomPinned>();
}

/// A parameter used in a pinned field needs exactly `Unpin`, nothing else.
#[test]
fn parameters_of_pinned_fields_need_only_unpin() {
    fn only_unpin<A: Unpin, B: Unpin, U>() {
        assert_unpin::<Mixed<A, U>>();
        assert_unpin::<UnsizedTail<A>>();
        assert_unpin::<TwoPinned<A, B>>();
        assert_unpin::<Tuple<A>>();
        assert_unpin::<Variants<A, B, U>>();
    }
    fn no_bound_at_all<'a, T: 'a>() {
        assert_unpin::<PinnedReferences<'a, T>>();
        assert_unpin::<OwnPinLifetime<'a, T>>();
    }
    only_unpin::<u8, String, PhantomPinned>();
    no_bound_at_all::<PhantomPinned>();
}

// ---------------------------------------------------------------------------
// `UnsafeUnpin`: `Unpin` exactly when the user's implementation applies.

#[fastmoor(UnsafeUnpin)]
struct ViaUser<T, U> {
    #[pin]
    pinned: T,
    unpinned: U,
}

// SAFETY: `pinned` is `Unpin` under this bound; `unpinned` is never pinned.
unsafe impl<T: Unpin, U> UnsafeUnpin for ViaUser<T, U> {}

/// The user may even declare a type with a `!Unpin` pinned field `Unpin`.
#[fastmoor(UnsafeUnpin)]
struct UserDecides {
    #[pin]
    pinned: PhantomPinned,
}

// SAFETY: this test never relies on `pinned` staying in place.
unsafe impl UnsafeUnpin for UserDecides {}

#[allow(dead_code)] // only its type is used
#[fastmoor(UnsafeUnpin, project = ViaUserEnumProj)]
enum ViaUserEnum<T> {
    A(#[pin] T),
    B(PhantomPinned),
}

// SAFETY: `T: Unpin` makes the only pinned field `Unpin`.
unsafe impl<T: Unpin> UnsafeUnpin for ViaUserEnum<T> {}

#[test]
fn unsafe_unpin_follows_the_user_impl() {
    fn with_the_users_bound<T: Unpin, U>() {
        assert_unpin::<ViaUser<T, U>>();
        assert_unpin::<ViaUserEnum<T>>();
    }
    with_the_users_bound::<u8, PhantomPinned>();
    assert_unpin::<UserDecides>();
    assert_unpin::<ViaUserEnum<String>>();
}

// ---------------------------------------------------------------------------
// `!Unpin`: the positive side is that the item still compiles and projects;
// that it is never `Unpin` is shown by the compile-fail cases.

#[fastmoor(!Unpin)]
struct Never<T> {
    #[pin]
    pinned: T,
}

#[test]
fn not_unpin_items_still_project() {
    let mut never = Box::pin(Never { pinned: 5_u8 });
    let pinned: std::pin::Pin<&mut u8> = never.as_mut().project().pinned;
    *pinned.get_mut() += 1;
    assert_eq!(never.pinned, 6);
}
