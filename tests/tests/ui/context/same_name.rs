// A projection name equal to the item's name is reported at that name inside
// the arguments, before the fields or variants are looked at.
use fastmoor::fastmoor;

#[fastmoor(project = Project)]
struct Project {
    #[pin]
    a: u8,
}

#[fastmoor(project_ref = ProjectRef)]
struct ProjectRef {
    #[pin]
    a: u8,
}

#[fastmoor(project_replace = ProjectReplace)]
struct ProjectReplace {
    #[pin]
    a: u8,
}

#[fastmoor(project = P, project_ref = SecondName)]
struct SecondName {
    #[pin]
    a: u8,
}

// A name given twice is a conflict of the arguments, reported before any
// name is compared with the item's.
#[fastmoor(project_replace = First, project_ref = R, project = First)]
struct First {
    #[pin]
    a: u8,
}

#[fastmoor(project_ref = Ref, project = Ref)]
struct Ref {
    #[pin]
    a: u8,
}

#[fastmoor(project = Enum)]
enum Enum {
    A(#[pin] u8),
}

#[fastmoor(project = Generic)]
struct Generic<T> {
    #[pin]
    a: T,
}

// The name check comes before the item checks.
#[fastmoor(project = ZeroFields)]
struct ZeroFields;

#[fastmoor(project_ref = NoVariants)]
enum NoVariants {}

fn main() {}
