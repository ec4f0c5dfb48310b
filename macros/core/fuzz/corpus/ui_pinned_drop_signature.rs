#[fastmoor(PinnedDrop)]
struct Name {
    #[pin]
    f: u8,
}
#[pinned_drop]
impl PinnedDrop for Name {
    fn drop2(self: Pin<&mut Self>) {}
}
#[fastmoor(PinnedDrop)]
struct Return {
    #[pin]
    f: u8,
}
#[pinned_drop]
impl PinnedDrop for Return {
    fn drop(self: Pin<&mut Self>) -> Option<u8> {
        None
    }
}
#[fastmoor(PinnedDrop)]
struct NoParam {
    #[pin]
    f: u8,
}
#[pinned_drop]
impl PinnedDrop for NoParam {
    fn drop() {}
}
#[fastmoor(PinnedDrop)]
struct TwoParams {
    #[pin]
    f: u8,
}
#[pinned_drop]
impl PinnedDrop for TwoParams {
    fn drop(self: Pin<&mut Self>, extra: u8) {}
}
#[fastmoor(PinnedDrop)]
struct RefMut {
    #[pin]
    f: u8,
}
#[pinned_drop]
impl PinnedDrop for RefMut {
    fn drop(&mut self) {}
}
#[fastmoor(PinnedDrop)]
struct Shared {
    #[pin]
    f: u8,
}
#[pinned_drop]
impl PinnedDrop for Shared {
    fn drop(self: Pin<&Self>) {}
}
#[fastmoor(PinnedDrop)]
struct Typed {
    #[pin]
    f: u8,
}
#[pinned_drop]
impl PinnedDrop for Typed {
    fn drop(this: Pin<&mut Self>) {}
}
#[fastmoor(PinnedDrop)]
struct Boxed {
    #[pin]
    f: u8,
}
#[pinned_drop]
impl PinnedDrop for Boxed {
    fn drop(self: Box<Self>) {}
}
#[fastmoor(PinnedDrop)]
struct Unsafe {
    #[pin]
    f: u8,
}
#[pinned_drop]
impl PinnedDrop for Unsafe {
    unsafe fn drop(self: Pin<&mut Self>) {}
}
#[fastmoor(PinnedDrop)]
struct UnsafeRefMut {
    #[pin]
    f: u8,
}
#[pinned_drop]
impl PinnedDrop for UnsafeRefMut {
    unsafe fn drop(&mut self) {}
}
