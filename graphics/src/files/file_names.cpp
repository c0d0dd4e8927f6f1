#include "files/file_names.h"

#include <climits>

#include "files/windows_api.h"

namespace graph {

namespace {

bool IsSeparator(char c) {
#ifdef _WIN32
  return c == '/' || c == '\\' || c == ':';  // "C:" names the current folder of drive C
#else
  return c == '/';
#endif
}

}  // namespace

std::string InFolder(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (!path.empty() && !IsSeparator(path.back())) path += '/';
  path += name;
  return path;
}

bool NativePath(std::string_view name, std::filesystem::path& path) {
  if (name.empty() || name.find('\0') != std::string_view::npos) return false;
#ifdef _WIN32
  // The wide-character name, so that the ANSI code page plays no part.
  if (name.size() > INT_MAX) return false;
  const int length = static_cast<int>(name.size());
  const int wide =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name.data(), length, nullptr, 0);
  if (wide <= 0) return false;
  std::wstring text(static_cast<size_t>(wide), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name.data(), length, text.data(), wide);
  path = std::filesystem::path(std::move(text));
#else
  path = std::filesystem::path(std::string(name));
#endif
  return true;
}

}  // namespace graph
