// `packed = ...` on a struct: its own message (rustc rejects the form too).
use fastmoor::fastmoor;

#[fastmoor]
#[repr(packed = "1")]
struct NameValue {
    #[pin]
    a: u8,
}

fn main() {}
