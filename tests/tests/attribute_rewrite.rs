//! `#[fastmoor]` keeps the item's own attributes and visibility.
#![deny(missing_docs)]

use core::mem::size_of;
use core::pin::Pin;

use fastmoor::fastmoor;

/// A doc comment and `#[repr(C)]` stay on the item: with `missing_docs`
/// denied this would not compile without the comment, and without `repr(C)`
/// the fields could be reordered into 8 bytes.
#[fastmoor]
#[repr(C)]
#[derive(Debug, Default)]
pub struct Documented {
    /// First.
    #[pin]
    pub a: u8,
    /// Second.
    pub b: u32,
    /// Third.
    pub c: u8,
}

mod inner {
    use fastmoor::fastmoor;

    // `pub(crate)` passes the kind check and stays: the enum is used outside
    // this module below.
    #[fastmoor(project = InnerProj)]
    #[derive(Debug, PartialEq)]
    pub(crate) enum Inner {
        A(#[pin] u8),
        B,
    }
}

#[test]
fn attributes_are_kept() {
    assert_eq!(size_of::<Documented>(), 12);
    let mut x = Box::pin(Documented::default());
    let this = x.as_mut().project();
    let _: Pin<&mut u8> = this.a;
    *this.b = 7;
    assert_eq!(format!("{:?}", x), "Documented { a: 0, b: 7, c: 0 }");
}

#[test]
fn visibility_is_kept() {
    let mut e = Box::pin(inner::Inner::A(1));
    match e.as_mut().project() {
        inner::InnerProj::A(pinned) => assert_eq!(*pinned, 1),
        inner::InnerProj::B => unreachable!(),
    }
    assert_ne!(*e, inner::Inner::B);
}
