#pragma once
// The command line of the editor's executable: reading the arguments, and running a
// headless command with its exit status. main() decides between this and the window.

#include <string>
#include <vector>

#include "app/cli/command_line.h"

namespace cli {

// The arguments after the program name, as UTF-8 texts.
std::vector<std::string> arguments(int argc, char** argv);

// Runs every command but the window: prints, writes and answers the exit status. Commands
// that read a project run on Qt's offscreen platform, so no display is needed or touched.
int run(const Invocation& invocation, char* programName);

}  // namespace cli
