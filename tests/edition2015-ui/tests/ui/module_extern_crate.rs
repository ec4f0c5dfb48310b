// The runtime library declared in a module, not at the crate root, where
// `::fastmoor` names nothing: a rejected `#[pinned_drop]` block gives its own
// error and nothing about paths to the runtime library.
mod m {
    extern crate fastmoor;

    use self::fastmoor::{fastmoor, pinned_drop};

    #[fastmoor(PinnedDrop)]
    struct S {
        #[pin]
        a: u8,
    }

    #[pinned_drop]
    impl PinnedDrop for S {
        fn drop(self: ::std::pin::Pin<&mut Self>) {
            let _ = self.a;
        }
        const C: u8 = 0;
    }
}

fn main() {}
