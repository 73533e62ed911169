// The open project's file as other programs and other editors meet it: written behind the
// editor's back, removed, or opened in a second editor.

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "core/main_cubit.h"
#include "support/fake_host.h"
#include "support/pin_fixtures.h"
#include "ui/project_file/project_file_watch.h"
#include "ui/project_file/project_lock.h"
#include "ui/qt_host.h"

namespace project_file_test {

using namespace std::chrono_literals;

class QuietHost : public QtHost {
 public:
  std::deque<std::optional<std::string>> fileAnswers;
  std::vector<std::string> errors;
  std::vector<std::string> toasts;
  std::optional<std::string> showOpenFileDlg(const std::vector<std::string>&, const std::string&) override {
    return FakeHost::pop(fileAnswers);
  }
  std::optional<std::string> showSaveFileDlg(const std::string&, const std::vector<std::string>&, const std::string&,
                                             const std::string&) override {
    return FakeHost::pop(fileAnswers);
  }
  std::optional<int> showSaveConfirmDlg() override { return 0; }
  void showErrorDlg(const std::string& text) override { errors.push_back(text); }
  void showToast(const std::string& text) override { toasts.push_back(text); }
  std::deque<std::optional<int>> changedAnswers;
  std::optional<int> showFileChangedDlg(const std::string&) override { return FakeHost::pop(changedAnswers); }
};

// Another program writing the file: all at once, as a careful writer does.
void writeBehind(const QString& path, const std::string& text) {
  QFile f(path + ".other");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text.data(), static_cast<qint64>(text.size()));
  f.close();
  QFile::remove(path);
  ASSERT_TRUE(QFile::rename(path + ".other", path));
}

std::string otherProject() {
  MainCubit other;
  addContents(other, Rect{500, 500, 600, 550});
  addContents(other, Rect{700, 500, 800, 550});
  return other.projectFileText();
}

struct Editor {
  QTemporaryDir dir;
  QuietHost host;
  MainCubit cubit{&host};
  QString path() const { return QDir(dir.path()).filePath("현장.json"); }

  Editor() {
    host.fileAnswers = {path().toStdString()};
    cubit.reset();
    addContents(cubit, Rect{10, 20, 110, 70});
    EXPECT_TRUE(cubit.save());
  }
};

TEST(ProjectFileWatch, AChangedFileIsReadAgainOrSaidByWhatIsUnsaved) {
  Editor editor;
  ProjectFileWatch watch(editor.cubit, editor.host, nullptr, 20ms);
  QSignalSpy notices(&watch, &ProjectFileWatch::noticeChanged);

  // Nothing unsaved: the file's new content is opened, and a toast says so. The watcher sees
  // the change by itself.
  const std::string others = otherProject();
  writeBehind(editor.path(), others);
  ASSERT_TRUE(QTest::qWaitFor([&] { return editor.cubit.projectFileText() == others; }, 5000));
  ASSERT_EQ(editor.host.toasts.size(), 1u);
  EXPECT_NE(editor.host.toasts[0].find("다시 불러왔습니다"), std::string::npos) << editor.host.toasts[0];
  EXPECT_FALSE(editor.cubit.hasUnsavedChanges());

  // Unsaved changes are never replaced: the status bar says the file changed.
  addContents(editor.cubit, Rect{1, 1, 5, 5});
  const std::string mine = editor.cubit.docJson();
  writeBehind(editor.path(), otherProject() + " ");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !notices.isEmpty() && !notices.last().at(0).toString().isEmpty(); }, 5000));
  EXPECT_NE(notices.last().at(0).toString().indexOf(QString::fromUtf8("다른 프로그램이")), -1);
  EXPECT_EQ(editor.cubit.docJson(), mine);
  EXPECT_EQ(editor.host.toasts.size(), 1u);

  // Saved over it, 덮어쓰기 answered: the notice goes.
  editor.host.changedAnswers = {0};
  ASSERT_TRUE(editor.cubit.save());
  EXPECT_TRUE(editor.host.changedAnswers.empty()) << "the save asked";
  watch.checkNow();
  EXPECT_TRUE(notices.last().at(0).toString().isEmpty());

  // Removed: said, and the project now counts as unsaved for closing.
  ASSERT_TRUE(QFile::remove(editor.path()));
  watch.checkNow();
  EXPECT_NE(notices.last().at(0).toString().indexOf(QString::fromUtf8("사라졌습니다")), -1);
  EXPECT_EQ(editor.cubit.diskChange(), MainCubit::DiskChange::vanished);
}

TEST(ProjectFileWatch, AHalfWrittenFileIsNotReadTwice) {
  Editor editor;
  ProjectFileWatch watch(editor.cubit, editor.host, nullptr, 20ms);
  const std::string before = editor.cubit.docJson();
  writeBehind(editor.path(), "{ \"uuid\": ");
  watch.checkNow();
  watch.checkNow();
  EXPECT_EQ(editor.host.errors.size(), 1u) << "one error for one unreadable content";
  EXPECT_EQ(editor.cubit.docJson(), before);
}

TEST(ProjectLock, ASecondEditorOnTheSameProjectIsToldAndStillOpensIt) {
  QTemporaryDir locks;
  Editor first;
  ProjectLock firstLock(first.cubit, first.host, locks.path());
  EXPECT_TRUE(firstLock.held());
  EXPECT_TRUE(first.host.toasts.empty());

  // The second editor opens the same file under another spelling.
  QuietHost host;
  MainCubit cubit{&host};
  ProjectLock secondLock(cubit, host, locks.path());
  QSignalSpy notices(&secondLock, &ProjectLock::noticeChanged);
  const QString otherSpelling = QDir(first.dir.path()).filePath("./sub/../현장.json");
  QDir(first.dir.path()).mkpath("sub");
  host.fileAnswers = {otherSpelling.toStdString()};
  cubit.load();
  EXPECT_EQ(cubit.filePath(), otherSpelling.toStdString()) << "opened all the same";
  EXPECT_FALSE(secondLock.held());
  ASSERT_EQ(host.toasts.size(), 1u);
  EXPECT_NE(host.toasts[0].find("다른 pinmap 창에서 열려 있습니다"), std::string::npos) << host.toasts[0];
  ASSERT_FALSE(notices.isEmpty());
  EXPECT_FALSE(notices.last().at(0).toString().isEmpty());

  // The first editor moves on to a new project: the second one holds the lock now.
  first.host.fileAnswers = {QDir(first.dir.path()).filePath("new.json").toStdString()};
  first.cubit.reset();
  secondLock.retry();
  EXPECT_TRUE(secondLock.held());
  EXPECT_TRUE(notices.last().at(0).toString().isEmpty());
}

}  // namespace project_file_test
