// fails: error[E0782]: expected a type, found a trait
// edition: 2015
// signature: error[EN]: expected a type, found a trait
// seed 5 item 902
#![deny(warnings)]
#![allow(dead_code)]
#![allow(bare_trait_objects)]
#[allow(unused_imports)]
use std::pin::Pin;
extern crate fastmoor;
#[allow(unused_imports)]
use fastmoor::{fastmoor, pinned_drop, UnsafeUnpin};

pub trait Tr { type A; }
impl Tr for u8 { type A = u16; }
impl Tr for ::std::marker::PhantomPinned { type A = u16; }
impl Tr for D { type A = u16; }
pub trait Tr2 { type B; }
pub trait Tr3 { const K: u32 = 3; }
impl<T: ?Sized> Tr3 for T {}
pub trait Obj { fn obj(&self) {} }
pub trait ObjLt<'a> { fn obj(&self) -> &'a u8; }
pub trait ObjB<'a>: 'a {}
pub const LEN: usize = 2;
#[derive(Debug, Default, PartialEq, Clone)]
pub struct D(pub u32);
impl Drop for D {
    fn drop(&mut self) { LOG.with(|l| l.borrow_mut().push(self.0)); }
}
thread_local! {
    static LOG: ::std::cell::RefCell<Vec<u32>> = ::std::cell::RefCell::new(Vec::new());
    static CURRENT: ::std::cell::Cell<usize> = ::std::cell::Cell::new(0);
    static FAILED: ::std::cell::Cell<bool> = ::std::cell::Cell::new(false);
}
pub fn mark(n: u32) { LOG.with(|l| l.borrow_mut().push(100000 + n)); }
fn __fail(what: &str) {
    println!("FAIL {} {}", CURRENT.with(|c| c.get()), what);
    FAILED.with(|f| f.set(true));
}
pub fn check_str(got: &str, want: &str) {
    if got != want { __fail(&format!("stringify in the drop body: got {:?}, want {:?}", got, want)); }
}
fn __start(id: usize) {
    CURRENT.with(|c| c.set(id));
    LOG.with(|l| l.borrow_mut().clear());
}
fn __expect(what: &str, want: &[u32]) {
    let got: Vec<u32> = LOG.with(|l| ::std::mem::replace(&mut *l.borrow_mut(), Vec::new()));
    if got != want { __fail(&format!("{}: drops {:?}, want {:?}", what, got, want)); }
}
pub fn __assert_unpin<T: ?Sized + Unpin>() {}
pub trait __AmbiguousIfUnpin<A> { fn some_item() {} }
impl<T: ?Sized> __AmbiguousIfUnpin<()> for T {}
pub struct __Invalid;
impl<T: ?Sized + Unpin> __AmbiguousIfUnpin<__Invalid> for T {}
#[allow(unused_macros)]
macro_rules! tt_id { ($($x:tt)*) => { $($x)* } }
#[allow(unused_macros)]
macro_rules! item_id { ($i:item) => { $i } }
#[allow(unused_macros)]
macro_rules! id_ty { ($t:ty) => { $t } }
#[allow(unused_macros)]
macro_rules! tt_stmt { ($($x:tt)*) => { $($x)* } }
#[allow(unused_macros)]
macro_rules! blk { ($b:block) => { $b } }
#[allow(unused_macros)]
macro_rules! use_self { ($e:expr) => { let _ = &$e; } }
#[allow(unused_macros)]
macro_rules! use_self_ty { ($t:ty) => { let _ = ::std::mem::size_of::<$t>(); } }
#[allow(unused_macros)]
macro_rules! via_ident { ($i:ident) => { $i::ID } }
#[allow(unused_macros)]
macro_rules! self_ident { ($i:ident) => { &$i } }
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
