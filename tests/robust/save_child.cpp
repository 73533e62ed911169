// The writer of the killed-save test: writes two given texts over one file through the
// editor's safe write, one after the other, until it is killed. It prints "ready" once both
// texts are in memory, so that the parent's kills fall into the writing.

#include <cstdio>
#include <string>

#include "ui/qt_host.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <target file> <first text file> <second text file>\n", argv[0]);
    return 2;
  }
  QtHost host;
  const ReadResult first = host.readFile(argv[2]);
  const ReadResult second = host.readFile(argv[3]);
  if (!first.ok || !second.ok) {
    std::fprintf(stderr, "cannot read the texts\n");
    return 2;
  }
  const std::string* texts[2] = {&first.data, &second.data};
  std::printf("ready\n");
  std::fflush(stdout);
  for (unsigned long i = 1;; ++i) {
    if (const auto error = host.writeFile(argv[1], *texts[i % 2])) {
      std::fprintf(stderr, "write failed: %s\n", error->c_str());
      return 1;
    }
  }
}
