// The console as the program sees it: one line read from standard input, and
// the runtime's stop with an error report when that read fails.
#pragma once

namespace sheet {

class Console {
 public:
  // Holds the three standard handles in place for the whole run. One that is
  // closed at start is covered by the null device, so that no file or display
  // connection opened later takes its number, and a read of a standard input
  // that was closed still fails as such.
  Console();

  // Reads one line and discards it: everything up to and including a line
  // feed, or a carriage return with an optional line feed after it. Returns
  // at end of input too. Input is read in blocks; where it can seek, it is
  // left just after the line. A failed read does not return: it writes the
  // runtime error report to standard output (lost, if nobody reads that) and
  // ends the process with the error number.
  void ReadLine();

 private:
  bool input_closed_ = false;
};

// The runtime error number for a failed console read, from the system's code.
int RuntimeErrorNumber(int system_code);

}  // namespace sheet
