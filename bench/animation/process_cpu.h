// CPU seconds a process has used so far (user and system), from
// /proc/PID/stat: the benchmark's programs read the X server's around the
// frames they time, as the server's share of putting them on the screen.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

inline double ProcessCpuSeconds(const char* pid) {
  if (pid == nullptr) return 0;
  std::FILE* file = std::fopen((std::string("/proc/") + pid + "/stat").c_str(), "r");
  if (file == nullptr) return 0;
  char text[1024] = {};
  const size_t size = std::fread(text, 1, sizeof text - 1, file);
  std::fclose(file);
  text[size] = '\0';
  // After the name, in parentheses that may hold anything: fields 3 on;
  // utime and stime are fields 14 and 15.
  const char* p = std::strrchr(text, ')');
  unsigned long user = 0, system = 0;
  if (p == nullptr || std::sscanf(p + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu",
                                  &user, &system) != 2)
    return 0;
  return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}
