//! Run-pass: attribute names written as raw identifiers are the attributes
//! themselves, as rustc reads them: `#[r#pin]` pins its field.
#![deny(warnings)]

use std::marker::PhantomPinned;
use std::pin::Pin;

use fastmoor::fastmoor;

trait AmbiguousIfUnpin<A> {
    fn check() {}
}
impl<T: ?Sized> AmbiguousIfUnpin<()> for T {}
impl<T: ?Sized + Unpin> AmbiguousIfUnpin<u8> for T {}

#[fastmoor(project_replace)]
struct Raw<T> {
    #[r#pin]
    pinned: T,
    unpinned: u8,
}

#[fastmoor(project = RawEnumProj)]
enum RawEnum<T> {
    A(#[r#pin] T, u8),
}

#[test]
fn raw_pin_pins_the_field() {
    let _ = <Raw<PhantomPinned> as AmbiguousIfUnpin<_>>::check;
    let _ = <RawEnum<PhantomPinned> as AmbiguousIfUnpin<_>>::check;
    let mut raw = Box::pin(Raw { pinned: PhantomPinned, unpinned: 1 });
    let p = raw.as_mut().project();
    let _: Pin<&mut PhantomPinned> = p.pinned;
    let _: &mut u8 = p.unpinned;
    let mut e = Box::pin(RawEnum::A(PhantomPinned, 2));
    let RawEnumProj::A(pinned, n) = e.as_mut().project();
    let _: Pin<&mut PhantomPinned> = pinned;
    assert_eq!(*n, 2);
}
