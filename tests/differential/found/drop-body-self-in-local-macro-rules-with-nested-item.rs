// fails: `Self::ID` in a local macro_rules! inside a statement macro call that also holds a nested fn is left unrewritten: E0401 can't use `Self` from outer item
// edition: 2015
// signature: error[EN]: can't use
// seed 101 item 3
// item 3
#[fastmoor(PinnedDrop)]
#[allow(non_camel_case_types)]
enum e3 {
Pin2(u8),
}
impl e3 {
    const ID: u32 = 1;
    fn helper(&self) -> u32 { 2 }
    fn make() -> u32 { 3 }
}
#[pinned_drop]
impl PinnedDrop for e3 {
    fn drop(self: Pin<&mut Self>) {
        tt_stmt! {
            fn inner1() -> u32 { 7 } let _ = inner1();
            macro_rules! consts2 { () => { Self::ID } } let _ = consts2!();
        }
    }
}
fn main() {
    if FAILED.with(|f| f.get()) { ::std::process::exit(1); }
}
