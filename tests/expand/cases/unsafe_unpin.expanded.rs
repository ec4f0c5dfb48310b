#[pin(__private(UnsafeUnpin))]
struct Foo<T>
where
    T: Clone,
{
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
    struct __FooProjection<'pin, T>
    where
        T: Clone,
        Foo<T>: 'pin
    {
        a: ::fastmoor::__private::Pin<&'pin mut (T)>,
    }
    #[allow(dead_code)]
    #[allow(clippy::ref_option_ref)]
    struct __FooProjectionRef<'pin, T>
    where
        T: Clone,
        Foo<T>: 'pin
    {
        a: ::fastmoor::__private::Pin<&'pin (T)>,
    }
    impl<T> Foo<T>
    where
        T: Clone,
        (T,): _fastmoor::__private::FieldTypes
    {
        #[allow(dead_code)]
        #[inline]
        fn project<'pin>(
            self: _fastmoor::__private::Pin<&'pin mut Self>,
        ) -> __FooProjection<'pin, T> {
            unsafe {
                let Self {
                    a,
                } = self.get_unchecked_mut();
                __FooProjection {
                    a: _fastmoor::__private::Pin::new_unchecked(a),
                }
            }
        }
        #[allow(dead_code)]
        #[allow(clippy::missing_const_for_fn)]
        #[inline]
        fn project_ref<'pin>(
            self: _fastmoor::__private::Pin<&'pin Self>,
        ) -> __FooProjectionRef<'pin, T> {
            unsafe {
                let Self {
                    a,
                } = self.get_ref();
                __FooProjectionRef {
                    a: _fastmoor::__private::Pin::new_unchecked(a),
                }
            }
        }
    }
    #[forbid(unaligned_references, safe_packed_borrows)]
    fn __assert_not_repr_packed<T>(this: &Foo<T>)
    where
        T: Clone,
    {
        let _ = &this.a;
    }
    impl<'pin, T> _fastmoor::__private::Unpin for Foo<T>
    where
        T: Clone,
        _fastmoor::__private::Wrapper<'pin, Self>: _fastmoor::__private::UnsafeUnpinFor<Self>
    {
    }
    trait FooMustNotImplDropUsePinnedDropInstead {}
    #[allow(clippy::drop_bounds, drop_bounds)]
    impl<T: _fastmoor::__private::Drop> FooMustNotImplDropUsePinnedDropInstead for T {}
    impl<T> FooMustNotImplDropUsePinnedDropInstead for Foo<T>
    where
        T: Clone,
    {
    }
};
