#[pin(__private())]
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
    impl<T> E<T> {}
    #[doc(hidden)]
    #[allow(dead_code)]
    impl<'pin, T> E<T>
    where
        Self: _fastmoor::__private::EnumProjectNeedsProjectArgument<'pin>
    {
        #[allow(clippy::unused_self)]
        fn project(self: _fastmoor::__private::Pin<&'pin mut Self>) {}
    }
    #[doc(hidden)]
    #[allow(dead_code)]
    impl<'pin, T> E<T>
    where
        Self: _fastmoor::__private::EnumProjectRefNeedsProjectRefArgument<'pin>
    {
        #[allow(clippy::unused_self)]
        fn project_ref(self: _fastmoor::__private::Pin<&'pin Self>) {}
    }
    #[allow(missing_debug_implementations)]
    struct __E<'pin, T> {
        __fastmoor_use_generics: _fastmoor::__private::AlwaysUnpin<
            'pin,
            (_fastmoor::__private::PhantomData<T>)
        >,
        __field0: T,
        __field1: T,
    }
    #[diagnostic::do_not_recommend]
    impl<'pin, T> _fastmoor::__private::Unpin for E<T>
    where
        __E<'pin, T>: _fastmoor::__private::Unpin
    {
    }
    #[doc(hidden)]
    unsafe impl<'pin, T> _fastmoor::UnsafeUnpin for E<T>
    where
        __E<'pin, T>: _fastmoor::__private::Unpin
    {
    }
    trait EMustNotImplDropUsePinnedDropInstead {}
    #[allow(clippy::drop_bounds, drop_bounds)]
    impl<T: _fastmoor::__private::Drop> EMustNotImplDropUsePinnedDropInstead for T {}
    impl<T> EMustNotImplDropUsePinnedDropInstead for E<T> {}
};
