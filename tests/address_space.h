// Limits for death tests that run a child out of memory (POSIX only): the
// child's address space capped a little above what it uses, and its verdict
// given as its exit status.
#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>

namespace testing_support {

// The sanitizers reserve more address space than any such limit allows, so
// under them these cases cannot run.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Leaves the process `room` bytes of address space beyond what it uses now.
// The hard limit stays, so the old limit, returned, can be put back.
inline rlimit LimitAddressSpace(size_t room) {
  rlimit old{};
  getrlimit(RLIMIT_AS, &old);
  size_t pages = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%zu", &pages) != 1) pages = 0;
    std::fclose(f);
  }
  rlimit tight = old;
  tight.rlim_cur = pages * static_cast<size_t>(sysconf(_SC_PAGESIZE)) + room;
  setrlimit(RLIMIT_AS, &tight);
  return old;
}

// Ends the child with status 1 and `what` on standard error unless `ok`.
inline void Require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "%s\n", what);
  std::_Exit(1);
}

}  // namespace testing_support
