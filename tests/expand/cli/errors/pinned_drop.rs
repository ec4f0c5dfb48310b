// A pinned-drop block with a `&mut self` receiver.
#[pinned_drop]
impl PinnedDrop for S {
    fn drop(&mut self) {}
}
