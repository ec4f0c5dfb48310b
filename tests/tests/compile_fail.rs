//! Compile-fail tests of the macro front end and of the generation context:
//! every message with the range that rustc underlines, checked against the
//! `.stderr` snapshot next to each case.

#[test]
fn attribute() {
    // `#[fastmoor]` on items it does not accept, `#[pin]` on the item, a second
    // `#[fastmoor]`, and attribute forms the item parser rejects.
    trybuild::TestCases::new().compile_fail("tests/ui/attribute/*.rs");
}

#[test]
fn args() {
    // The argument grammar of `#[fastmoor(...)]` and of the hidden payload that
    // the derive reads back, with the order in which errors are reported.
    trybuild::TestCases::new().compile_fail("tests/ui/args/*.rs");
}

#[test]
fn context() {
    // Checks of the generation context: projection names against the item's
    // name, structs without fields, malformed enums, a union given to the derive.
    trybuild::TestCases::new().compile_fail("tests/ui/context/*.rs");
}
