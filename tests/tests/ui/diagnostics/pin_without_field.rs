// `#[pin]` with no field after it: rustc's own parse error is the only one,
// and the struct rustc recovered stays usable, with no error at its uses.
use fastmoor::fastmoor;

#[fastmoor]
struct S {
    a: u8,
    #[pin]
}

#[fastmoor(project = EProj)]
enum E {
    A(u8, #[pin]),
}

fn main() {
    let _ = S { a: 0 };
}
