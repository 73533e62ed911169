// The command palette, the align keys, snapping in the canvas and the measuring tape, as the
// operator drives them in the main window.

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/json_io.h"
#include "core/main_cubit.h"
#include "support/fake_host.h"
#include "support/pin_fixtures.h"
#include "support/ui_test_helpers.h"
#include "ui/center_widget/background_setting_dialog.h"
#include "ui/center_widget/center_widget.h"
#include "ui/center_widget/obj_widget.h"
#include "ui/input_widget/input_widget.h"
#include "ui/left_widget/mini_map_setting_dialog.h"
#include "ui/main_widget.h"
#include "ui/navigator_key.h"
#include "ui/palette/command_palette.h"
#include "ui/placement/placement_tools.h"
#include "ui/right_widget/right_widget.h"

#include "ui/user_settings/user_settings.h"

namespace placement_palette_test {

constexpr Qt::KeyboardModifiers kAlt = Qt::AltModifier;

class PlacementUiTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The user's own settings stay out of it: a fresh place for every run.
    settingsDir = new QTemporaryDir;
    user_settings::setFolder(settingsDir->path());
  }
  static void TearDownTestSuite() {
    user_settings::setFolder({});
    delete settingsDir;
    settingsDir = nullptr;
  }

  void SetUp() override {
    widget.resize(1200, 800);
    widget.show();
    ASSERT_TRUE(waitActive(&widget));
    host.saveFileAnswers = {native("/maps/a/site.json")};
    ASSERT_TRUE(cubit.reset());
    mini = addMiniMap(cubit, Rect{100.0, 100.0, 200.0, 200.0});
    c1 = addContents(cubit, Rect{300.0, 300.0, 400.0, 400.0});
    c2 = addContents(cubit, Rect{520.0, 450.0, 600.0, 500.0});
    cubit.clearSelPin();
    cubit.update();
    tools()->setSnapOn(false);
    QApplication::processEvents();
  }

  PlacementTools* tools() const { return widget.findChild<PlacementTools*>(); }
  CommandPalette* palette() { return CommandPalette::of(widget); }
  ObjWidget* canvas() const { return widget.centerWidget()->objWidget(); }
  QPoint dp(Point lp) const {
    const Point d = widget.centerWidget()->maper().lpToDp(lp);
    return QPoint(static_cast<int>(std::lround(d.x)), static_cast<int>(std::lround(d.y)));
  }
  void tap(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &widget;
    QTest::keyClick(target, k, modifiers);
    QApplication::processEvents();
  }
  void mouse(QEvent::Type type, Point lp, Qt::MouseButton button, Qt::MouseButtons buttons,
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QMouseEvent e(type, dp(lp), canvas()->mapToGlobal(dp(lp)), button, buttons, modifiers);
    QCoreApplication::sendEvent(canvas(), &e);
  }
  // A primary-button drag on the canvas: a hover first, as the real pointer gives one.
  void drag(Point from, Point to, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    mouse(QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
    mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, modifiers);
    mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, modifiers);
    QApplication::processEvents();
  }
  // The project as saved: each contents pin's (x, y, w, h).
  std::vector<Json> savedContents() {
    host.saveFileAnswers = {};
    EXPECT_TRUE(cubit.save());
    const Json doc = parseJson(host.files.at(cubit.filePath()));
    return std::vector<Json>(doc["contents_pin_list"].begin(), doc["contents_pin_list"].end());
  }
  QStringList rows() const {
    QStringList out;
    QTreeWidget* list = CommandPalette::of(const_cast<MainWidget&>(widget))->dialog()->list();
    for (int i = 0; i < list->topLevelItemCount(); ++i) out << list->topLevelItem(i)->text(0);
    return out;
  }

  static inline QTemporaryDir* settingsDir = nullptr;
  FakeHost host;
  MainCubit cubit{&host};
  MainWidget widget{cubit};
  MiniMapPinPtr mini;
  ContentsPinPtr c1, c2;
};

TEST_F(PlacementUiTest, PaletteFindsAlignByEnglishAndRunsItWithEnter) {
  cubit.selectAll();
  const auto entries = cubit.undoList().size();
  tap(Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
  PaletteDialog* dialog = palette()->dialog();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(dialog->isVisible());
  QTest::keyClicks(dialog->searchField(), "align");
  ASSERT_FALSE(rows().isEmpty());
  EXPECT_EQ(rows().front(), QString("왼쪽 맞춤"));
  EXPECT_TRUE(rows().contains(QString("세로 가운데 맞춤")));
  QTest::keyClick(dialog->searchField(), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_FALSE(dialog->isVisible());
  for (const auto& pin : cubit.getPinList()) EXPECT_EQ(pin->bound.left, 100.0);
  EXPECT_EQ(cubit.undoList().size(), entries + 1);
}

TEST_F(PlacementUiTest, PaletteFiltersByInitialsAndKeysAndGreysWhatCannotRun) {
  widget.activateWindow();
  tap(Qt::Key_K, Qt::ControlModifier);
  PaletteDialog* dialog = palette()->dialog();
  ASSERT_TRUE(dialog && dialog->isVisible());
  // Every entry of the menu is there.
  for (const char* entry : {"새로 만들기", "불러오기", "저장하기", "다른이름으로 저장", "되돌리기", "다시실행",
                            "가져오기 (콘텐츠)", "내보내기 (콘텐츠)", "가져오기 (미니맵)", "내보내기 (미니맵)", "종료"})
    EXPECT_TRUE(rows().contains(QString::fromUtf8(entry))) << entry;

  dialog->searchField()->setText(QString("ㅇㅉ ㅁㅊ"));
  EXPECT_EQ(rows(), (QStringList{QString("왼쪽 맞춤"), QString("위쪽 맞춤")}));
  // Nothing selected: greyed, with the reason; Enter runs nothing and the palette stays.
  QTreeWidgetItem* row = dialog->list()->topLevelItem(0);
  EXPECT_EQ(row->text(3), QString("선택된 핀이 없습니다."));
  const std::string doc = cubit.docJson();
  QTest::keyClick(dialog->searchField(), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(cubit.docJson(), doc);

  dialog->searchField()->setText("ctrl+s");
  EXPECT_EQ(rows(), (QStringList{QString("저장하기"), QString("다른이름으로 저장")}));
  // The menu's save, run as the menu runs it: the project file is written.
  host.files.clear();
  QTest::keyClick(dialog->searchField(), Qt::Key_Return);
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_EQ(host.files.count(cubit.filePath()), 1u);
  EXPECT_FALSE(cubit.hasUnsavedChanges());

  // Escape closes it.
  ASSERT_TRUE(waitActive(&widget));
  tap(Qt::Key_K, Qt::ControlModifier);
  ASSERT_TRUE(dialog->isVisible());
  QTest::keyClick(dialog->searchField(), Qt::Key_Escape);
  EXPECT_FALSE(dialog->isVisible());
}

// The panels' buttons are commands of the palette too: each runs as its button does.
TEST_F(PlacementUiTest, PaletteRunsThePanelButtons) {
  navigator_key::bind(&widget, &host);
  const auto settingsOpen = [](auto* dialog) {
    dialog->reject();
    return true;
  };
  bool dialogSeen = false;
  const struct {
    const char* name;
    std::function<void()> before;
    std::function<bool()> ran;
  } cases[] = {
      {"콘텐츠 핀 추가", {}, [&] { return cubit.state().contentsPinList->size() == 3; }},
      // The one mini-map pin goes first: with one, its add button is off.
      {"미니맵 핀 추가", [&] { cubit.setSelPin(mini), cubit.deletePin(); },
       [&] { return cubit.state().miniMapPinList->size() == 1 && cubit.state().miniMapPinList->front() != mini; }},
      {"격자 켜기/끄기", {}, [&] { return widget.centerWidget()->showGrid(); }},
      {"확대", {}, [&] { return std::abs(cubit.state().mapZoom - 1.1) < 1e-9; }},
      {"축소", {}, [&] { return std::abs(cubit.state().mapZoom - 1.0) < 1e-9; }},
      // Nothing selected: the whole map, centred.
      {"화면에 맞추기",
       [&] {
         cubit.clearSelPin();
         cubit.updateMapOrgPt({0.0, 0.0}, true);
       },
       [&] { return cubit.state().mapOrgPt.x == 500.0 && cubit.state().mapOrgPt.y == 500.0; }},
      {"배경 설정",
       [&] { whenModal<BackgroundSettingDialog>([&](BackgroundSettingDialog* d) { dialogSeen = settingsOpen(d); }); },
       [&] { return dialogSeen; }},
      {"미니맵 설정",
       [&] { whenModal<MiniMapSettingDialog>([&](MiniMapSettingDialog* d) { dialogSeen = settingsOpen(d); }); },
       [&] { return dialogSeen; }},
  };
  cubit.updateMapZoom(1.0, true);
  for (const auto& c : cases) {
    dialogSeen = false;
    if (c.before) c.before();
    ASSERT_TRUE(waitActive(&widget));
    tap(Qt::Key_K, Qt::ControlModifier);
    PaletteDialog* dialog = palette()->dialog();
    ASSERT_TRUE(dialog && dialog->isVisible()) << c.name;
    dialog->searchField()->setText(QString::fromUtf8(c.name));
    ASSERT_FALSE(rows().isEmpty()) << c.name;
    EXPECT_EQ(rows().front(), QString::fromUtf8(c.name));
    QTest::keyClick(dialog->searchField(), Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor(c.ran, 3000)) << c.name;
  }
  // With one mini-map pin its add button is off, and so is the command, saying why.
  ASSERT_EQ(cubit.state().miniMapPinList->size(), 1u);
  ASSERT_TRUE(waitActive(&widget));
  tap(Qt::Key_K, Qt::ControlModifier);
  palette()->dialog()->searchField()->setText(QString("미니맵 핀 추가"));
  EXPECT_EQ(palette()->dialog()->list()->topLevelItem(0)->text(3),
            QString("미니맵 핀이 하나 있을 때는 추가할 수 없습니다."));
  palette()->dialog()->reject();
  navigator_key::bind(nullptr, nullptr);
}

TEST_F(PlacementUiTest, AlignKeysActOnTheSelectionOrSayWhy) {
  const auto entries = cubit.undoList().size();
  tap(Qt::Key_A, kAlt);
  EXPECT_EQ(host.toasts.back(), "선택된 핀이 없습니다.");
  EXPECT_EQ(cubit.undoList().size(), entries);

  tap(Qt::Key_A, Qt::ControlModifier);
  const auto selected = cubit.undoList().size();
  tap(Qt::Key_H, kAlt | Qt::ShiftModifier);  // 100..200, 300..400, 520..600: gaps of 110
  EXPECT_EQ(cubit.state().contentsPinList->front()->bound.left, 310.0);
  tap(Qt::Key_S, kAlt);  // bottoms to 500
  for (const auto& pin : cubit.getPinList()) EXPECT_EQ(pin->bound.bottom, 500.0);
  EXPECT_EQ(cubit.undoList().size(), selected + 2);

  // Two pins cannot be spread out.
  cubit.setSelPin(c1);
  cubit.addSelPin((*cubit.state().contentsPinList)[1]);
  cubit.update();
  tap(Qt::Key_V, kAlt | Qt::ShiftModifier);
  EXPECT_EQ(host.toasts.back(), "핀을 3개 이상 선택하세요.");

  // A text field being edited keeps the Alt keys.
  InputWidget* field = nullptr;
  cubit.setSelPin(cubit.state().contentsPinList->front());
  cubit.update();
  QApplication::processEvents();
  field = widget.rightWidget()->findChild<InputWidget*>();
  ASSERT_NE(field, nullptr);
  QTest::mouseClick(field->lineEdit(), Qt::LeftButton);
  ASSERT_TRUE(field->lineEdit()->hasFocus());
  const std::string doc = cubit.docJson();
  tap(Qt::Key_D, kAlt);
  EXPECT_EQ(cubit.docJson(), doc);
}

TEST_F(PlacementUiTest, SnapDragGivesEqualEdgesInTheSavedFileAltSuspends) {
  // c2's left edge dragged to 404: 4 from c1's right edge at 400.
  const Point grab = c2->bound.center();  // (560, 475)
  tools()->setSnapOn(true);
  drag(grab, grab + Point{-116, 0});
  std::vector<Json> saved = savedContents();
  EXPECT_EQ(saved[1]["bound"]["x"].get<double>(), 400.0);
  EXPECT_EQ(saved[0]["bound"]["x"].get<double>() + saved[0]["bound"]["w"].get<double>(), 400.0);

  cubit.undo();
  drag(grab, grab + Point{-116, 0}, kAlt);
  saved = savedContents();
  EXPECT_EQ(saved[1]["bound"]["x"].get<double>(), 404.0);

  // Off: exactly the pointer's move.
  cubit.undo();
  tools()->setSnapOn(false);
  drag(grab, grab + Point{-116, 0});
  EXPECT_EQ((*cubit.state().contentsPinList)[1]->bound.left, 404.0);
}

TEST_F(PlacementUiTest, SnapToggleByF9AndTheButtonIsRemembered) {
  EXPECT_FALSE(tools()->snapButton()->isChecked());
  tap(Qt::Key_F9);
  EXPECT_TRUE(tools()->snapOn());
  EXPECT_TRUE(tools()->snapButton()->isChecked());
  EXPECT_TRUE(canvas()->placementAids().snapOn);
  {
    // The next window of this user starts with it on.
    MainCubit other;
    MainWidget second(other);
    EXPECT_TRUE(second.findChild<PlacementTools*>()->snapOn());
  }
  QTest::mouseClick(tools()->snapButton(), Qt::LeftButton);
  EXPECT_FALSE(tools()->snapOn());
  // On disk too, in the user's settings file.
  QFile settings(user_settings::filePath());
  ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
  EXPECT_NE(settings.readAll().indexOf("\"placement/snap\": \"false\""), -1);
}

TEST_F(PlacementUiTest, MeasuringTapeShowsTheLengthAndChangesNothing) {
  cubit.setSelPin(c1);
  cubit.update();
  const std::string doc = cubit.docJson();
  const auto entries = cubit.undoList().size();
  tap(Qt::Key_M);
  ASSERT_TRUE(tools()->measureButton()->isChecked());
  EXPECT_EQ(canvas()->cursor().shape(), Qt::CrossCursor);
  // A drag that would otherwise be a band (or move c1) draws the tape.
  drag({300, 350}, {330, 390});
  EXPECT_EQ(tools()->measureLabel()->text(), QString("측정 50.0 px · 53.1°"));
  EXPECT_TRUE(canvas()->placementAids().tapeFrom().has_value());
  EXPECT_EQ(cubit.docJson(), doc);
  EXPECT_EQ(cubit.undoList().size(), entries);
  ASSERT_EQ(cubit.state().selPinList->size(), 1u);
  EXPECT_EQ(cubit.state().selPinList->front(), c1);

  // Escape puts the tape away and leaves the mode; the bar keeps the figures.
  tap(Qt::Key_Escape);
  EXPECT_FALSE(tools()->measureButton()->isChecked());
  EXPECT_NE(canvas()->cursor().shape(), Qt::CrossCursor);
  EXPECT_FALSE(canvas()->placementAids().tapeFrom().has_value());
  EXPECT_EQ(cubit.state().selPinList->size(), 1u);
  EXPECT_EQ(tools()->measureLabel()->text(), QString("측정 50.0 px · 53.1°"));
  // Out of the mode a drag is a gesture again.
  drag({350, 350}, {360, 350});
  EXPECT_EQ(c1->bound.left + 10, (*cubit.state().contentsPinList)[0]->bound.left);
}

}  // namespace placement_palette_test
