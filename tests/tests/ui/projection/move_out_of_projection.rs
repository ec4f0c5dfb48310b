// Soundness: a pinned field cannot be moved or swapped out of a projection.
use std::marker::PhantomPinned;
use std::pin::Pin;

use fastmoor::fastmoor;

struct NotUnpin(PhantomPinned);

#[fastmoor]
struct S {
    #[pin]
    pinned: NotUnpin,
    unpinned: NotUnpin,
}

fn take(s: Pin<&mut S>) -> NotUnpin {
    let this = s.project();
    *this.pinned
}

fn swap(s: Pin<&mut S>, other: &mut NotUnpin) {
    let this = s.project();
    std::mem::swap(&mut *this.pinned, other);
}

fn get_mut(s: Pin<&mut S>) -> &mut NotUnpin {
    s.project().pinned.get_mut()
}

fn replace(s: Pin<&mut S>) -> NotUnpin {
    // The unpinned field is a plain `&mut`: moving it out by `mem::replace`
    // is fine, and the pinned one still cannot be.
    let this = s.project();
    let _ = std::mem::replace(this.unpinned, NotUnpin(PhantomPinned));
    std::mem::replace(this.pinned.get_mut(), NotUnpin(PhantomPinned))
}

fn main() {}
