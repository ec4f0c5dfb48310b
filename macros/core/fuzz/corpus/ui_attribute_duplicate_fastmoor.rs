#[fastmoor]
#[fastmoor]
struct Twice {
    #[pin]
    a: u8,
}
#[fastmoor(project = Proj)]
#[fastmoor(UnsafeUnpin)]
#[fastmoor(PinnedDrop)]
pub enum WithArguments {
    A(#[pin] u8),
}
