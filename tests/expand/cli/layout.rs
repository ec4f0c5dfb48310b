// The built-in layout on the syntax it must lay out like rustfmt: one field
// per line, match arms on their own lines, no space after unary `*`, `&`,
// `!` and `-`, `a::{b, c}` glued, blocks indented, long lists broken, where
// clauses on their own lines, doc comments kept as comments. Written here
// on a few lines only, so the layout is all the tool's.
//! Inner docs.
use std::task::{Context, Poll}; use std::{fmt, pin::Pin};
/// A documented item.
#[fastmoor(project = ViewProj)] pub(crate) enum View<'a, T: ?Sized + fmt::Debug> { Borrowed { #[pin] inner: &'a T, seen: bool }, Owned(#[pin] Box<T>, u32), Empty }
struct Point(i32, i32); struct Config { name: String, retries: u32, verbose: bool }
impl<T> Drop for Holder<T> where T: Clone, T: fmt::Debug { fn drop(&mut self) {} }
fn unary(x: &mut i32, p: *const u8, flag: bool) -> i32 { *x += 1; let r = &*x; let m = &mut *x; if !flag { return -*r; } let _ = p; *m }
fn arms(p: Poll<u8>, cx: &mut Context<'_>) -> u8 { match p { Poll::Ready(v) if v > 2 => v, Poll::Ready(v) => { cx.waker().wake_by_ref(); v } Poll::Pending => 0, } }
fn calls() { let c = Config { name: String::from("a rather long configuration name"), retries: 3, verbose: false }; let p = Point(1, -2); let f = |a: i32, b: i32| a + b; println!("{} {} {}", c.name, f(p.0, p.1), vec![1, 2, 3].len()); some_function_with_a_long_name(first_argument_value, second_argument_value, third_value); }
