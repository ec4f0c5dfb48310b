use prelude::*;
#[pin(__private())]
struct FromGlob<T> {
    #[pin]
    a: T,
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
    #[allow(dead_code)]
    #[allow(clippy::mut_mut)]
    struct __FromGlobProjection<'pin, T>
    where
        FromGlob<T>: 'pin
    {
        a: ::fastmoor::__private::Pin<&'pin mut (T)>,
    }
    #[allow(dead_code)]
    #[allow(clippy::ref_option_ref)]
    struct __FromGlobProjectionRef<'pin, T>
    where
        FromGlob<T>: 'pin
    {
        a: ::fastmoor::__private::Pin<&'pin (T)>,
    }
    impl<T> FromGlob<T>
    where
        (T,): _fastmoor::__private::FieldTypes
    {
        #[allow(dead_code)]
        #[inline]
        fn project<'pin>(
            self: _fastmoor::__private::Pin<&'pin mut Self>,
        ) -> __FromGlobProjection<'pin, T> {
            unsafe {
                let Self {
                    a,
                } = self.get_unchecked_mut();
                __FromGlobProjection {
                    a: _fastmoor::__private::Pin::new_unchecked(a),
                }
            }
        }
        #[allow(dead_code)]
        #[allow(clippy::missing_const_for_fn)]
        #[inline]
        fn project_ref<'pin>(
            self: _fastmoor::__private::Pin<&'pin Self>,
        ) -> __FromGlobProjectionRef<'pin, T> {
            unsafe {
                let Self {
                    a,
                } = self.get_ref();
                __FromGlobProjectionRef {
                    a: _fastmoor::__private::Pin::new_unchecked(a),
                }
            }
        }
    }
    #[forbid(unaligned_references, safe_packed_borrows)]
    fn __assert_not_repr_packed<T>(this: &FromGlob<T>) {
        let _ = &this.a;
    }
    #[allow(missing_debug_implementations)]
    struct __FromGlob<'pin, T> {
        __fastmoor_use_generics: _fastmoor::__private::AlwaysUnpin<
            'pin,
            (_fastmoor::__private::PhantomData<T>)
        >,
        __field0: T,
    }
    #[diagnostic::do_not_recommend]
    impl<'pin, T> _fastmoor::__private::Unpin for FromGlob<T>
    where
        __FromGlob<'pin, T>: _fastmoor::__private::Unpin
    {
    }
    #[doc(hidden)]
    unsafe impl<'pin, T> _fastmoor::UnsafeUnpin for FromGlob<T>
    where
        __FromGlob<'pin, T>: _fastmoor::__private::Unpin
    {
    }
    trait FromGlobMustNotImplDropUsePinnedDropInstead {}
    #[allow(clippy::drop_bounds, drop_bounds)]
    impl<T: _fastmoor::__private::Drop> FromGlobMustNotImplDropUsePinnedDropInstead for T {}
    impl<T> FromGlobMustNotImplDropUsePinnedDropInstead for FromGlob<T> {}
};
mod reexported {
    use crate::reexports::fastmoor;
    #[fastmoor]
    struct Imported<T> {
        #[pin]
        a: T,
    }
    #[other::fastmoor]
    struct OtherCrate<T> {
        #[pin]
        a: T,
    }
    #[self::pinned_drop]
    impl PinnedDrop for Imported<u8> {
        fn drop(self: Pin<&mut Self>) {}
    }
    #[other::derive_more]
    struct Unrelated;
}
