#pragma once
// The console twin (pinmap.com) on Windows writes UTF-8; a console shows those bytes right
// only while its output code page is UTF-8. For the run of the program the console's code
// page is switched, and the caller's put back when the program ends.

namespace utf8_console {

// Switches the console this program was started in (if any) to UTF-8 output until the
// program ends through process_end::finish or the guard's end, whichever comes first.
// Nothing elsewhere than Windows, and nothing for a program without a console.
class Guard {
 public:
  Guard();
  ~Guard();
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;
};

}  // namespace utf8_console
