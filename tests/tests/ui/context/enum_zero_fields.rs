// An enum whose variants have no fields is reported over all its variants.
use fastmoor::fastmoor;

#[fastmoor]
enum TwoUnits {
    A,
    B,
}

#[fastmoor]
enum OneUnit {
    A
}

#[fastmoor]
enum TrailingComma {
    A,
    B,
}

#[fastmoor]
enum EmptyFieldLists {
    /// Documented.
    A {},
    B(),
    C,
}

fn main() {}
