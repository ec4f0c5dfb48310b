fn assert_unpin<T: Unpin>() {}
#[fastmoor]
struct Mixed<T, U> {
    #[pin]
    pinned: T,
    unpinned: U,
}
#[fastmoor(project = EProj)]
enum E<A, B> {
    First(#[pin] A),
    Second {
        #[pin]
        b: B,
    },
}
fn generic_without_bound<T>() {
    assert_unpin::<Mixed<T, u8>>();
}
fn main() {
    assert_unpin::<Mixed<PhantomPinned, u8>>();
    assert_unpin::<E<u8, PhantomPinned>>();
    assert_unpin::<E<PhantomPinned, u8>>();
}
