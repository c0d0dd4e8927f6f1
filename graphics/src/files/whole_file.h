// Writing a file whole: every file the library writes goes through here.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace graph {

// Writes `bytes` as the file `path` (UTF-8). A regular file appears whole or
// not at all: the bytes go to a new file beside it, which replaces it only
// once they are all on the disk, so a write that fails (a full disk, a file
// size limit) leaves an old file as it was and no new file behind. An old
// file keeps its permissions, and where `path` is a link, the file it leads
// to is replaced and the link stays. Something at `path` that is no regular
// file (a device, a pipe) is written straight into.
// Returns "" on success, otherwise the reason in a few words.
std::string WriteWholeFile(std::string_view path, std::span<const uint8_t> bytes);

}  // namespace graph
