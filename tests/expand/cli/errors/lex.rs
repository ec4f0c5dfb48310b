// An unterminated string literal.
fn f() {
    let s = "abc;
}
