#[pin(__private(PinnedDrop))]
struct Second {
    name: &'static str,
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
    struct __SecondProjection<'pin>
    where
        Second: 'pin
    {
        name: &'pin mut (&'static str),
    }
    #[allow(dead_code)]
    #[allow(clippy::ref_option_ref)]
    struct __SecondProjectionRef<'pin>
    where
        Second: 'pin
    {
        name: &'pin (&'static str),
    }
    impl Second {
        #[allow(dead_code)]
        #[inline]
        fn project<'pin>(
            self: _fastmoor::__private::Pin<&'pin mut Self>,
        ) -> __SecondProjection<'pin> {
            unsafe {
                let Self {
                    name,
                } = self.get_unchecked_mut();
                __SecondProjection {
                    name,
                }
            }
        }
        #[allow(dead_code)]
        #[allow(clippy::missing_const_for_fn)]
        #[inline]
        fn project_ref<'pin>(
            self: _fastmoor::__private::Pin<&'pin Self>,
        ) -> __SecondProjectionRef<'pin> {
            unsafe {
                let Self {
                    name,
                } = self.get_ref();
                __SecondProjectionRef {
                    name,
                }
            }
        }
    }
    #[forbid(unaligned_references, safe_packed_borrows)]
    fn __assert_not_repr_packed(this: &Second) {
        let _ = &this.name;
    }
    #[allow(missing_debug_implementations)]
    struct __Second<'pin> {
        __fastmoor_use_generics: _fastmoor::__private::AlwaysUnpin<'pin, ()>,
    }
    #[diagnostic::do_not_recommend]
    impl<'pin> _fastmoor::__private::Unpin for Second
    where
        __Second<'pin>: _fastmoor::__private::Unpin
    {
    }
    #[doc(hidden)]
    unsafe impl<'pin> _fastmoor::UnsafeUnpin for Second
    where
        __Second<'pin>: _fastmoor::__private::Unpin
    {
    }
    #[allow(clippy::absolute_paths)]
    #[allow(clippy::missing_inline_in_public_items)]
    impl _fastmoor::__private::Drop for Second {
        fn drop(&mut self) {
            unsafe {
                let __pinned_self = _fastmoor::__private::Pin::new_unchecked(self);
                _fastmoor::__private::PinnedDrop::drop(__pinned_self);
            }
        }
    }
};
const _: () = {
    #[allow(unused_extern_crates)]
    extern crate fastmoor as _fastmoor;
    #[doc(hidden)]
    impl _fastmoor::__private::PinnedDrop for Second {
        #[allow(clippy::missing_inline_in_public_items)]
        unsafe fn drop(self: Pin<&mut Self>) {
            trait __DropInner {
                fn __drop_inner(self: Pin<&mut Self>);
            }
            impl __DropInner for Second {
                #[allow(clippy::single_call_fn)]
                fn __drop_inner(self: Pin<&mut Self>) {
                    println!("{}", self.name);
                }
            }
            __DropInner::__drop_inner(self);
        }
    }
};
