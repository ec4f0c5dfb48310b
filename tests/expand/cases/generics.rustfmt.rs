#[pin(__private(project_replace))]
struct Foo<'a, 'b, T: Clone, U>
where
    T: Default,
{
    #[pin]
    t: T,
    #[pin]
    u: &'a U,
    b: &'b str,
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
    struct __FooProjection<'pin, 'a, 'b, T: Clone, U>
    where
        T: Default,
        Foo<'a, 'b, T, U>: 'pin,
    {
        t: ::fastmoor::__private::Pin<&'pin mut (T)>,
        u: ::fastmoor::__private::Pin<&'pin mut (&'a U)>,
        b: &'pin mut (&'b str),
    }
    #[allow(dead_code)]
    #[allow(clippy::ref_option_ref)]
    struct __FooProjectionRef<'pin, 'a, 'b, T: Clone, U>
    where
        T: Default,
        Foo<'a, 'b, T, U>: 'pin,
    {
        t: ::fastmoor::__private::Pin<&'pin (T)>,
        u: ::fastmoor::__private::Pin<&'pin (&'a U)>,
        b: &'pin (&'b str),
    }
    #[allow(dead_code)]
    struct __FooProjectionOwned<'a, 'b, T: Clone, U>
    where
        T: Default,
    {
        t: ::fastmoor::__private::PhantomData<T>,
        u: ::fastmoor::__private::PhantomData<&'a U>,
        b: &'b str,
    }
    impl<'a, 'b, T: Clone, U> Foo<'a, 'b, T, U>
    where
        T: Default,
        (T, &'a U, &'b str): _fastmoor::__private::FieldTypes,
    {
        #[allow(dead_code)]
        #[inline]
        fn project<'pin>(
            self: _fastmoor::__private::Pin<&'pin mut Self>,
        ) -> __FooProjection<'pin, 'a, 'b, T, U> {
            unsafe {
                let Self { t, u, b } = self.get_unchecked_mut();
                __FooProjection {
                    t: _fastmoor::__private::Pin::new_unchecked(t),
                    u: _fastmoor::__private::Pin::new_unchecked(u),
                    b,
                }
            }
        }
        #[allow(dead_code)]
        #[allow(clippy::missing_const_for_fn)]
        #[inline]
        fn project_ref<'pin>(
            self: _fastmoor::__private::Pin<&'pin Self>,
        ) -> __FooProjectionRef<'pin, 'a, 'b, T, U> {
            unsafe {
                let Self { t, u, b } = self.get_ref();
                __FooProjectionRef {
                    t: _fastmoor::__private::Pin::new_unchecked(t),
                    u: _fastmoor::__private::Pin::new_unchecked(u),
                    b,
                }
            }
        }
        #[allow(dead_code)]
        #[inline]
        fn project_replace(
            self: _fastmoor::__private::Pin<&mut Self>,
            __replacement: Self,
        ) -> __FooProjectionOwned<'a, 'b, T, U> {
            unsafe {
                let __self_ptr: *mut Self = self.get_unchecked_mut();
                let __guard =
                    _fastmoor::__private::UnsafeOverwriteGuard::new(__self_ptr, __replacement);
                let Self { t, u, b } = &mut *__self_ptr;
                let __result = __FooProjectionOwned {
                    t: _fastmoor::__private::PhantomData,
                    u: _fastmoor::__private::PhantomData,
                    b: _fastmoor::__private::ptr::read(b),
                };
                {
                    let __guard = _fastmoor::__private::UnsafeDropInPlaceGuard::new(u);
                    let __guard = _fastmoor::__private::UnsafeDropInPlaceGuard::new(t);
                }
                __result
            }
        }
    }
    #[forbid(unaligned_references, safe_packed_borrows)]
    fn __assert_not_repr_packed<'a, 'b, T: Clone, U>(this: &Foo<'a, 'b, T, U>)
    where
        T: Default,
    {
        let _ = &this.t;
        let _ = &this.u;
        let _ = &this.b;
    }
    #[allow(missing_debug_implementations)]
    struct __Foo<'pin, 'a, 'b, T: Clone, U>
    where
        T: Default,
    {
        __fastmoor_use_generics: _fastmoor::__private::AlwaysUnpin<
            'pin,
            (
                _fastmoor::__private::PhantomData<T>,
                _fastmoor::__private::PhantomData<U>,
            ),
        >,
        __lifetime0: &'a (),
        __lifetime1: &'b (),
        __field0: T,
        __field1: &'a U,
    }
    #[diagnostic::do_not_recommend]
    impl<'pin, 'a, 'b, T: Clone, U> _fastmoor::__private::Unpin for Foo<'a, 'b, T, U>
    where
        T: Default,
        __Foo<'pin, 'a, 'b, T, U>: _fastmoor::__private::Unpin,
    {
    }
    #[doc(hidden)]
    unsafe impl<'pin, 'a, 'b, T: Clone, U> _fastmoor::UnsafeUnpin for Foo<'a, 'b, T, U>
    where
        T: Default,
        __Foo<'pin, 'a, 'b, T, U>: _fastmoor::__private::Unpin,
    {
    }
    trait FooMustNotImplDropUsePinnedDropInstead {}
    #[allow(clippy::drop_bounds, drop_bounds)]
    impl<T: _fastmoor::__private::Drop> FooMustNotImplDropUsePinnedDropInstead for T {}
    impl<'a, 'b, T: Clone, U> FooMustNotImplDropUsePinnedDropInstead for Foo<'a, 'b, T, U> where
        T: Default
    {
    }
};
