// A type whose pinned field is `!Unpin` is not `Unpin`: the error names the
// user's type, not the hidden struct the condition lives in, and does not
// suggest writing `Unpin` by hand. (Which field is `!Unpin` is not said:
// rustc would say it only through the hidden struct; the guide's page of
// common mistakes shows how to find it.)
use std::marker::PhantomPinned;

use fastmoor::fastmoor;

// An API that moves its argument out of a `&mut`, as `Unpin` allows.
fn poll_unpin<F: Unpin>(_: &mut F) {}

#[fastmoor]
struct Timer {
    #[pin]
    pinned: PhantomPinned,
    count: u8,
}

#[fastmoor]
struct Wrapper<T, U> {
    #[pin]
    inner: T,
    other: U,
}

fn generic<T>(w: &mut Wrapper<T, u8>) {
    poll_unpin(w);
}

#[fastmoor]
struct Counted<F> {
    #[pin]
    future: F,
    polls: u32,
}

struct NotUnpinFuture {
    _pinned: PhantomPinned,
}

#[fastmoor(!Unpin)]
struct Never {
    #[pin]
    pinned: u8,
}

fn main() {
    poll_unpin(&mut Timer { pinned: PhantomPinned, count: 0 });
    poll_unpin(&mut Never { pinned: 0 });
    poll_unpin(&mut Counted { future: NotUnpinFuture { _pinned: PhantomPinned }, polls: 0 });
}
