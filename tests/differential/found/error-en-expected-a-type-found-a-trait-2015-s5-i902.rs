// fails: error[E0782]: expected a type, found a trait
// edition: 2015
// signature: error[EN]: expected a type, found a trait
// seed 5 item 902
// item 902
#[fastmoor]
struct S902 {
a: (*const ObjB<'static>,),
}
impl S902 {
    const ID: u32 = 1;
    fn helper(&self) -> u32 { 2 }
    fn make() -> u32 { 3 }
    fn __check_mut(self: ::std::pin::Pin<&mut Self>) {
        let __p = self.project();
        let _: &mut (*const ObjB<'static>,) = __p.a;
    }
    fn __check_ref(self: ::std::pin::Pin<&Self>) {
        let __p = self.project_ref();
        let _: &(*const ObjB<'static>,) = __p.a;
    }
}
fn main() {
    if FAILED.with(|f| f.get()) { ::std::process::exit(1); }
}
