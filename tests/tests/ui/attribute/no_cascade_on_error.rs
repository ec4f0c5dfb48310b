// On an error the attribute emits the error alone and the item is removed;
// rustc reports nothing more at the uses of the item.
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
