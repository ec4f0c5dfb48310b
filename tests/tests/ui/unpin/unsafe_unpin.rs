// `UnsafeUnpin`: the item is `Unpin` exactly when the user's implementation
// applies: not outside its bound, and never without one, even when every
// field is `Unpin`.
use std::marker::PhantomPinned;

use fastmoor::{fastmoor, UnsafeUnpin};

fn assert_unpin<T: Unpin>() {}

#[fastmoor(UnsafeUnpin)]
struct Bounded<T> {
    #[pin]
    pinned: T,
}

unsafe impl<T: Unpin> UnsafeUnpin for Bounded<T> {}

#[fastmoor(UnsafeUnpin)]
struct NoImpl {
    #[pin]
    pinned: u8,
}

fn main() {
    assert_unpin::<Bounded<PhantomPinned>>();
    assert_unpin::<NoImpl>();
}
