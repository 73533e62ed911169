/*
 * Checks the path helpers under both styles, passed explicitly on every call so the Windows and
 * POSIX rules are each exercised on any host: splitting a path into root, folder and file name,
 * the absolute test, joining, normalizing against a working folder, and expressing one path
 * relative to another. The tables fix the rules. Windows takes either slash and has drive,
 * drive-relative and UNC roots, and matches folders case-insensitively. POSIX has the single "/"
 * root, treats a backslash as part of a name and matches case exactly.
 */
#include <string>

#include <gtest/gtest.h>

#include "core/path_rules/path_rules.h"

namespace path_rules_test {

using namespace path_rules;
constexpr auto W = PathStyle::windows;
constexpr auto P = PathStyle::posix;

// One row of expectations for the four splitting queries on a single path; the Windows and POSIX
// tables share it.
struct PathCase {
  const char* path;
  const char* root;
  const char* folder;
  const char* name;
  // Kept apart from root because a root can still be relative: "\maps" and "C:a.png" have roots
  // yet are not absolute.
  bool absolute;
};

// A path that is only a root has that root as its folder, a bare name has "." as its folder, and
// in a UNC path the server and share together form the root.
TEST(PathRulesTest, WindowsRootFolderAndFileName) {
  const PathCase cases[] = {
      {R"(C:\maps\site.json)", R"(C:\)", R"(C:\maps)", "site.json", true},
      {R"(C:\maps\site1\project.json)", R"(C:\)", R"(C:\maps\site1)", "project.json", true},
      {R"(D:\pin1.png)", R"(D:\)", R"(D:\)", "pin1.png", true},
      {R"(C:\)", R"(C:\)", R"(C:\)", "", true},
      {"C:/maps/a.png", "C:/", "C:/maps", "a.png", true},
      {R"(C:\maps\img\\)", R"(C:\)", R"(C:\maps)", "", true},  // trailing separators ignored
      {R"(C:\maps\\img\a.png)", R"(C:\)", R"(C:\maps\\img)", "a.png", true},
      {R"(\\server\share\maps\a.png)", R"(\\server\share\)", R"(\\server\share\maps)", "a.png", true},
      {R"(\\server\share\a.png)", R"(\\server\share\)", R"(\\server\share\)", "a.png", true},
      {R"(\maps\a.png)", R"(\)", R"(\maps)", "a.png", false},
      {"C:a.png", "C:", "C:", "a.png", false},
      {"site.json", "", ".", "site.json", false},
      {"", "", ".", "", false},
      {R"(img/pin1.png)", "", "img", "pin1.png", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rootPrefix(c.path, W), c.root) << c.path;
    EXPECT_EQ(folderPart(c.path, W), c.folder) << c.path;
    EXPECT_EQ(fileName(c.path, W), c.name) << c.path;
    EXPECT_EQ(isAbsolute(c.path, W), c.absolute) << c.path;
  }
}

// The last row shows a drive letter means nothing here: "C:" is just the first folder of a
// relative path.
TEST(PathRulesTest, PosixRootFolderAndFileName) {
  const PathCase cases[] = {
      {"/home/u/maps/site.json", "/", "/home/u/maps", "site.json", true},
      {"/site.json", "/", "/", "site.json", true},
      {"/", "/", "/", "", true},
      {"/home/u/maps//", "/", "/home/u", "", true},
      {"site.json", "", ".", "site.json", false},
      // a backslash is an ordinary character of a POSIX name
      {R"(/maps/a\b.png)", "/", "/maps", R"(a\b.png)", true},
      {"C:/maps/a.png", "", "C:/maps", "a.png", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rootPrefix(c.path, P), c.root) << c.path;
    EXPECT_EQ(folderPart(c.path, P), c.folder) << c.path;
    EXPECT_EQ(fileName(c.path, P), c.name) << c.path;
    EXPECT_EQ(isAbsolute(c.path, P), c.absolute) << c.path;
  }
}

// A second path with its own drive, UNC or "/" root replaces the base outright. Otherwise it is
// appended as written after one native separator, and no separator is added when the base already
// ends in one. Joining an empty path returns the base.
TEST(PathRulesTest, Join) {
  EXPECT_EQ(join(R"(C:\maps)", "img/pin1.png", W), R"(C:\maps\img/pin1.png)");
  EXPECT_EQ(join(R"(D:\)", "pin1.png", W), R"(D:\pin1.png)");  // no second separator
  EXPECT_EQ(join(R"(C:\maps)", R"(D:\other\a.png)", W), R"(D:\other\a.png)");
  EXPECT_EQ(join(R"(C:\maps)", R"(\\srv\sh\a.png)", W), R"(\\srv\sh\a.png)");
  EXPECT_EQ(join(".", "a.png", W), R"(.\a.png)");
  EXPECT_EQ(join("/home/u", "img/a.png", P), "/home/u/img/a.png");
  EXPECT_EQ(join("/", "a.png", P), "/a.png");
  EXPECT_EQ(join("/home/u", "/etc/a.png", P), "/etc/a.png");
  EXPECT_EQ(join("/home/u", "", P), "/home/u");
}

// Normalizing resolves against cwd, folds ".", ".." and doubled separators, drops trailing
// separators and, on Windows, writes backslashes. A ".." at the root is discarded. "C:x" uses cwd
// only when cwd is on the same drive; "E:x" falls back to E:\.
TEST(PathRulesTest, NormalizeMakesAbsoluteAndFolds) {
  const struct {
    const char* path;
    const char* cwd;
    const char* expected;
  } windows[] = {
      {"C:/a/./b/../c/", R"(C:\work)", R"(C:\a\c)"},
      {R"(x\y)", R"(C:\work)", R"(C:\work\x\y)"},
      {R"(..\..\..\x)", R"(C:\work)", R"(C:\x)"},  // nothing above the root
      {R"(\x)", R"(D:\work)", R"(D:\x)"},
      {"C:x", R"(C:\work)", R"(C:\work\x)"},
      {"E:x", R"(C:\work)", R"(E:\x)"},
      {"//srv/sh/a/../b", R"(C:\work)", R"(\\srv\sh\b)"},
      {R"(C:\)", R"(C:\work)", R"(C:\)"},
      {"", R"(C:\work\)", R"(C:\work)"},
  };
  for (const auto& c : windows) EXPECT_EQ(normalize(c.path, c.cwd, W), c.expected) << c.path;

  // Trace: /work/x, ".." back to /work, ".." to /, then y and z give /y/z.
  EXPECT_EQ(normalize("x/../../y/./z/", "/work", P), "/y/z");
  EXPECT_EQ(normalize("/a//b/", "/work", P), "/a/b");
  EXPECT_EQ(normalize("../x", "", P), "../x");  // no absolute cwd to lean on: stays relative
}

TEST(PathRulesTest, RelativePath) {
  const struct {
    const char* file;
    const char* base;
    const char* expected;
  } windows[] = {
      {R"(C:\maps\img\pin1.png)", R"(C:\maps)", R"(img\pin1.png)"},
      {R"(c:\MAPS\img\a.png)", R"(C:\maps)", R"(img\a.png)"},  // case ignored in the shared part
      {R"(C:\other\pin1.png)", R"(C:\maps)", R"(..\other\pin1.png)"},
      {R"(C:\maps\pin1.png)", R"(C:\maps\img\deep)", R"(..\..\pin1.png)"},
      {R"(D:\pin1.png)", R"(C:\maps)", R"(D:\pin1.png)"},  // another drive: the file itself
      {"d:/x/../pin1.png", R"(C:\maps)", R"(d:\pin1.png)"},
      {"C:/maps/./img/../img/a.png", R"(C:\maps\)", R"(img\a.png)"},
      {R"(\\SERVER\Share\maps\a.png)", R"(\\server\share\maps)", "a.png"},
      {R"(\\server\other\a.png)", R"(\\server\share)", R"(\\server\other\a.png)"},
      {R"(img\a.png)", R"(C:\work)", R"(img\a.png)"},  // made absolute against cwd first
      {R"(C:\maps)", R"(C:\maps)", "."},
  };
  for (const auto& c : windows) EXPECT_EQ(relativePath(c.file, c.base, R"(C:\work)", W), c.expected) << c.file;

  EXPECT_EQ(relativePath("/home/u/maps/img/a.png", "/home/u/maps", "/work", P), "img/a.png");
  EXPECT_EQ(relativePath("/home/u/MAPS/a.png", "/home/u/maps", "/work", P), "../MAPS/a.png");  // case matters
  EXPECT_EQ(relativePath("/a.png", "/home/u", "/work", P), "../../a.png");
}

}  // namespace path_rules_test
