// A `PinnedDrop` implementation without the `PinnedDrop` argument is rejected
// with a message naming the argument, and with the argument a user `Drop`
// implementation conflicts with the generated one.
use std::pin::Pin;

use fastmoor::__private::PinnedDrop;
use fastmoor::fastmoor;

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

fn main() {}
