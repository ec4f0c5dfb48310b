#[pin(__private(PinnedDrop))]
struct Deep<T> {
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
    struct __DeepProjection<'pin, T>
    where
        Deep<T>: 'pin
    {
        a: ::fastmoor::__private::Pin<&'pin mut (T)>,
    }
    #[allow(dead_code)]
    #[allow(clippy::ref_option_ref)]
    struct __DeepProjectionRef<'pin, T>
    where
        Deep<T>: 'pin
    {
        a: ::fastmoor::__private::Pin<&'pin (T)>,
    }
    impl<T> Deep<T>
    where
        (T,): _fastmoor::__private::FieldTypes
    {
        #[allow(dead_code)]
        #[inline]
        fn project<'pin>(
            self: _fastmoor::__private::Pin<&'pin mut Self>,
        ) -> __DeepProjection<'pin, T> {
            unsafe {
                let Self {
                    a,
                } = self.get_unchecked_mut();
                __DeepProjection {
                    a: _fastmoor::__private::Pin::new_unchecked(a),
                }
            }
        }
        #[allow(dead_code)]
        #[allow(clippy::missing_const_for_fn)]
        #[inline]
        fn project_ref<'pin>(
            self: _fastmoor::__private::Pin<&'pin Self>,
        ) -> __DeepProjectionRef<'pin, T> {
            unsafe {
                let Self {
                    a,
                } = self.get_ref();
                __DeepProjectionRef {
                    a: _fastmoor::__private::Pin::new_unchecked(a),
                }
            }
        }
    }
    #[forbid(unaligned_references, safe_packed_borrows)]
    fn __assert_not_repr_packed<T>(this: &Deep<T>) {
        let _ = &this.a;
    }
    #[allow(missing_debug_implementations)]
    struct __Deep<'pin, T> {
        __fastmoor_use_generics: _fastmoor::__private::AlwaysUnpin<
            'pin,
            (_fastmoor::__private::PhantomData<T>)
        >,
        __field0: T,
    }
    #[diagnostic::do_not_recommend]
    impl<'pin, T> _fastmoor::__private::Unpin for Deep<T>
    where
        __Deep<'pin, T>: _fastmoor::__private::Unpin
    {
    }
    #[doc(hidden)]
    unsafe impl<'pin, T> _fastmoor::UnsafeUnpin for Deep<T>
    where
        __Deep<'pin, T>: _fastmoor::__private::Unpin
    {
    }
    #[allow(clippy::absolute_paths)]
    #[allow(clippy::missing_inline_in_public_items)]
    impl<T> _fastmoor::__private::Drop for Deep<T> {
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
    impl<T> _fastmoor::__private::PinnedDrop for Deep<T> {
        #[allow(clippy::missing_inline_in_public_items)]
        unsafe fn drop(self: core::pin::Pin<&mut Self>) {
            trait __DropInner {
                fn __drop_inner(self: core::pin::Pin<&mut Self>);
            }
            impl<T> __DropInner for Deep<T> {
                #[allow(clippy::single_call_fn)]
                fn __drop_inner(self: core::pin::Pin<&mut Self>) {}
            }
            __DropInner::__drop_inner(self);
        }
    }
};
