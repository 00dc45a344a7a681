#pragma once
// A small tree of icon themes made in the test, as an installed desktop has them:
//   ROOT/icons/fake      Inherits a theme that is not there, then "parent"; a Fixed 16 folder,
//                        a panel folder, a Scalable folder, a Threshold folder (22, 6) and a
//                        Fixed 24 folder; icons linked inside the tree, outside it and in a loop
//   ROOT/icons/parent    a Fixed 16 folder of its own
//   ROOT/icons/hicolor   the fallback of every theme
//   ROOT/icons/broken    an index.theme with errors of every kind
//   ROOT/icons/hidden    Hidden=true; ROOT/icons/noindex: no index.theme at all
//   ROOT/pixmaps         plain files outside any theme
//   ROOT/outside         a file that is not in the search path
// Icon files hold a 16 x 16 SVG of one colour (the lookup reads none of them).

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tavmiro::testing {

class FakeThemes {
 public:
  FakeThemes() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("tavmiro-themes-") + info->test_suite_name() + "-" +
                       info->name() + "-" + std::to_string(::getpid());
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    root_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(root_);
    Build();
  }
  ~FakeThemes() { std::filesystem::remove_all(root_); }

  std::string Root() const { return root_.string(); }
  std::string Icons() const { return (root_ / "icons").string(); }
  std::string Pixmaps() const { return (root_ / "pixmaps").string(); }
  std::vector<std::string> SearchPath() const { return {Icons(), Pixmaps()}; }
  std::string Path(const std::string& relative) const { return (root_ / relative).string(); }

  // A 16 x 16 SVG of one colour ("#RRGGBB").
  static std::string Svg(const std::string& colour) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\">"
           "<rect width=\"16\" height=\"16\" fill=\"" +
           colour + "\"/></svg>\n";
  }

  void Write(const std::string& relative, const std::string& text) const {
    const std::filesystem::path path = root_ / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  void Link(const std::string& relative, const std::string& target) const {
    const std::filesystem::path path = root_ / relative;
    std::filesystem::create_directories(path.parent_path());
    std::filesystem::create_symlink(target, path);
  }

 private:
  void Build() const {
    Write("icons/fake/index.theme",
          "[Icon Theme]\n"
          "Name=Fake\n"
          "Inherits=not-installed,parent\n"
          "Directories=16x16/actions,16x16/panel,scalable/actions,22x22/actions,24x24/actions\n"
          "\n"
          "[16x16/actions]\nSize=16\nType=Fixed\n"
          "[16x16/panel]\nSize=16\nType=Fixed\n"
          "[scalable/actions]\nSize=48\nType=Scalable\nMinSize=8\nMaxSize=512\n"
          "[22x22/actions]\nSize=22\nType=Threshold\nThreshold=6\n"
          "[24x24/actions]\nSize=24\nType=Fixed\n");
    const std::string red = Svg("#FF0000");
    Write("icons/fake/16x16/actions/exact.svg", red);
    Write("icons/fake/16x16/actions/both.svg", red);
    Write("icons/fake/scalable/actions/both.svg", Svg("#00FF00"));
    Write("icons/fake/scalable/actions/vector.svg", red);
    Write("icons/fake/22x22/actions/near.png", "png");
    Write("icons/fake/24x24/actions/near.png", "png");
    Write("icons/fake/24x24/actions/only24.png", "png");
    Write("icons/fake/16x16/panel/dark.svg", red);
    Write("icons/fake/16x16/panel/dark-or-24.svg", red);
    Write("icons/fake/24x24/actions/dark-or-24.png", "png");
    Write("icons/fake/24x24/actions/deep.png", "png");
    Link("icons/fake/16x16/actions/linked.svg", "exact.svg");
    Link("icons/fake/16x16/actions/linked-far.svg", "../../../parent/16x16/apps/inherited.svg");
    Write("outside/real.svg", red);
    Link("icons/fake/16x16/actions/leaves.svg", Path("outside/real.svg"));
    Link("icons/fake/16x16/actions/loop.svg", "loop-again.svg");
    Link("icons/fake/16x16/actions/loop-again.svg", "loop.svg");

    Write("icons/parent/index.theme",
          "[Icon Theme]\nName=Parent\nDirectories=16x16/apps\n[16x16/apps]\nSize=16\n");
    Write("icons/parent/16x16/apps/inherited.svg", Svg("#0000FF"));
    Write("icons/parent/16x16/apps/loop.svg", red);

    Write("icons/hicolor/index.theme",
          "[Icon Theme]\nName=Hicolor\nHidden=true\nDirectories=16x16/apps\n"
          "[16x16/apps]\nSize=16\nType=Threshold\n");
    Write("icons/hicolor/16x16/apps/fallback.svg", red);
    Write("icons/hicolor/16x16/apps/deep.svg", red);

    Write("icons/broken/index.theme",
          "Size=16\n"  // before any group
          "[Icon Theme]\n"
          "Name=Broken\n"
          "this line has no equals sign\n"
          "# Directories=commented/out\n"
          "Directories= 16x16/good , no-group,bad-size,zero-size,,odd-type \n"
          "Directories=second/list/ignored\n"
          "[16x16/good]\nSize=16\nScale=x\n"
          "[bad-size]\nSize=sixteen\n"
          "[zero-size]\nSize=0\n"
          "[odd-type]\nSize=16\nType=Weird\nThreshold=-3\n"
          "[unclosed\nSize=16\n");
    Write("icons/broken/16x16/good/ok.svg", red);
    Write("icons/broken/no-group/lost.svg", red);
    Write("icons/broken/bad-size/lost.svg", red);
    Write("icons/broken/odd-type/odd.svg", red);

    Write("icons/hidden/index.theme", "[Icon Theme]\nHidden=true\nDirectories=16\n[16]\nSize=16\n");
    Write("icons/noindex/16x16/actions/exact.svg", red);
    Write("pixmaps/plain.svg", red);
  }

  std::filesystem::path root_;
};

}  // namespace tavmiro::testing
