//! Run-pass: field types written with a macro. The generated code copies a
//! field's type into its own block, where the macro expands again; the copy
//! must name the field's own type there too, or the item is rejected
//! (`tests/ui/unpin/field_type_macro.rs`).
#![deny(warnings)]
#![allow(dead_code)]

use std::marker::PhantomPinned;
use std::pin::Pin;

use fastmoor::fastmoor;

/// Compiles for `T: Unpin`; `is_not_unpin::<T>()` compiles only when `T` is
/// not (two impls apply to an `Unpin` type, and inference cannot choose).
trait AmbiguousIfUnpin<A> {
    fn check() {}
}
impl<T: ?Sized> AmbiguousIfUnpin<()> for T {}
impl<T: ?Sized + Unpin> AmbiguousIfUnpin<u8> for T {}
fn assert_unpin<T: ?Sized + Unpin>() {}

// A module of the user's named as the generated block names the runtime
// library, reached through a macro that the derive cannot see into: inside
// the block the macro must still find the user's module.
mod _fastmoor {
    pub mod __private {
        pub type UnsafeDropInPlaceGuard<T> = T;
    }
    pub struct X;
}

macro_rules! same {
    ($t:ty) => { _fastmoor::__private::UnsafeDropInPlaceGuard<$t> };
}

macro_rules! hidden_ty {
    () => { _fastmoor::X };
}

#[fastmoor(project = WProj, project_ref = WProjRef)]
struct W<T> {
    #[pin]
    pinned: same!(T),
}

#[fastmoor(project_replace)]
struct Unnamed<T> {
    #[pin]
    pinned: same!(T),
    unpinned: same!(u8),
    hidden: hidden_ty!(),
}

#[fastmoor]
struct Tuple<T>(#[pin] same!(T), hidden_ty!());

#[fastmoor(project = EProj)]
enum E<T> {
    A(u8),
    B { #[pin] pinned: same!(T), hidden: hidden_ty!() },
    C(#[pin] Option<same!(T)>),
}

#[test]
fn a_pinned_field_through_a_macro_keeps_its_type() {
    assert_unpin::<W<u8>>();
    let _ = <W<PhantomPinned> as AmbiguousIfUnpin<_>>::check;
    let _ = <Unnamed<PhantomPinned> as AmbiguousIfUnpin<_>>::check;
    let _ = <Tuple<PhantomPinned> as AmbiguousIfUnpin<_>>::check;
    let _ = <E<PhantomPinned> as AmbiguousIfUnpin<_>>::check;
    assert_unpin::<Unnamed<u8>>();
    assert_unpin::<Tuple<u8>>();
    assert_unpin::<E<u8>>();

    let mut whole = Box::pin(W { pinned: PhantomPinned });
    let _: Pin<&mut PhantomPinned> = whole.as_mut().project().pinned;

    let mut unnamed = Box::pin(Unnamed { pinned: 1_u8, unpinned: 2, hidden: _fastmoor::X });
    let proj = unnamed.as_mut().project();
    let _: Pin<&mut u8> = proj.pinned;
    *proj.unpinned += 1;
    let _: &mut _fastmoor::X = proj.hidden;
    let owned = unnamed.as_mut().project_replace(Unnamed { pinned: 5, unpinned: 6, hidden: _fastmoor::X });
    assert_eq!(owned.unpinned, 3);
    assert_eq!(unnamed.as_ref().project_ref().unpinned, &6);

    let mut tuple = Box::pin(Tuple(PhantomPinned, _fastmoor::X));
    let _: Pin<&mut PhantomPinned> = tuple.as_mut().project().0;

    let mut var = Box::pin(E::B { pinned: 7_u8, hidden: _fastmoor::X });
    match var.as_mut().project() {
        EProj::B { pinned, hidden: _ } => assert_eq!(*pinned, 7),
        EProj::A(_) | EProj::C(_) => unreachable!(),
    }
}
