#[fastmoor]
#[pin]
struct Bare {
    #[pin]
    a: u8,
}
#[fastmoor]
#[pin(x)]
#[pin]
enum WithList {
    A(#[pin] u8),
}
#[fastmoor]
#[pin = "value"]
pub struct NameValue {
    a: u8,
}
#[fastmoor]
#[fastmoor]
#[pin]
struct AlsoDuplicate {
    a: u8,
}
