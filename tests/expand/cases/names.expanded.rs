#[pin(__private())]
struct r#Foo<'pin, T> {
    #[pin]
    r#type: &'pin T,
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
    struct __FooProjection<'pin_, 'pin, T>
    where
        r#Foo<'pin, T>: 'pin_
    {
        r#type: ::fastmoor::__private::Pin<&'pin_ mut (&'pin T)>,
    }
    #[allow(dead_code)]
    #[allow(clippy::ref_option_ref)]
    struct __FooProjectionRef<'pin_, 'pin, T>
    where
        r#Foo<'pin, T>: 'pin_
    {
        r#type: ::fastmoor::__private::Pin<&'pin_ (&'pin T)>,
    }
    impl<'pin, T> r#Foo<'pin, T>
    where
        (&'pin T,): _fastmoor::__private::FieldTypes
    {
        #[allow(dead_code)]
        #[inline]
        fn project<'pin_>(
            self: _fastmoor::__private::Pin<&'pin_ mut Self>,
        ) -> __FooProjection<'pin_, 'pin, T> {
            unsafe {
                let Self {
                    r#type,
                } = self.get_unchecked_mut();
                __FooProjection {
                    r#type: _fastmoor::__private::Pin::new_unchecked(r#type),
                }
            }
        }
        #[allow(dead_code)]
        #[allow(clippy::missing_const_for_fn)]
        #[inline]
        fn project_ref<'pin_>(
            self: _fastmoor::__private::Pin<&'pin_ Self>,
        ) -> __FooProjectionRef<'pin_, 'pin, T> {
            unsafe {
                let Self {
                    r#type,
                } = self.get_ref();
                __FooProjectionRef {
                    r#type: _fastmoor::__private::Pin::new_unchecked(r#type),
                }
            }
        }
    }
    #[forbid(unaligned_references, safe_packed_borrows)]
    fn __assert_not_repr_packed<'pin, T>(this: &r#Foo<'pin, T>) {
        let _ = &this.r#type;
    }
    #[allow(missing_debug_implementations)]
    struct __Foo<'pin_, 'pin, T> {
        __fastmoor_use_generics: _fastmoor::__private::AlwaysUnpin<
            'pin_,
            (_fastmoor::__private::PhantomData<T>)
        >,
        __lifetime0: &'pin (),
        __field0: &'pin T,
    }
    #[diagnostic::do_not_recommend]
    impl<'pin_, 'pin, T> _fastmoor::__private::Unpin for r#Foo<'pin, T>
    where
        __Foo<'pin_, 'pin, T>: _fastmoor::__private::Unpin
    {
    }
    #[doc(hidden)]
    unsafe impl<'pin_, 'pin, T> _fastmoor::UnsafeUnpin for r#Foo<'pin, T>
    where
        __Foo<'pin_, 'pin, T>: _fastmoor::__private::Unpin
    {
    }
    trait FooMustNotImplDropUsePinnedDropInstead {}
    #[allow(clippy::drop_bounds, drop_bounds)]
    impl<T: _fastmoor::__private::Drop> FooMustNotImplDropUsePinnedDropInstead for T {}
    impl<'pin, T> FooMustNotImplDropUsePinnedDropInstead for r#Foo<'pin, T> {}
};
