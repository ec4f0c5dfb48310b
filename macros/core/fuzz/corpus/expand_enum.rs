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
