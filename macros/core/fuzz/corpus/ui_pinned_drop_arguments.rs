#[fastmoor(PinnedDrop)]
struct A {
    #[pin]
    f: u8,
}
#[pinned_drop(x)]
impl PinnedDrop for A {
    fn drop(self: Pin<&mut Self>) {}
}
#[fastmoor(PinnedDrop)]
struct B<T> {
    #[pin]
    f: T,
}
#[pinned_drop(a, b = 1)]
impl<T> PinnedDrop for B<T> {
    fn drop(self: Pin<&mut Self>) {}
}
