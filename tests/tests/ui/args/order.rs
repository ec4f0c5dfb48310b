// Errors inside the argument list come in reading order and before the
// checks made after the whole list is read; argument errors come before
// every check of the item itself.
use fastmoor::fastmoor;

#[fastmoor(Foo, Replace)]
struct FirstBadArgumentWins {
    #[pin]
    a: u8,
}

#[fastmoor(PinnedDrop, PinnedDrop, Foo)]
struct DuplicateBeforeUnexpected {
    #[pin]
    a: u8,
}

// The exclusive pairs and the name conflicts are checked after the loop.
#[fastmoor(UnsafeUnpin, !Unpin, PinnedDrop, project_replace, Foo)]
struct LoopErrorBeforeExclusivePairs {
    #[pin]
    a: u8,
}

#[fastmoor(project = A, project_ref = A, project_replace, PinnedDrop, UnsafeUnpin, !Unpin)]
struct NameConflictBeforeExclusivePairs {
    #[pin]
    a: u8,
}

// Argument errors before the projection names are compared with the item's.
#[fastmoor(project = SameName, Foo)]
struct SameName {
    #[pin]
    a: u8,
}

// Argument errors before the checks of the item.
#[fastmoor(Foo)]
struct ZeroFields;

#[fastmoor(Foo)]
enum NoVariants {}

#[fastmoor(Foo)]
enum Discriminant {
    A = 1,
}

#[fastmoor(Foo)]
#[repr(packed)]
struct Packed {
    #[pin]
    a: u8,
}

fn main() {}
