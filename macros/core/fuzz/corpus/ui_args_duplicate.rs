#[fastmoor(PinnedDrop, PinnedDrop)]
struct PinnedDropTwice {
    #[pin]
    a: u8,
}
#[fastmoor(UnsafeUnpin, project = P1, UnsafeUnpin)]
struct UnsafeUnpinTwice {
    #[pin]
    a: u8,
}
#[fastmoor(!Unpin, !Unpin)]
struct NotUnpinTwice {
    #[pin]
    a: u8,
}
#[fastmoor(!Unpin, PinnedDrop, ! Unpin)]
struct NotUnpinTwiceSpaced {
    #[pin]
    a: u8,
}
#[fastmoor(project = A, project = B)]
struct ProjectTwice {
    #[pin]
    a: u8,
}
#[fastmoor(project_ref = A, project = P2, project_ref = B)]
struct ProjectRefTwice {
    #[pin]
    a: u8,
}
#[fastmoor(project_replace, project_replace)]
struct ReplaceTwice {
    #[pin]
    a: u8,
}
#[fastmoor(project_replace, project_replace = Own)]
struct ReplaceThenNamed {
    #[pin]
    a: u8,
}
#[fastmoor(project_replace = Own, project_replace)]
struct NamedThenReplace {
    #[pin]
    a: u8,
}
#[fastmoor(project_replace = Own1, project_replace = Own2)]
struct NamedReplaceTwice {
    #[pin]
    a: u8,
}
