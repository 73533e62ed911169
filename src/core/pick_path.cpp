/*
 * Path decisions for picking and opening image files and for labelling the project: each function
 * takes a folder from the source path with folderPart and works on it with the path_rules helpers,
 * so either path style gives the same results.
 */
#include "core/pick_path.h"

#include <algorithm>

PickResult pickRelativePath(const std::string& chosenFile, const std::string& sourcePath, const std::string& cwd,
                            PathStyle style) {
  std::string base = path_rules::folderPart(sourcePath, style);
  if (base == ".") base = path_rules::folderPart(chosenFile, style);
  std::string relative = path_rules::relativePath(chosenFile, base, cwd, style);
  PickResult result;
  // From C:\maps\p.json, the file C:\maps\img\a.png gives img\a.png and is kept, while
  // C:\other\a.png gives ..\other\a.png and is refused.
  if (relative.empty() || relative.front() == '.') {
    result.error = "선택한 파일('" + chosenFile + "')은 소스('" + sourcePath +
                   "')와 같은 폴더 또는 하위 폴더에 있지 않은 파일입니다.";
    return result;
  }
  std::replace(relative.begin(), relative.end(), '\\', '/');
  result.accepted = true;
  result.path = relative;
  return result;
}

std::string pickStartPath(const std::string& sourcePath, const std::string& cwd) {
  return sourcePath.empty() ? cwd : sourcePath;
}

std::string openPathFor(const std::string& sourcePath, const std::string& value, PathStyle style) {
  std::string full = path_rules::join(path_rules::folderPart(sourcePath, style), value, style);
  if (style == PathStyle::windows) std::replace(full.begin(), full.end(), '/', '\\');
  return full;
}

std::string projectPathLabel(const std::string& filePath, PathStyle style) {
  const char sep = style == PathStyle::windows ? '\\' : '/';
  std::string root = path_rules::rootPrefix(filePath, style);
  // One separator character throughout, whichever the file dialog handed back.
  if (style == PathStyle::windows) std::replace(root.begin(), root.end(), '/', '\\');
  // The last piece of the folder part; empty when the folder is the root itself.
  const std::string folder = path_rules::folderPart(filePath, style);
  std::string lastFolder;
  const std::size_t rootLen = path_rules::rootPrefix(folder, style).size();
  // C:\maps\site1\project.json gives folder C:\maps\site1, which is longer than its root, so
  // site1; for C:\project.json the folder is the root itself and the label becomes
  // C:\..\project.json.
  if (folder.size() > rootLen || rootLen == 0) lastFolder = path_rules::fileName(folder, style);
  return root + ".." + lastFolder + sep + path_rules::fileName(filePath, style);
}
