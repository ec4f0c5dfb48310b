// fails: `self` in a statement macro call that also holds a nested item is left unrewritten in the #[pinned_drop] body: E0434 can't capture dynamic environment in a fn item
// edition: 2015
// signature: error[EN]: can't capture dynamic environment in a fn item
// seed 101 item 139
// item 139
#[fastmoor(PinnedDrop)]
struct S139 {
b: u8,
}
impl S139 {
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
impl PinnedDrop for S139 {
    fn drop(self: Pin<&mut Self>) {
        tt_stmt! {
            trait LocalT1 { fn get1(&self) -> u32; } impl LocalT1 for u8 { fn get1(&self) -> u32 { *self as u32 } } let _ = 1u8.get1();
            let Self { .. } = *self;
        }
    }
}
fn main() {
    if FAILED.with(|f| f.get()) { ::std::process::exit(1); }
}
