fn assert_unpin<T: Unpin>() {}
#[fastmoor(UnsafeUnpin)]
struct Bounded<T> {
    #[pin]
    pinned: T,
}
unsafe impl<T: Unpin> UnsafeUnpin for Bounded<T> {}
#[fastmoor(UnsafeUnpin)]
struct NoImpl {
    #[pin]
    pinned: u8,
}
fn main() {
    assert_unpin::<Bounded<PhantomPinned>>();
    assert_unpin::<NoImpl>();
}
