// Elided trait-object lifetimes in a field type that a reference around the
// type would change.
//
// A trait object whose lifetime is elided takes a default from the type around
// it: `'a` inside `&'a T`, the bound of the parameter inside a generic type's
// arguments (`'static` for `Box<T>` or `NonNull<T>`, whose `T` has none), and
// in a field, outside any of these, `'static`. Raw pointers, tuples, slices,
// arrays, parentheses and function pointers set no default of their own: the
// one from further out reaches through them. So `*const dyn Fn()` in a field
// means `*const (dyn Fn() + 'static)` (or, when the trait has a lifetime bound
// of its own, that bound), but behind the projection's `&'pin mut (..)` it
// would mean `*const (dyn Fn() + 'pin)`. Such objects are wrapped in the
// runtime's identity alias `ObjectLifetimeDefault<..>`, whose parameter sets
// no default either, so they keep exactly the default they had in the field
// whatever their trait says. The macro cannot see into a macro type
// (`ty!(..)`), nor tell a 2015 trait object written without `dyn` and
// without `+` (`*const Tr`) from a path type: a macro type is wrapped
// wherever it takes the default from outside, and so is a path behind a raw
// or function pointer unless it names a primitive type (the alias is the type
// itself, so wrapping a type that is no trait object changes nothing).
#pragma once

#include "syntax/node.h"

namespace fastmoor::utils {

// Whether `ty` has a trait object with an elided lifetime (or a type that may
// be one, see above) where a reference around `ty` would change its default
// (not behind a reference or inside generic arguments of its own).
bool has_inherited_object_lifetime(const syntax::Node& ty);

// A copy of `ty` whose trait objects of that kind are wrapped in
// `::fastmoor::__private::ObjectLifetimeDefault<..>`. The new tokens carry the
// call-site span.
syntax::Node with_object_lifetimes(const syntax::Node& ty);

}  // namespace fastmoor::utils
