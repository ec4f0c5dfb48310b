// `#[pin]` written before `#[fastmoor]` gets the same message. rustc has
// already tried to resolve it by then and reports it as an unknown attribute
// too: that second error is the compiler's, the macro cannot prevent it.
use fastmoor::fastmoor;

#[pin]
#[fastmoor]
struct BeforeTheAttribute {
    a: u8,
}

fn main() {}
