// `!` must be followed by `Unpin`.
use fastmoor::fastmoor;

#[fastmoor(!)]
struct BangAtEnd {
    #[pin]
    a: u8,
}

#[fastmoor(PinnedDrop, !)]
struct BangAtEndAfterArgument {
    #[pin]
    a: u8,
}

#[fastmoor(!Send)]
struct OtherTrait {
    #[pin]
    a: u8,
}

#[fastmoor(!!Unpin)]
struct DoubleBang {
    #[pin]
    a: u8,
}

#[fastmoor(!, Unpin)]
struct BangComma {
    #[pin]
    a: u8,
}

#[fastmoor(!(Unpin))]
struct Parenthesized {
    #[pin]
    a: u8,
}

#[fastmoor(!unpin)]
struct LowerCase {
    #[pin]
    a: u8,
}

#[fastmoor(Unpin)]
struct WithoutBang {
    #[pin]
    a: u8,
}

fn main() {}
