// Two annotated items and a pinned-drop block: `--item Second` prints the
// second item's expansion and its block, nothing else.
use std::pin::Pin;

use fastmoor::fastmoor;

#[fastmoor]
struct First<T> {
    #[pin]
    a: T,
}

#[fastmoor(PinnedDrop)]
struct Second {
    name: &'static str,
}

#[pinned_drop]
impl PinnedDrop for Second {
    fn drop(self: Pin<&mut Self>) {
        println!("{}", self.name);
    }
}

fn unrelated() {}
