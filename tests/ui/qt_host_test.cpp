// The real host: its modal dialogs driven by keys and clicks, its file dialogs, the toast and
// the safe whole-file write.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "support/temporary_settings.h"
#include "support/ui_test_helpers.h"
#include "ui/common/modal_dialog.h"
#include "ui/qt_host.h"
#include "ui/toast.h"

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#endif

namespace qt_host_test {

// Reads the text of the label named "modalText" inside the dialog's card and returns an empty
// string when no such label exists, so a dialog without text fails the comparison instead of
// dereferencing null.
QString contentText(ModalDialog* d) {
  auto* label = d->card()->findChild<QLabel*>("modalText");
  return label ? label->text() : QString();
}

// Collects the button captions in the order buttons() gives them; the tests compare against
// ordered lists, so the order in which the host adds buttons is part of what they check.
QStringList buttonTexts(ModalDialog* d) {
  QStringList texts;
  for (QPushButton* b : d->buttons()) texts << b->text();
  return texts;
}

// Each test gets a real window that is shown and exposed before the host is pointed at it; the
// host's dialogs and toasts are then measured against this window's geometry and looked up among
// its children.
class QtHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.resize(800, 600);
    window.show();
    // Geometry and grabbed pixels are only meaningful once the window is really on screen, so
    // setup stops here if it never gets exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    host.setWindow(&window);
  }
  QWidget window;
  QtHost host;
};

// How the operator leaves a dialog.
enum class Act { enter, button0, button1, button2, outside };

// Drives one way of leaving a dialog: Return, a click on one of its buttons, or a click at (3, 3)
// of the dialog itself, which lies on the dimmed barrier and not on the card because the dialog
// covers the whole window.
void perform(ModalDialog* d, Act act) {
  switch (act) {
    case Act::enter: QTest::keyClick(d, Qt::Key_Return); break;
    case Act::outside: QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(3, 3)); break;
    // The button index is the enumerator's distance from button0, e.g. Act::button2 (3) minus
    // Act::button0 (1) gives index 2, the third button; this relies on the three button
    // enumerators staying consecutive, and at() fails when the dialog has fewer buttons.
    default: QTest::mouseClick(d->buttons().at(static_cast<int>(act) - static_cast<int>(Act::button0)), Qt::LeftButton);
  }
}

// Return and the first button both answer yes, the second button answers no, and a click outside
// the card gives no answer at all; the handler records text and captions before leaving, and they
// are checked only after showCloseConfirmDlg has returned.
TEST_F(QtHostTest, CloseConfirmationAnswers) {
  const struct {
    Act act;
    std::optional<bool> answer;
  } cases[] = {{Act::enter, true}, {Act::button0, true}, {Act::button1, false}, {Act::outside, std::nullopt}};
  for (const auto& c : cases) {
    QString text;
    QStringList buttons;
    whenModal<ModalDialog>([&](ModalDialog* d) {
      text = contentText(d);
      buttons = buttonTexts(d);
      perform(d, c.act);
    });
    EXPECT_EQ(host.showCloseConfirmDlg(), c.answer) << static_cast<int>(c.act);
    EXPECT_EQ(text, QString::fromUtf8("정말로 종료할까요?"));
    EXPECT_EQ(buttons, QStringList({QString::fromUtf8("예"), QString::fromUtf8("아니오")}));
  }
}

// Three-way answer: 1 for 예 (also reached by Return), 0 for 아니오, -1 for 취소, and nullopt when the
// operator clicks outside the card.
TEST_F(QtHostTest, SaveConfirmationAnswers) {
  const struct {
    Act act;
    std::optional<int> answer;
  } cases[] = {{Act::enter, 1}, {Act::button0, 1}, {Act::button1, 0}, {Act::button2, -1}, {Act::outside, std::nullopt}};
  for (const auto& c : cases) {
    QString text;
    QStringList buttons;
    whenModal<ModalDialog>([&](ModalDialog* d) {
      text = contentText(d);
      buttons = buttonTexts(d);
      perform(d, c.act);
    });
    EXPECT_EQ(host.showSaveConfirmDlg(), c.answer) << static_cast<int>(c.act);
    EXPECT_EQ(text, QString::fromUtf8("컨텐츠가 이전과 다릅니다. 컨텐츠를 저장할까요?"));
    EXPECT_EQ(buttons, QStringList({QString::fromUtf8("예"), QString::fromUtf8("아니오"), QString::fromUtf8("취소")}));
  }
}

// The error dialog has the single button 확인, and every way out closes it.
TEST_F(QtHostTest, ErrorDialogShowsTheTextAndClosesByEnterButtonOrOutsideClick) {
  for (Act act : {Act::enter, Act::button0, Act::outside}) {
    QString text;
    QStringList buttons;
    whenModal<ModalDialog>([&](ModalDialog* d) {
      text = contentText(d);
      buttons = buttonTexts(d);
      perform(d, act);
    });
    host.showErrorDlg("error: unknown format");
    EXPECT_EQ(text, "error: unknown format");
    EXPECT_EQ(buttons, QStringList({QString::fromUtf8("확인")}));
    // No modal widget may remain active once showErrorDlg returns, whichever way the dialog was
    // left.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }
}

// The dialog covers the window with its dimmed barrier, takes the keyboard, shows the first
// button bold and rounds the card's corners.
TEST_F(QtHostTest, DialogFrameCoversTheWindowWithARoundedCard) {
  QRect dialogGeometry;
  // secondBold starts true and the others false, so if the handler never runs the expectations
  // below fail rather than pass by default.
  bool firstBold = false, secondBold = true, hasFocus = false;
  QColor cornerPixel, insidePixel, barrierPixel;
  whenModal<ModalDialog>([&](ModalDialog* d) {
    // A short wait lets the dialog lay out and paint before its geometry, fonts and pixels are
    // read.
    QTest::qWait(20);
    dialogGeometry = d->geometry();
    firstBold = d->buttons().at(0)->font().weight() == QFont::Bold;
    secondBold = d->buttons().at(1)->font().weight() == QFont::Bold;
    hasFocus = QApplication::focusWidget() == d || d->isAncestorOf(QApplication::focusWidget());
    const QImage image = d->grab().toImage();
    const QPoint cardTopLeft = d->card()->geometry().topLeft();
    // One pixel in from the card's top-left corner lies inside the card's bounding rectangle but
    // outside its rounded edge, so it must not be the card's white; twelve pixels in is well
    // within the card.
    cornerPixel = image.pixelColor(cardTopLeft + QPoint(1, 1));
    insidePixel = image.pixelColor(cardTopLeft + QPoint(12, 12));
    // Point (5, 5) of the dialog is outside the card, on the barrier that covers the window.
    barrierPixel = image.pixelColor(5, 5);
    QTest::keyClick(d, Qt::Key_Return);
  });
  host.showCloseConfirmDlg();
  EXPECT_EQ(dialogGeometry, window.geometry());
  EXPECT_TRUE(firstBold);
  EXPECT_FALSE(secondBold);
  EXPECT_TRUE(hasFocus);
  EXPECT_EQ(insidePixel, QColor(Qt::white));
  EXPECT_NE(cornerPixel, QColor(Qt::white)) << "the corner lies outside the radius";
  EXPECT_LT(barrierPixel.lightness(), 128) << "the barrier dims the window";
}

// An error raised from inside a setting dialog (a picked image outside the project folder)
// opens over that dialog: the setting dialog stays in sight, dimmed, behind the error.
TEST_F(QtHostTest, ErrorOverAnOpenDialogKeepsThatDialogInSight) {
  // A green card with fixed 600×400 content is large enough that part of it stays outside the
  // error dialog's smaller card, where its colour can be sampled.
  ModalDialog outer(&window);
  outer.setCardColor(QColor(0, 200, 0));
  auto* content = new QWidget();
  content->setFixedSize(600, 400);
  outer.setContent(content);
  outer.addButton("x");

  QWidget* errorOwner = nullptr;
  QColor besideTheErrorCard;
  whenModal<ModalDialog>([&](ModalDialog* d) {
    // The first modal dialog to appear must be the outer one; the handler for the error dialog is
    // only set up once the outer dialog is running.
    ASSERT_EQ(d, &outer);
    whenModal<ModalDialog>([&](ModalDialog* error) {
      QTest::qWait(20);
      errorOwner = error->parentWidget();
      // The sample point is 30 pixels inside the outer card; the assertion makes sure the error
      // card does not cover it, so the pixel read there is the outer card seen through the error's
      // barrier.
      const QPoint insideOuterCard = outer.card()->geometry().topLeft() + QPoint(30, 30);
      ASSERT_FALSE(error->card()->geometry().contains(insideOuterCard));
      besideTheErrorCard = error->grab().toImage().pixelColor(insideOuterCard);
      QTest::keyClick(error, Qt::Key_Return);
    });
    host.showErrorDlg("error: unknown format");
    // Rejecting the outer dialog lets outer.run() return, so the test can go on after the nested
    // error dialog has closed.
    outer.reject();
  });
  outer.run();
  // The error dialog must be parented on the open dialog rather than on the main window.
  EXPECT_EQ(errorOwner, &outer);
  // The outer card is (0, 200, 0); even dimmed, its green must exceed its red by more than 20,
  // which a plain grey barrier would not give.
  EXPECT_GT(besideTheErrorCard.green(), besideTheErrorCard.red() + 20) << "the setting dialog's card shows through";
}

// Keypad Enter must leave the dialog open; the second button then closes it, so the answer is
// false, not the yes that Return would give.
TEST_F(QtHostTest, KeypadEnterIsNotTheEnterKey) {
  std::optional<bool> stillOpen;
  whenModal<ModalDialog>([&](ModalDialog* d) {
    QTest::keyClick(d, Qt::Key_Enter, Qt::KeypadModifier);
    stillOpen = d->isVisible();
    QTest::mouseClick(d->buttons().at(1), Qt::LeftButton);
  });
  EXPECT_EQ(host.showCloseConfirmDlg(), false);
  EXPECT_EQ(stillOpen, true);
}

TEST_F(QtHostTest, SaveFileDialogOffersJsonAndKeepsTheNameAsTyped) {
  QTemporaryDir dir;
  const QString project = dir.filePath("site.json");
  // An existing project file gives the dialog a real folder to start in and a name to suggest.
  QFile(project).open(QIODevice::WriteOnly);

  QString title, defaultSuffix, suggested;
  QStringList filters;
  QDir startDir;
  QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
  whenModal<QFileDialog>([&](QFileDialog* d) {
    title = d->windowTitle();
    filters = d->nameFilters();
    defaultSuffix = d->defaultSuffix();
    mode = d->acceptMode();
    startDir = d->directory();
    suggested = d->selectedFiles().value(0);
    // The operator types a name without an extension.
    d->selectFile(dir.filePath("plan"));
    static_cast<QDialog*>(d)->accept();
  });
  // The arguments are the title, the extensions offered, the suggested name and the open project's
  // path; the expectations show that the dialog starts in that project's folder.
  const auto chosen = host.showSaveFileDlg("다른이름으로 저장", {"json"}, "site.json", project.toStdString());
  EXPECT_EQ(title, QString::fromUtf8("다른이름으로 저장"));
  EXPECT_EQ(filters, QStringList({"json (*.json)"}));
  EXPECT_TRUE(defaultSuffix.isEmpty());
  EXPECT_EQ(mode, QFileDialog::AcceptSave);
  EXPECT_EQ(startDir.canonicalPath(), QDir(dir.path()).canonicalPath());
  EXPECT_EQ(QFileInfo(suggested).fileName(), "site.json");
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(QFileInfo(QString::fromStdString(*chosen)).fileName(), "plan");

  // Cancelling the dialog gives nullopt, with no project path at all.
  whenModal<QFileDialog>([](QFileDialog* d) { d->reject(); });
  EXPECT_EQ(host.showSaveFileDlg("새로 만들기", {"json"}, "제목없음.json", ""), std::nullopt);
}

TEST_F(QtHostTest, OpenFileDialogAnswersTheChosenFileOrNothing) {
  QTemporaryDir dir;
  const QString file = dir.filePath("a.json");
  // The dialog is in ExistingFile mode, so the file has to exist before it can be selected.
  QFile(file).open(QIODevice::WriteOnly);

  QStringList filters;
  QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
  whenModal<QFileDialog>([&](QFileDialog* d) {
    filters = d->nameFilters();
    fileMode = d->fileMode();
    d->selectFile(file);
    static_cast<QDialog*>(d)->accept();
  });
  const auto chosen = host.showOpenFileDlg({"json"}, dir.path().toStdString());
  EXPECT_EQ(filters, QStringList({"json (*.json)"}));
  EXPECT_EQ(fileMode, QFileDialog::ExistingFile);
  ASSERT_TRUE(chosen.has_value());
  // Canonical paths are compared because the dialog may return another spelling of the same file,
  // for example through a symbolic link in the temporary folder's path.
  EXPECT_EQ(QFileInfo(QString::fromStdString(*chosen)).canonicalFilePath(), QFileInfo(file).canonicalFilePath());

  whenModal<QFileDialog>([](QFileDialog* d) { d->reject(); });
  EXPECT_EQ(host.showOpenFileDlg({"json"}, dir.path().toStdString()), std::nullopt);
}

// The image pick offers JPEG and PNG files together under the one filter in force.
TEST_F(QtHostTest, ImagePickShowsBothImageKinds) {
  QTemporaryDir dir;
  QString activeFilter;
  whenModal<QFileDialog>([&](QFileDialog* d) {
    activeFilter = d->selectedNameFilter();
    d->reject();
  });
  EXPECT_EQ(host.showOpenFileDlg({"jpg", "png"}, dir.path().toStdString()), std::nullopt);
  // The one filter in force must name both extensions, so the dialog lists both kinds of image at
  // once.
  EXPECT_TRUE(activeFilter.contains("*.jpg")) << activeFilter.toStdString();
  EXPECT_TRUE(activeFilter.contains("*.png")) << activeFilter.toStdString();
}

TEST_F(QtHostTest, ToastSitsAboveTheBottomEdgeIsReplacedAndGoesAway) {
  host.showToast("undo(2)");
  host.showToast("undo(1)");
  const QList<Toast*> toasts = window.findChildren<Toast*>();
  // The second toast takes the place of the first instead of stacking on top of it.
  ASSERT_EQ(toasts.size(), 1) << "a new toast replaces the old one";
  Toast* toast = toasts.front();
  EXPECT_EQ(toast->text(), "undo(1)");
  EXPECT_TRUE(toast->isVisible());
  // QRect::bottom() is inclusive, hence the +1: in the 600-high window the toast's bottom row is
  // 549, so its lower edge sits 50 pixels above the window's bottom edge.
  EXPECT_EQ(toast->geometry().bottom() + 1, window.height() - 50);
  // The toast is centred horizontally; a difference of one pixel is allowed because integer
  // halving of odd widths rounds down.
  EXPECT_LE(std::abs(toast->geometry().center().x() - window.width() / 2), 1);

  window.resize(600, 500);
  QApplication::processEvents();
  // After the resize the toast follows the new height: its lower edge is now at 450, again 50
  // above the bottom.
  EXPECT_EQ(toast->geometry().bottom() + 1, 500 - 50);

  // The toast removes itself after a while; the test waits up to five seconds for it to go.
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.findChildren<Toast*>().isEmpty(); }, 5000));
}

TEST_F(QtHostTest, WriteReplacesTheWholeFileByteForByteAndReadGivesItBack) {
  QTemporaryDir dir;
  const std::string path = dir.filePath("p.json").toStdString();
  const std::string longer = "{\r\n  \"이름\": \"첫 번째 내용이 더 깁니다\"\r\n}\n";
  // The explicit length 5 keeps the embedded NUL and the 'x' after it, so the shorter content is
  // five bytes and the read-back checks that writing is binary-safe and leaves nothing of the
  // longer first content behind.
  const std::string shorter = std::string("{}\n\0x", 5);
  ASSERT_EQ(host.writeFile(path, longer), std::nullopt);
  ASSERT_EQ(host.writeFile(path, shorter), std::nullopt);
  const ReadResult read = host.readFile(path);
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_EQ(read.data, shorter);
  // Only p.json may remain in the folder after the two writes.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"p.json"})) << "no leftover temporary file";
}

TEST_F(QtHostTest, ReadFailuresAreDescribed) {
  QTemporaryDir dir;
  // A missing file and a folder both count as read failures, and each comes with a non-empty
  // description.
  for (const QString& path : {dir.filePath("missing.json"), dir.path()}) {
    const ReadResult read = host.readFile(path.toStdString());
    EXPECT_FALSE(read.ok) << path.toStdString();
    EXPECT_FALSE(read.error.empty()) << path.toStdString();
  }
}

// Outputs compare their target with the open project by this: every spelling of one file is
// the same file, and two files are never the same however alike their names.
TEST_F(QtHostTest, SameFileHoweverSpelled) {
  QTemporaryDir dir;
  const QString project = dir.filePath("p.json");
  ASSERT_EQ(host.writeFile(project.toStdString(), "{}"), std::nullopt);
  QDir(dir.path()).mkpath("sub");
  const QString cwd = QDir::currentPath();
  // Relative spellings such as "p.json" or "sub/../p.json" are resolved against the current
  // folder, so the test switches it to the temporary folder and sets it back at the end.
  QDir::setCurrent(dir.path());
  const struct {
    QString other;
    bool same;
  } cases[] = {
      {project, true},
      {"p.json", true},
      {"./p.json", true},
      {"sub/../p.json", true},
      {QDir::toNativeSeparators(project), true},
      {"q.json", false},
      {"sub/p.json", false},
      {"", false},
#ifdef Q_OS_WIN
      {"P.JSON", true},
#endif
  };
  for (const auto& c : cases)
    EXPECT_EQ(host.isSameFile(c.other.toStdString(), project.toStdString()), c.same) << c.other.toStdString();
#ifdef Q_OS_UNIX
  ASSERT_TRUE(QFile::link(project, dir.filePath("link.json")));
  EXPECT_TRUE(host.isSameFile("link.json", project.toStdString()));
  // On Unix file names are case-sensitive, so a name differing only in case is another file; the
  // Windows cases above expect the opposite.
  EXPECT_FALSE(host.isSameFile("P.json", project.toStdString())) << "names differ in case: two files here";
#endif
  QDir::setCurrent(cwd);
}

// Only regular files of a bounded size are read.
TEST_F(QtHostTest, ReadRefusesWhatIsNoRegularFile) {
  QTemporaryDir dir;
  const ReadResult folder = host.readFile(dir.path().toStdString());
  EXPECT_FALSE(folder.ok);
#ifdef Q_OS_UNIX
  const ReadResult device = host.readFile("/dev/zero");
  EXPECT_FALSE(device.ok);
  // rfind with position 0 checks only whether the error begins with "/dev/zero: ", i.e. with the
  // path being read.
  EXPECT_EQ(device.error.rfind("/dev/zero: ", 0), 0u) << device.error;
#endif
}

TEST_F(QtHostTest, FailedWriteIsReportedAndLeavesTheOldFileAlone) {
  QTemporaryDir dir;
  const std::string old = "old contents";
  struct Case {
    const char* what;
    QString path;
    bool existing;
  };
  std::vector<Case> cases = {{"missing folder", dir.filePath("no/such/folder/p.json"), false}};
  // A "folder" that is a file: the write cannot even start, whoever runs the test.
  ASSERT_EQ(host.writeFile(dir.filePath("plain").toStdString(), old), std::nullopt);
  cases.push_back({"folder that is a file", dir.filePath("plain/p.json"), false});
  for (const Case& c : cases) {
    if (c.existing) {
      ASSERT_EQ(host.writeFile(c.path.toStdString(), old), std::nullopt) << c.what;
    }
    // writeFile returns nullopt on success and an error text otherwise.
    const auto error = host.writeFile(c.path.toStdString(), "new contents");
    ASSERT_TRUE(error.has_value()) << c.what;
    EXPECT_FALSE(error->empty()) << c.what;
    if (c.existing) {
      const ReadResult read = host.readFile(c.path.toStdString());
      EXPECT_EQ(read.data, old) << c.what;
    }
  }
}

TEST_F(QtHostTest, WriteThatStopsPartWayGivesTheSystemsReason) {
#ifndef Q_OS_UNIX
  GTEST_SKIP() << "stopped part-way by a process file size limit, which this system lacks";
#else
  QTemporaryDir dir;
  const std::string path = dir.filePath("p.json").toStdString();
  ASSERT_EQ(host.writeFile(path, "old"), std::nullopt);
  // A file size limit stops the write after the first 64 KiB, as a disk that fills up does.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = 64 * 1024;
  // Exceeding the size limit raises SIGXFSZ, which would end the process by default; with the
  // signal ignored the write fails with EFBIG instead.
  const auto previousSignal = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  // A 1 MiB write runs into the 64 KiB limit part-way through.
  const auto error = host.writeFile(path, std::string(1 << 20, 'x'));
  // The limit and the signal handler are restored before any assertion, so a failing check cannot
  // leave them in force for the later tests.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousSignal);

  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find(std::strerror(EFBIG)), std::string::npos) << *error;
  // The failed write must leave the earlier content "old" readable.
  EXPECT_EQ(host.readFile(path).data, "old");
#endif
}

TEST_F(QtHostTest, WriteIntoAReadOnlyFolderFailsAndKeepsTheOldFile) {
#ifdef Q_OS_UNIX
  if (geteuid() == 0) GTEST_SKIP() << "folder permissions do not bind the superuser";
#endif
#ifdef Q_OS_WIN
  GTEST_SKIP() << "on Windows a folder's read-only attribute does not keep files from being created in it";
#endif
  QTemporaryDir dir;
  const QString path = dir.filePath("p.json");
  ASSERT_EQ(host.writeFile(path.toStdString(), "old"), std::nullopt);
  // Only the folder loses its write permission; the file keeps its own, so the write is expected
  // to fail because of the folder alone.
  QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  const auto error = host.writeFile(path.toStdString(), "new");
  // Write permission is put back before the checks so that the temporary folder can still be
  // removed afterwards.
  QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  EXPECT_TRUE(error.has_value());
  EXPECT_EQ(host.readFile(path.toStdString()).data, "old");
}

// With no project, 불러오기 and 새로 만들기 start where the last file was chosen, else in the
// documents folder; never in the current folder (the install folder under a shortcut).
TEST_F(QtHostTest, WithNoProjectDialogsStartInTheLastUsedFolderElseTheDocuments) {
  const TemporarySettings settings;
  // Returns the canonical folder the file dialog opened in; with no answer it cancels, otherwise
  // it picks the given file, which is what makes the host remember that file's folder.
  const auto startOf = [&](const std::function<void()>& show, const QString& answer = {}) {
    QString start;
    whenModal<QFileDialog>([&](QFileDialog* d) {
      start = QDir(d->directory().absolutePath()).canonicalPath();
      if (answer.isEmpty()) {
        d->reject();
        return;
      }
      d->selectFile(answer);
      static_cast<QDialog*>(d)->accept();
    });
    show();
    return start;
  };
  const auto open = [&](const std::string& startPath = "") { host.showOpenFileDlg({"json"}, startPath); };
  const auto create = [&] { host.showSaveFileDlg("새로 만들기", {"json"}, "제목없음.json", ""); };
  QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // Where no documents folder exists, the home folder is what the host is expected to fall back
  // to.
  if (!QFileInfo(documents).isDir()) documents = QDir::homePath();
  documents = QDir(documents).canonicalPath();

  EXPECT_EQ(startOf(create), documents);
  auto folder = std::make_unique<QTemporaryDir>();
  const QString project = folder->filePath("site.json");
  QFile(project).open(QIODevice::WriteOnly);
  // This open still starts in the documents folder; choosing the project is what the following
  // dialogs remember.
  EXPECT_EQ(startOf(open, project), documents);
  const QString chosen = QDir(folder->path()).canonicalPath();
  // With nothing open, new files and opens now both start in the folder last chosen.
  EXPECT_EQ(startOf(create), chosen);
  EXPECT_EQ(startOf(open), chosen);

  // An open project's own folder still comes first.
  QTemporaryDir other;
  // A start path passed in for an open project wins over the remembered folder.
  EXPECT_EQ(startOf([&] { open(other.filePath("open.json").toStdString()); }), QDir(other.path()).canonicalPath());

  // The remembered folder is gone: the documents folder again.
  folder.reset();
  // Once the remembered folder has been deleted, the start falls back to the documents folder.
  EXPECT_EQ(startOf(create), documents);
}

}  // namespace qt_host_test
