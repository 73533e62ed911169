// Every file the window writes goes through the storage layer, and every step of it may
// fail: the disk fills, the drive reports an error, the permission is gone. For each writer
// and each failed step: the old file stays byte for byte, no temporary file is left, the
// failure is said, the document is still unsaved and its recovery copy is still there.

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "core/main_cubit.h"
#include "io/storage/os_file_system.h"
#include "io/storage/storage.h"
#include "support/fake_host.h"
#include "support/faulty_file_system.h"
#include "support/pin_fixtures.h"
#include "ui/names_table/names_table_commands.h"
#include "ui/qt_host.h"
#include "ui/recovery/recovery.h"

namespace machine_faults_test {

using namespace std::chrono_literals;

// The window's host on a file system that fails on demand; questions answer from queues.
class QuietHost : public QtHost {
 public:
  explicit QuietHost(storage::Storage& files) : QtHost(nullptr, &files) {}
  std::deque<std::optional<std::string>> fileAnswers;
  std::deque<std::optional<int>> changedAnswers;
  std::vector<std::string> errors;
  std::vector<std::string> asked;

  std::optional<bool> showCloseConfirmDlg() override { return std::nullopt; }
  std::optional<int> showSaveConfirmDlg() override { return std::nullopt; }
  void showErrorDlg(const std::string& text) override { errors.push_back(text); }
  std::optional<std::string> showSaveFileDlg(const std::string&, const std::vector<std::string>&, const std::string&,
                                             const std::string&) override {
    return FakeHost::pop(fileAnswers);
  }
  std::optional<std::string> showOpenFileDlg(const std::vector<std::string>&, const std::string&) override {
    return FakeHost::pop(fileAnswers);
  }
  std::optional<int> showFileChangedDlg(const std::string& path) override {
    asked.push_back(path);
    return FakeHost::pop(changedAnswers);
  }
  void showToast(const std::string&) override {}
};

QByteArray bytesOf(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return "<missing>";
  return f.readAll();
}

QStringList listing(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// A saved project with one unsaved edit, its recovery copy on disk, and an older file at
// every place an output goes.
struct Rig {
  QTemporaryDir dir;
  QTemporaryDir store;
  storage::OsFileSystem os;
  faulty::FaultyFileSystem files{os};
  storage::Storage storage{files};
  QuietHost host{storage};
  MainCubit cubit{&host};
  std::unique_ptr<Recovery> recovery;

  QString path(const char* name) const { return QDir(dir.path()).filePath(name); }
  std::string p(const char* name) const { return path(name).toStdString(); }

  Rig() {
    files.limitWrites(16);  // a project of a few hundred bytes takes many writes
    host.fileAnswers = {p("site.json")};
    cubit.reset();
    addContents(cubit, Rect{10, 20, 110, 70});
    addMiniMap(cubit, Rect{5, 5, 50, 50}, 30);
    EXPECT_TRUE(cubit.save());
    for (const char* name : {"other.json", "contents.json", "minimap.json", "names.csv"}) {
      QFile f(path(name));
      EXPECT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(QByteArray("old bytes of ") + name);
    }
    recovery = std::make_unique<Recovery>(cubit, std::make_unique<RecoveryStore>(store.path(), &storage), 10s);
    addContents(cubit, Rect{200, 200, 260, 240});  // the unsaved edit
    EXPECT_TRUE(recovery->writeNow());
    EXPECT_TRUE(QFile::exists(recovery->store().copyPath()));
  }
};

struct Writer {
  const char* name;
  const char* target;  // the file it writes over, in the project folder ("" for the copy)
  std::function<void(Rig&)> run;
};

TEST(MachineFaults, EveryWriterAtEveryFailedStepKeepsTheOldFileAndTheWork) {
  const Writer writers[] = {
      {"저장하기", "site.json", [](Rig& r) { r.cubit.save(); }},
      {"다른이름으로 저장", "other.json",
       [](Rig& r) {
         r.host.fileAnswers = {r.p("other.json")};
         r.cubit.saveAs();
       }},
      {"내보내기 (콘텐츠)", "contents.json",
       [](Rig& r) {
         r.host.fileAnswers = {r.p("contents.json")};
         r.cubit.exportContents();
       }},
      {"내보내기 (미니맵)", "minimap.json",
       [](Rig& r) {
         r.host.fileAnswers = {r.p("minimap.json")};
         r.cubit.exportMiniMap();
       }},
      {"이름표 내보내기", "names.csv",
       [](Rig& r) {
         r.host.fileAnswers = {r.p("names.csv")};
         names_table_commands::exportNames(r.cubit);
       }},
      {"복구 사본", "",
       [](Rig& r) {
         addContents(r.cubit, Rect{300, 300, 340, 340});
         EXPECT_FALSE(r.recovery->writeNow()) << "the work is not safe while its copy fails";
       }},
  };

  for (const Writer& writer : writers) {
    for (const faulty::FaultCase& fault : faulty::everyFault()) {
      const std::string what = std::string(writer.name) + ", " + faulty::describe(fault);
      Rig rig;
      const QString target = *writer.target ? rig.path(writer.target) : rig.recovery->store().copyPath();
      const QByteArray before = bytesOf(target);
      const QByteArray copyBefore = bytesOf(rig.recovery->store().copyPath());
      const QStringList folderBefore = listing(rig.dir.path());
      const QStringList storeBefore = listing(rig.store.path());
      QSignalSpy failures(rig.recovery.get(), &Recovery::failureChanged);

      rig.files.failAt(fault.step, fault.kind, fault.nth);
      writer.run(rig);

      ASSERT_TRUE(rig.files.fired()) << what << ": the step was never reached";
      EXPECT_EQ(bytesOf(target), before) << what;
      EXPECT_EQ(listing(rig.dir.path()), folderBefore) << what << ": a temporary file was left";
      EXPECT_EQ(listing(rig.store.path()), storeBefore) << what << ": a temporary file was left";
      EXPECT_TRUE(rig.cubit.hasUnsavedChanges()) << what;
      EXPECT_EQ(bytesOf(rig.recovery->store().copyPath()), copyBefore) << what << ": the copy changed";
      if (*writer.target) {
        ASSERT_EQ(rig.host.errors.size(), 1u) << what;
        EXPECT_NE(rig.host.errors[0].find(target.toStdString()), std::string::npos)
            << what << ": " << rig.host.errors[0];
        EXPECT_EQ(rig.recovery->failure(), "") << what;
      } else {
        EXPECT_TRUE(rig.host.errors.empty()) << what;
        ASSERT_FALSE(rig.recovery->failure().empty()) << what;
        ASSERT_FALSE(failures.isEmpty()) << what;
        EXPECT_TRUE(failures.last().at(0).toString().startsWith(QString::fromUtf8("복구 사본을 쓸 수 없습니다: ")))
            << what << ": " << failures.last().at(0).toString().toStdString();
      }
    }
  }
}

// The status bar's word about copies stays until a copy is written again; the work that
// could not be copied is copied then.
TEST(MachineFaults, FailedCopyIsSaidUntilOneSucceeds) {
  Rig rig;
  QSignalSpy failures(rig.recovery.get(), &Recovery::failureChanged);
  rig.files.failAt(faulty::Step::write, storage::FailureKind::noSpace, 1);
  addContents(rig.cubit, Rect{300, 300, 340, 340});
  EXPECT_FALSE(rig.recovery->writeNow());
  ASSERT_EQ(failures.size(), 1);
  EXPECT_NE(failures.last().at(0).toString().indexOf(QString::fromUtf8("디스크에 남은 공간이 없습니다")), -1);

  rig.files.heal();
  EXPECT_TRUE(rig.recovery->writeNow());
  ASSERT_EQ(failures.size(), 2);
  EXPECT_TRUE(failures.last().at(0).toString().isEmpty());
  const auto copy = RecoveryStore::read(rig.recovery->store().copyPath());
  ASSERT_TRUE(copy);
  MainCubit reader;
  reader.recover("", copy->projectText);
  EXPECT_EQ(reader.docJson(), rig.cubit.docJson());
}

// 종료 with unsaved work whose copy cannot be written asks; only 종료 (or a save that
// worked) ends the editor.
TEST(MachineFaults, ExitWithAFailedCopyAsks) {
  struct Case {
    const char* what;
    std::deque<std::optional<int>> answers;
    bool healBeforeSave;
    bool ends;
    bool saved;
  };
  const Case cases[] = {
      {"취소", {-1}, false, false, false},
      {"dismissed", {std::nullopt}, false, false, false},
      {"종료", {1}, false, true, false},
      {"저장, and the save works", {0}, true, true, true},
      {"저장 fails, then 취소", {0, -1}, false, false, false},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.files.failAt(faulty::Step::sync, storage::FailureKind::io, 1);
    addContents(rig.cubit, Rect{300, 300, 340, 340});
    std::deque<std::optional<int>> answers = c.answers;
    int asked = 0;
    const bool ends = rig.recovery->keepForExit([&](const std::string& reason) -> std::optional<int> {
      ++asked;
      EXPECT_NE(reason.find("Input/output error"), std::string::npos) << c.what << ": " << reason;
      // The disk comes back before 저장 is answered, or it fails again.
      if (c.healBeforeSave)
        rig.files.heal();
      else
        rig.files.failAt(faulty::Step::sync, storage::FailureKind::io, 1);
      return FakeHost::pop(answers);
    });
    EXPECT_EQ(ends, c.ends) << c.what;
    EXPECT_EQ(asked, static_cast<int>(c.answers.size())) << c.what;
    EXPECT_EQ(!rig.cubit.hasUnsavedChanges(), c.saved) << c.what;
  }
  // With the copy written, 종료 ends without a question.
  Rig rig;
  addContents(rig.cubit, Rect{300, 300, 340, 340});
  EXPECT_TRUE(rig.recovery->keepForExit([](const std::string&) -> std::optional<int> {
    ADD_FAILURE() << "asked although the copy was written";
    return -1;
  }));
}

}  // namespace machine_faults_test
