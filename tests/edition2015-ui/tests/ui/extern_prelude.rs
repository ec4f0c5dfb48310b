// Without `extern crate`: a 2015 crate reaches `fastmoor` through the extern
// prelude in attribute paths, and the errors still resolve.
#[fastmoor::fastmoor]
union Plain {
    a: u8,
}

#[fastmoor::fastmoor(UnsafeUnpin, UnsafeUnpin)]
struct Twice {
    #[pin]
    a: u8,
}

fn main() {}
