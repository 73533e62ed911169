// The top bar: the project path and the one menu in both of its forms.

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <QWidgetAction>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

#include "core/main_cubit.h"
#include "core/pick_path.h"
#include "support/cubit_seam.h"
#include "support/fake_host.h"
#include "ui/main_widget.h"
#include "ui/top_widget/top_widget.h"

namespace top_widget_test {

// Builds a QString from UTF-8 bytes, so the Korean entry texts in the tests compare exactly with
// the texts the menu shows.
QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// The bar of the main window: its menu is drawn from the window's command table.
class TopWidgetTest : public ::testing::Test {
 protected:
  // Every test clicks or grabs the bar, so the window must be exposed first; if it is not, the
  // assertion ends the test before any input is sent.
  void SetUp() override {
    window.resize(800, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  // A menu left open by a failed step is closed here, and the events are processed so the close
  // completes before the window is destroyed.
  void TearDown() override {
    if (QMenu* menu = bar.menu()) menu->close();
    QApplication::processEvents();
  }

  // Sets the project path through the seam without any file dialog, then calls update so the bar
  // receives a state that holds the path.
  void openProject(const std::string& path = "/maps/site1/project.json") {
    cubit_seam::setFilePath(cubit, path);
    cubit.update();
  }
  // Each pass widens the background by one pixel, so each pass is one undoable edit; for example,
  // edit(2) followed by one undo leaves one step to undo and one to redo.
  void edit(int count) {
    for (int i = 0; i < count; ++i)
      cubit.updateBackground(cubit.state().background->copyWith(cubit.state().background->width + 1));
  }
  // Returns null when the click opened no menu, so callers assert on the result; the exposure
  // check is an EXPECT so the pointer is still returned for the rest of the test.
  QMenu* openMenu() {
    QTest::mouseClick(bar.menuButton(), Qt::LeftButton);
    QMenu* menu = bar.menu();
    if (menu) {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(menu));
    }
    return menu;
  }
  // The entries as shown: "-" for a divider.
  static QStringList entries(QMenu* menu) {
    QStringList texts;
    for (QAction* a : menu->actions()) texts << (a->isSeparator() ? QString("-") : a->text());
    return texts;
  }
  // Matches the whole text exactly, including the three spaces before the shortcut, and returns
  // the first match or null.
  static QAction* entry(QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions())
      if (a->text() == text) return a;
    return nullptr;
  }
  // Clicks at the centre of the entry's rectangle in menu coordinates, as a user would, so the
  // menu's own close-and-trigger path runs rather than a direct trigger.
  static void choose(QMenu* menu, QAction* action) {
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
  }

  // Declaration order is construction order: the cubit needs the host's address and the window
  // needs the cubit, and bar can only be bound once the window exists.
  FakeHost host;
  MainCubit cubit{&host};
  MainWidget window{cubit};
  TopWidget& bar = *window.topWidget();
};

TEST_F(TopWidgetTest, BarShowsTheShortPathWithTheFullPathAsTooltip) {
  EXPECT_EQ(bar.height(), 45);
  // With no project path, the label is hidden.
  EXPECT_FALSE(bar.pathLabel()->isVisible());

  const std::string path = "/maps/site1/project.json";
  openProject(path);
  EXPECT_TRUE(bar.pathLabel()->isVisible());
  EXPECT_EQ(bar.pathLabel()->text().toStdString(), projectPathLabel(path));
  EXPECT_EQ(bar.pathLabel()->toolTip().toStdString(), path);
  EXPECT_EQ(bar.pathLabel()->font().pixelSize(), 15);
  EXPECT_EQ(bar.pathLabel()->font().weight(), QFont::Normal);

  // Over the menu button and away again: no hover shade on it.
  QTest::mouseMove(bar.menuButton());
  QTest::mouseMove(&bar, QPoint(400, 20));
  const QImage image = bar.grab().toImage();
  // Three pixels left of the label lies the bar's own fill, which shows that the hover left no
  // shade behind.
  EXPECT_EQ(image.pixelColor(bar.pathLabel()->geometry().left() - 3, 20), QColor(0x21, 0x21, 0x21));
  // The bar is 45 pixels tall, so row 44 is its last row, where the white line lies, and row 43
  // above it is still fill.
  EXPECT_EQ(image.pixelColor(400, 44), QColor(Qt::white)) << "line along the bottom";
  EXPECT_EQ(image.pixelColor(400, 43), QColor(0x21, 0x21, 0x21));
  // The menu button's card.
  const QPoint card = bar.menuButton()->parentWidget()->geometry().topLeft();
  EXPECT_EQ(image.pixelColor(card + QPoint(2, 18)), QColor(0x42, 0x42, 0x42));
}

TEST_F(TopWidgetTest, ClosedProjectMenuHasVersionNewOpenAndExit) {
  QMenu* menu = openMenu();
  ASSERT_NE(menu, nullptr);
  // The closed form has four entries and three dividers; indexes 2, 4 and 6 are the three
  // commands, which carry icons, while the version line at index 0 does not.
  EXPECT_EQ(entries(menu), QStringList({u("버전: ") + TopWidget::versionText(), "-", u("새로 만들기"), "-",
                                        u("불러오기"), "-", u("종료")}));
  EXPECT_FALSE(TopWidget::versionText().isEmpty()) << "the build declares the version";
  const QList<QAction*> actions = menu->actions();
  EXPECT_TRUE(actions[0]->icon().isNull());
  for (int i : {2, 4, 6}) EXPECT_FALSE(actions[i]->icon().isNull()) << i;
  for (QAction* a : actions) {
    EXPECT_TRUE(a->isEnabled());
    // Dividers are 16 pixels tall and entries 48, in both forms of the menu.
    EXPECT_EQ(menu->actionGeometry(a).height(), a->isSeparator() ? 16 : 48) << a->text().toStdString();
  }
}

TEST_F(TopWidgetTest, OpenProjectMenuHasAllCommandsWithLiveCounts) {
  openProject();
  QMenu* menu = openMenu();
  ASSERT_NE(menu, nullptr);
  const QStringList expected = {u("버전: ") + TopWidget::versionText(),
                                "-",
                                u("새로 만들기"),
                                "-",
                                u("불러오기"),
                                "-",
                                u("저장하기"),
                                u("다른이름으로 저장"),
                                "-",
                                u("되돌리기(0)   Ctrl+Z"),
                                u("다시실행(0)   Ctrl+Y"),
                                "-",
                                u("가져오기 (콘텐츠)"),
                                u("내보내기 (콘텐츠)"),
                                "-",
                                u("가져오기 (미니맵)"),
                                u("내보내기 (미니맵)"),
                                "-",
                                u("종료")};
  EXPECT_EQ(entries(menu), expected);
  const QList<QAction*> actions = menu->actions();
  // Ten commands, eight dividers and the version line make 19 actions, so the fixed indexes below
  // are valid: 9 and 10 are undo and redo, 12 and 13 the contents import and export, 15 and 16 the
  // mini-map pair.
  ASSERT_EQ(actions.size(), 19);
  for (QAction* a : actions) {
    EXPECT_TRUE(a->isEnabled());
    if (!a->isSeparator() && a != actions[0]) {
      EXPECT_FALSE(a->icon().isNull()) << a->text().toStdString();
    }
    EXPECT_EQ(menu->actionGeometry(a).height(), a->isSeparator() ? 16 : 48) << a->text().toStdString();
  }
  // The mini-map import shows the same arrow out of a box as the two exports.
  const auto look = [&](int i) { return actions[i]->icon().pixmap(24).toImage(); };
  EXPECT_EQ(look(15), look(13));
  EXPECT_EQ(look(15), look(16));
  EXPECT_NE(look(12), look(13)) << "the contents import has the arrow into a box";
  menu->close();

  // The counts are those of the moment the menu opens.
  edit(2);
  // Two edits with one undone leave one step each way; the menu is reopened because its texts are
  // taken when it opens.
  cubit.undo();
  menu = openMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->actions()[9]->text(), u("되돌리기(1)   Ctrl+Z"));
  EXPECT_EQ(menu->actions()[10]->text(), u("다시실행(1)   Ctrl+Y"));
}

TEST_F(TopWidgetTest, VersionEntryOpensTheDownloadPage) {
  // Closed project: a plain entry, the menu closes (and deletes itself, so it is watched
  // through a guarded pointer).
  QPointer<QMenu> closing = openMenu();
  ASSERT_NE(closing, nullptr);
  choose(closing, closing->actions()[0]);
  QApplication::processEvents();
  ASSERT_EQ(host.opened.size(), 1u);
  // rfind with position 0 only checks that the recorded address starts with "http".
  EXPECT_EQ(host.opened[0].rfind("http", 0), 0u) << host.opened[0];
  EXPECT_TRUE(closing.isNull() || !closing->isVisible());

  // Open project: the click lands on the entry's own text line and the menu stays open.
  openProject();
  QTest::qWait(10);
  QMenu* menu = openMenu();
  ASSERT_NE(menu, nullptr);
  auto* version = qobject_cast<QWidgetAction*>(menu->actions()[0]);
  ASSERT_NE(version, nullptr);
  auto* line = qobject_cast<QLabel*>(version->defaultWidget());
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->text(), u("버전: ") + TopWidget::versionText());
  // The click goes to the label inside the QWidgetAction, and the same address is opened a second
  // time.
  QTest::mouseClick(line, Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_EQ(host.opened.size(), 2u);
  EXPECT_EQ(host.opened[1], host.opened[0]);
  EXPECT_TRUE(menu->isVisible());
}

TEST_F(TopWidgetTest, ChoosingAnEntryClosesTheMenuAndRunsItsCommand) {
  // Written files are dropped before each entry but the project's own: a project whose file
  // is gone counts as unsaved and would be asked about first.
  const std::string project = "/maps/site1/project.json";
  std::int64_t clockBefore = 0;
  // Each case pairs an entry's text with a check on what the fake host recorded; the save case
  // compares the project file's time with clockBefore, which is captured by reference and reset
  // before each case.
  const struct {
    const char* text;
    std::function<bool(const FakeHost&)> ran;
  } cases[] = {
      {"새로 만들기", [](const FakeHost& h) { return h.shown == std::vector<std::string>{"saveFile:새로 만들기"}; }},
      {"불러오기", [](const FakeHost& h) { return h.shown == std::vector<std::string>{"openFile"}; }},
      {"저장하기", [&](const FakeHost& h) { return h.times.count(project) == 1 && h.times.at(project) > clockBefore; }},
      {"다른이름으로 저장",
       [](const FakeHost& h) { return h.shown == std::vector<std::string>{"saveFile:다른이름으로 저장"}; }},
      {"되돌리기(1)   Ctrl+Z", [](const FakeHost& h) { return h.toasts == std::vector<std::string>{"undo(0)"}; }},
      {"다시실행(1)   Ctrl+Y", [](const FakeHost& h) { return h.toasts == std::vector<std::string>{"redo(0)"}; }},
      {"가져오기 (콘텐츠)", [](const FakeHost& h) { return h.shown == std::vector<std::string>{"openFile"}; }},
      {"내보내기 (콘텐츠)",
       [](const FakeHost& h) { return h.shown.size() == 1 && h.shown[0].rfind("saveFile:", 0) == 0; }},
      {"가져오기 (미니맵)", [](const FakeHost& h) { return h.shown == std::vector<std::string>{"openFile"}; }},
      {"내보내기 (미니맵)",
       [](const FakeHost& h) { return h.shown.size() == 1 && h.shown[0].rfind("saveFile:", 0) == 0; }},
  };
  openProject();
  edit(1);
  // Marking the state saved after one edit keeps the undo and redo entries at count 1 while no
  // save question is asked.
  cubit_seam::markSaved(cubit);  // nothing unsaved: the commands go straight to their dialogs
  for (const auto& c : cases) {
    host.shown.clear();
    host.toasts.clear();
    std::erase_if(host.files, [&](const auto& file) { return file.first != project; });
    // The host clock is read just before the click, so only a write made by this case counts.
    clockBefore = host.clock;
    QPointer<QMenu> menu = openMenu();
    ASSERT_NE(menu, nullptr) << c.text;
    QAction* action = entry(menu, u(c.text));
    ASSERT_NE(action, nullptr) << c.text;
    choose(menu, action);
    // The short wait lets the command run after the menu has closed.
    QTest::qWait(20);
    // The guarded pointer may be null if the menu deleted itself, and that counts as closed.
    EXPECT_FALSE(menu && menu->isVisible()) << c.text;
    EXPECT_TRUE(c.ran(host)) << c.text;
  }
}

// A host that must never be asked anything: a question ends the process abnormally.
class NoQuestionsHost : public FakeHost {
 public:
  // abort gives an abnormal end, which fails the exit-code check in the test below.
  std::optional<bool> showCloseConfirmDlg() override { std::abort(); }
  std::optional<int> showSaveConfirmDlg() override { std::abort(); }
};

TEST(TopWidgetExitTest, ExitEndsTheProcessAtOnceWithoutTheCloseQuestion) {
  // The threadsafe style runs the statement in a fresh child process, so the exit cannot end the
  // test binary itself.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        NoQuestionsHost host;
        MainCubit cubit(&host);
        cubit.updateBackground(cubit.state().background->copyWith(1234));  // unsaved changes
        MainWidget window(cubit);
        window.show();
        QTest::mouseClick(window.topWidget()->menuButton(), Qt::LeftButton);
        if (QMenu* menu = window.topWidget()->menu()) {
          const QList<QAction*> actions = menu->actions();
          // The last action is the exit entry in both forms of the menu; the empty pattern accepts
          // any output, so only exit code 0 decides the result.
          QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(actions.back()).center());
        }
        QTest::qWait(50);
        // Reaching the end means the entry did not end the process.
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace top_widget_test
