// fails: `stringify!(self)` in a #[pinned_drop] body gives "__self" instead of "self": the receiver is renamed inside macro arguments too (runs and fails its check)
// edition: 2015
// signature: run: stringify in the drop body: got
// seed 101 item 114
// item 114
#[fastmoor(PinnedDrop)]
struct S114 {
b: u8,
}
impl S114 {
    const ID: u32 = 1;
    fn helper(&self) -> u32 { 2 }
    fn make() -> u32 { 3 }
    fn __check_mut(self: ::std::pin::Pin<&mut Self>) {
        let __p = self.project();
        let _: &mut u8 = __p.b;
    }
    fn __check_ref(self: ::std::pin::Pin<&Self>) {
        let __p = self.project_ref();
        let _: &u8 = __p.b;
    }
}
#[pinned_drop]
impl PinnedDrop for S114 {
    fn drop(self: Pin<&mut Self>) {
        check_str(stringify!(self), "self");
    }
}
pub(crate) fn __run_114() {
    __start(114);
    { let __v: S114 = S114 { b: 0 }; drop(__v); }
    __expect("drop plain", &[]);
    { let __v: ::std::pin::Pin<Box<S114>> = Box::pin(S114 { b: 0 }); drop(__v); }
    __expect("drop pinned", &[]);
}
fn main() {
    __run_114();
    if FAILED.with(|f| f.get()) { ::std::process::exit(1); }
}
