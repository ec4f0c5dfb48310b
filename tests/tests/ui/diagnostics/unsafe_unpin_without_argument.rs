// An `UnsafeUnpin` implementation needs the `UnsafeUnpin` argument.
use fastmoor::{fastmoor, UnsafeUnpin};

#[fastmoor]
struct S<T> {
    #[pin]
    pinned: T,
}

unsafe impl<T: Unpin> UnsafeUnpin for S<T> {}

fn main() {}
