/*
 * Checks theme lookup, index parsing and the default search path by comparing their results with
 * values written out by hand. The lookup tests build a fresh FakeThemes tree on disk, pass its
 * folders to an IconThemes and compare the file it returns with a path in the same tree. The tree
 * is declared before the IconThemes, so the files outlive the object that searches them. The
 * parser tests pass index text directly, and the search path test passes a function that stands in
 * for the environment.
 */
#include "themes/IconThemes.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>

#include "tests/themes/FakeThemes.h"

namespace tavmiro::themes {
namespace {

using testing::FakeThemes;

// One row of the lookup table, searched for in the theme "fake". When file is empty, theme and
// scaled are not compared.
struct LookupCase {
  // Becomes part of the GoogleTest name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* label;
  // In order of preference: {"absent", "exact"} finds exact.svg because no file is called absent.
  std::vector<std::string> names;
  // When false, "vector" (only in the Scalable folder) and "only24" (only at 24) are not found;
  // when true, both are.
  bool allowScaled;
  // Relative to the fake tree's root; empty: nothing is found.
  std::string file;
  // The theme in which the name was found, not the one a link leads to: linked-far ends in parent
  // but still reports "fake". A plain file outside any theme has an empty one.
  std::string theme;
  // Also true for the 22 folder, although its threshold reaches 16, and for a plain file from
  // pixmaps.
  bool scaled;
};

// GoogleTest finds this through the namespace of LookupCase, so the two have to stay together.
void PrintTo(const LookupCase& row, std::ostream* out) {
  *out << row.label;
}

class ThemeLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(ThemeLookup, FindsTheExpectedFileOrNone) {
  const FakeThemes tree;
  const IconThemes themes(tree.SearchPath());
  const LookupCase& row = GetParam();
  const std::optional<FoundIcon> found = themes.Find("fake", row.names, row.allowScaled);
  // The streamed file name is evaluated only when the expectation fails, which is when found holds
  // a value.
  if (row.file.empty()) {
    EXPECT_FALSE(found) << found->file;
    return;
  }
  // Has to be fatal, since the lines below dereference found.
  ASSERT_TRUE(found);
  EXPECT_EQ(found->file, tree.Path(row.file));
  EXPECT_EQ(found->theme, row.theme);
  EXPECT_EQ(found->scaled, row.scaled);
}

// The rows pin the order of the search. A 16 pixel match anywhere in the theme chain comes before
// another size: "deep" is at 24 in fake but at 16 in hicolor, and hicolor wins. For "near", 22 - 6
// = 16, so the Threshold folder serves 16 and the Fixed 24 one does not. A link loop ends the
// search for that name even though parent has a loop.svg, but the next name is still tried.
INSTANTIATE_TEST_SUITE_P(
    FakeTree, ThemeLookup,
    ::testing::Values(
        LookupCase{
            "fixed_16", {"exact"}, false, "icons/fake/16x16/actions/exact.svg", "fake", false},
        LookupCase{"first_name_that_is_there",
                   {"absent", "exact"},
                   false,
                   "icons/fake/16x16/actions/exact.svg",
                   "fake",
                   false},
        LookupCase{"16_pixel_drawing_wins_over_scalable",
                   {"both"},
                   true,
                   "icons/fake/16x16/actions/both.svg",
                   "fake",
                   false},
        LookupCase{"scalable_only_when_scaled_allowed", {"vector"}, false, "", "", false},
        LookupCase{"scalable_rendered",
                   {"vector"},
                   true,
                   "icons/fake/scalable/actions/vector.svg",
                   "fake",
                   true},
        LookupCase{"threshold_folder_serves_16_before_a_closer_fixed_one",
                   {"near"},
                   true,
                   "icons/fake/22x22/actions/near.png",
                   "fake",
                   true},
        LookupCase{"only_at_24_without_scaling", {"only24"}, false, "", "", false},
        LookupCase{"only_at_24_scaled",
                   {"only24"},
                   true,
                   "icons/fake/24x24/actions/only24.png",
                   "fake",
                   true},
        LookupCase{"panel_folder_skipped", {"dark"}, true, "", "", false},
        LookupCase{"panel_folder_skipped_for_another_size",
                   {"dark-or-24"},
                   true,
                   "icons/fake/24x24/actions/dark-or-24.png",
                   "fake",
                   true},
        LookupCase{"inherited_past_a_missing_parent",
                   {"inherited"},
                   false,
                   "icons/parent/16x16/apps/inherited.svg",
                   "parent",
                   false},
        LookupCase{"hicolor_last",
                   {"fallback"},
                   false,
                   "icons/hicolor/16x16/apps/fallback.svg",
                   "hicolor",
                   false},
        LookupCase{"hicolor_16_wins_over_the_theme_24",
                   {"deep"},
                   true,
                   "icons/hicolor/16x16/apps/deep.svg",
                   "hicolor",
                   false},
        LookupCase{"symbolic_link_followed",
                   {"linked"},
                   false,
                   "icons/fake/16x16/actions/exact.svg",
                   "fake",
                   false},
        LookupCase{"symbolic_link_into_another_theme",
                   {"linked-far"},
                   false,
                   "icons/parent/16x16/apps/inherited.svg",
                   "fake",
                   false},
        LookupCase{"symbolic_link_leaving_the_search_path", {"leaves"}, true, "", "", false},
        LookupCase{"loop_ends_the_name_though_a_parent_has_it", {"loop"}, true, "", "", false},
        LookupCase{"loop_then_the_next_name",
                   {"loop", "exact"},
                   false,
                   "icons/fake/16x16/actions/exact.svg",
                   "fake",
                   false},
        LookupCase{"plain_file_of_the_search_path_only_scaled", {"plain"}, false, "", "", false},
        LookupCase{"plain_file_of_the_search_path", {"plain"}, true, "pixmaps/plain.svg", "", true},
        LookupCase{"nowhere", {"nowhere"}, true, "", "", false}),
    [](const ::testing::TestParamInfo<LookupCase>& info) { return std::string(info.param.label); });

TEST(IconThemes, ListsInstalledThemesWithoutHiddenUnindexedOrHicolor) {
  const FakeThemes tree;
  const IconThemes themes(tree.SearchPath());
  EXPECT_EQ(themes.InstalledThemes(), (std::vector<std::string>{"broken", "fake", "parent"}));
  EXPECT_FALSE(themes.IsInstalled("noindex"));
  EXPECT_FALSE(themes.IsInstalled("not-installed"));
  // From the icons folder this path leads back to a real theme with an index, so the name itself
  // has to be refused.
  EXPECT_FALSE(themes.IsInstalled("../icons/fake"));
  // Only fake and noindex hold exact.svg, so a hit would mean that a theme other than the one
  // asked for was searched.
  EXPECT_FALSE(themes.Find("not-installed", {"exact"}, true));
}

TEST(IconThemes, IndexWithErrorsKeepsWhatItCanRead) {
  const FakeThemes tree;
  const IconThemes themes(tree.SearchPath());
  ASSERT_TRUE(themes.IsInstalled("broken"));
  const auto ok = themes.Find("broken", {"ok"}, false);
  ASSERT_TRUE(ok);
  // The index lists this folder with spaces around its name and gives it Scale=x; neither may cost
  // it its place.
  EXPECT_EQ(ok->file, tree.Path("icons/broken/16x16/good/ok.svg"));
  EXPECT_FALSE(ok->scaled);
  // Both copies of lost.svg are in listed folders without a usable size: one has no group, the
  // other says Size=sixteen. Scaling is allowed here, so the folders must be dropped and not just
  // ranked lower.
  EXPECT_FALSE(themes.Find("broken", {"lost"}, true));
  // An unknown Type counts as Threshold; a negative Threshold keeps the default.
  EXPECT_TRUE(themes.Find("broken", {"odd"}, false));
}

TEST(IconThemes, ThemeInEarlierFolderOfTheSearchPathComesFirst) {
  const FakeThemes tree;
  // This folder gets an icon but no index.theme, so the theme "fake" is spread over two folders of
  // the search path.
  tree.Write("home/.icons/fake/16x16/actions/exact.svg", FakeThemes::Svg("#123456"));
  const IconThemes themes({tree.Path("home/.icons"), tree.Icons()});
  const auto found = themes.Find("fake", {"exact"}, false);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->file, tree.Path("home/.icons/fake/16x16/actions/exact.svg"));
  // The index comes from the folder that has one.
  EXPECT_TRUE(themes.Find("fake", {"only24"}, true));
}

TEST(ParseIndexTheme, ReadsDirectoriesWithTheirSizes) {
  const ThemeIndex index = ParseIndexTheme(
      "[Icon Theme]\nName=A\nInherits=b, c\nDirectories=16,s\nScaledDirectories=16@2\n"
      "[16]\nSize=16\nType=Fixed\n[s]\nSize=48\nType=Scalable\nMinSize=8\nMaxSize=256\n"
      "[16@2]\nSize=16\nScale=2\n");
  EXPECT_EQ(index.name, "A");
  EXPECT_EQ(index.inherits, (std::vector<std::string>{"b", "c"}));
  // Fatal, because the lines below index up to directories[2].
  ASSERT_EQ(index.directories.size(), 3u);
  EXPECT_EQ(index.directories[0].type, DirectoryType::kFixed);
  EXPECT_EQ(index.directories[1].type, DirectoryType::kScalable);
  EXPECT_EQ(index.directories[1].minSize, 8);
  EXPECT_EQ(index.directories[1].maxSize, 256);
  // Entries of ScaledDirectories follow those of Directories.
  EXPECT_EQ(index.directories[2].path, "16@2");
  EXPECT_EQ(index.directories[2].scale, 2);
  // The [16@2] group has neither Type nor Threshold, so this line and the next check the defaults.
  EXPECT_EQ(index.directories[2].type, DirectoryType::kThreshold);
  EXPECT_EQ(index.directories[2].threshold, 2);
}

// The folder "16" is named three times across both lists and keeps its first position.
TEST(ParseIndexTheme, FolderListedTwiceIsKeptOnce) {
  const ThemeIndex index = ParseIndexTheme(
      "[Icon Theme]\nDirectories=16,16,s\nScaledDirectories=16\n[16]\nSize=16\n[s]\nSize=8\n");
  ASSERT_EQ(index.directories.size(), 2u);
  EXPECT_EQ(index.directories[0].path, "16");
  EXPECT_EQ(index.directories[1].path, "s");
}

TEST(ParseIndexTheme, KeepsAtMostTheLargestNumberOfFolders) {
  std::string text = "[Icon Theme]\nDirectories=";
  std::string groups;
  // The <= makes one folder too many. Each has a valid group, so only the limit can drop the last
  // one.
  for (std::size_t i = 0; i <= kMaxThemeDirectories; ++i) {
    text += "d" + std::to_string(i) + ",";
    groups += "[d" + std::to_string(i) + "]\nSize=16\n";
  }
  const ThemeIndex index = ParseIndexTheme(text + "\n" + groups);
  ASSERT_EQ(index.directories.size(), kMaxThemeDirectories);
  EXPECT_EQ(index.directories.back().path, "d" + std::to_string(kMaxThemeDirectories - 1));
}

TEST(ParseIndexTheme, TextWithoutTheThemeGroupHasNothing) {
  EXPECT_TRUE(ParseIndexTheme("").directories.empty());
  EXPECT_TRUE(ParseIndexTheme("[Other]\nDirectories=16\n[16]\nSize=16\n").directories.empty());
  // The length is given because the text starts with a NUL, at which a plain C string would end.
  EXPECT_TRUE(ParseIndexTheme(std::string("\0\xFF[\n=\n", 6)).directories.empty());
}

// The empty entry in "/a::/b" adds no folder.
TEST(IconSearchPath, FollowsTheEnvironmentInItsOrder) {
  const std::map<std::string, std::string> environment = {
      {"HOME", "/h"}, {"XDG_DATA_HOME", "/d"}, {"XDG_DATA_DIRS", "/a::/b"}};
  const auto lookup = [&](const char* name) -> std::optional<std::string> {
    const auto found = environment.find(name);
    if (found == environment.end()) return std::nullopt;
    return found->second;
  };
  EXPECT_EQ(IconSearchPath(lookup), (std::vector<std::string>{"/h/.icons", "/d/icons", "/a/icons",
                                                              "/b/icons", "/usr/share/pixmaps"}));
  // With only HOME set, default folders take the place of both XDG variables.
  const auto onlyHome = [](const char* name) -> std::optional<std::string> {
    if (std::string(name) == "HOME") return "/h";
    return std::nullopt;
  };
  EXPECT_EQ(
      IconSearchPath(onlyHome),
      (std::vector<std::string>{"/h/.icons", "/h/.local/share/icons", "/usr/local/share/icons",
                                "/usr/share/icons", "/usr/share/pixmaps"}));
}

}  // namespace
}  // namespace tavmiro::themes
