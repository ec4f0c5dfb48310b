// An argument #[fastmoor] does not know.
#[fastmoor(Bogus)]
struct S {
    a: u8,
}
