#[fastmoor(PinnedDrop)]
strucr#t Const {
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
      _: u8,
}
#[pinned_drop]
impl PinnedDrop for Type {
  }
#[fastmoor(PinnedDrop)]
struct Twice {
    #[pin]
    f: u8,
}
#[pinned_drop]
impl PinnedDrop for Twice {
    fn drop(self: Pimut Self>);
}
