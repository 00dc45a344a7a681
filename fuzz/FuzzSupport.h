#pragma once
// What every fuzz target shares: the reader's own errors end an input quietly; anything else
// (another exception, a broken promise of the reader) stops the run with a message.

#include <cstdio>
#include <cstdlib>

#include "base/Errors.h"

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

}  // namespace tavmiro::fuzz
