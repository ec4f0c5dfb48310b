// fails: a field type with a `for<'pin>` binder: the projection's own `'pin` is not renamed, E0496 lifetime name `'pin` shadows a lifetime name that is already in scope
// edition: 2015
// signature: error[EN]: lifetime name
// seed 101 item 196
// item 196
#[fastmoor(project_ref = E196ProjRef)]
enum E196 {
Pin1(for<'pin> fn()),
}
impl E196 {
    const ID: u32 = 1;
    fn helper(&self) -> u32 { 2 }
    fn make() -> u32 { 3 }
    fn __check_ref(self: ::std::pin::Pin<&Self>) {
        match self.project_ref() {
        E196ProjRef::Pin1(__x0) => {
        let _: &for<'pin> fn() = __x0;
        }
        }
    }
}
fn main() {
    if FAILED.with(|f| f.get()) { ::std::process::exit(1); }
}
