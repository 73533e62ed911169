#pragma once
// The command line of the editor's executable: reading the arguments, and running a
// headless command with its exit status. main() decides between this and the window.

#include <string>
#include <vector>

#include "app/cli/command_line.h"

namespace storage {
class Storage;
}

namespace cli {

// The arguments after the program name, as UTF-8 texts.
std::vector<std::string> arguments(int argc, char** argv);

// Runs every command but the window: prints, writes and answers the exit status. Commands
// that read a project run on Qt's offscreen platform, so no display is needed or touched.
int run(const Invocation& invocation, char* programName);

// The headless command itself, for a running Qt application, with every file written
// through `files`; answers the exit status. run() calls it with the operating system's
// storage; tests give one that fails.
int runCommand(const Invocation& invocation, storage::Storage& files);

}  // namespace cli
