// A user-written `Unpin` implementation conflicts with the generated one in
// every mode.
use fastmoor::{fastmoor, UnsafeUnpin};

#[fastmoor]
struct Conditional<T> {
    #[pin]
    pinned: T,
}

impl<T> Unpin for Conditional<T> {}

#[fastmoor(UnsafeUnpin)]
struct ViaUnsafeUnpin<T> {
    #[pin]
    pinned: T,
}

unsafe impl<T: Unpin> UnsafeUnpin for ViaUnsafeUnpin<T> {}

impl<T> Unpin for ViaUnsafeUnpin<T> {}

#[fastmoor(!Unpin)]
struct NotUnpin<T> {
    #[pin]
    pinned: T,
}

impl<T> Unpin for NotUnpin<T> {}

fn main() {}
