#pragma once
// The path decisions behind the image path fields and the top bar, kept free of widgets so
// that both path styles can be checked on any host.

#include <string>

#include "core/path_rules/path_rules.h"

// What a pick of an image file comes to.
struct PickResult {
  bool accepted = false;
  std::string path;   // accepted: the path to commit, '/' between components
  std::string error;  // refused: the text of the error dialog
};

// The chosen file F as a path relative to the folder of sourcePath (the project file).
// A source without a folder part (including "") measures from F's own folder. A result that
// starts with '.' (outside the folder, or a dot-file) is refused; a file on another drive or
// share is accepted as its absolute path.
PickResult pickRelativePath(const std::string& chosenFile, const std::string& sourcePath, const std::string& cwd,
                            PathStyle style = hostPathStyle());

// Where the pick dialog starts: the source path, or cwd while there is none.
std::string pickStartPath(const std::string& sourcePath, const std::string& cwd);

// The full path of the file named by a field's value: the folder of sourcePath joined with
// the value. In Windows style every '/' becomes '\' (the form the system's opener expects).
std::string openPathFor(const std::string& sourcePath, const std::string& value, PathStyle style = hostPathStyle());

// The top bar's short form of the project path: root, "..", last folder, separator, file
// name. C:\maps\site1\project.json -> C:\..site1\project.json.
std::string projectPathLabel(const std::string& filePath, PathStyle style = hostPathStyle());
