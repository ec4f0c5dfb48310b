// fails: a bare trait object (no `dyn`, edition 2015) under `*const` in a field type: the projection gives it the object lifetime `'pin` instead of `'static`, `project` fails: lifetime may not live long enough
// edition: 2015
// signature: bare trait object under a raw pointer
// seed 201 item 549
// item 549
#[fastmoor]
struct S549(*const Obj);
impl S549 {
    const ID: u32 = 1;
    fn helper(&self) -> u32 { 2 }
    fn make() -> u32 { 3 }
    fn __check_mut(self: ::std::pin::Pin<&mut Self>) {
        let __p = self.project();
        let _: &mut *const Obj = __p.0;
    }
    fn __check_ref(self: ::std::pin::Pin<&Self>) {
        let __p = self.project_ref();
        let _: &*const Obj = __p.0;
    }
}
fn main() {
    if FAILED.with(|f| f.get()) { ::std::process::exit(1); }
}
