#[fastmoor(PinnedDrop)]
struct A {
    #[pin]
    f: u8,
}
#[pinned_drop]
impl PinnedDrop for &A {
    fn drop(self: Pin<&mut Self>) {}
}
#[pinned_drop]
impl PinnedDrop for (u8, u16) {
    fn drop(self: Pin<&mut Self>) {}
}
