// Items nested in a module and in a function body: `--item Deep` prints the
// expansion of the one in the function and of its pinned-drop block.
use std::pin::Pin;

mod outer {
    use fastmoor::{fastmoor, pinned_drop};

    pub fn make() {
        #[fastmoor(PinnedDrop)]
        struct Deep<T> {
            #[pin]
            a: T,
        }

        #[pinned_drop]
        impl<T> PinnedDrop for Deep<T> {
            fn drop(self: core::pin::Pin<&mut Self>) {}
        }
    }

    #[fastmoor]
    struct Shallow {
        a: u8,
    }
}

fn unrelated(_: Pin<&mut u8>) {}
