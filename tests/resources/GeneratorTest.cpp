// The resource generator runs at build time; broken art must stop it with a message that points
// at the fault, and good art must give the same output on every run.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The two literals join at compile time, so the tests run the generator from the build tree they
// were built with.
const char* const kGenerator = TAVMIRO_BINARY_DIR "/resources/tavmiro_resource_generator";

// Gives a title line and size rows, with a 'w' on the diagonal unless the fill is '.'. At size 16
// each row takes 17 characters with its newline, a length BlockCutShort relies on.
std::string Block(int number, int size, char fill) {
  std::string text = "[" + std::to_string(number) + "] picture " + std::to_string(number) + "\n";
  for (int y = 0; y < size; ++y) {
    std::string row(static_cast<std::size_t>(size), fill);
    if (fill != '.') row[static_cast<std::size_t>(y)] = 'w';  // makes every block different
    text += row + "\n";
  }
  return text;
}

// A complete set of valid inputs held in memory. Each test changes its own copy before Run saves
// it, so one fault cannot leak into another test.
struct ArtFiles {
  std::string palette = "# test palette\nk 202028 outline\nw F8F8F8 white\n";
  std::string icons;
  std::string buttons;
  std::string appIcon;

  ArtFiles() {
    icons = "size 16\n";
    // The added newline leaves a blank line after each block. ExtraRow searches for that blank
    // line before "[1]", and BlockCutShort counts it among the characters it cuts.
    for (int i = 0; i < 87; ++i) icons += Block(i, 16, 'k') + "\n";
    buttons = "size 16\n" + Block(0, 16, '.');
    for (int i = 1; i < 7; ++i) buttons += Block(i, 16, 'k');
    appIcon = "size 16\n" + Block(16, 16, 'k') + "size 32\n" + Block(32, 32, 'k') + "size 48\n" +
              Block(48, 48, 'k');
  }
};

// The status stays -1 if the command cannot be started, so a run that never happened does not look
// like a success.
struct RunResult {
  int status = -1;
  std::string output;
};

class GeneratorTest : public testing::Test {
 protected:
  void SetUp() override {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    // Names of parameterised tests contain '/', which would turn the directory name into nested
    // paths.
    for (char& c : name) {
      if (c == '/') c = '-';
    }
    directory_ = fs::temp_directory_path() /
                 ("tavmiro-generator-" + name + "-" + std::to_string(::getpid()));
    // A directory left by an earlier process with the same number would otherwise lend its old
    // output to this test.
    fs::remove_all(directory_);
    fs::create_directories(directory_ / "out");
  }
  void TearDown() override { fs::remove_all(directory_); }

  void Save(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // generator starts.
    std::ofstream(directory_ / name, std::ios::binary) << text;
  }

  // Saves the four inputs, then passes them in a fixed order, followed by the path of the C++
  // output and the directory for the pictures. Calls with different outName values keep their
  // outputs side by side.
  RunResult Run(const ArtFiles& art, const std::string& outName = "out") {
    Save("palette.txt", art.palette);
    Save("icons.txt", art.icons);
    Save("buttons.txt", art.buttons);
    Save("app-icon.txt", art.appIcon);
    fs::create_directories(directory_ / outName);
    std::string command = std::string(kGenerator);
    for (const char* name : {"palette.txt", "icons.txt", "buttons.txt", "app-icon.txt"}) {
      command += " '" + (directory_ / name).string() + "'";
    }
    // Error output is joined to standard output because the pipe carries only the latter, and the
    // tests search it for messages.
    command += " '" + (directory_ / outName / "Data.cpp").string() + "' '" +
               (directory_ / outName).string() + "' 2>&1";
    RunResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) result.output += buffer;
    // This is a wait status, not a plain exit code; zero still means that the command ended
    // normally with code 0.
    result.status = pclose(pipe);
    return result;
  }

  // A file that cannot be opened gives an empty string, so callers must check for that themselves.
  std::string Read(const fs::path& path) {
    std::ifstream in(directory_ / path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path directory_;
};

TEST_F(GeneratorTest, GoodArtGivesTheSameOutputEveryRun) {
  ArtFiles art;
  RunResult first = Run(art, "first");
  ASSERT_EQ(first.status, 0) << first.output;
  RunResult second = Run(art, "second");
  ASSERT_EQ(second.status, 0) << second.output;
  for (const char* name :
       {"Data.cpp", "tavmiro-16.png", "tavmiro-32.png", "tavmiro-48.png", "tavmiro-256.png"}) {
    std::string text = Read(fs::path("first") / name);
    // Two missing files would compare equal as empty strings; this check rules that out.
    EXPECT_FALSE(text.empty()) << name;
    EXPECT_EQ(text, Read(fs::path("second") / name)) << name;
  }
}

struct BrokenArt {
  const char* name;
  std::function<void(ArtFiles&)> breakIt;
  const char* message;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of the raw
// bytes of the struct.
void PrintTo(const BrokenArt& row, std::ostream* out) {
  *out << row.name;
}

class BrokenArtTest : public GeneratorTest, public testing::WithParamInterface<BrokenArt> {};

TEST_P(BrokenArtTest, StopsWithAMessage) {
  ArtFiles art;
  GetParam().breakIt(art);
  RunResult result = Run(art);
  // A failing status alone could come from a crash or a missing program, so the message must match
  // too.
  EXPECT_NE(result.status, 0);
  EXPECT_NE(result.output.find(GetParam().message), std::string::npos) << result.output;
}

void ReplaceFirst(std::string& text, const std::string& from, const std::string& to) {
  std::size_t at = text.find(from);
  // The assertion ends only this helper, not the test, but it still records a failure when the
  // text to break is no longer in the art.
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
}

INSTANTIATE_TEST_SUITE_P(
    Generator, BrokenArtTest,
    testing::Values(
        BrokenArt{
            "ShortRow",
            [](ArtFiles& a) { ReplaceFirst(a.icons, "kkkkkkkkkkkkkkkw\n", "kkkkkkkkkkkkkkw\n"); },
            "icons.txt:18: row is 15 characters long, expected 16"},
        BrokenArt{"UnknownColour", [](ArtFiles& a) { ReplaceFirst(a.icons, "wkkk", "wkzk"); },
                  "unknown colour character 'z' in column 3"},
        BrokenArt{"BlockCutShort", [](ArtFiles& a) { a.icons.resize(a.icons.size() - 35); },
                  "block ends after 14 rows"},
        BrokenArt{
            "ExtraRow",
            [](ArtFiles& a) { ReplaceFirst(a.icons, "\n\n[1]", "\nkkkkkkkkkkkkkkkk\n\n[1]"); },
            "block has more than 16 rows"},
        BrokenArt{"OutOfOrder",
                  [](ArtFiles& a) { ReplaceFirst(a.icons, "[5] picture", "[6] picture"); },
                  "block [6] where [5] was expected"},
        BrokenArt{"MissingIcon", [](ArtFiles& a) { a.icons.resize(a.icons.find("[86]")); },
                  "expected 87 blocks, found 86"},
        BrokenArt{"WrongSize", [](ArtFiles& a) { a.buttons = "size 15\n" + Block(0, 15, '.'); },
                  "block is 15 pixels square, expected 16"},
        BrokenArt{
            "VisibleBlankButton",
            [](ArtFiles& a) { ReplaceFirst(a.buttons, "[0] picture 0\n.", "[0] picture 0\nk"); },
            "button picture 0 must be fully transparent"},
        BrokenArt{"BadPaletteLine", [](ArtFiles& a) { a.palette += "q 12345 too short\n"; },
                  "palette.txt:4: expected '<character> <RRGGBB> <name>'"},
        BrokenArt{"TransparentInPalette", [](ArtFiles& a) { a.palette += ". 000000 dot\n"; },
                  "'.' cannot name a colour"},
        BrokenArt{"MissingAppIconSize",
                  [](ArtFiles& a) { a.appIcon.resize(a.appIcon.find("size 48")); },
                  "needs a block [48] of size 48"}),
    [](const testing::TestParamInfo<BrokenArt>& info) { return info.param.name; });

}  // namespace
