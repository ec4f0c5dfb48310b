// A user `Drop` implementation is forbidden: the error names the type and
// points at `PinnedDrop`.
use fastmoor::fastmoor;

#[fastmoor]
struct S {
    #[pin]
    pinned: u8,
}

impl Drop for S {
    fn drop(&mut self) {}
}

fn main() {}
