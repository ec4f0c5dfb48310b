// fails: `Self` (tuple constructor) in a statement macro call that also holds a nested fn is left unrewritten in the #[pinned_drop] body: E0401 can't reference `Self` constructor from outer item
// edition: 2015
// signature: error[EN]: can't reference
// seed 102 item 736
// item 736
#[fastmoor(PinnedDrop)]
struct S736<PhantomData>(PhantomData);
impl<PhantomData> S736<PhantomData> {
    const ID: u32 = 1;
    fn helper(&self) -> u32 { 2 }
    fn make() -> u32 { 3 }
    fn __check_mut(self: ::std::pin::Pin<&mut Self>) {
        let __p = self.project();
        let _: &mut PhantomData = __p.0;
    }
    fn __check_ref(self: ::std::pin::Pin<&Self>) {
        let __p = self.project_ref();
        let _: &PhantomData = __p.0;
    }
}
#[pinned_drop]
impl<PhantomData> PinnedDrop for S736<PhantomData> {
    fn drop(self: Pin<&mut Self>) {
        tt_stmt! {
            let _ctor = Self;
            fn inner2() -> u32 { 7 } let _ = inner2();
        }
    }
}
fn main() {
    if FAILED.with(|f| f.get()) { ::std::process::exit(1); }
}
