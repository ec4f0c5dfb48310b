// A user-written `UnsafeUnpin` implementation conflicts with the generated
// placeholder in the conditional and `!Unpin` modes.
use fastmoor::{fastmoor, UnsafeUnpin};

#[fastmoor]
struct Conditional<T> {
    #[pin]
    pinned: T,
}

unsafe impl<T: Unpin> UnsafeUnpin for Conditional<T> {}

#[fastmoor(!Unpin)]
struct NotUnpin<T> {
    #[pin]
    pinned: T,
}

unsafe impl<T> UnsafeUnpin for NotUnpin<T> {}

fn main() {}
