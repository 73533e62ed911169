#include "core/path_rules/path_rules.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace path_rules {
namespace {

bool isSep(char c, PathStyle style) { return c == '/' || (style == PathStyle::windows && c == '\\'); }

char sepOf(PathStyle style) { return style == PathStyle::windows ? '\\' : '/'; }

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char foldCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Windows names compare without regard to case. Only ASCII letters are folded: the file
// system's own table for other scripts is not available here, and Hangul has no case.
bool sameName(const std::string& a, const std::string& b, PathStyle style) {
  if (style == PathStyle::posix) return a == b;
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (foldCase(a[i]) != foldCase(b[i])) return false;
  return true;
}

bool hasDrive(const std::string& p, PathStyle style) {
  return style == PathStyle::windows && p.size() >= 2 && isAsciiLetter(p[0]) && p[1] == ':';
}

// Length of the root at the front of p: "C:\" (3), "C:" (2, relative to that drive's current
// folder), "\\server\share\" (up to and including the separator after the share), a single
// leading separator (1), or 0.
std::size_t rootLength(const std::string& p, PathStyle style) {
  if (p.empty()) return 0;
  if (style == PathStyle::posix) return p[0] == '/' ? 1 : 0;
  if (hasDrive(p, style)) return (p.size() >= 3 && isSep(p[2], style)) ? 3 : 2;
  if (p.size() >= 2 && isSep(p[0], style) && isSep(p[1], style)) {
    std::size_t i = 2;
    while (i < p.size() && !isSep(p[i], style)) ++i;  // server
    if (i >= p.size()) return p.size();
    ++i;
    while (i < p.size() && !isSep(p[i], style)) ++i;  // share
    return i < p.size() ? i + 1 : p.size();
  }
  return isSep(p[0], style) ? 1 : 0;
}

struct Split {
  bool rooted = false;
  std::string root;  // without a trailing separator: "C:", "\\server\share", "" for "\" or "/"
  std::vector<std::string> parts;
};

// Splits an absolute (or, when cwd was relative, still relative) path into its root and its
// folded components.
Split split(const std::string& p, PathStyle style) {
  Split out;
  const std::size_t rootLen = rootLength(p, style);
  out.rooted = rootLen > 0;
  std::string root = p.substr(0, rootLen);
  for (char& c : root)
    if (isSep(c, style)) c = sepOf(style);
  while (!root.empty() && root.back() == sepOf(style)) root.pop_back();
  out.root = root;
  std::size_t i = rootLen;
  while (i <= p.size()) {
    std::size_t j = i;
    while (j < p.size() && !isSep(p[j], style)) ++j;
    std::string part = p.substr(i, j - i);
    if (part.empty() || part == ".") {
      // dropped
    } else if (part == "..") {
      if (!out.parts.empty() && out.parts.back() != "..")
        out.parts.pop_back();
      else if (!out.rooted)
        out.parts.push_back(part);  // above the start of a relative path: keep
      // above a root: nothing is there, stay at the root
    } else {
      out.parts.push_back(part);
    }
    i = j + 1;
  }
  return out;
}

std::string joinParts(const std::vector<std::string>& parts, std::size_t from, char sep) {
  std::string out;
  for (std::size_t i = from; i < parts.size(); ++i) {
    if (!out.empty()) out += sep;
    out += parts[i];
  }
  return out;
}

std::string toText(const Split& s, PathStyle style) {
  const char sep = sepOf(style);
  if (!s.rooted) {
    const std::string rest = joinParts(s.parts, 0, sep);
    return rest.empty() ? "." : rest;
  }
  return s.root + sep + joinParts(s.parts, 0, sep);
}

// The path made absolute against cwd, before folding.
std::string absoluteForm(const std::string& path, const std::string& cwd, PathStyle style) {
  if (isAbsolute(path, style)) return path;
  if (style == PathStyle::windows) {
    if (hasDrive(path, style)) {
      // "C:name" is relative to the current folder of drive C:, which we know only when
      // that is the drive of cwd; otherwise the drive's root stands in.
      const std::string rest = path.substr(2);
      if (hasDrive(cwd, style) && foldCase(cwd[0]) == foldCase(path[0])) return join(cwd, rest, style);
      return path.substr(0, 2) + "\\" + rest;
    }
    if (!path.empty() && isSep(path[0], style)) {
      // "\name" is relative to the root of cwd's drive or share.
      const std::size_t cwdRoot = rootLength(cwd, style);
      std::string root = cwd.substr(0, cwdRoot);
      while (!root.empty() && isSep(root.back(), style)) root.pop_back();
      return root + path;
    }
  }
  return join(cwd, path, style);
}

}  // namespace

std::string rootPrefix(const std::string& path, PathStyle style) { return path.substr(0, rootLength(path, style)); }

std::string folderPart(const std::string& path, PathStyle style) {
  const std::size_t rootLen = rootLength(path, style);
  std::size_t end = path.size();
  while (end > rootLen && isSep(path[end - 1], style)) --end;
  std::size_t cut = end;
  while (cut > rootLen && !isSep(path[cut - 1], style)) --cut;
  if (cut == rootLen) return rootLen > 0 ? path.substr(0, rootLen) : ".";
  // cut is just after the separator in front of the last component; drop that separator
  // and any run of them, but never into the root.
  while (cut > rootLen && isSep(path[cut - 1], style)) --cut;
  if (cut == rootLen) return path.substr(0, rootLen);
  return path.substr(0, cut);
}

std::string fileName(const std::string& path, PathStyle style) {
  std::size_t i = path.size();
  while (i > 0 && !isSep(path[i - 1], style)) --i;
  if (i == 0 && hasDrive(path, style)) return path.substr(2);
  return path.substr(i);
}

std::string join(const std::string& first, const std::string& second, PathStyle style) {
  if (second.empty()) return first;
  if (first.empty()) return second;
  if (rootLength(second, style) > 0) return second;
  if (isSep(first.back(), style)) return first + second;
  return first + sepOf(style) + second;
}

bool isAbsolute(const std::string& path, PathStyle style) {
  if (style == PathStyle::posix) return !path.empty() && path[0] == '/';
  if (hasDrive(path, style)) return path.size() >= 3 && isSep(path[2], style);
  return path.size() >= 2 && isSep(path[0], style) && isSep(path[1], style);
}

std::string normalize(const std::string& path, const std::string& cwd, PathStyle style) {
  return toText(split(absoluteForm(path, cwd, style), style), style);
}

std::string relativePath(const std::string& file, const std::string& base, const std::string& cwd, PathStyle style) {
  const Split f = split(absoluteForm(file, cwd, style), style);
  const Split b = split(absoluteForm(base, cwd, style), style);
  if (f.rooted != b.rooted || !sameName(f.root, b.root, style)) return toText(f, style);
  std::size_t common = 0;
  while (common < f.parts.size() && common < b.parts.size() && sameName(f.parts[common], b.parts[common], style))
    ++common;
  const char sep = sepOf(style);
  std::string out;
  for (std::size_t i = common; i < b.parts.size(); ++i) {
    if (!out.empty()) out += sep;
    out += "..";
  }
  const std::string rest = joinParts(f.parts, common, sep);
  if (!rest.empty()) {
    if (!out.empty()) out += sep;
    out += rest;
  }
  return out.empty() ? "." : out;
}

std::string rebaseRelative(const std::string& path, const std::string& sourceFile, const std::string& targetFile,
                           const std::string& cwd, PathStyle style) {
  // A path with a root ("C:\x", "\\srv\x", or "\x" on the current drive) does not depend on the
  // project's folder: it stays as written.
  if (path.empty() || !rootPrefix(path, style).empty() || sourceFile.empty() || targetFile.empty()) return path;
  const std::string sourceFolder = folderPart(sourceFile, style);
  const std::string targetFolder = folderPart(targetFile, style);
  if (relativePath(sourceFolder, targetFolder, cwd, style) == ".") return path;
  std::string rebased = relativePath(join(sourceFolder, path, style), targetFolder, cwd, style);
  if (style == PathStyle::windows) std::replace(rebased.begin(), rebased.end(), '\\', '/');
  return rebased;
}

}  // namespace path_rules
