// `PinnedDrop` excludes `project_replace` (reported at `PinnedDrop`), and
// `UnsafeUnpin` excludes `!Unpin` (reported at `UnsafeUnpin`), in either order.
use fastmoor::fastmoor;

#[fastmoor(PinnedDrop, project_replace)]
struct PinnedDropFirst {
    #[pin]
    a: u8,
}

#[fastmoor(project_replace, PinnedDrop)]
struct PinnedDropSecond {
    #[pin]
    a: u8,
}

#[fastmoor(project_replace = Own, PinnedDrop)]
struct PinnedDropAndNamedReplace {
    #[pin]
    a: u8,
}

#[fastmoor(UnsafeUnpin, !Unpin)]
struct UnsafeUnpinFirst {
    #[pin]
    a: u8,
}

#[fastmoor(!Unpin, UnsafeUnpin)]
struct UnsafeUnpinSecond {
    #[pin]
    a: u8,
}

// Both pairs: the `PinnedDrop` pair is checked first.
#[fastmoor(!Unpin, UnsafeUnpin, project_replace, PinnedDrop)]
struct BothPairs {
    #[pin]
    a: u8,
}

fn main() {}
