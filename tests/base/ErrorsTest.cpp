/*
 * Checks that an error caught as a plain Error and raised again through RethrowWithMessage keeps
 * its own type and carries the new message. The typed suite repeats this for each kind in
 * AllKinds, and a separate test covers Error itself.
 */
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

// Names the kind in test lists and failures (in the order of AllKinds).
struct KindName {
  template <class Kind>
  static std::string GetName(int index) {
    // A kind added to AllKinds needs its name at the same position here, because index is the
    // type's place in that list.
    static const char* const kNames[] = {"EReadError",        "EWriteError",      "EInvalidGraphic",
                                         "EInvalidOperation", "EConvertError",    "EFOpenError",
                                         "EFCreateError",     "EStringListError", "EComponentError",
                                         "EClipboardError",   "EImageTooLarge",   "EOutOfMemory"};
    return kNames[index];
  }
};

TYPED_TEST_SUITE(ErrorKindTest, AllKinds, KindName);

TYPED_TEST(ErrorKindTest, KeepsItsKindWhenRaisedAgainWithAnotherMessage) {
  try {
    try {
      throw TypeParam("inner");
    } catch (const Error& error) {
      // The handler sees just an Error, so the kind has to come from the object itself.
      error.RethrowWithMessage("outer: inner");
    }
  } catch (const TypeParam& wrapped) {
    EXPECT_EQ(wrapped.Message(), "outer: inner");
    // The handler would also accept a class derived from TypeParam, so the exact type is compared
    // too.
    EXPECT_EQ(typeid(wrapped), typeid(TypeParam));
    return;
  } catch (...) {
  }
  // Reached when catch (...) swallowed another type or nothing was thrown.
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
