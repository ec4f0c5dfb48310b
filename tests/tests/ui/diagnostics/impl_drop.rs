// A user `Drop` implementation is forbidden: the conflict (rustc allows no
// note on it) reads "`S` must not impl `Drop`", at the type's name, with
// `#[fastmoor]` as the other implementation.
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
