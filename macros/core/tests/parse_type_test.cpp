// Types of every form and function receivers, as node shapes, printed back exactly.
#include <gtest/gtest.h>

#include "syntax/parser.h"
#include "syntax_test_util.h"

namespace fastmoor::syntax {
namespace {

using testing::item;
using testing::prints_back;
using testing::shape;
using testing::type;

// For `EveryForm` the expected text is that of the whole type. For `Receivers` it is just what
// stands between the brackets of `FnParams`.
struct Case {
  const char* code;
  const char* shape;
};

// Generic arguments do not appear under a path: `u8` and `Vec<Vec<u8>>` both give
// `TypePath[Path]`. For those rows the print-back check carries the weight, including the `>>`
// that closes two lists.
TEST(ParseType, EveryForm) {
  // `QSelf` holds the type and, when there is an `as`, the trait's path after it. `TypeFn` has a
  // `ReturnType` just when one is written, unlike the `Signature` of a function item, which keeps
  // an empty one. A `use<..>` bound is kept as `Verbatim`, and a trait object without `dyn` inside
  // `Box<..>` is accepted.
  const Case cases[] = {
      // paths, generic arguments of every kind, qualified paths
      {"u8", "TypePath[Path]"},
      {"::std::vec::Vec<u8>", "TypePath[Path]"},
      {"Vec<Vec<u8>>", "TypePath[Path]"},
      {"<T as Iterator>::Item", "TypePath[QSelf[TypePath[Path] Path] Path]"},
      {"<T>::Assoc", "TypePath[QSelf[TypePath[Path]] Path]"},
      {"<[T]>::Output", "TypePath[QSelf[TypeSlice[TypePath[Path]]] Path]"},
      {"Fn(u8, &str) -> bool", "TypePath[Path]"},
      {"Self", "TypePath[Path]"},
      {"crate::a::B<'a, T, 3, -1, { N + 1 }, true>", "TypePath[Path]"},
      {"Iterator<Item = u8>", "TypePath[Path]"},
      {"Iterator<Item: Clone + Send>", "TypePath[Path]"},
      {"T::Assoc<'a, N = 3>", "TypePath[Path]"},
      // references and pointers
      {"&T", "TypeRef[TypePath[Path]]"},
      {"&'a mut T", "TypeRef[Lifetime TypePath[Path]]"},
      {"&&T", "TypeRef[TypeRef[TypePath[Path]]]"},
      {"*const T", "TypePtr[TypePath[Path]]"},
      {"*mut *mut T", "TypePtr[TypePtr[TypePath[Path]]]"},
      // slices, arrays, tuples, parentheses
      {"[T]", "TypeSlice[TypePath[Path]]"},
      {"[u8; 4]", "TypeArray[TypePath[Path] ExprLit]"},
      {"[u8; N * 2]", "TypeArray[TypePath[Path] ExprBinary[ExprPath[Path] ExprLit]]"},
      {"[u8; { size_of::<T>() }]", "TypeArray[TypePath[Path] ExprBlock[Block[StmtExpr[ExprCall[ExprPath[Path] CallArgs]]]]]"},
      {"()", "TypeTuple"},
      {"(T,)", "TypeTuple[TypePath[Path]]"},
      {"(T, U)", "TypeTuple[TypePath[Path] TypePath[Path]]"},
      {"(T)", "TypeParen[TypePath[Path]]"},
      // function pointers
      {"fn()", "TypeFn[FnTypeArgs]"},
      {"fn(u8, x: u8) -> u8", "TypeFn[FnTypeArgs[BareFnArg[TypePath[Path]] BareFnArg[TypePath[Path]]] "
                              "ReturnType[TypePath[Path]]]"},
      {"unsafe extern \"C\" fn(*const u8, ...) -> i32",
       "TypeFn[Abi FnTypeArgs[BareFnArg[TypePtr[TypePath[Path]]] Variadic] ReturnType[TypePath[Path]]]"},
      {"for<'a> fn(&'a u8)", "TypeFn[BoundLifetimes[LifetimeParam[Lifetime]] FnTypeArgs[BareFnArg[TypeRef[Lifetime "
                             "TypePath[Path]]]]]"},
      // trait objects and impl Trait
      {"dyn Tr + Send + 'a", "TypeTraitObject[TraitBound[Path] TraitBound[Path] Lifetime]"},
      {"dyn for<'a> Fn(&'a u8)", "TypeTraitObject[TraitBound[BoundLifetimes[LifetimeParam[Lifetime]] Path]]"},
      {"impl Iterator<Item = u8> + '_", "TypeImplTrait[TraitBound[Path] Lifetime]"},
      {"impl ?Sized + use<'a, T>", "TypeImplTrait[TraitBound[Path] Verbatim[AngleArgs[Lifetime TypePath[Path]]]]"},
      {"Box<dyn Fn() + Send>", "TypePath[Path]"},
      {"Box<Error + Send>", "TypePath[Path]"},
      {"&(dyn Tr + Send)", "TypeRef[TypeParen[TypeTraitObject[TraitBound[Path] TraitBound[Path]]]]"},
      // the rest
      {"!", "TypeNever"},
      {"_", "TypeInfer"},
      {"m!(T)", "TypeMacro[Macro[Path]]"},
  };
  for (const Case& c : cases) {
    Node t = type(c.code);
    EXPECT_EQ(shape(t), c.shape) << c.code;
    // `*const T` and `*mut T` share a shape, as do `&T` with and without `mut`, so a lost
    // qualifier would show up here and not in the comparison above.
    EXPECT_TRUE(prints_back(t, c.code)) << c.code;
  }
}

// A receiver is no type that can be parsed alone, so each row is a whole function and the test
// walks down to its parameters. A short form such as `&'a self` holds at most a lifetime, while
// `self: T` holds the type that was written.
TEST(ParseType, Receivers) {
  const Case cases[] = {
      {"fn f(self) {}", "Receiver"},
      {"fn f(mut self) {}", "Receiver"},
      {"fn f(&self) {}", "Receiver"},
      {"fn f(&mut self) {}", "Receiver"},
      {"fn f(&'a self) {}", "Receiver[Lifetime]"},
      {"fn f(&'a mut self) {}", "Receiver[Lifetime]"},
      {"fn f(self: Pin<&mut Self>) {}", "Receiver[TypePath[Path]]"},
      {"fn f(mut self: Box<Self>) {}", "Receiver[TypePath[Path]]"},
      {"fn f(#[attr] self: &Self, x: u8) {}", "Receiver[Attribute[AttrContent[Path]] TypeRef[TypePath[Path]]] "
                                              "FnArg[PatIdent TypePath[Path]]"},
      // `self` after the first parameter, or as a path, is no receiver
      {"fn f(x: u8, (a, b): (u8, u8)) {}", "FnArg[PatIdent TypePath[Path]] FnArg[PatTuple[PatIdent PatIdent] "
                                           "TypeTuple[TypePath[Path] TypePath[Path]]]"},
  };
  for (const Case& c : cases) {
    Node fn = item(c.code);
    // `child` gives a pointer that is null when there is no such node, hence the fatal checks
    // before it is followed.
    const Node* sig = fn.child(NodeKind::Signature);
    ASSERT_NE(sig, nullptr) << c.code;
    const Node* params = sig->child(NodeKind::FnParams);
    ASSERT_NE(params, nullptr) << c.code;
    std::string got = shape(*params);
    // For `fn f(&'a self) {}` the row's text `Receiver[Lifetime]` becomes
    // `FnParams[Receiver[Lifetime]]`. With two parameters the row lists both, parted by a space.
    EXPECT_EQ(got, std::string("FnParams[") + c.shape + "]") << c.code;
    // The whole function is printed back, not just the parameters, since `c.code` is the text of
    // the function.
    EXPECT_TRUE(prints_back(fn, c.code)) << c.code;
  }
}

}  // namespace
}  // namespace fastmoor::syntax
