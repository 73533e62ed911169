/*
 * Checks how a file chosen in a picker becomes the value stored in a project, and how a stored
 * value becomes a path to open again. pickRelativePath accepts a file in the source file's folder
 * or below it, committing a forward-slash relative path. It also accepts a file on another drive
 * or share, committing its absolute path with forward slashes. Any other file is refused with an
 * error naming both paths. openPathFor goes the other way, joining the value to the source's
 * folder in native separators.
 */
#include <string>

#include <gtest/gtest.h>

#include "core/pick_path.h"

namespace pick_path_test {

constexpr auto W = PathStyle::windows;
constexpr auto P = PathStyle::posix;

// The exact refusal text expected, quoting the chosen file and then the source; with no source the
// second quotes are empty.
std::string outsideError(const std::string& file, const std::string& source) {
  return "선택한 파일('" + file + "')은 소스('" + source + "')와 같은 폴더 또는 하위 폴더에 있지 않은 파일입니다.";
}

TEST(PickPathTest, AcceptsFilesBesideOrBelowTheProjectAndOnOtherDrives) {
  const std::string source = R"(C:\maps\site.json)";
  const struct {
    const char* chosen;
    const char* committed;
  } cases[] = {
      {R"(C:\maps\img\pin1.png)", "img/pin1.png"}, {R"(C:\maps\pin1.png)", "pin1.png"},
      {R"(c:\MAPS\img\a.png)", "img/a.png"},       {R"(D:\pin1.png)", "D:/pin1.png"},
      {"C:/maps/img/pin1.png", "img/pin1.png"},    {R"(\\srv\share\pin1.png)", "//srv/share/pin1.png"},
  };
  for (const auto& c : cases) {
    const PickResult r = pickRelativePath(c.chosen, source, R"(C:\work)", W);
    EXPECT_TRUE(r.accepted) << c.chosen << ": " << r.error;
    EXPECT_EQ(r.path, c.committed) << c.chosen;
  }
}

// A file above the project on the same drive is refused, and so is a dot-file even when it sits
// beside the project.
TEST(PickPathTest, RefusesFilesOutsideTheProjectFolderNamingBothPaths) {
  const std::string source = R"(C:\maps\site.json)";
  for (const char* chosen : {R"(C:\other\pin1.png)", R"(C:\maps\.hidden.png)", R"(C:\pin1.png)"}) {
    const PickResult r = pickRelativePath(chosen, source, R"(C:\work)", W);
    EXPECT_FALSE(r.accepted) << chosen;
    EXPECT_TRUE(r.path.empty()) << chosen;
    EXPECT_EQ(r.error, outsideError(chosen, source));
  }
}

TEST(PickPathTest, SourceWithoutFolderMeasuresFromTheChosenFile) {
  // No project yet: any file commits its bare name, except a dot-file.
  EXPECT_EQ(pickRelativePath(R"(E:\pics\deep\pin1.png)", "", R"(C:\work)", W).path, "pin1.png");
  EXPECT_EQ(pickRelativePath("/home/u/pics/pin1.png", "", "/work", P).path, "pin1.png");
  // "site.json" has no folder part, so it is measured from the chosen file exactly as an empty
  // source is.
  EXPECT_EQ(pickRelativePath(R"(E:\pics\pin1.png)", "site.json", R"(C:\work)", W).path, "pin1.png");
  const PickResult dot = pickRelativePath("/home/u/.pin.png", "", "/work", P);
  EXPECT_FALSE(dot.accepted);
  EXPECT_EQ(dot.error, outsideError("/home/u/.pin.png", ""));
}

TEST(PickPathTest, PosixStyle) {
  const std::string source = "/home/u/maps/site.json";
  EXPECT_EQ(pickRelativePath("/home/u/maps/img/pin1.png", source, "/work", P).path, "img/pin1.png");
  // Case matters here: a folder that differs in case is another folder.
  EXPECT_FALSE(pickRelativePath("/home/u/MAPS/img/pin1.png", source, "/work", P).accepted);
  EXPECT_FALSE(pickRelativePath("/tmp/pin1.png", source, "/work", P).accepted);
}

// The picker opens at the source file when there is one, otherwise at the working folder.
TEST(PickPathTest, StartLocation) {
  EXPECT_EQ(pickStartPath(R"(C:\maps\site.json)", R"(C:\work)"), R"(C:\maps\site.json)");
  EXPECT_EQ(pickStartPath("", R"(C:\work)"), R"(C:\work)");
}

// A value with its own root, such as "D:/pin1.png", is not joined to the project folder. On
// Windows the result always comes back with backslashes, even from forward-slash input.
TEST(OpenPathTest, JoinsTheValueToTheProjectFolder) {
  EXPECT_EQ(openPathFor(R"(C:\maps\site.json)", "img/pin1.png", W), R"(C:\maps\img\pin1.png)");
  EXPECT_EQ(openPathFor(R"(C:\maps\site.json)", "D:/pin1.png", W), R"(D:\pin1.png)");
  EXPECT_EQ(openPathFor(R"(D:\site.json)", "pin1.png", W), R"(D:\pin1.png)");
  EXPECT_EQ(openPathFor("C:/maps/site.json", "img/pin1.png", W), R"(C:\maps\img\pin1.png)");
  EXPECT_EQ(openPathFor("/home/u/maps/site.json", "img/pin1.png", P), "/home/u/maps/img/pin1.png");
  EXPECT_EQ(openPathFor("/home/u/maps/site.json", "/srv/pin1.png", P), "/srv/pin1.png");
}

// The label is the root, then ".." with the last folder name attached, then the file name. A file
// at the root gets an empty folder, so the label reads root, "..", separator, name.
TEST(ProjectPathLabelTest, RootDotsLastFolderAndFileName) {
  const struct {
    const char* path;
    PathStyle style;
    const char* label;
  } cases[] = {
      {R"(C:\maps\site1\project.json)", W, R"(C:\..site1\project.json)"},
      {R"(D:\project.json)", W, R"(D:\..\project.json)"},
      {"C:/maps/site1/project.json", W, R"(C:\..site1\project.json)"},
      {R"(\\srv\share\maps\p.json)", W, R"(\\srv\share\..maps\p.json)"},
      {R"(\\srv\share\p.json)", W, R"(\\srv\share\..\p.json)"},
      {"/home/u/site1/project.json", P, "/..site1/project.json"},
      {"/project.json", P, "/../project.json"},
  };
  for (const auto& c : cases) EXPECT_EQ(projectPathLabel(c.path, c.style), c.label) << c.path;
}

}  // namespace pick_path_test
