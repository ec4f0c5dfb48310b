#[fastmoor(PinnedDrop)]
struct A {
    #[pin]
    f: u8,
}
#[pinned_drop]
impl PinnedDrop for A {
    fn drop(self: Pin<&mut Self>) {
        let _: () = self.f;
        self.missing();
    }
}
