// Every way a document can leave the editor or be replaced, one row each. After each: the
// project file and the recovery store together hold the last document the operator saw (or
// the operator answered "아니오" on purpose), and no file but the one asked for was written.
// The editor runs with its real file layer in a temporary folder; only the dialogs answer
// from a script.

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "core/main_cubit.h"
#include "support/fake_host.h"
#include "support/pin_fixtures.h"
#include "ui/main_widget.h"
#include "ui/navigator_key.h"
#include "ui/qt_host.h"
#include "ui/recovery/exit_keeper.h"
#include "ui/recovery/recovery.h"

namespace ways_out_test {

using namespace std::chrono_literals;

// The window's own host, reading and writing the disk; its questions answer from queues (an
// empty queue: dismissed, as a click outside or Escape does).
class ScriptedHost : public QtHost {
 public:
  std::deque<std::optional<bool>> closeAnswers;
  std::deque<std::optional<int>> saveAnswers;
  std::deque<std::optional<std::string>> fileAnswers;
  std::vector<std::string> errors;

  std::optional<bool> showCloseConfirmDlg() override { return pop(closeAnswers); }
  std::optional<int> showSaveConfirmDlg() override { return pop(saveAnswers); }
  void showErrorDlg(const std::string& text) override { errors.push_back(text); }
  std::optional<std::string> showSaveFileDlg(const std::string&, const std::vector<std::string>&, const std::string&,
                                             const std::string&) override {
    return pop(fileAnswers);
  }
  std::optional<std::string> showOpenFileDlg(const std::vector<std::string>&, const std::string&) override {
    return pop(fileAnswers);
  }
  void showToast(const std::string&) override {}

 private:
  template <typename T>
  static std::optional<T> pop(std::deque<std::optional<T>>& q) {
    return FakeHost::pop(q);
  }
};

// Where the operator's last document ended up.
enum class Kept { onDisk, inCopy, onScreen, droppedOnPurpose };

struct Editor {
  QTemporaryDir dir;
  QTemporaryDir store;
  ScriptedHost host;
  MainCubit cubit{&host};
  std::unique_ptr<MainWidget> window;
  std::unique_ptr<Recovery> recovery;
  std::string lastSeen;

  std::string path(const char* name) const { return QDir(dir.path()).filePath(name).toStdString(); }

  // A saved project with images beside it, then one unsaved edit.
  void start() {
    window = std::make_unique<MainWidget>(cubit);
    navigator_key::bind(window.get(), &host);
    window->resize(1000, 700);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QDir(dir.path()).mkpath("tiles");
    for (const char* name : {"map.png", "tiles/t.png"}) {
      QImage image(20, 20, QImage::Format_RGB32);
      image.fill(Qt::gray);
      image.save(QDir(dir.path()).filePath(name));
    }
    host.fileAnswers = {path("site.json")};
    ASSERT_TRUE(cubit.reset());
    cubit.updateBackground(cubit.state().background->copyWith(20, 20, std::string("map.png")));
    cubit.addMiniMapContentsPin(miniMapPin(Rect{1, 1, 5, 5}, 0.0, "tiles/t.png"));
    ASSERT_TRUE(cubit.save());
    writeOther("other.json");
    recovery = std::make_unique<Recovery>(cubit, std::make_unique<RecoveryStore>(store.path()), 10ms);
    addContents(cubit, Rect{2, 2, 8, 8});  // the unsaved work
    QApplication::processEvents();
    lastSeen = cubit.docJson();
  }
  void writeOther(const char* name) const {
    QFile f(QString::fromStdString(path(name)));
    f.open(QIODevice::WriteOnly);
    f.write(QByteArray("{\"uuid\": \"") + kProjectFormatTag + "\"}");
  }
  ~Editor() {
    recovery.reset();
    navigator_key::bind(nullptr, nullptr);
    window.reset();
  }

  void key(Qt::Key k, Qt::KeyboardModifiers modifiers) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
    QTest::simulateEvent(target, true, k, modifiers, QString(), false);
    QTest::simulateEvent(target, false, k, modifiers, QString(), false);
    QTest::qWait(30);  // the menu's commands start once the key has been handled
  }

  // Every file of the project folder with a digest of its bytes.
  std::map<QString, QByteArray> files() const {
    std::map<QString, QByteArray> out;
    QDirIterator it(dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString file = it.next();
      QFile f(file);
      f.open(QIODevice::ReadOnly);
      out[QDir(dir.path()).relativeFilePath(file)] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
    }
    return out;
  }
  // The document a project file holds, "" when it cannot be read.
  static std::string docOf(const std::string& projectText) {
    try {
      MainCubit reader;
      reader.recover("", projectText);
      return reader.docJson();
    } catch (...) {
      return "";
    }
  }
  std::string docOnDisk(const std::string& file) const {
    QFile f(QString::fromStdString(file));
    return f.open(QIODevice::ReadOnly) ? docOf(f.readAll().toStdString()) : "";
  }
  std::string docInCopy() const {
    const auto copy = RecoveryStore::read(recovery->store().copyPath());
    return copy ? docOf(copy->projectText) : "";
  }
};

struct Way {
  const char* what;
  std::function<void(Editor&)> act;
  Kept kept;
  std::set<QString> written;         // files of the project folder that may change
  const char* keptIn = "site.json";  // onDisk: which file holds the work
};

TEST(WaysOut, EveryWayKeepsTheLastDocument) {
  const auto close = [](std::deque<std::optional<bool>> closeAnswers, std::deque<std::optional<int>> saveAnswers) {
    return [=](Editor& e) {
      e.host.closeAnswers = closeAnswers;
      e.host.saveAnswers = saveAnswers;
      e.window->close();
      QApplication::processEvents();
    };
  };
  const auto command = [](Qt::Key k, std::deque<std::optional<int>> saveAnswers,
                          std::deque<std::optional<std::string>> fileAnswers) {
    return [=](Editor& e) {
      e.host.saveAnswers = saveAnswers;
      e.host.fileAnswers = fileAnswers;
      e.key(k, Qt::ControlModifier);
    };
  };
  const std::vector<Way> ways = {
      {"close: 예, 예", close({true}, {1}), Kept::onDisk, {"site.json"}},
      {"close: 예, 아니오", close({true}, {0}), Kept::droppedOnPurpose, {}},
      {"close: 예, 취소", close({true}, {-1}), Kept::onScreen, {}},
      {"close: 예, dismissed", close({true}, {std::nullopt}), Kept::onScreen, {}},
      {"close: 아니오", close({false}, {}), Kept::onScreen, {}},
      {"close: dismissed", close({std::nullopt}, {}), Kept::onScreen, {}},
      {"종료", [](Editor&) { exit_keeper::keep(); }, Kept::inCopy, {}},
      {"Ctrl+N: dismissed", command(Qt::Key_N, {std::nullopt}, {}), Kept::onScreen, {}},
      {"Ctrl+N: 취소", command(Qt::Key_N, {-1}, {}), Kept::onScreen, {}},
      {"Ctrl+N: 예",
       [command](Editor& e) { command(Qt::Key_N, {1}, {e.path("new.json")})(e); },
       Kept::onDisk,
       {"site.json"}},
      {"Ctrl+N: 아니오",
       [command](Editor& e) { command(Qt::Key_N, {0}, {e.path("new.json")})(e); },
       Kept::droppedOnPurpose,
       {}},
      {"Ctrl+O: dismissed", command(Qt::Key_O, {std::nullopt}, {}), Kept::onScreen, {}},
      {"Ctrl+O: 아니오, then a device", command(Qt::Key_O, {0}, {"/dev/zero"}), Kept::onScreen, {}},
      {"Ctrl+O: 아니오, then a folder",
       [command](Editor& e) { command(Qt::Key_O, {0}, {e.dir.path().toStdString()})(e); },
       Kept::onScreen,
       {}},
      {"drop of another project: dismissed",
       [](Editor& e) { e.cubit.loadPath(e.path("other.json")); },
       Kept::onScreen,
       {}},
      {"drop of another project: 예",
       [](Editor& e) {
         e.host.saveAnswers = {1};
         e.cubit.loadPath(e.path("other.json"));
       },
       Kept::onDisk,
       {"site.json"}},
      {"export of contents over the project",
       [](Editor& e) {
         e.host.fileAnswers = {e.path("site.json")};
         e.cubit.exportContents();
       },
       Kept::onScreen,
       {}},
      {"export of mini-map pins over the project, spelled otherwise",
       [](Editor& e) {
         e.host.fileAnswers = {e.path("tiles/../site.json")};
         e.cubit.exportMiniMap();
       },
       Kept::onScreen,
       {}},
      {"save as into another folder",
       [](Editor& e) {
         QDir(e.dir.path()).mkpath("elsewhere");
         e.host.fileAnswers = {e.path("elsewhere/site.json")};
         e.key(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
       },
       Kept::onDisk,
       {"elsewhere/site.json"},
       "elsewhere/site.json"},
      {"killed at any moment after the copy's interval",
       [](Editor& e) {
         if (e.docInCopy() != e.lastSeen) {
           QSignalSpy spy(e.recovery.get(), &Recovery::written);
           spy.wait(5000);
         }
       },
       Kept::inCopy,
       {}},
  };

  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    Editor e;
    ASSERT_NO_FATAL_FAILURE(e.start());
    const auto before = e.files();
    way.act(e);
    QApplication::processEvents();

    // Only the files asked for were written.
    const auto after = e.files();
    std::set<QString> changed;
    for (const auto& [name, digest] : after)
      if (!before.count(name) || before.at(name) != digest) changed.insert(name);
    for (const auto& [name, digest] : before)
      if (!after.count(name)) changed.insert(name);
    EXPECT_EQ(changed, way.written);

    switch (way.kept) {
      case Kept::onDisk: {
        const std::string file = e.path(way.keptIn);
        std::string doc = e.docOnDisk(file);
        if (way.keptIn != std::string("site.json")) {
          // Saved elsewhere, with its images rebased: the same files as before.
          MainCubit reader;
          QFile f(QString::fromStdString(file));
          ASSERT_TRUE(f.open(QIODevice::ReadOnly));
          reader.recover("", f.readAll().toStdString());
          EXPECT_EQ(reader.state().background->image, "../map.png");
          EXPECT_EQ((*reader.state().miniMapPinList)[0]->imagePath, "../tiles/t.png");
          EXPECT_TRUE(QFile::exists(QDir(QFileInfo(QString::fromStdString(file)).path()).filePath("../map.png")));
        } else {
          EXPECT_EQ(doc, e.lastSeen);
        }
        break;
      }
      case Kept::inCopy: EXPECT_EQ(e.docInCopy(), e.lastSeen); break;
      case Kept::onScreen:
        EXPECT_TRUE(e.window->isVisible());
        EXPECT_EQ(e.cubit.docJson(), e.lastSeen);
        EXPECT_EQ(e.cubit.filePath(), e.path("site.json"));
        // ... and on its way into the recovery store.
        EXPECT_TRUE(QTest::qWaitFor([&] { return e.docInCopy() == e.lastSeen; }, 5000));
        break;
      case Kept::droppedOnPurpose: {
        // The operator said "아니오": the project file stays whole, as last saved.
        const std::string onDisk = e.docOnDisk(e.path("site.json"));
        EXPECT_FALSE(onDisk.empty());
        EXPECT_NE(onDisk, e.lastSeen);
        break;
      }
    }
  }
}

}  // namespace ways_out_test
