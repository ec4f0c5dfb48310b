// `repr` and `packed` written as raw identifiers are the same attribute to
// rustc, and get the same message, on the `packed` item alone.
use fastmoor::fastmoor;

#[fastmoor]
#[repr(r#packed)]
struct RawPacked {
    #[pin]
    a: u8,
    b: u16,
}

#[fastmoor]
#[r#repr(packed)]
struct RawRepr {
    #[pin]
    a: u8,
    b: u32,
}

#[fastmoor]
#[r#repr(C, r#packed(2))]
struct BothRaw {
    #[pin]
    a: u64,
}

#[fastmoor]
#[r#repr(r#packed)]
enum RawOnEnum {
    A(#[pin] u8),
}

fn main() {}
