// A struct without arguments: projection structs, methods, packed-layout
// check, conditional Unpin and the Drop guard.
#[fastmoor]
struct S<T, U> {
    #[pin]
    a: T,
    b: U,
}
