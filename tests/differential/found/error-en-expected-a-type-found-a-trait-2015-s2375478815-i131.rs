// fails: error[E0782]: expected a type, found a trait
// edition: 2015
// signature: error[EN]: expected a type, found a trait
// seed 2375478815 item 131
// item 131
#[fastmoor(project_replace = E131Own)]
enum E131 {
Done0(#[pin]
&'static Iterator<Item = u8>,
u8),
}
impl E131 {
    const ID: u32 = 1;
    fn helper(&self) -> u32 { 2 }
    fn make() -> u32 { 3 }
    fn __check_own(self: ::std::pin::Pin<&mut Self>, __new: Self) {
        match self.project_replace(__new) {
        E131Own::Done0(__x0, __x1) => {
        let _: ::std::marker::PhantomData<&'static Iterator<Item = u8>> = __x0;
        let _: u8 = __x1;
        }
        }
    }
}
fn main() {
    if FAILED.with(|f| f.get()) { ::std::process::exit(1); }
}
