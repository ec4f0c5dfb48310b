#[fastmoor(PinnedDrop)]
struct Const {
    #[pin]
    f: u8,
}
#[pinned_drop]
impl PinnedDrop for Const {
    fn drop(self: Pin<&mut Self>) {}
    const C: u8 = 0;
}
#[fastmoor(PinnedDrop)]
struct Type {
    #[pin]
    f: u8,
}
#[pinned_drop]
impl PinnedDrop for Type {
    type X = u8;
}
#[fastmoor(PinnedDrop)]
struct Twice {
    #[pin]
    f: u8,
}
#[pinned_drop]
impl PinnedDrop for Twice {
    fn drop(self: Pin<&mut Self>) {}
    fn drop(self: Pin<&mut Self>) {}
}
#[fastmoor(PinnedDrop)]
struct Macro {
    #[pin]
    f: u8,
}
#[pinned_drop]
impl PinnedDrop for Macro {
    fn drop(self: Pin<&mut Self>) {}
    items!();
}
#[fastmoor(PinnedDrop)]
struct NoBody {
    #[pin]
    f: u8,
}
#[pinned_drop]
impl PinnedDrop for NoBody {
    fn drop(self: Pin<&mut Self>);
}
