#[pin(__private(PinnedDrop))]
struct Foo<'a, T: Clone>
where
    T: Default,
{
    #[pin]
    a: &'a T,
    b: u8,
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
    struct __FooProjection<'pin, 'a, T: Clone>
    where
        T: Default,
        Foo<'a, T>: 'pin
    {
        a: ::fastmoor::__private::Pin<&'pin mut (&'a T)>,
        b: &'pin mut (u8),
    }
    #[allow(dead_code)]
    #[allow(clippy::ref_option_ref)]
    struct __FooProjectionRef<'pin, 'a, T: Clone>
    where
        T: Default,
        Foo<'a, T>: 'pin
    {
        a: ::fastmoor::__private::Pin<&'pin (&'a T)>,
        b: &'pin (u8),
    }
    impl<'a, T: Clone> Foo<'a, T>
    where
        T: Default,
        (
            &'a T,
            u8,
        ): _fastmoor::__private::FieldTypes
    {
        #[allow(dead_code)]
        #[inline]
        fn project<'pin>(
            self: _fastmoor::__private::Pin<&'pin mut Self>,
        ) -> __FooProjection<'pin, 'a, T> {
            unsafe {
                let Self {
                    a,
                    b,
                } = self.get_unchecked_mut();
                __FooProjection {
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
        ) -> __FooProjectionRef<'pin, 'a, T> {
            unsafe {
                let Self {
                    a,
                    b,
                } = self.get_ref();
                __FooProjectionRef {
                    a: _fastmoor::__private::Pin::new_unchecked(a),
                    b,
                }
            }
        }
    }
    #[forbid(unaligned_references, safe_packed_borrows)]
    fn __assert_not_repr_packed<'a, T: Clone>(this: &Foo<'a, T>)
    where
        T: Default,
    {
        let _ = &this.a;
        let _ = &this.b;
    }
    #[allow(missing_debug_implementations)]
    struct __Foo<'pin, 'a, T: Clone>
    where
        T: Default,
    {
        __fastmoor_use_generics: _fastmoor::__private::AlwaysUnpin<
            'pin,
            (_fastmoor::__private::PhantomData<T>)
        >,
        __lifetime0: &'a (),
        __field0: &'a T,
    }
    #[diagnostic::do_not_recommend]
    impl<'pin, 'a, T: Clone> _fastmoor::__private::Unpin for Foo<'a, T>
    where
        T: Default,
        __Foo<'pin, 'a, T>: _fastmoor::__private::Unpin
    {
    }
    #[doc(hidden)]
    unsafe impl<'pin, 'a, T: Clone> _fastmoor::UnsafeUnpin for Foo<'a, T>
    where
        T: Default,
        __Foo<'pin, 'a, T>: _fastmoor::__private::Unpin
    {
    }
    #[allow(clippy::absolute_paths)]
    #[allow(clippy::missing_inline_in_public_items)]
    impl<'a, T: Clone> _fastmoor::__private::Drop for Foo<'a, T>
    where
        T: Default,
    {
        fn drop(&mut self) {
            unsafe {
                let __pinned_self = _fastmoor::__private::Pin::new_unchecked(self);
                _fastmoor::__private::PinnedDrop::drop(__pinned_self);
            }
        }
    }
};
