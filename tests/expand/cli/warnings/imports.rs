// Names the file alone cannot resolve: each warns at the attribute. A glob
// from another path may bring the bare name (expanded as fastmoor's, as the
// bare name always is); an import from another path, or a path through
// another crate or module, may re-export the attribute (passed through).
use prelude::*;

#[fastmoor]
struct FromGlob<T> {
    #[pin]
    a: T,
}

mod reexported {
    use crate::reexports::fastmoor;

    #[fastmoor]
    struct Imported<T> {
        #[pin]
        a: T,
    }

    #[other::fastmoor]
    struct OtherCrate<T> {
        #[pin]
        a: T,
    }

    #[self::pinned_drop]
    impl PinnedDrop for Imported<u8> {
        fn drop(self: Pin<&mut Self>) {}
    }

    // Not a name of either attribute: no warning.
    #[other::derive_more]
    struct Unrelated;
}
