// Another program (or a second editor) writes or removes the open project's file. A save
// over it asks first; the project counts as unsaved once its file is gone; reading it again
// takes the new content.

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/main_cubit.h"
#include "support/fake_host.h"

namespace disk_change_test {

const std::string kPath = "/work/site.json";

// The text another program writes: a project of its own.
std::string othersText() {
  MainCubit other;
  other.insertContentsPin(0, ContentsPin::create(Rect{500, 500, 600, 600}));
  return other.projectFileText();
}

// A project saved at kPath, then one unsaved edit.
struct Project {
  Project() {
    host.saveFileAnswers = {kPath};
    EXPECT_TRUE(cubit.reset());
    edit(1);
    EXPECT_TRUE(cubit.save());
    edit(2);
    host.shown.clear();
  }
  void edit(double x) { cubit.insertContentsPin(0, ContentsPin::create(Rect{x, 2, x + 10, 12})); }

  FakeHost host;
  MainCubit cubit{&host};
};

class DiskChangeTest : public ::testing::Test, public Project {};

TEST_F(DiskChangeTest, SavingOverAChangedFileAsksAndEachAnswerDoesWhatItSays) {
  struct Case {
    const char* what;
    std::optional<int> answer;
    std::optional<std::string> saveAsPath;
    bool saved;
    const char* fileHolds;  // "mine", "others"
    std::string path;
  };
  const Case cases[] = {
      {"덮어쓰기", 0, std::nullopt, true, "mine", kPath},
      {"다른 이름으로 저장", 1, "/work/mine.json", true, "others", "/work/mine.json"},
      {"다른 이름으로 저장, dialog cancelled", 1, std::nullopt, false, "others", kPath},
      {"취소", -1, std::nullopt, false, "others", kPath},
      {"dismissed", std::nullopt, std::nullopt, false, "others", kPath},
  };
  for (const Case& c : cases) {
    Project project;
    FakeHost& host = project.host;
    MainCubit& cubit = project.cubit;
    const std::string others = othersText();
    host.changeOnDisk(kPath, others);
    host.fileChangedAnswers = {c.answer};
    host.saveFileAnswers = {c.saveAsPath};
    const std::string mine = cubit.projectFileText();
    EXPECT_EQ(cubit.save(), c.saved) << c.what;
    EXPECT_EQ(host.shown.front(), "fileChanged:" + kPath) << c.what;
    EXPECT_EQ(host.files[kPath], std::string(c.fileHolds) == "mine" ? mine : others) << c.what;
    EXPECT_EQ(cubit.hasUnsavedChanges(), !c.saved) << c.what;
    EXPECT_EQ(cubit.filePath(), c.path) << c.what;
    if (c.saveAsPath && c.saved) EXPECT_EQ(host.files[*c.saveAsPath], mine) << c.what;
    // After a save the file is ours again: the next save asks nothing.
    if (c.saved && c.path == kPath) {
      host.shown.clear();
      project.edit(3);
      EXPECT_TRUE(cubit.save()) << c.what;
      EXPECT_EQ(host.shown, std::vector<std::string>{}) << c.what;
    }
  }
}

TEST_F(DiskChangeTest, OnlyRealChangesAsk) {
  // Our own saves, the same bytes written again (a touch, a copy put back): no question.
  EXPECT_TRUE(cubit.save());
  host.changeOnDisk(kPath, host.files[kPath]);
  edit(4);
  EXPECT_TRUE(cubit.save());
  EXPECT_EQ(host.shown, std::vector<std::string>{});
  EXPECT_EQ(cubit.diskChange(), MainCubit::DiskChange::none);

  // A new project's file is named, not written: whatever lay there when it was named is
  // replaced at the first save without a question; a file that appears later is asked about.
  host.files["/work/new.json"] = "older file the dialog agreed to replace";
  host.saveFileAnswers = {"/work/new.json"};
  ASSERT_TRUE(cubit.reset());
  edit(5);
  EXPECT_TRUE(cubit.save());
  EXPECT_EQ(host.shown, (std::vector<std::string>{"saveFile:새로 만들기"}));
  host.saveFileAnswers = {"/work/fresh.json"};
  ASSERT_TRUE(cubit.reset());
  host.changeOnDisk("/work/fresh.json", othersText());
  edit(6);
  host.fileChangedAnswers = {-1};
  EXPECT_FALSE(cubit.save());
  EXPECT_EQ(host.shown.back(), "fileChanged:/work/fresh.json");
}

TEST_F(DiskChangeTest, AGoneFileMakesTheProjectUnsavedAndSavingAsks) {
  ASSERT_TRUE(cubit.save());
  EXPECT_FALSE(cubit.hasUnsavedChanges());
  host.changeOnDisk(kPath, std::nullopt);
  EXPECT_EQ(cubit.diskChange(), MainCubit::DiskChange::vanished);

  // Closing (or opening another project) asks to save, since nothing holds the work now.
  host.closeConfirmAnswers = {true};
  host.saveConfirmAnswers = {-1};
  EXPECT_FALSE(cubit.closeConfirmAndSave());
  EXPECT_EQ(host.shown.back(), "saveConfirm");

  // Saving asks too; 덮어쓰기 writes the file again.
  host.fileChangedAnswers = {0};
  EXPECT_TRUE(cubit.save());
  EXPECT_EQ(host.shown.back(), "fileChanged:" + kPath);
  EXPECT_EQ(host.files[kPath], cubit.projectFileText());
  EXPECT_EQ(cubit.diskChange(), MainCubit::DiskChange::none);
}

TEST_F(DiskChangeTest, ReloadTakesTheNewContentOrLeavesEverythingWhenItCannot) {
  ASSERT_TRUE(cubit.save());
  const std::string others = othersText();
  host.changeOnDisk(kPath, others);
  EXPECT_EQ(cubit.diskChange(), MainCubit::DiskChange::changed);
  ASSERT_TRUE(cubit.reloadFromDisk());
  EXPECT_EQ(cubit.projectFileText(), others);
  EXPECT_FALSE(cubit.hasUnsavedChanges());
  EXPECT_EQ(cubit.diskChange(), MainCubit::DiskChange::none);
  EXPECT_EQ(cubit.undoCount(), 0) << "the history starts again with the file's content";

  const std::string before = cubit.docJson();
  host.changeOnDisk(kPath, "{ half written");
  EXPECT_FALSE(cubit.reloadFromDisk());
  EXPECT_EQ(cubit.docJson(), before);
  EXPECT_EQ(host.errors.size(), 1u);
  EXPECT_EQ(cubit.filePath(), kPath);
}

}  // namespace disk_change_test
