// A syntax error in the body of a `#[pinned_drop]` block: rustc reports it and
// the macro, whose parser meets it too, says it once more, but the type's
// generated `Drop` does not also report a missing `PinnedDrop` implementation.
use fastmoor::{fastmoor, pinned_drop};

#[fastmoor(PinnedDrop)]
struct S<T> {
    #[pin]
    pinned: T,
}

#[pinned_drop]
impl<T> PinnedDrop for S<T> {
    fn drop(self: core::pin::Pin<&mut Self>) {
        let _ = ;
    }
}

fn main() {}
