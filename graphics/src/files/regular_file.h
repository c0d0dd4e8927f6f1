// Reading a file that must be a regular one, without ever waiting on
// whatever else (a pipe, a device) stands at its name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/status.h"

namespace graph {

// Reads the regular file at `path` (UTF-8), at most `limit` bytes of it, into
// `bytes`. Fails, having waited for nothing, when there is no regular file at
// `path` (nothing, a folder, a pipe, a device, also one swapped in while it is
// being opened), or when it cannot be opened or read. The file is opened for
// reading only, and others may read it meanwhile. Memory is taken for the
// file's size, not for `limit`. Its failures, each a sentence that names the
// file as `path` gives it:
//   kNotFound    nothing of that name, or a name no file can have;
//   kUnreadable  something else than a regular file, or one that cannot be
//                opened or read;
//   kNoMemory    no memory for its bytes.
Status ReadRegularFile(std::string_view path, std::size_t limit, std::vector<uint8_t>& bytes);

// The whole regular file at `path`, read as ReadRegularFile reads it, when it
// holds at most `largest` bytes. A larger one is a kCorrupt failure, told from
// its size before a byte of it is read (or, when it grows as it is read, once
// it has passed `largest`), and `bytes` is then left empty.
Status ReadWholeRegularFile(std::string_view path, std::size_t largest,
                            std::vector<uint8_t>& bytes);

}  // namespace graph
