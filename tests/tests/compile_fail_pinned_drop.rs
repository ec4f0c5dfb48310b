//! Compile-fail tests of `#[pinned_drop]`: every validation message at the
//! range rustc underlines, and, after a rejected block, no second error from
//! the type's generated `Drop` (a stand-by implementation takes the block's
//! place), checked against the `.stderr` snapshot next to each case.

#[test]
fn pinned_drop() {
    trybuild::TestCases::new().compile_fail("tests/ui/pinned_drop/*.rs");
}
