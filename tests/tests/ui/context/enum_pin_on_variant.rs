// `#[pin]` on a variant is reported at the attribute, in any form, at the
// first variant that carries it.
use fastmoor::fastmoor;

#[fastmoor]
enum First {
    #[pin]
    A(u8),
}

#[fastmoor]
enum Later {
    A(#[pin] u8),
    /// Documented.
    #[pin(x)]
    B,
    #[pin]
    C,
}

#[fastmoor]
enum NameValue {
    A(u8),
    #[pin = 1]
    B { b: u8 },
}

// Before the check for fields.
#[fastmoor]
enum UnitOnly {
    A,
    #[pin]
    B,
}

fn main() {}
