// File names as the library takes them: UTF-8 on every platform, whatever
// the system's own code page is.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace graph {

// `name` inside the folder `folder`, which may end in a separator or not;
// an empty folder is the current one, and `name` then stands alone.
std::string InFolder(std::string_view folder, std::string_view name);

// The UTF-8 name `name` as the system's path. False when it cannot name a
// file: empty, holding a NUL, or (on Windows, where names are UTF-16) not
// valid UTF-8.
bool NativePath(std::string_view name, std::filesystem::path& path);

}  // namespace graph
