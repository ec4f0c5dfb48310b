// Soundness: an item with a `!Unpin` pinned field is not `Unpin`, so neither
// the item nor its pinned field can be pinned with `Pin::new`.
use std::marker::PhantomPinned;
use std::pin::Pin;

use fastmoor::fastmoor;

#[fastmoor]
struct S<T> {
    #[pin]
    pinned: T,
    unpinned: PhantomPinned,
}

fn main() {
    let mut s = S { pinned: PhantomPinned, unpinned: PhantomPinned };
    let _ = Pin::new(&mut s);

    // With an `Unpin` pinned field it is fine, whatever the unpinned field is.
    let mut ok = S { pinned: 0_u8, unpinned: PhantomPinned };
    let _ = Pin::new(&mut ok).project();
}
