//! Compile-fail: mistakes that only the compiler catches, in the generated
//! trait guards and methods. Each error must name the user's type and say
//! what to write instead, at the user's code where rustc allows it; the
//! `.stderr` snapshots keep the wording in view.

#[test]
fn diagnostics() {
    trybuild::TestCases::new().compile_fail("tests/ui/diagnostics/*.rs");
}
