#pragma once
// What every fuzz target shares: the reader's own errors end an input quietly; anything else
// (another exception, a broken promise of the reader) stops the run with a message.

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "base/Errors.h"
#include "graphics/Colour.h"
#include "graphics/Stretch.h"

namespace tavmiro::fuzz {

// The timing runs (tavmiro_replay_*) time the read alone, without the checks that follow it.
#ifdef TAVMIRO_FUZZ_READ_ONLY
inline constexpr bool kFollowUpChecks = false;
#else
inline constexpr bool kFollowUpChecks = true;
#endif

[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

inline void Check(bool condition, const char* what) {
  if (!condition) Fail(what);
}

// Runs the read; true when it completed, false when it raised one of the program's errors.
template <typename Read>
bool Attempt(Read&& read) {
  try {
    read();
    return true;
  } catch (const Error& error) {
    Check(!error.Message().empty(), "an error without a message");
    return false;
  }
}

// What target pixel (x, y) of a 16 x 16 stretch must hold, from the source's pixels by the stretch
// rule: one source pixel, or for 1-bit pictures the AND of every source pixel that falls on it.
template <typename PixelAt>
Colour ExpectedStretchPixel(int width, int height, int bitsPerPixel, int x, int y,
                            PixelAt pixelAt) {
  constexpr int kTarget = 16;
  const SourceSpan columns = StretchSourceSpan(x, kTarget, width);
  const SourceSpan rows = StretchSourceSpan(y, kTarget, height);
  if (bitsPerPixel != 1) {
    return pixelAt(static_cast<int>(columns.first), static_cast<int>(rows.first));
  }
  Colour combined = colours::kWhite;
  for (std::int64_t row = rows.first; row < rows.end; ++row) {
    for (std::int64_t column = columns.first; column < columns.end; ++column) {
      combined &= pixelAt(static_cast<int>(column), static_cast<int>(row));
    }
  }
  return combined;
}

}  // namespace tavmiro::fuzz
