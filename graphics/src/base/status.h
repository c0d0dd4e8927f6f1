// How a step of the library fails: the kind of failure, which the public
// call turns into its result code (api/ is the one place that knows the
// codes), and one sentence that says what was involved and why, which
// GraphErrorDetail gives the program. Every layer below api/ reports its
// failures this way and no other.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace graph {

enum class Failure : uint8_t {
  kNone,
  kNoMemory,     // memory ran out
  kNotFound,     // a file that is not there
  kUnreadable,   // a file that is there but cannot be opened or read
  kCorrupt,      // a file that is not of its kind, cut short, or beyond what is read
  kCannotWrite,  // a file that could not be written
  kNoDisplay,    // nothing to show a window on
  kInvalidMode,  // a mode the driver does not have
  kSystem,       // the system refused what was asked of it (a thread, a window)
  kInvalid,      // an argument out of range
};

class [[nodiscard]] Status {
 public:
  Status() = default;  // success
  Status(Failure failure, std::string_view why) noexcept : failure_(failure) {
    try {
      why_ = why;
    } catch (...) {  // out of memory for the sentence: the kind says enough
    }
  }
  // The sentence "what: why", e.g. "photo.png: truncated": what was involved, and why.
  Status(Failure failure, std::string_view what, std::string_view why) noexcept
      : failure_(failure) {
    try {
      why_.reserve(what.size() + 2 + why.size());
      why_.append(what).append(": ").append(why);
    } catch (...) {
    }
  }

  bool Ok() const { return failure_ == Failure::kNone; }
  Failure Kind() const { return failure_; }
  // One English sentence, e.g. "photo.png: truncated after 5012 of 88210 bytes"; may be empty.
  const std::string& Why() const { return why_; }

 private:
  Failure failure_ = Failure::kNone;
  std::string why_;
};

// A value, or the Status that says why there is none.
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : held_(std::move(value)) {}           // NOLINT: a value converts
  Result(Status failure) : held_(std::move(failure)) {}  // NOLINT: so does a failure

  bool Ok() const { return std::holds_alternative<T>(held_); }
  T& Value() { return std::get<T>(held_); }
  const T& Value() const { return std::get<T>(held_); }
  // The failure; a success's is Status().
  Status Error() const { return Ok() ? Status() : std::get<Status>(held_); }

 private:
  std::variant<T, Status> held_;
};

}  // namespace graph
