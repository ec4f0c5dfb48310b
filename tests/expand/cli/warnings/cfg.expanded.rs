#[pin(__private())]
struct Unknown<T, U> {
    #[cfg(feature = "extra")]
    extra: T,
    #[cfg(feature = "extra")]
    extra_again: T,
    #[cfg_attr(unix, pin)]
    pinned_on_unix: U,
    #[pin]
    pinned: T,
    #[pin]
    decided_anyway: T,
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
    struct __UnknownProjection<'pin, T, U>
    where
        Unknown<T, U>: 'pin
    {
        extra: &'pin mut (T),
        extra_again: &'pin mut (T),
        pinned_on_unix: &'pin mut (U),
        pinned: ::fastmoor::__private::Pin<&'pin mut (T)>,
        decided_anyway: ::fastmoor::__private::Pin<&'pin mut (T)>,
    }
    #[allow(dead_code)]
    #[allow(clippy::ref_option_ref)]
    struct __UnknownProjectionRef<'pin, T, U>
    where
        Unknown<T, U>: 'pin
    {
        extra: &'pin (T),
        extra_again: &'pin (T),
        pinned_on_unix: &'pin (U),
        pinned: ::fastmoor::__private::Pin<&'pin (T)>,
        decided_anyway: ::fastmoor::__private::Pin<&'pin (T)>,
    }
    impl<T, U> Unknown<T, U>
    where
        (
            T,
            T,
            U,
            T,
            T,
        ): _fastmoor::__private::FieldTypes
    {
        #[allow(dead_code)]
        #[inline]
        fn project<'pin>(
            self: _fastmoor::__private::Pin<&'pin mut Self>,
        ) -> __UnknownProjection<'pin, T, U> {
            unsafe {
                let Self {
                    extra,
                    extra_again,
                    pinned_on_unix,
                    pinned,
                    decided_anyway,
                } = self.get_unchecked_mut();
                __UnknownProjection {
                    extra,
                    extra_again,
                    pinned_on_unix,
                    pinned: _fastmoor::__private::Pin::new_unchecked(pinned),
                    decided_anyway: _fastmoor::__private::Pin::new_unchecked(decided_anyway),
                }
            }
        }
        #[allow(dead_code)]
        #[allow(clippy::missing_const_for_fn)]
        #[inline]
        fn project_ref<'pin>(
            self: _fastmoor::__private::Pin<&'pin Self>,
        ) -> __UnknownProjectionRef<'pin, T, U> {
            unsafe {
                let Self {
                    extra,
                    extra_again,
                    pinned_on_unix,
                    pinned,
                    decided_anyway,
                } = self.get_ref();
                __UnknownProjectionRef {
                    extra,
                    extra_again,
                    pinned_on_unix,
                    pinned: _fastmoor::__private::Pin::new_unchecked(pinned),
                    decided_anyway: _fastmoor::__private::Pin::new_unchecked(decided_anyway),
                }
            }
        }
    }
    #[forbid(unaligned_references, safe_packed_borrows)]
    fn __assert_not_repr_packed<T, U>(this: &Unknown<T, U>) {
        let _ = &this.extra;
        let _ = &this.extra_again;
        let _ = &this.pinned_on_unix;
        let _ = &this.pinned;
        let _ = &this.decided_anyway;
    }
    #[allow(missing_debug_implementations)]
    struct __Unknown<'pin, T, U> {
        __fastmoor_use_generics: _fastmoor::__private::AlwaysUnpin<
            'pin,
            (_fastmoor::__private::PhantomData<T>, _fastmoor::__private::PhantomData<U>)
        >,
        __field0: T,
        __field1: T,
    }
    #[diagnostic::do_not_recommend]
    impl<'pin, T, U> _fastmoor::__private::Unpin for Unknown<T, U>
    where
        __Unknown<'pin, T, U>: _fastmoor::__private::Unpin
    {
    }
    #[doc(hidden)]
    unsafe impl<'pin, T, U> _fastmoor::UnsafeUnpin for Unknown<T, U>
    where
        __Unknown<'pin, T, U>: _fastmoor::__private::Unpin
    {
    }
    trait UnknownMustNotImplDropUsePinnedDropInstead {}
    #[allow(clippy::drop_bounds, drop_bounds)]
    impl<T: _fastmoor::__private::Drop> UnknownMustNotImplDropUsePinnedDropInstead for T {}
    impl<T, U> UnknownMustNotImplDropUsePinnedDropInstead for Unknown<T, U> {}
};
#[cfg(test)]
mod tests {
    #[pin(__private())]
    struct InTests<T> {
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
        struct __InTestsProjection<'pin, T>
        where
            InTests<T>: 'pin
        {
            a: ::fastmoor::__private::Pin<&'pin mut (T)>,
        }
        #[allow(dead_code)]
        #[allow(clippy::ref_option_ref)]
        struct __InTestsProjectionRef<'pin, T>
        where
            InTests<T>: 'pin
        {
            a: ::fastmoor::__private::Pin<&'pin (T)>,
        }
        impl<T> InTests<T>
        where
            (T,): _fastmoor::__private::FieldTypes
        {
            #[allow(dead_code)]
            #[inline]
            fn project<'pin>(
                self: _fastmoor::__private::Pin<&'pin mut Self>,
            ) -> __InTestsProjection<'pin, T> {
                unsafe {
                    let Self {
                        a,
                    } = self.get_unchecked_mut();
                    __InTestsProjection {
                        a: _fastmoor::__private::Pin::new_unchecked(a),
                    }
                }
            }
            #[allow(dead_code)]
            #[allow(clippy::missing_const_for_fn)]
            #[inline]
            fn project_ref<'pin>(
                self: _fastmoor::__private::Pin<&'pin Self>,
            ) -> __InTestsProjectionRef<'pin, T> {
                unsafe {
                    let Self {
                        a,
                    } = self.get_ref();
                    __InTestsProjectionRef {
                        a: _fastmoor::__private::Pin::new_unchecked(a),
                    }
                }
            }
        }
        #[forbid(unaligned_references, safe_packed_borrows)]
        fn __assert_not_repr_packed<T>(this: &InTests<T>) {
            let _ = &this.a;
        }
        #[allow(missing_debug_implementations)]
        struct __InTests<'pin, T> {
            __fastmoor_use_generics: _fastmoor::__private::AlwaysUnpin<
                'pin,
                (_fastmoor::__private::PhantomData<T>)
            >,
            __field0: T,
        }
        #[diagnostic::do_not_recommend]
        impl<'pin, T> _fastmoor::__private::Unpin for InTests<T>
        where
            __InTests<'pin, T>: _fastmoor::__private::Unpin
        {
        }
        #[doc(hidden)]
        unsafe impl<'pin, T> _fastmoor::UnsafeUnpin for InTests<T>
        where
            __InTests<'pin, T>: _fastmoor::__private::Unpin
        {
        }
        trait InTestsMustNotImplDropUsePinnedDropInstead {}
        #[allow(clippy::drop_bounds, drop_bounds)]
        impl<T: _fastmoor::__private::Drop> InTestsMustNotImplDropUsePinnedDropInstead for T {}
        impl<T> InTestsMustNotImplDropUsePinnedDropInstead for InTests<T> {}
    };
}
#[cfg(target_os = "linux")]
mod plain {
    fn f() {}
}
