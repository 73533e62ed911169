#pragma once
// The window commands "이름표 내보내기" and "이름표 가져오기": the contents pins' names as a CSV
// table for translators, written and read through the Host's file dialogs and files. Plain
// functions, so that a key, a menu or the command palette can run them alike.

#include <functional>
#include <string>

class MainCubit;

namespace names_table_commands {

inline constexpr const char* kExportTitle = "이름표 내보내기";
inline constexpr const char* kImportTitle = "이름표 가져오기";

// Asks where to write (a .csv beside the project), refuses the open project file itself and a
// table larger than the import reads, and writes the table with the Host's safe write. A
// failure shows the error dialog.
void exportNames(MainCubit& mainCubit);

// A yes/no question with the given text; true for yes.
using Ask = std::function<bool(const std::string& text)>;
// The question dialog of the window ("예" / "아니오").
bool askInWindow(const std::string& text);

// Asks for a .csv, reads it (a regular file, at most kMaxTextFileBytes) and checks the whole
// table; a refused table shows the error dialog naming its first bad row. Rows whose primary
// name differs from the pin's are listed in a question first. A good table is one history
// entry that changes only names, rank and time.
void importNames(MainCubit& mainCubit, const Ask& ask = askInWindow);

}  // namespace names_table_commands
