// Crash recovery: when copies are written and removed, what the next start offers, and the
// work of an editor killed outright coming back exactly.

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <gtest/gtest.h>

#include "core/main_cubit.h"
#include "support/fake_host.h"
#include "support/pin_fixtures.h"
#include "ui/recovery/exit_keeper.h"
#include "ui/recovery/recovery.h"

namespace recovery_test {

using namespace std::chrono_literals;

class RecoveryTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }

  // An editor with a project open, keeping copies in the test folder.
  struct Editor {
    explicit Editor(const QString& folder, const std::string& path = "/maps/site.json") {
      host.saveFileAnswers = {path};
      cubit.reset();
      recovery = std::make_unique<Recovery>(cubit, std::make_unique<RecoveryStore>(folder), 10ms);
    }
    // Waits for the copy that the last change calls for.
    bool copyWritten() {
      QSignalSpy spy(recovery.get(), &Recovery::written);
      return spy.wait(5000);
    }
    FakeHost host;
    MainCubit cubit{&host};
    std::unique_ptr<Recovery> recovery;
  };

  QStringList files(const QString& pattern) const { return QDir(dir.path()).entryList({pattern}, QDir::Files); }
  // What the last copy on disk holds.
  static std::string copiedDoc(Editor& editor) {
    const auto copy = RecoveryStore::read(editor.recovery->store().copyPath());
    if (!copy) return "<none>";
    MainCubit reader;
    reader.recover("", copy->projectText);
    return copy->projectPath + " " + reader.docJson();
  }

  QTemporaryDir dir;
};

// A copy exists exactly while the document differs from what is saved, and follows it.
TEST_F(RecoveryTest, CopyFollowsUnsavedChangesAndGoesWhenSafe) {
  Editor editor(dir.path());
  const QString copy = editor.recovery->store().copyPath();
  QTest::qWait(50);
  EXPECT_FALSE(QFile::exists(copy)) << "nothing unsaved yet";

  addContents(editor.cubit, Rect{1.0, 2.0, 3.0, 4.0});
  ASSERT_TRUE(editor.copyWritten());
  EXPECT_EQ(copiedDoc(editor), "/maps/site.json " + editor.cubit.docJson());

  // A snapshot without a document change writes nothing new.
  QSignalSpy spy(editor.recovery.get(), &Recovery::written);
  editor.cubit.clearSelPin();
  editor.cubit.update();
  QTest::qWait(100);
  EXPECT_EQ(spy.count(), 0);

  addContents(editor.cubit, Rect{5.0, 6.0, 7.0, 8.0});
  ASSERT_TRUE(editor.copyWritten());
  EXPECT_EQ(copiedDoc(editor), "/maps/site.json " + editor.cubit.docJson());

  // Undoing back to the saved document leaves nothing to recover.
  editor.cubit.undo();
  editor.cubit.undo();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !QFile::exists(copy); }, 5000));

  // Saving removes it at once, without waiting for the next look.
  editor.cubit.redo();
  ASSERT_TRUE(editor.copyWritten());
  ASSERT_TRUE(editor.cubit.save());
  EXPECT_FALSE(QFile::exists(copy));

  // So does opening another project, and a normal end of the editor.
  addContents(editor.cubit, Rect{9.0, 9.0, 10.0, 10.0});
  ASSERT_TRUE(editor.copyWritten());
  editor.host.files["/maps/other.json"] = std::string("{\"uuid\": \"") + kProjectFormatTag + "\"}";
  editor.host.saveConfirmAnswers = {0};
  editor.cubit.loadPath("/maps/other.json");
  EXPECT_FALSE(QFile::exists(copy));

  addContents(editor.cubit, Rect{9.0, 9.0, 10.0, 10.0});
  ASSERT_TRUE(editor.copyWritten());
  editor.recovery.reset();
  EXPECT_FALSE(QFile::exists(copy));
  EXPECT_TRUE(files("*").isEmpty()) << files("*").join(' ').toStdString();
}

// What the next start does with a copy left behind, by the answer to its question.
TEST_F(RecoveryTest, LeftCopyIsOfferedAndTakenBackOrKeptAside) {
  const struct {
    const char* what;
    std::optional<bool> answer;
    bool recovered;
  } cases[] = {
      {"예", true, true},
      {"아니오", false, false},
      {"dismissed", std::nullopt, false},
  };
  for (const auto& c : cases) {
    QTemporaryDir folder;
    // An editor that ended without its normal end: its copy stays, its lock is free.
    MainCubit gone;
    addContents(gone, Rect{1.5, 2.5, 30.0, 40.0});
    const std::string leftDoc = gone.docJson();
    QString leftPath;
    {
      RecoveryStore store(folder.path());
      ASSERT_EQ(store.write({"/maps/a/site.json", gone.projectFileText()}), std::nullopt);
      leftPath = store.copyPath();
    }

    FakeHost host;
    MainCubit cubit{&host};
    Recovery recovery(cubit, std::make_unique<RecoveryStore>(folder.path()), 10ms);
    int asked = 0;
    recovery.offerLeftCopies([&](const Recovery::Offer& offer) {
      ++asked;
      EXPECT_EQ(offer.projectPath, "/maps/a/site.json");
      EXPECT_LE(std::abs(offer.written.secsTo(QDateTime::currentDateTime())), 60) << "when the copy was written";
      return c.answer;
    });
    EXPECT_EQ(asked, 1) << c.what;
    const QDir d(folder.path());
    if (!c.answer) {
      // Escape or a click outside decides nothing: the copy stays to be offered next time.
      EXPECT_TRUE(QFile::exists(leftPath)) << c.what;
      EXPECT_TRUE(d.entryList({"kept-*"}).isEmpty()) << c.what;
      EXPECT_EQ(cubit.filePath(), "") << c.what;
      MainCubit next{&host};
      Recovery nextStart(next, std::make_unique<RecoveryStore>(folder.path()), 10ms);
      nextStart.offerLeftCopies([&](const Recovery::Offer& offer) {
        ++asked;
        EXPECT_EQ(offer.projectPath, "/maps/a/site.json");
        return std::optional<bool>(false);
      });
      EXPECT_EQ(asked, 2) << "offered again at the next start";
      EXPECT_EQ(d.entryList({"kept-*.json"}).size(), 1) << c.what;
      continue;
    }
    EXPECT_FALSE(QFile::exists(leftPath)) << c.what;
    if (c.recovered) {
      EXPECT_EQ(cubit.filePath(), "/maps/a/site.json");
      EXPECT_EQ(cubit.docJson(), leftDoc);
      EXPECT_TRUE(cubit.hasUnsavedChanges());
      EXPECT_EQ(cubit.undoList().size(), 1u);
      // The work is on disk again, now under this editor.
      EXPECT_TRUE(QFile::exists(recovery.store().copyPath()));
      EXPECT_TRUE(d.entryList({"kept-*"}).isEmpty());
      // Asked to save before it can be lost.
      host.closeConfirmAnswers = {true};
      host.saveConfirmAnswers = {-1};
      EXPECT_FALSE(cubit.closeConfirmAndSave());
    } else {
      EXPECT_EQ(cubit.filePath(), "") << c.what;
      EXPECT_EQ(d.entryList({"kept-*.json"}).size(), 1) << c.what;
    }
  }
}

TEST_F(RecoveryTest, UnreadableAndRunningEditorsCopiesAreNeverOffered) {
  const QDir d(dir.path());
  // An editor that is still running: its copy is locked.
  Editor running(dir.path());
  addContents(running.cubit, Rect{1.0, 1.0, 2.0, 2.0});
  ASSERT_TRUE(running.copyWritten());
  // Left copies that cannot be read (no lock: their editors are gone).
  const char* broken[] = {"",
                          "{",
                          "[1]",
                          R"({"project_path": "/a.json"})",
                          R"({"project_path": 1, "project_file": ""})",
                          R"({"project_path": "/a.json", "project_file": "{\"background\": 5}"})"};
  int n = 0;
  for (const char* text : broken) {
    QFile f(d.filePath(QString("copy-broken%1.json").arg(n++)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }

  FakeHost host;
  MainCubit cubit{&host};
  Recovery starting(cubit, std::make_unique<RecoveryStore>(dir.path()), 10ms);
  int asked = 0;
  starting.offerLeftCopies([&](const Recovery::Offer&) {
    ++asked;
    return true;
  });
  // The last one reads as a copy but not as a document: it is asked about and then kept aside.
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(cubit.filePath(), "");
  EXPECT_TRUE(QFile::exists(running.recovery->store().copyPath()));
  EXPECT_TRUE(d.entryList({"copy-broken*"}).isEmpty());
  // Every one is kept aside, and the start says how many could not be read.
  EXPECT_EQ(d.entryList({"kept-*.json"}).size(), 6);
  EXPECT_EQ(starting.unreadableKeptAside(), 5);

  // Copies kept aside go only when they are a month old and five newer ones are kept.
  QStringList kept = d.entryList({"kept-*.json"}, QDir::Files, QDir::Name);
  for (const int i : {0, 5}) {
    QFile old(d.filePath(kept[i]));
    ASSERT_TRUE(old.open(QIODevice::ReadWrite));
    ASSERT_TRUE(old.setFileTime(QDateTime::currentDateTime().addDays(-40), QFileDevice::FileModificationTime));
  }
  {
    QFile f(d.filePath("copy-broken-late.json"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{");
  }
  MainCubit later{&host};
  Recovery again(later, std::make_unique<RecoveryStore>(dir.path()), 10ms);
  again.offerLeftCopies([](const Recovery::Offer&) { return std::optional<bool>(false); });
  const QStringList now = d.entryList({"kept-*.json"}, QDir::Files, QDir::Name);
  EXPECT_EQ(now.size(), 6) << "7 kept aside, the month-old one beyond the newest five gone";
  EXPECT_FALSE(now.contains(kept[0]));
  EXPECT_TRUE(now.contains(kept[1])) << "beyond the newest five, but young";
  EXPECT_TRUE(now.contains(kept[5])) << "one of the newest five, however old";
}

// 종료 ends the process at once; before it does, unsaved work goes into the copy, written now
// (not at the next look), and an unchanged document writes nothing.
TEST_F(RecoveryTest, ExitAtOnceKeepsUnsavedWorkInTheCopy) {
  FakeHost host;
  MainCubit cubit{&host};
  host.saveFileAnswers = {"/maps/site.json"};
  ASSERT_TRUE(cubit.reset());
  // An interval no test waits for: only the exit can have written the copy.
  Recovery recovery(cubit, std::make_unique<RecoveryStore>(dir.path()), std::chrono::hours(1));
  const QString copy = recovery.store().copyPath();

  exit_keeper::keep();
  EXPECT_FALSE(QFile::exists(copy)) << "nothing unsaved";

  addContents(cubit, Rect{1.0, 2.0, 3.0, 4.0});
  exit_keeper::keep();
  const auto kept = RecoveryStore::read(copy);
  ASSERT_TRUE(kept);
  MainCubit reader;
  reader.recover("", kept->projectText);
  EXPECT_EQ(reader.docJson(), cubit.docJson());
  EXPECT_EQ(kept->projectPath, "/maps/site.json");
}

// The start: work left behind and a project named on the command line meet in one question
// at most, and the work taken back is never thrown away by the open that follows.
TEST_F(RecoveryTest, StartPathAfterACrashNeverLosesTheRecoveredWork) {
  const struct {
    const char* what;
    const char* copyOf;  // nullptr: no copy left
    std::optional<bool> answer;
    const char* shownPath;  // the project on screen afterwards
    bool recoveredOnScreen;
    int toasts;
  } cases[] = {
      {"no copy", nullptr, std::nullopt, "/maps/b.json", false, 0},
      {"another project's copy taken back", "/maps/a.json", true, "/maps/a.json", true, 1},
      {"the start path's own copy taken back", "/maps/b.json", true, "/maps/b.json", true, 0},
      {"copy declined", "/maps/a.json", false, "/maps/b.json", false, 0},
      {"own copy declined", "/maps/b.json", false, "/maps/b.json", false, 0},
  };
  for (const auto& c : cases) {
    QTemporaryDir folder;
    std::string leftDoc;
    if (c.copyOf) {
      MainCubit gone;
      addContents(gone, Rect{1.5, 2.5, 30.0, 40.0});
      leftDoc = gone.docJson();
      RecoveryStore store(folder.path());
      ASSERT_EQ(store.write({c.copyOf, gone.projectFileText()}), std::nullopt);
    }
    FakeHost host;
    host.files["/maps/b.json"] = std::string("{\"uuid\": \"") + kProjectFormatTag + "\"}";
    MainCubit cubit{&host};
    Recovery recovery(cubit, std::make_unique<RecoveryStore>(folder.path()), 10ms);
    int asked = 0;
    offerThenOpen(recovery, cubit, host, "/maps/b.json", [&](const Recovery::Offer&) {
      ++asked;
      return c.answer;
    });
    EXPECT_EQ(asked, c.copyOf ? 1 : 0) << c.what;
    EXPECT_EQ(cubit.filePath(), c.shownPath) << c.what;
    EXPECT_EQ(host.shown, std::vector<std::string>{}) << c.what << ": no save question, no error";
    EXPECT_EQ(static_cast<int>(host.toasts.size()), c.toasts) << c.what;
    if (c.recoveredOnScreen) {
      EXPECT_EQ(cubit.docJson(), leftDoc) << c.what;
      EXPECT_TRUE(cubit.hasUnsavedChanges()) << c.what;
    }
  }
}

// The real thing: a process that keeps copies is killed outright, and the next start gets
// its document back to the character.
TEST_F(RecoveryTest, KilledEditorsWorkComesBackExactly) {
  QProcess child;
  child.start(PINMAP_RECOVERY_CHILD, {dir.path()});
  ASSERT_TRUE(child.waitForStarted(5000));
  QByteArray line;
  while (!line.endsWith('\n') && child.waitForReadyRead(10000)) line += child.readAllStandardOutput();
  ASSERT_TRUE(line.endsWith('\n')) << child.readAllStandardError().toStdString();
  child.kill();  // SIGKILL: no handler, no teardown
  ASSERT_TRUE(child.waitForFinished(5000));
  EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
  const std::string killedDoc = line.trimmed().toStdString();

  FakeHost host;
  MainCubit cubit{&host};
  Recovery recovery(cubit, std::make_unique<RecoveryStore>(dir.path()), 10ms);
  recovery.offerLeftCopies([](const Recovery::Offer&) { return true; });
  EXPECT_EQ(cubit.filePath(), "/maps/현장/site.json");
  EXPECT_EQ(cubit.docJson(), killedDoc);
  EXPECT_NE(killedDoc.find("tiles/a.png"), std::string::npos) << "the second edit's copy";
  EXPECT_TRUE(cubit.hasUnsavedChanges());
  // The killed editor's copy and lock are gone; only ours remain.
  EXPECT_EQ(files("copy-*").size(), 2) << files("*").join(' ').toStdString();
}

}  // namespace recovery_test
