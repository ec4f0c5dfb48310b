// An error in the body of an accepted block is reported at the user's own
// tokens, though the body now lives in a nested function.
use fastmoor::{fastmoor, pinned_drop};
use std::pin::Pin;

#[fastmoor(PinnedDrop)]
struct A {
    #[pin]
    f: u8,
}

#[pinned_drop]
impl PinnedDrop for A {
    fn drop(self: Pin<&mut Self>) {
        let _: () = self.f;
        self.missing();
    }
}

fn main() {}
