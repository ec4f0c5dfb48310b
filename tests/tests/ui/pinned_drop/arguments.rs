// `#[pinned_drop]` takes no arguments; the error spans them, and the stand-by
// implementation keeps each type's `Drop` from reporting a second error.
// Rejected blocks vanish, so their `Pin` is never resolved and needs no import.
use fastmoor::{fastmoor, pinned_drop};

#[fastmoor(PinnedDrop)]
struct A {
    #[pin]
    f: u8,
}

#[pinned_drop(x)]
impl PinnedDrop for A {
    fn drop(self: Pin<&mut Self>) {}
}

#[fastmoor(PinnedDrop)]
struct B<T> {
    #[pin]
    f: T,
}

#[pinned_drop(a, b = 1)]
impl<T> PinnedDrop for B<T> {
    fn drop(self: Pin<&mut Self>) {}
}

fn main() {}
