// On an error the attribute emits the error alone and the item is removed;
// rustc then reports the uses of the removed item as unresolved, after it.
use fastmoor::fastmoor;

#[fastmoor]
#[pin]
struct Removed {
    #[pin]
    a: u8,
}

#[fastmoor]
fn removed() {}

fn main() {
    let _ = Removed { a: 0 };
    removed();
}
