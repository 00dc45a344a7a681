/*
 * Checks that ContrastingTextColour picks black or white text to suit a background, by running one
 * test body over a table of named backgrounds with their expected text colours.
 */
#include "graphics/Colour.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace tavmiro {
namespace {

struct ContrastCase {
  const char* name;
  Colour background;
  Colour text;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ContrastCase; a failing case is then printed by its name.
void PrintTo(const ContrastCase& row, std::ostream* out) {
  *out << row.name;
}

class ContrastingTextColourTest : public ::testing::TestWithParam<ContrastCase> {};

TEST_P(ContrastingTextColourTest, BlackOnLightWhiteOnDark) {
  EXPECT_EQ(ContrastingTextColour(GetParam().background), GetParam().text);
}

// Grey 0x76 and 0x75 sit either side of the point where white and black contrast equally.
INSTANTIATE_TEST_SUITE_P(
    Backgrounds, ContrastingTextColourTest,
    ::testing::Values(ContrastCase{"White", colours::kWhite, colours::kBlack},
                      ContrastCase{"ButtonFaceGrey", Rgb(0xF0, 0xF0, 0xF0), colours::kBlack},
                      ContrastCase{"Yellow", Rgb(0xFF, 0xFF, 0x00), colours::kBlack},
                      ContrastCase{"PureRed", Rgb(0xFF, 0x00, 0x00), colours::kBlack},
                      ContrastCase{"GreyJustLight", Rgb(0x76, 0x76, 0x76), colours::kBlack},
                      ContrastCase{"GreyJustDark", Rgb(0x75, 0x75, 0x75), colours::kWhite},
                      ContrastCase{"PureBlue", Rgb(0x00, 0x00, 0xFF), colours::kWhite},
                      ContrastCase{"Navy", Rgb(0x00, 0x00, 0x80), colours::kWhite},
                      ContrastCase{"Black", colours::kBlack, colours::kWhite}),
    [](const ::testing::TestParamInfo<ContrastCase>& info) {
      // The name becomes part of the test's full name, so each row needs a unique one made of
      // letters, digits or underscores, without spaces.
      return std::string(info.param.name);
    });

}  // namespace
}  // namespace tavmiro
