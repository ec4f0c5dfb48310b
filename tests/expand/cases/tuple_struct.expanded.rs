#[pin(__private(project_replace))]
struct S<T>(#[pin] T, T)
where
    T: Clone;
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
    struct __SProjection<'pin, T>(
        ::fastmoor::__private::Pin<&'pin mut (T)>,
        &'pin mut (T),
    )
    where
        T: Clone,
        S<T>: 'pin;
    #[allow(dead_code)]
    #[allow(clippy::ref_option_ref)]
    struct __SProjectionRef<'pin, T>(
        ::fastmoor::__private::Pin<&'pin (T)>,
        &'pin (T),
    )
    where
        T: Clone,
        S<T>: 'pin;
    #[allow(dead_code)]
    struct __SProjectionOwned<T>(
        ::fastmoor::__private::PhantomData<T>,
        T,
    )
    where
        T: Clone;
    impl<T> S<T>
    where
        T: Clone,
        (
            T,
            T,
        ): _fastmoor::__private::FieldTypes
    {
        #[allow(dead_code)]
        #[inline]
        fn project<'pin>(
            self: _fastmoor::__private::Pin<&'pin mut Self>,
        ) -> __SProjection<'pin, T> {
            unsafe {
                let Self(
                    _0,
                    _1,
                ) = self.get_unchecked_mut();
                __SProjection(
                    _fastmoor::__private::Pin::new_unchecked(_0),
                    _1,
                )
            }
        }
        #[allow(dead_code)]
        #[allow(clippy::missing_const_for_fn)]
        #[inline]
        fn project_ref<'pin>(
            self: _fastmoor::__private::Pin<&'pin Self>,
        ) -> __SProjectionRef<'pin, T> {
            unsafe {
                let Self(
                    _0,
                    _1,
                ) = self.get_ref();
                __SProjectionRef(
                    _fastmoor::__private::Pin::new_unchecked(_0),
                    _1,
                )
            }
        }
        #[allow(dead_code)]
        #[inline]
        fn project_replace(
            self: _fastmoor::__private::Pin<&mut Self>,
            __replacement: Self,
        ) -> __SProjectionOwned<T> {
            unsafe {
                let __self_ptr: *mut Self = self.get_unchecked_mut();
                let __guard = _fastmoor::__private::UnsafeOverwriteGuard::new(
                    __self_ptr,
                    __replacement,
                );
                let Self(
                    _0,
                    _1,
                ) = &mut *__self_ptr;
                let __result = __SProjectionOwned(
                    _fastmoor::__private::PhantomData,
                    _fastmoor::__private::ptr::read(_1),
                );
                {
                    let __guard = _fastmoor::__private::UnsafeDropInPlaceGuard::new(_0);
                }
                __result
            }
        }
    }
    #[forbid(unaligned_references, safe_packed_borrows)]
    fn __assert_not_repr_packed<T>(this: &S<T>)
    where
        T: Clone
    {
        let _ = &this.0;
        let _ = &this.1;
    }
    #[allow(missing_debug_implementations)]
    struct __S<'pin, T>
    where
        T: Clone
    {
        __fastmoor_use_generics: _fastmoor::__private::AlwaysUnpin<
            'pin,
            (_fastmoor::__private::PhantomData<T>)
        >,
        __field0: T,
    }
    #[diagnostic::do_not_recommend]
    impl<'pin, T> _fastmoor::__private::Unpin for S<T>
    where
        T: Clone,
        __S<'pin, T>: _fastmoor::__private::Unpin
    {
    }
    #[doc(hidden)]
    unsafe impl<'pin, T> _fastmoor::UnsafeUnpin for S<T>
    where
        T: Clone,
        __S<'pin, T>: _fastmoor::__private::Unpin
    {
    }
    trait SMustNotImplDropUsePinnedDropInstead {}
    #[allow(clippy::drop_bounds, drop_bounds)]
    impl<T: _fastmoor::__private::Drop> SMustNotImplDropUsePinnedDropInstead for T {}
    impl<T> SMustNotImplDropUsePinnedDropInstead for S<T>
    where
        T: Clone
    {
    }
};
