//! Inner docs.
use std::task::{Context, Poll};
use std::{fmt, pin::Pin};
/// A documented item.
#[pin(__private(project = ViewProj))]
pub(crate) enum View<'a, T: ?Sized + fmt::Debug> {
    Borrowed {
        #[pin]
        inner: &'a T,
        seen: bool
    },
    Owned(#[pin] Box<T>, u32),
    Empty
}
#[allow(box_pointers)]
#[allow(deprecated)]
#[allow(explicit_outlives_requirements)]
#[allow(single_use_lifetimes)]
#[allow(unreachable_pub)]
#[allow(unused_tuple_struct_fields)]
#[allow(clippy::unknown_clippy_lints)]
#[allow(clippy::pattern_type_mismatch)]
#[allow(clippy::redundant_pub_crate)]
#[allow(clippy::type_repetition_in_bounds)]
#[allow(non_camel_case_types)]
#[allow(non_snake_case)]
#[allow(clippy::struct_field_names)]
#[allow(clippy::missing_docs_in_private_items)]
#[allow(dead_code)]
#[allow(clippy::mut_mut)]
pub(crate) enum ViewProj<'pin, 'a, T: ?Sized + fmt::Debug>
where
    View<'a, T>: 'pin
{
    Borrowed {
        inner: ::fastmoor::__private::Pin<&'pin mut (&'a T)>,
        seen: &'pin mut (bool),
    },
    Owned(
        ::fastmoor::__private::Pin<&'pin mut (Box<T>)>,
        &'pin mut (u32),
    ),
    Empty,
}
#[allow(box_pointers)]
#[allow(deprecated)]
#[allow(explicit_outlives_requirements)]
#[allow(single_use_lifetimes)]
#[allow(unreachable_pub)]
#[allow(unused_tuple_struct_fields)]
#[allow(clippy::unknown_clippy_lints)]
#[allow(clippy::pattern_type_mismatch)]
#[allow(clippy::redundant_pub_crate)]
#[allow(clippy::type_repetition_in_bounds)]
#[allow(unused_qualifications)]
#[allow(clippy::semicolon_if_nothing_returned)]
#[allow(clippy::use_self)]
#[allow(clippy::used_underscore_binding)]
#[allow(non_camel_case_types)]
#[allow(non_snake_case)]
#[allow(clippy::struct_field_names)]
const _: () = {
    #[allow(unused_extern_crates)]
    extern crate fastmoor as _fastmoor;
    impl<'a, T: ?Sized + fmt::Debug> View<'a, T>
    where
        (
            &'a T,
            bool,
            Box<T>,
            u32,
        ): _fastmoor::__private::FieldTypes
    {
        #[allow(dead_code)]
        #[inline]
        pub(crate) fn project<'pin>(
            self: _fastmoor::__private::Pin<&'pin mut Self>,
        ) -> ViewProj<'pin, 'a, T> {
            unsafe {
                match self.get_unchecked_mut() {
                    Self::Borrowed {
                        inner,
                        seen,
                    } => ViewProj::Borrowed {
                        inner: _fastmoor::__private::Pin::new_unchecked(inner),
                        seen,
                    },
                    Self::Owned(
                        _0,
                        _1,
                    ) => ViewProj::Owned(
                        _fastmoor::__private::Pin::new_unchecked(_0),
                        _1,
                    ),
                    Self::Empty => ViewProj::Empty,
                }
            }
        }
    }
    #[doc(hidden)]
    #[allow(dead_code)]
    impl<'pin, 'a, T: ?Sized + fmt::Debug> View<'a, T>
    where
        Self: _fastmoor::__private::EnumProjectRefNeedsProjectRefArgument<'pin>
    {
        #[allow(clippy::unused_self)]
        pub(crate) fn project_ref(self: _fastmoor::__private::Pin<&'pin Self>) {}
    }
    #[allow(missing_debug_implementations)]
    pub(crate) struct __View<'pin, 'a, T: ?Sized + fmt::Debug> {
        __fastmoor_use_generics: _fastmoor::__private::AlwaysUnpin<
            'pin,
            (_fastmoor::__private::PhantomData<T>)
        >,
        __lifetime0: &'a (),
        __field0: &'a T,
        __field1: Box<T>,
    }
    #[diagnostic::do_not_recommend]
    impl<'pin, 'a, T: ?Sized + fmt::Debug> _fastmoor::__private::Unpin for View<'a, T>
    where
        __View<'pin, 'a, T>: _fastmoor::__private::Unpin
    {
    }
    #[doc(hidden)]
    unsafe impl<'pin, 'a, T: ?Sized + fmt::Debug> _fastmoor::UnsafeUnpin for View<'a, T>
    where
        __View<'pin, 'a, T>: _fastmoor::__private::Unpin
    {
    }
    trait ViewMustNotImplDropUsePinnedDropInstead {}
    #[allow(clippy::drop_bounds, drop_bounds)]
    impl<T: _fastmoor::__private::Drop> ViewMustNotImplDropUsePinnedDropInstead for T {}
    impl<'a, T: ?Sized + fmt::Debug> ViewMustNotImplDropUsePinnedDropInstead for View<'a, T> {}
};
struct Point(i32, i32);
struct Config {
    name: String,
    retries: u32,
    verbose: bool
}
impl<T> Drop for Holder<T>
where
    T: Clone,
    T: fmt::Debug
{
    fn drop(&mut self) {}
}
fn unary(x: &mut i32, p: *const u8, flag: bool) -> i32 {
    *x += 1;
    let r = &*x;
    let m = &mut *x;
    if !flag {
        return -*r;
    }
    let _ = p;
    *m
}
fn arms(p: Poll<u8>, cx: &mut Context<'_>) -> u8 {
    match p {
        Poll::Ready(v) if v > 2 => v,
        Poll::Ready(v) => {
            cx.waker().wake_by_ref();
            v
        }
        Poll::Pending => 0,
    }
}
fn calls() {
    let c = Config {
        name: String::from("a rather long configuration name"),
        retries: 3,
        verbose: false
    };
    let p = Point(1, -2);
    let f = |a: i32, b: i32| a + b;
    println!("{} {} {}", c.name, f(p.0, p.1), vec![1, 2, 3].len());
    some_function_with_a_long_name(first_argument_value, second_argument_value, third_value);
}
