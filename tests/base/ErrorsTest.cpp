#include "base/Errors.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

namespace tavmiro {
namespace {

template <class Kind>
class ErrorKindTest : public ::testing::Test {};

using AllKinds = ::testing::Types<EReadError, EWriteError, EInvalidGraphic, EInvalidOperation,
                                  EConvertError, EFOpenError, EFCreateError, EStringListError,
                                  EComponentError, EClipboardError, EImageTooLarge, EOutOfMemory>;

// Names the kind in test lists and failures.
template <class Kind>
constexpr const char* kKindName = nullptr;
template <>
constexpr const char* kKindName<EReadError> = "EReadError";
template <>
constexpr const char* kKindName<EWriteError> = "EWriteError";
template <>
constexpr const char* kKindName<EInvalidGraphic> = "EInvalidGraphic";
template <>
constexpr const char* kKindName<EInvalidOperation> = "EInvalidOperation";
template <>
constexpr const char* kKindName<EConvertError> = "EConvertError";
template <>
constexpr const char* kKindName<EFOpenError> = "EFOpenError";
template <>
constexpr const char* kKindName<EFCreateError> = "EFCreateError";
template <>
constexpr const char* kKindName<EStringListError> = "EStringListError";
template <>
constexpr const char* kKindName<EComponentError> = "EComponentError";
template <>
constexpr const char* kKindName<EClipboardError> = "EClipboardError";
template <>
constexpr const char* kKindName<EImageTooLarge> = "EImageTooLarge";
template <>
constexpr const char* kKindName<EOutOfMemory> = "EOutOfMemory";
struct KindName {
  template <class Kind>
  static std::string GetName(int) {
    return kKindName<Kind>;
  }
};

TYPED_TEST_SUITE(ErrorKindTest, AllKinds, KindName);

TYPED_TEST(ErrorKindTest, KeepsItsKindWhenRaisedAgainWithAnotherMessage) {
  try {
    try {
      throw TypeParam("inner");
    } catch (const Error& error) {
      error.RethrowWithMessage("outer: inner");
    }
  } catch (const TypeParam& wrapped) {
    EXPECT_EQ(wrapped.Message(), "outer: inner");
    EXPECT_EQ(typeid(wrapped), typeid(TypeParam));
    return;
  } catch (...) {
  }
  ADD_FAILURE() << "the error changed its kind";
}

TEST(ErrorTest, ThePlainBaseStaysPlain) {
  try {
    Error("inner").RethrowWithMessage("outer");
  } catch (const Error& wrapped) {
    EXPECT_EQ(wrapped.Message(), "outer");
    EXPECT_EQ(typeid(wrapped), typeid(Error));
    return;
  }
  ADD_FAILURE() << "nothing was raised";
}

}  // namespace
}  // namespace tavmiro
