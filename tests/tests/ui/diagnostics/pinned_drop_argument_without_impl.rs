// The `PinnedDrop` argument needs a `#[pinned_drop]` implementation.
use fastmoor::fastmoor;

#[fastmoor(PinnedDrop)]
struct S {
    #[pin]
    pinned: u8,
}

fn main() {}
