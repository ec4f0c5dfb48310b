#[pin(__private(project_replace))]
struct S<T, U> {
    #[pin]
    a: T,
    b: U,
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
    struct __SProjection<'pin, T, U>
    where
        S<T, U>: 'pin,
    {
        a: ::fastmoor::__private::Pin<&'pin mut (T)>,
        b: &'pin mut (U),
    }
    #[allow(dead_code)]
    #[allow(clippy::ref_option_ref)]
    struct __SProjectionRef<'pin, T, U>
    where
        S<T, U>: 'pin,
    {
        a: ::fastmoor::__private::Pin<&'pin (T)>,
        b: &'pin (U),
    }
    #[allow(dead_code)]
    struct __SProjectionOwned<T, U> {
        a: ::fastmoor::__private::PhantomData<T>,
        b: U,
    }
    impl<T, U> S<T, U>
    where
        (T, U): _fastmoor::__private::FieldTypes,
    {
        #[allow(dead_code)]
        #[inline]
        fn project<'pin>(
            self: _fastmoor::__private::Pin<&'pin mut Self>,
        ) -> __SProjection<'pin, T, U> {
            unsafe {
                let Self { a, b } = self.get_unchecked_mut();
                __SProjection {
                    a: _fastmoor::__private::Pin::new_unchecked(a),
                    b,
                }
            }
        }
        #[allow(dead_code)]
        #[allow(clippy::missing_const_for_fn)]
        #[inline]
        fn project_ref<'pin>(
            self: _fastmoor::__private::Pin<&'pin Self>,
        ) -> __SProjectionRef<'pin, T, U> {
            unsafe {
                let Self { a, b } = self.get_ref();
                __SProjectionRef {
                    a: _fastmoor::__private::Pin::new_unchecked(a),
                    b,
                }
            }
        }
        #[allow(dead_code)]
        #[inline]
        fn project_replace(
            self: _fastmoor::__private::Pin<&mut Self>,
            __replacement: Self,
        ) -> __SProjectionOwned<T, U> {
            unsafe {
                let __self_ptr: *mut Self = self.get_unchecked_mut();
                let __guard =
                    _fastmoor::__private::UnsafeOverwriteGuard::new(__self_ptr, __replacement);
                let Self { a, b } = &mut *__self_ptr;
                let __result = __SProjectionOwned {
                    a: _fastmoor::__private::PhantomData,
                    b: _fastmoor::__private::ptr::read(b),
                };
                {
                    let __guard = _fastmoor::__private::UnsafeDropInPlaceGuard::new(a);
                }
                __result
            }
        }
    }
    #[forbid(unaligned_references, safe_packed_borrows)]
    fn __assert_not_repr_packed<T, U>(this: &S<T, U>) {
        let _ = &this.a;
        let _ = &this.b;
    }
    #[allow(missing_debug_implementations)]
    struct __S<'pin, T, U> {
        __fastmoor_use_generics: _fastmoor::__private::AlwaysUnpin<
            'pin,
            (
                _fastmoor::__private::PhantomData<T>,
                _fastmoor::__private::PhantomData<U>,
            ),
        >,
        __field0: T,
    }
    #[diagnostic::do_not_recommend]
    impl<'pin, T, U> _fastmoor::__private::Unpin for S<T, U> where
        __S<'pin, T, U>: _fastmoor::__private::Unpin
    {
    }
    #[doc(hidden)]
    unsafe impl<'pin, T, U> _fastmoor::UnsafeUnpin for S<T, U> where
        __S<'pin, T, U>: _fastmoor::__private::Unpin
    {
    }
    trait SMustNotImplDropUsePinnedDropInstead {}
    #[allow(clippy::drop_bounds, drop_bounds)]
    impl<T: _fastmoor::__private::Drop> SMustNotImplDropUsePinnedDropInstead for T {}
    impl<T, U> SMustNotImplDropUsePinnedDropInstead for S<T, U> {}
};
