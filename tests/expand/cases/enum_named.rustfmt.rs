#[pin(__private(project = EProj, project_replace = EOwn))]
enum E<T> {
    A {
        #[pin]
        x: T,
        y: u8,
    },
    B(#[pin] T, u8),
    C,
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
enum EProj<'pin, T>
where
    E<T>: 'pin,
{
    A {
        x: ::fastmoor::__private::Pin<&'pin mut (T)>,
        y: &'pin mut (u8),
    },
    B(::fastmoor::__private::Pin<&'pin mut (T)>, &'pin mut (u8)),
    C,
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
#[allow(variant_size_differences)]
#[allow(clippy::large_enum_variant)]
enum EOwn<T> {
    A {
        x: ::fastmoor::__private::PhantomData<T>,
        y: u8,
    },
    B(::fastmoor::__private::PhantomData<T>, u8),
    C,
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
    impl<T> E<T>
    where
        (T, u8, T, u8): _fastmoor::__private::FieldTypes,
    {
        #[allow(dead_code)]
        #[inline]
        fn project<'pin>(self: _fastmoor::__private::Pin<&'pin mut Self>) -> EProj<'pin, T> {
            unsafe {
                match self.get_unchecked_mut() {
                    Self::A { x, y } => EProj::A {
                        x: _fastmoor::__private::Pin::new_unchecked(x),
                        y,
                    },
                    Self::B(_0, _1) => EProj::B(_fastmoor::__private::Pin::new_unchecked(_0), _1),
                    Self::C => EProj::C,
                }
            }
        }
        #[allow(dead_code)]
        #[inline]
        fn project_replace(
            self: _fastmoor::__private::Pin<&mut Self>,
            __replacement: Self,
        ) -> EOwn<T> {
            unsafe {
                let __self_ptr: *mut Self = self.get_unchecked_mut();
                let __guard =
                    _fastmoor::__private::UnsafeOverwriteGuard::new(__self_ptr, __replacement);
                match &mut *__self_ptr {
                    Self::A { x, y } => {
                        let __result = EOwn::A {
                            x: _fastmoor::__private::PhantomData,
                            y: _fastmoor::__private::ptr::read(y),
                        };
                        {
                            let __guard = _fastmoor::__private::UnsafeDropInPlaceGuard::new(x);
                        }
                        __result
                    }
                    Self::B(_0, _1) => {
                        let __result = EOwn::B(
                            _fastmoor::__private::PhantomData,
                            _fastmoor::__private::ptr::read(_1),
                        );
                        {
                            let __guard = _fastmoor::__private::UnsafeDropInPlaceGuard::new(_0);
                        }
                        __result
                    }
                    Self::C => {
                        let __result = EOwn::C;
                        {}
                        __result
                    }
                }
            }
        }
    }
    #[doc(hidden)]
    #[allow(dead_code)]
    impl<'pin, T> E<T>
    where
        Self: _fastmoor::__private::EnumProjectRefNeedsProjectRefArgument<'pin>,
    {
        #[allow(clippy::unused_self)]
        fn project_ref(self: _fastmoor::__private::Pin<&'pin Self>) {}
    }
    #[allow(missing_debug_implementations)]
    struct __E<'pin, T> {
        __fastmoor_use_generics:
            _fastmoor::__private::AlwaysUnpin<'pin, (_fastmoor::__private::PhantomData<T>)>,
        __field0: T,
        __field1: T,
    }
    #[diagnostic::do_not_recommend]
    impl<'pin, T> _fastmoor::__private::Unpin for E<T> where __E<'pin, T>: _fastmoor::__private::Unpin {}
    #[doc(hidden)]
    unsafe impl<'pin, T> _fastmoor::UnsafeUnpin for E<T> where __E<'pin, T>: _fastmoor::__private::Unpin {}
    trait EMustNotImplDropUsePinnedDropInstead {}
    #[allow(clippy::drop_bounds, drop_bounds)]
    impl<T: _fastmoor::__private::Drop> EMustNotImplDropUsePinnedDropInstead for T {}
    impl<T> EMustNotImplDropUsePinnedDropInstead for E<T> {}
};
