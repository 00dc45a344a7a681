// The bitmap conformance corpus: scripts/conformance-corpus writes several hundred bitmap files of
// every header kind, depth and compression, whole, cut short and absurd, together with what an
// independent decoder (Pillow) makes of each, sampled by the stretch rule. Every file the decoder
// reads must give the same 16 x 16 picture here (for the few it is known to read wrongly, the
// script's reference decoder stands in); every other file must give a picture or one of the two
// bitmap errors, nothing else.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "base/Messages.h"
#include "graphics/Bitmap.h"
#include "graphics/BmpReader.h"
#include "graphics/ByteSource.h"
#include "graphics/Picture.h"

namespace tavmiro {
namespace {

namespace fs = std::filesystem;

struct Entry {
  std::string name;
  std::string verdict;  // decoded, rejected, reference or unchecked (see the script)
  std::vector<Colour> colours;
};

const fs::path kCorpus = fs::path(TAVMIRO_BINARY_DIR) / "conformance";

// Debian's Pillow belongs to the system's python3, which may not be the first one on the path.
std::string Python() {
  return fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

std::vector<Entry> GenerateCorpus() {
  const fs::path script = fs::path(TAVMIRO_TEST_DATA).parent_path().parent_path().parent_path() /
                          "scripts" / "conformance-corpus";
  fs::remove_all(kCorpus);
  const std::string command = Python() + " '" + script.string() + "' '" + kCorpus.string() + "'";
  if (std::system(command.c_str()) != 0) return {};
  std::vector<Entry> entries;
  std::ifstream manifest(kCorpus / "manifest.txt");
  for (std::string line; std::getline(manifest, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    Entry entry;
    fields >> entry.name >> entry.verdict;
    for (std::string hex; fields >> hex;) {
      entry.colours.push_back(static_cast<Colour>(std::stoul(hex, nullptr, 16)));
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::vector<std::uint8_t> FileBytes(const std::string& name) {
  std::ifstream in(kCorpus / "files" / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The import's stretch: the whole picture onto a 16 x 16 bitmap.
Bitmap Stretched(const std::string& name) {
  const Picture picture = ReadBitmap(std::make_shared<MemoryByteSource>(FileBytes(name)));
  Bitmap work(16, 16);
  work.StretchDraw({0, 0, 16, 16}, picture);
  return work;
}

// One test, so that the corpus is made once.
TEST(ConformanceTest, TheCorpusAgreesWithAnIndependentDecoder) {
  const std::vector<Entry> corpus = GenerateCorpus();
  ASSERT_GT(corpus.size(), 300u) << "scripts/conformance-corpus failed (python3-pil missing?)";

  int compared = 0;
  int byReference = 0;
  int others = 0;
  for (const Entry& entry : corpus) {
    if (entry.verdict == "decoded" || entry.verdict == "reference") {
      // The decoder reads the file (or the script's reference decoder, where the decoder is known
      // to be wrong): the same 16 x 16 picture.
      ++(entry.verdict == "decoded" ? compared : byReference);
      ASSERT_EQ(entry.colours.size(), 256u) << entry.name;
      try {
        EXPECT_EQ(Stretched(entry.name).Pixels(), entry.colours) << entry.name;
      } catch (const Error& error) {
        ADD_FAILURE() << entry.name << ": " << error.Message();
      }
      continue;
    }
    // The decoder refuses the file, or no picture is defined for it: a picture or a bitmap error.
    ++others;
    try {
      Stretched(entry.name);
    } catch (const EInvalidGraphic& error) {
      EXPECT_EQ(error.Message(), messages::kInvalidBitmap) << entry.name;
    } catch (const EReadError& error) {
      EXPECT_EQ(error.Message(), messages::kReadError) << entry.name;
    }
  }
  EXPECT_GT(compared, 0);
  EXPECT_GT(others, 0);
  std::printf(
      "%zu files checked: %d compared with the independent decoder, %d with the reference "
      "decoder, %d for a picture or a bitmap error\n",
      corpus.size(), compared, byReference, others);
}

}  // namespace
}  // namespace tavmiro
