// `#[pin]` with no field after it: rustc's own parse error is the only one.
use fastmoor::fastmoor;

#[fastmoor]
struct S {
    a: u8,
    #[pin]
}

fn main() {}
