#pragma once
// The window commands "이름표 내보내기" and "이름표 가져오기": the contents pins' names as a CSV
// table for translators, written and read through the Host's file dialogs and files. Plain
// functions, so that a key, a menu or the command palette can run them alike.

#include <functional>
#include <string>

#include "core/main_state.h"
#include "core/names_table/names_table.h"

class MainCubit;

namespace names_table_commands {

inline constexpr const char* kExportTitle = "이름표 내보내기";
inline constexpr const char* kImportTitle = "이름표 가져오기";

// Asks where to write (a .csv beside the project), refuses the open project file itself and a
// table larger than the import reads, and writes the table with the Host's safe write. A
// failure shows the error dialog.
void exportNames(MainCubit& mainCubit);

// Shows what an import would do to the pins; true to apply it.
using Preview = std::function<bool(const names_table::Import& import, const ContentsPinList& pins)>;
// The preview dialog of the window ("적용" / "취소").
bool previewInWindow(const names_table::Import& import, const ContentsPinList& pins);

// Asks for a .csv, reads it (a regular file, at most kMaxTextFileBytes) and checks the whole
// table; a refused table shows the error dialog naming its first bad row. A table that
// changes something, or has rows or pins that match nothing, is shown in the preview first;
// one that changes nothing only says so in a toast. Applied, it is one history entry that
// changes only names, rank and time, and a toast says how many cells changed.
void importNames(MainCubit& mainCubit, const Preview& preview = previewInWindow);

}  // namespace names_table_commands
