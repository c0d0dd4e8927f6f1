// Reading a file that must be a regular one, without ever waiting on
// whatever else (a pipe, a device) stands at its name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace graph {

// Reads the regular file at `path`, at most `limit` bytes of it, into `bytes`.
// Returns false, having waited for nothing, when there is no regular file at
// `path` (nothing, a folder, a pipe, a device, also one swapped in while it is
// being opened), or when it cannot be opened or read. The file is opened for
// reading only, and others may read it meanwhile.
bool ReadRegularFile(const std::string& path, std::size_t limit, std::vector<uint8_t>& bytes);

}  // namespace graph
