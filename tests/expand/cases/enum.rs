// An enum without names: no projection enum and an empty impl block.
#[fastmoor]
enum E<T> {
    A {
        #[pin]
        x: T,
        y: u8,
    },
    B(#[pin] T, u8),
    C,
}
