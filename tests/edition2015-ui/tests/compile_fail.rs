//! Compile-fail in an edition-2015 crate: each macro's own message at the
//! range it points at, never a path that does not resolve in 2015.
extern crate trybuild;

#[test]
fn errors_in_edition_2015() {
    trybuild::TestCases::new().compile_fail("tests/ui/*.rs");
}
