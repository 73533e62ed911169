#pragma once
// Reading a whole text file the way every reader of the editor must: only a regular file (a
// device would never end, a pipe would block for ever), and no more than a stated size, so
// that nothing named as a project can fill the memory.

#include <QString>
#include <cstdint>

#include "core/host.h"

namespace text_file {

// The whole file, or a description that starts with the file's path ("PATH: reason").
// A symbolic link counts as what it points at.
ReadResult read(const QString& path, std::int64_t maxBytes = kMaxTextFileBytes);

// The reason a file cannot be read as text, without opening it; empty when it may be read
// (a missing file gives the system's reason when it is opened).
QString refusal(const QString& path, std::int64_t maxBytes = kMaxTextFileBytes);

}  // namespace text_file
