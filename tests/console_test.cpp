// The console read: where it leaves standard input, how many reads a long line
// takes, and the runtime's stop when the read fails.
#include "console.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

// A file with `text` as this process's standard input while it lives.
class InputFromFile {
 public:
  explicit InputFromFile(const std::string& text)
      : path_(fs::temp_directory_path() /
              ("console-test-" + std::to_string(reinterpret_cast<uintptr_t>(this)))) {
    std::ofstream(path_, std::ios::binary) << text;
#ifdef _WIN32
    file_ = CreateFileW(path_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                        OPEN_EXISTING, 0, nullptr);
    saved_ = GetStdHandle(STD_INPUT_HANDLE);
    SetStdHandle(STD_INPUT_HANDLE, file_);
#else
    saved_ = dup(STDIN_FILENO);
    const int fd = open(path_.c_str(), O_RDONLY);
    dup2(fd, STDIN_FILENO);
    close(fd);
#endif
  }
  ~InputFromFile() {
#ifdef _WIN32
    SetStdHandle(STD_INPUT_HANDLE, saved_);
    CloseHandle(file_);
#else
    dup2(saved_, STDIN_FILENO);
    close(saved_);
#endif
    fs::remove(path_);
  }

  // Where the next read of standard input starts.
  int64_t Position() const {
#ifdef _WIN32
    LARGE_INTEGER at{}, none{};
    SetFilePointerEx(file_, none, &at, FILE_CURRENT);
    return at.QuadPart;
#else
    return lseek(STDIN_FILENO, 0, SEEK_CUR);
#endif
  }

 private:
  fs::path path_;
#ifdef _WIN32
  HANDLE file_, saved_;
#else
  int saved_;
#endif
};

// The read calls this process has made so far, where the system counts them.
int64_t ReadsSoFar() {
#ifdef _WIN32
  IO_COUNTERS counters{};
  if (!GetProcessIoCounters(GetCurrentProcess(), &counters)) return -1;
  return static_cast<int64_t>(counters.ReadOperationCount);
#else
  std::ifstream io("/proc/self/io");
  std::string name;
  int64_t value;
  while (io >> name >> value)
    if (name == "syscr:") return value;
  return -1;
#endif
}

TEST(ConsoleTest, LeavesASeekableInputJustAfterTheLine) {
  const std::string block_of_x(16383, 'x');  // the read's block is 16384 bytes
  const struct {
    const char* name;
    std::string text;
    int64_t after;
  } cases[] = {
      {"line feed", "abc\nrest", 4},
      {"carriage return", "abc\rrest", 4},
      {"both", "abc\r\nrest", 5},
      {"empty line", "\nrest", 1},
      {"no line end", "abc", 3},
      {"nothing", "", 0},
      {"return ending a block, feed after it", block_of_x + "\r\nrest", 16385},
      {"return ending a block, text after it", block_of_x + "\rrest", 16384},
      {"line longer than a block", block_of_x + "xy\nrest", 16386},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    InputFromFile input(c.text);
    sheet::Console().ReadLine();
    EXPECT_EQ(input.Position(), c.after);
  }
}

TEST(ConsoleTest, ALongLineIsReadInBlocks) {
  constexpr int64_t kLength = 1 << 20;
  InputFromFile input(std::string(kLength, 'x') + "\nrest");
  const int64_t before = ReadsSoFar();
  sheet::Console().ReadLine();
  const int64_t reads = ReadsSoFar() - before;
  EXPECT_EQ(input.Position(), kLength + 1);
  if (before < 0 || reads == 0) GTEST_SKIP() << "this system does not count reads";
  EXPECT_LT(reads, kLength / 1024);
}

#ifdef _WIN32
// Where the system counts no reads (Wine), a pipe shows the blocks: read a
// byte at a time, the line would leave "rest" in the pipe; read in blocks,
// the last block takes it along.
TEST(ConsoleTest, ALongLineFromAPipeIsReadInBlocks) {
  HANDLE read = nullptr, write = nullptr;
  ASSERT_TRUE(CreatePipe(&read, &write, nullptr, 1 << 20));
  const std::string text = std::string(1 << 16, 'x') + "\nrest";
  std::thread writer([&] {
    DWORD done = 0;
    WriteFile(write, text.data(), static_cast<DWORD>(text.size()), &done, nullptr);
    CloseHandle(write);
  });
  const HANDLE saved = GetStdHandle(STD_INPUT_HANDLE);
  SetStdHandle(STD_INPUT_HANDLE, read);
  sheet::Console().ReadLine();
  writer.join();
  DWORD left = 0;
  PeekNamedPipe(read, nullptr, 0, nullptr, &left, nullptr);
  SetStdHandle(STD_INPUT_HANDLE, saved);
  CloseHandle(read);
  EXPECT_EQ(left, 0u);
}
#endif

#ifndef _WIN32
// A broken pipe is a signal only on POSIX systems.
TEST(ConsoleDeathTest, AReportToAPipeNobodyReadsStillEndsWithTheErrorNumber) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto closed_input_and_unread_output = [] {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) std::exit(99);
    close(pipe_ends[0]);
    dup2(pipe_ends[1], STDOUT_FILENO);
    close(STDIN_FILENO);
    sheet::Console console;
    console.ReadLine();
  };
  EXPECT_EXIT(closed_input_and_unread_output(), ::testing::ExitedWithCode(6), "");
}
#endif

}  // namespace
