// Runs a fuzz target over files without libFuzzer and times each input (processor time): the
// worst-case inputs must each be read within the time limit, and the whole run within a peak
// memory. Files of more than 64 MB (the sparse files of gigabytes) are not read into memory: they
// go by name to the target's TavmiroReplayFile, which reads them as the program reads a file, and
// a target without one skips them.
// Usage: tavmiro_replay_<name> [--max-ms N] [--fail-ms N] [--max-rss-mb N] file-or-folder...

#include <malloc.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
// Defined by the targets that can read a file by its name.
extern "C" __attribute__((weak)) int TavmiroReplayFile(const char* path);

namespace {

constexpr std::uintmax_t kLargestInMemory = 64 << 20;

std::vector<std::uint8_t> LoadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Processor time of this process (user and system): other work on the machine does not count.
double CpuMs() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  double limitMs = 0;
  double failMs = 0;
  long maxRssMb = 0;
  std::vector<std::filesystem::path> files;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--max-ms" && i + 1 < argc) {
      limitMs = std::stod(argv[++i]);
    } else if (argument == "--fail-ms" && i + 1 < argc) {
      failMs = std::stod(argv[++i]);
    } else if (argument == "--max-rss-mb" && i + 1 < argc) {
      maxRssMb = std::stol(argv[++i]);
    } else if (std::filesystem::is_directory(argument)) {
      for (const auto& entry : std::filesystem::directory_iterator(argument)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
      }
    } else {
      files.emplace_back(argument);
    }
  }
  std::sort(files.begin(), files.end());
  // Freed memory stays with the process, so that the best of three runs is the reader's own work:
  // a read that makes tens of megabytes of images would otherwise pay the first touch of every page
  // again on each run (in a virtual machine, more than the decoding itself).
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);  // the most it takes
  int slow = 0;
  for (const auto& file : files) {
    const std::uintmax_t size = std::filesystem::file_size(file);
    const bool byName = size > kLargestInMemory;
    if (byName && TavmiroReplayFile == nullptr) {
      std::printf("%8s     %9ju bytes  %s  skipped: too large to read into memory\n", "", size,
                  file.filename().c_str());
      continue;
    }
    const std::vector<std::uint8_t> bytes = byName ? std::vector<std::uint8_t>() : LoadAll(file);
    // The best of three runs.
    double best = 1e300;
    for (int run = 0; run < 3; ++run) {
      const double start = CpuMs();
      if (byName) {
        TavmiroReplayFile(file.c_str());
      } else {
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
      }
      best = std::min(best, CpuMs() - start);
    }
    const bool overLimit = limitMs > 0 && best > limitMs;
    const bool failing = failMs > 0 && best > failMs;
    slow += failing;
    std::printf("%8.2f ms  %9ju bytes  %s%s\n", best, size, file.filename().c_str(),
                failing     ? "  TOO SLOW"
                : overLimit ? "  SLOW"
                            : "");
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const long peakMb = usage.ru_maxrss / 1024;
  std::printf("peak memory %ld MB\n", peakMb);
  const bool tooLarge = maxRssMb > 0 && peakMb > maxRssMb;
  if (tooLarge) std::printf("PEAK MEMORY OVER %ld MB\n", maxRssMb);
  return slow == 0 && !tooLarge ? 0 : 1;
}
