//! The generated code raises no warning in a user crate that denies them,
//! including lints that are allowed by default and that generated code tends
//! to trip.
#![deny(warnings)]
#![warn(
    elided_lifetimes_in_paths,
    explicit_outlives_requirements,
    rust_2018_idioms,
    single_use_lifetimes,
    trivial_casts,
    unreachable_pub,
    unsafe_op_in_unsafe_fn,
    unused_extern_crates,
    unused_lifetimes,
    unused_qualifications,
    variant_size_differences
)]

use core::pin::Pin;

use fastmoor::fastmoor;

#[fastmoor]
pub struct S<T> {
    #[pin]
    a: T,
    b: u8,
}

#[fastmoor]
enum E {
    A(#[pin] u8),
    B,
}

#[test]
fn items_are_used() {
    let mut s = Box::pin(S { a: 1u16, b: 2 });
    let this = s.as_mut().project();
    let _: Pin<&mut u16> = this.a;
    *this.b += 1;
    let this = s.as_ref().project_ref();
    assert_eq!((*this.a, *this.b), (1, 3));
    for e in [E::A(1), E::B] {
        match e {
            E::A(x) => assert_eq!(x, 1),
            E::B => {}
        }
    }
}
