// The body of `drop` is safe code, though the runtime trait's `drop` that
// runs it is an `unsafe fn`: an unsafe call needs its own `unsafe` block.
use fastmoor::{fastmoor, pinned_drop};
use std::pin::Pin;

#[fastmoor(PinnedDrop)]
struct A {
    #[pin]
    f: u8,
}

unsafe fn danger() {}

#[pinned_drop]
impl PinnedDrop for A {
    fn drop(self: Pin<&mut Self>) {
        danger();
        let _ = self.f;
    }
}

fn main() {}
