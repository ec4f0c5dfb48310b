#[fastmoor]
struct WithoutArgument {
    #[pin]
    pinned: u8,
}
impl PinnedDrop for WithoutArgument {
    unsafe fn drop(self: Pin<&mut Self>) {}
}
#[fastmoor(PinnedDrop)]
struct WithArgument {
    #[pin]
    pinned: u8,
}
impl PinnedDrop for WithArgument {
    unsafe fn drop(self: Pin<&mut Self>) {}
}
impl Drop for WithArgument {
    fn drop(&mut self) {}
}
