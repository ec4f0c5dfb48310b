// fails: `Self` passed to a `$i:ident` macro in a #[pinned_drop] body is rewritten to a path (`S16::<M>`): no rules expected `::`
// edition: 2015
// signature: error: no rules expected
// seed 101 item 16
// item 16
#[fastmoor(PinnedDrop)]
struct S16<const M: u8> {
a: u8,
}
impl<const M: u8> S16<M> {
    const ID: u32 = 1;
    fn helper(&self) -> u32 { 2 }
    fn make() -> u32 { 3 }
    fn __check_mut(self: ::std::pin::Pin<&mut Self>) {
        let __p = self.project();
        let _: &mut u8 = __p.a;
    }
    fn __check_ref(self: ::std::pin::Pin<&Self>) {
        let __p = self.project_ref();
        let _: &u8 = __p.a;
    }
}
#[pinned_drop]
impl<const M: u8> PinnedDrop for S16<M> {
    fn drop(self: Pin<&mut Self>) {
        let _ = via_ident!(Self);
    }
}
fn main() {
    if FAILED.with(|f| f.get()) { ::std::process::exit(1); }
}
