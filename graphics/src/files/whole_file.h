// Writing a file whole: every file the library writes goes through here.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/status.h"

namespace graph {

// What becomes of something at the name that is no regular file (a device,
// a pipe, a socket).
enum class NotRegular {
  kRefused,      // the write fails at once, with nothing opened: a pipe with no
                 // reader would hold the writer up for ever
  kWrittenInto,  // it is opened and written into, as a command's output may be
};

// Writes `bytes` as the file `path` (UTF-8). A regular file appears whole or
// not at all: the bytes go to a new file beside it, of a short name of its
// own (no longer than the file's, so it fits wherever that one does), which
// replaces it only once they are all on the disk; so a write that fails (a
// full disk, a file size limit) leaves an old file as it was and no new file
// behind, and a file is written only in a folder one may write to. An old
// file keeps its permissions, and where `path` is a link, the file it leads
// to is replaced and the link stays. An old file that one may not write to
// (marked read-only, or another's) is not replaced: the write fails.
// A failure is kCannotWrite, its sentence the file's name as `path` gives it
// and the reason in a few words ("out.png: Permission denied"), or kNoMemory.
Status WriteWholeFile(std::string_view path, std::span<const uint8_t> bytes,
                      NotRegular not_regular);

}  // namespace graph
