#pragma once
// What the three file readers share under the fuzzer: an editor with an open project that
// has unsaved edits, a selection, a moved view and both undo and redo entries; the fuzzer's
// bytes are the file that the command opens. After the command:
// - a failed read (the error dialog showed) leaves the path, the document, the saved text,
//   the selection, the view and the history exactly as they were, pin for pin;
// - a successful read holds a consistent fresh state (history restarted, counted as saved,
//   nothing selected, view centred), and saving it and opening what was saved gives the
//   same document text, apart from the number effects described at `expectedAfterReread`.
// Any breach prints what broke and aborts, which the fuzzer records as a crash.

#include <cstddef>
#include <cstdint>

enum class FuzzCommand { openProject, importContents, importMiniMap };

void runFuzzInput(FuzzCommand command, const std::uint8_t* data, std::size_t size);
