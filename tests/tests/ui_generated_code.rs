//! Compile-fail: what the generated projection, `Unpin` and `Drop` code must
//! reject, with the message and the place rustc reports (`.stderr` files).
//! Regenerate a snapshot with `TRYBUILD=overwrite` and read it before
//! committing: it must point at the right tokens.

#[test]
fn ui() {
    let t = trybuild::TestCases::new();
    t.compile_fail("tests/ui/projection/*.rs");
    t.compile_fail("tests/ui/unpin/*.rs");
    t.compile_fail("tests/ui/drop/*.rs");
}
