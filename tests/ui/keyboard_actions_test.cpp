// The keys of the main window, pressed as the window system delivers them: to the widget that
// has the focus, through the shortcut machinery. Every key comes from the command table.

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>

#include "core/clipboard/clipboard.h"
#include "core/commands/command_registry.h"
#include "core/json_io.h"
#include "core/main_cubit.h"
#include "support/fake_host.h"
#include "support/pin_fixtures.h"
#include "support/ui_test_helpers.h"
#include "ui/center_widget/center_widget.h"
#include "ui/center_widget/obj_widget.h"
#include "ui/find_bar/find_bar.h"
#include "ui/input_widget/input_widget.h"
#include "ui/keyboard_actions.h"
#include "ui/left_widget/left_widget.h"
#include "ui/left_widget/pin_list_view.h"
#include "ui/main_widget.h"
#include "ui/right_widget/right_widget.h"
#include "ui/top_widget/top_widget.h"

namespace keyboard_actions_test {

constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;

class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    widget.resize(1200, 800);
    widget.show();
    ASSERT_TRUE(waitActive(&widget));
    host.saveFileAnswers = {native("/maps/a/site.json")};
    ASSERT_TRUE(cubit.reset());
    mini = addMiniMap(cubit, Rect{100.0, 100.0, 200.0, 200.0});
    c1 = addContents(cubit, Rect{300.0, 300.0, 400.0, 400.0});
    c2 = addContents(cubit, Rect{500.0, 300.0, 600.0, 400.0});
    QApplication::processEvents();
  }

  void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool press = true, bool autoRepeat = false) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &widget;
    QTest::simulateEvent(target, press, k, modifiers, QString(), autoRepeat);
  }
  void tap(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    key(k, modifiers, true);
    key(k, modifiers, false);
  }
  std::vector<const Pin*> selection() const {
    std::vector<const Pin*> out;
    for (const auto& p : *cubit.state().selPinList) out.push_back(p.get());
    return out;
  }
  void select(std::initializer_list<PinPtr> pins) { cubit.selectPins(PinList(pins)); }
  ObjWidget* canvas() const { return widget.centerWidget()->objWidget(); }
  QPoint dp(Point lp) const {
    const Point d = widget.centerWidget()->maper().lpToDp(lp);
    return QPoint(static_cast<int>(std::lround(d.x)), static_cast<int>(std::lround(d.y)));
  }

  FakeHost host;
  MainCubit cubit{&host};
  MainWidget widget{cubit};
  MiniMapPinPtr mini;
  ContentsPinPtr c1, c2;
};

// Every key the table shows is bound, once: pressed where it works, it runs its own command
// and nothing else. No two commands share a key where both could act.
TEST_F(KeyboardTest, EveryKeyOfTheTableRunsItsOwnCommandOnce) {
  CommandRegistry& table = widget.commands();
  const std::vector<Command> commands = table.all();
  // Recorders in place of the commands (a key looks its command up at each press), runnable
  // whatever the state.
  std::vector<std::string> ran;
  for (Command command : commands) {
    const auto record = [&ran, id = command.id] { ran.push_back(id); };
    command.whyNot = {};
    command.run = record;
    if (command.step) command.step = record;
    table.add(command);
  }
  // The window's keys and the find bar's may share a key only when the window's is off in a
  // text field (the find bar's field is one).
  const auto mayShare = [](KeyScope a, KeyScope b) {
    return (a == KeyScope::window && b == KeyScope::findBar) || (a == KeyScope::findBar && b == KeyScope::window);
  };
  std::multimap<int, const Command*> bound;
  FindBar& findBar = findBarOf(cubit, widget);
  int pressed = 0;
  for (const Command& command : commands) {
    for (const std::string& key : keyAlternatives(command.keys)) {
      const std::vector<QKeyCombination> combinations = KeyboardActions::combinations(key);
      EXPECT_FALSE(combinations.empty()) << command.id << ": \"" << key << "\" names no key";
      for (QKeyCombination combination : combinations) {
        const auto [from, to] = bound.equal_range(combination.toCombined());
        for (auto it = from; it != to; ++it)
          EXPECT_TRUE(mayShare(it->second->scope, command.scope))
              << key << ": " << it->second->id << ", " << command.id;
        bound.emplace(combination.toCombined(), &command);

        if (command.scope == KeyScope::findBar) {
          findBar.open();
          ASSERT_TRUE(findBar.field()->hasFocus());
        } else {
          findBar.close();
          MainWidget::hotKeyFocusNode()->setFocus(Qt::OtherFocusReason);
        }
        ran.clear();
        tap(combination.key(), combination.keyboardModifiers());
        QApplication::processEvents();
        EXPECT_EQ(ran, std::vector<std::string>{command.id}) << key;
        ++pressed;
      }
    }
  }
  EXPECT_GT(pressed, 40);
}

TEST_F(KeyboardTest, SelectionKeys) {
  const std::size_t entries = cubit.undoList().size();
  // Ctrl+A: mini-map pins first, then contents pins, in list order, whatever was selected.
  select({c2});
  tap(Qt::Key_A, kCtrl);
  EXPECT_EQ(selection(), (std::vector<const Pin*>{mini.get(), c1.get(), c2.get()}));
  // Escape with no gesture running clears it.
  tap(Qt::Key_Escape);
  EXPECT_TRUE(selection().empty());
  EXPECT_EQ(cubit.undoList().size(), entries) << "selection alone makes no history entry";

  // Delete and Backspace remove the selected pins of both kinds, one entry each.
  const struct { Qt::Key key; } deletes[] = {{Qt::Key_Delete}, {Qt::Key_Backspace}};
  for (const auto& d : deletes) {
    const std::size_t before = cubit.undoList().size();
    select({cubit.state().contentsPinList->back(), cubit.getPinList().front()});
    tap(d.key);
    EXPECT_TRUE(selection().empty()) << d.key;
    EXPECT_EQ(cubit.undoList().size(), before + 1) << d.key;
  }
  EXPECT_TRUE(cubit.state().miniMapPinList->empty());
  EXPECT_TRUE(cubit.state().contentsPinList->empty());
  cubit.undo();
  EXPECT_EQ(cubit.state().contentsPinList->size(), 1u);
  // With nothing selected Delete records nothing.
  const std::size_t before = cubit.undoList().size();
  tap(Qt::Key_Delete);
  EXPECT_EQ(cubit.undoList().size(), before);
}

// A click in the pin list gives the list the focus; the window's keys still act on the pins.
TEST_F(KeyboardTest, KeysWorkAfterAClickInThePinList) {
  PinListView* list = widget.leftWidget()->contentsList();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->rowRect(1).center());
  ASSERT_EQ(selection(), std::vector<const Pin*>{c2.get()});
  ASSERT_TRUE(list->hasFocus());
  const double left = c2->bound.left;
  tap(Qt::Key_Right);
  ASSERT_EQ(cubit.state().contentsPinList->size(), 2u);
  EXPECT_EQ(cubit.state().contentsPinList->at(1)->bound.left, left + 1);
  tap(Qt::Key_Delete);
  EXPECT_EQ(cubit.state().contentsPinList->size(), 1u);
}

TEST_F(KeyboardTest, ArrowHoldMovesOnEveryRepeatAndIsOneHistoryEntry) {
  select({mini, c1});
  const std::size_t entries = cubit.undoList().size();
  const std::string start = cubit.docJson();
  // Right, held through three repeats; Shift+Down pressed twice in the same hold.
  key(Qt::Key_Right);
  for (int i = 0; i < 3; ++i) {
    key(Qt::Key_Right, Qt::NoModifier, false, true);
    key(Qt::Key_Right, Qt::NoModifier, true, true);
  }
  key(Qt::Key_Down, Qt::ShiftModifier);
  key(Qt::Key_Down, Qt::ShiftModifier, true, true);
  EXPECT_EQ(cubit.state().miniMapPinList->at(0)->bound, (Rect{104.0, 120.0, 204.0, 220.0})) << "shown during the hold";
  key(Qt::Key_Right, Qt::NoModifier, false);
  EXPECT_EQ(cubit.undoList().size(), entries) << "one key still held";
  key(Qt::Key_Down, Qt::ShiftModifier, false);
  // Recorded once no press follows the release for a moment.
  EXPECT_TRUE(QTest::qWaitFor([&] { return cubit.undoList().size() == entries + 1; }, 3000));
  EXPECT_EQ(cubit.state().contentsPinList->at(0)->bound, (Rect{304.0, 320.0, 404.0, 420.0}));
  EXPECT_EQ(cubit.state().contentsPinList->at(1)->bound, (Rect{500.0, 300.0, 600.0, 400.0})) << "not selected";
  EXPECT_EQ(selection(), (std::vector<const Pin*>{cubit.state().miniMapPinList->at(0).get(),
                                                  cubit.state().contentsPinList->at(0).get()}));

  // Up and Left, one entry again; Ctrl+Z pressed in the middle of a hold first records
  // what the hold moved, then takes exactly that back.
  key(Qt::Key_Up);
  key(Qt::Key_Left);
  tap(Qt::Key_Z, kCtrl);
  EXPECT_EQ(cubit.state().contentsPinList->at(0)->bound, (Rect{304.0, 320.0, 404.0, 420.0}));
  key(Qt::Key_Up, Qt::NoModifier, false);
  key(Qt::Key_Left, Qt::NoModifier, false);
  EXPECT_EQ(cubit.undoList().size(), entries + 1);
  tap(Qt::Key_Z, kCtrl);
  EXPECT_EQ(cubit.docJson(), start);

  // Other modifiers are not moves.
  tap(Qt::Key_Right, kCtrl);
  tap(Qt::Key_Right, Qt::AltModifier);
  EXPECT_EQ(cubit.docJson(), start);
}

TEST_F(KeyboardTest, TextFieldBeingEditedKeepsItsKeys) {
  select({c1});
  auto* field = widget.rightWidget()->findChild<InputWidget*>();
  ASSERT_NE(field, nullptr);
  QTest::mouseClick(field->lineEdit(), Qt::LeftButton);
  ASSERT_TRUE(field->lineEdit()->hasFocus());
  host.shown.clear();
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  } keys[] = {{Qt::Key_Delete, {}}, {Qt::Key_Backspace, {}}, {Qt::Key_Left, {}}, {Qt::Key_Up, Qt::ShiftModifier},
              {Qt::Key_Escape, {}}, {Qt::Key_A, kCtrl},      {Qt::Key_D, kCtrl}, {Qt::Key_V, kCtrl},
              {Qt::Key_X, kCtrl},   {Qt::Key_N, kCtrl},      {Qt::Key_O, kCtrl}};
  for (const auto& k : keys) {
    tap(k.key, k.modifiers);
    QApplication::processEvents();
    EXPECT_EQ(selection(), std::vector<const Pin*>{cubit.state().contentsPinList->at(0).get()}) << k.key;
  }
  EXPECT_EQ(cubit.state().contentsPinList->size(), 2u);
  EXPECT_EQ(host.shown, std::vector<std::string>{});
  // Once the field lets go (Enter), the keys are the window's again.
  field->lineEdit()->setFocus();
  tap(Qt::Key_Return);
  ASSERT_FALSE(field->lineEdit()->hasFocus());
  tap(Qt::Key_Delete);
  EXPECT_EQ(cubit.state().contentsPinList->size(), 1u);
}

// X11 under load often delivers an automatic repeat as a real release and press. A hold is one
// history entry all the same; a press after a pause starts the next.
TEST_F(KeyboardTest, ArrowHoldSeenAsUnmarkedReleaseAndPressPairsIsOneEntry) {
  select({c1});
  const std::size_t entries = cubit.undoList().size();
  key(Qt::Key_Right);
  for (int i = 0; i < 20; ++i) {
    QTest::qWait(15);
    key(Qt::Key_Right, Qt::NoModifier, false);  // not marked as a repeat
    key(Qt::Key_Right, Qt::NoModifier, true);
  }
  key(Qt::Key_Right, Qt::NoModifier, false);
  EXPECT_TRUE(QTest::qWaitFor([&] { return cubit.undoList().size() > entries; }, 3000));
  QTest::qWait(KeyboardActions::kHoldGapMs + 100);
  EXPECT_EQ(cubit.undoList().size(), entries + 1);
  EXPECT_EQ(cubit.state().contentsPinList->at(0)->bound, (Rect{321.0, 300.0, 421.0, 400.0}));

  tap(Qt::Key_Left);
  EXPECT_TRUE(QTest::qWaitFor([&] { return cubit.undoList().size() == entries + 2; }, 3000)) << "a new hold";
  // A click ends a hold at once: what it starts works on the recorded moves.
  tap(Qt::Key_Left);
  QTest::mouseClick(widget.topWidget(), Qt::LeftButton);
  EXPECT_EQ(cubit.undoList().size(), entries + 3);
}

// Ctrl+S from a field being edited: the typed text is committed, then saved, and the field
// has the keyboard again.
TEST_F(KeyboardTest, SaveKeysFromATextFieldCommitTheFieldFirst) {
  select({c1});
  InputWidget* field = nullptr;
  for (InputWidget* f : widget.rightWidget()->findChildren<InputWidget*>())
    if (f->label() == "name") field = f;
  ASSERT_NE(field, nullptr);
  QTest::mouseClick(field->lineEdit(), Qt::LeftButton);
  ASSERT_TRUE(field->lineEdit()->hasFocus());
  field->lineEdit()->selectAll();
  QTest::keyClicks(field->lineEdit(), "Lobby");
  tap(Qt::Key_S, kCtrl);
  EXPECT_TRUE(QTest::qWaitFor([&] { return host.files.count(native("/maps/a/site.json")) == 1; }, 3000));
  EXPECT_NE(host.files.at(native("/maps/a/site.json")).find("Lobby"), std::string::npos);
  EXPECT_FALSE(cubit.hasUnsavedChanges());
  EXPECT_TRUE(QTest::qWaitFor([&] { return field->lineEdit()->hasFocus(); }, 2000)) << "the field keeps the keyboard";

  QTest::keyClicks(field->lineEdit(), "2");
  host.saveFileAnswers = {native("/maps/a/copy.json")};
  tap(Qt::Key_S, kCtrl | Qt::ShiftModifier);
  EXPECT_TRUE(QTest::qWaitFor([&] { return host.files.count(native("/maps/a/copy.json")) == 1; }, 3000));
  EXPECT_NE(host.files.at(native("/maps/a/copy.json")).find("Lobby2"), std::string::npos);
}

TEST_F(KeyboardTest, EscapeCancelsACanvasGestureWithoutCommitting) {
  widget.centerWidget()->objWidget()->repaint();
  select({c1});
  const std::string doc = cubit.docJson();
  const std::size_t entries = cubit.undoList().size();
  const struct {
    const char* what;
    Point from, to;
    Qt::CursorShape renewed;  // what lies under the pointer once the gesture is gone
  } gestures[] = {
      {"move of the selected pin off itself", {350.0, 350.0}, {450.0, 350.0}, Qt::ArrowCursor},
      {"band ending over the selected pin", {250.0, 250.0}, {350.0, 350.0}, Qt::SizeAllCursor},
  };
  for (const auto& g : gestures) {
    QMouseEvent hover(QEvent::MouseMove, dp(g.from), canvas()->mapToGlobal(dp(g.from)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(canvas(), &hover);
    QTest::mousePress(canvas(), Qt::LeftButton, {}, dp(g.from));
    QTest::mouseMove(canvas(), dp(g.to));
    ASSERT_TRUE(canvas()->gestureInProgress()) << g.what;
    const Qt::CursorShape during = canvas()->cursor().shape();
    tap(Qt::Key_Escape);
    EXPECT_FALSE(canvas()->gestureInProgress()) << g.what;
    EXPECT_NE(during, g.renewed) << g.what;
    EXPECT_EQ(canvas()->cursor().shape(), g.renewed) << g.what;
    EXPECT_EQ(selection(), std::vector<const Pin*>{c1.get()}) << "Escape cancelled, it did not clear";
    QTest::mouseMove(canvas(), dp(g.to + Point{5.0, 5.0}));
    QTest::mouseRelease(canvas(), Qt::LeftButton, {}, dp(g.to + Point{5.0, 5.0}));
    EXPECT_EQ(cubit.docJson(), doc) << g.what;
    EXPECT_EQ(selection(), std::vector<const Pin*>{c1.get()}) << g.what;
    EXPECT_EQ(cubit.undoList().size(), entries) << g.what;
  }
}

TEST_F(KeyboardTest, CopyCutPasteAndDuplicate) {
  QClipboard* clip = QGuiApplication::clipboard();
  clip->setText("not pins");
  select({c1, mini});
  tap(Qt::Key_C, kCtrl);
  const QMimeData* mime = clip->mimeData();
  ASSERT_TRUE(mime->hasFormat(clipboard::kMimeType));
  EXPECT_EQ(mime->data(clipboard::kMimeType), mime->text().toUtf8());
  const Json copied = parseJson(mime->text().toStdString());
  EXPECT_EQ(copied["contents_pin_list"].size(), 1u);
  EXPECT_EQ(copied["mini_map_pin_list"].size(), 1u);

  // Each paste of the same clipboard lands 10 further on; the pasted pins become the
  // selection and each paste is one entry.
  for (int n = 1; n <= 2; ++n) {
    const std::size_t entries = cubit.undoList().size();
    tap(Qt::Key_V, kCtrl);
    ASSERT_EQ(cubit.state().contentsPinList->size(), 2u + n);
    ASSERT_EQ(cubit.state().miniMapPinList->size(), 1u + n);
    const double d = 10.0 * n;
    EXPECT_EQ(cubit.state().contentsPinList->back()->bound, (Rect{300.0 + d, 300.0 + d, 400.0 + d, 400.0 + d}));
    EXPECT_EQ(cubit.state().miniMapPinList->back()->bound, (Rect{100.0 + d, 100.0 + d, 200.0 + d, 200.0 + d}));
    EXPECT_EQ(selection(), (std::vector<const Pin*>{cubit.state().miniMapPinList->back().get(),
                                                    cubit.state().contentsPinList->back().get()}));
    EXPECT_EQ(cubit.undoList().size(), entries + 1);
  }

  // Ctrl+D: the selection again, 10 further, the clipboard untouched.
  const QString clipText = clip->text();
  tap(Qt::Key_D, kCtrl);
  EXPECT_EQ(cubit.state().contentsPinList->back()->bound, (Rect{330.0, 330.0, 430.0, 430.0}));
  EXPECT_EQ(clip->text(), clipText);

  // Ctrl+X: copied, then gone in one entry; the next paste starts at +10 again.
  select({c2});
  const std::size_t entries = cubit.undoList().size();
  tap(Qt::Key_X, kCtrl);
  EXPECT_EQ(cubit.undoList().size(), entries + 1);
  EXPECT_EQ(std::find(cubit.state().contentsPinList->begin(), cubit.state().contentsPinList->end(), c2),
            cubit.state().contentsPinList->end());
  tap(Qt::Key_V, kCtrl);
  EXPECT_EQ(cubit.state().contentsPinList->back()->bound, (Rect{510.0, 310.0, 610.0, 410.0}));

  // Text that is not pins changes nothing.
  const std::string doc = cubit.docJson();
  const std::size_t undo = cubit.undoList().size();
  for (const char* text : {"hello", "{\"contents_pin_list\": [{}]}", "[]"}) {
    clip->setText(text);
    tap(Qt::Key_V, kCtrl);
    EXPECT_EQ(cubit.docJson(), doc) << text;
    EXPECT_EQ(cubit.undoList().size(), undo) << text;
  }
}

// Pins copied in one project and pasted into another keep pointing at their images.
TEST_F(KeyboardTest, PasteIntoAnotherProjectRewritesRelativeImagePaths) {
  auto withImage = std::make_shared<const ContentsPin>(Rect{0.0, 0.0, 10.0, 10.0}, 0.0,
                                                       std::vector<std::string>{"a", "", "", ""}, "img/a.png", "A", 5);
  cubit.insertContentsPin(0, withImage);
  tap(Qt::Key_C, kCtrl);
  host.saveConfirmAnswers = {0};
  host.saveFileAnswers = {native("/maps/b/other.json")};
  ASSERT_TRUE(cubit.reset());
  tap(Qt::Key_V, kCtrl);
  ASSERT_EQ(cubit.state().contentsPinList->size(), 1u);
  EXPECT_EQ(cubit.state().contentsPinList->at(0)->imagePath, "../a/img/a.png");
  EXPECT_EQ(cubit.state().contentsPinList->at(0)->bound, (Rect{10.0, 10.0, 20.0, 20.0}));
}

TEST_F(KeyboardTest, DocumentCommandKeysRunTheMenusCommands) {
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::vector<std::string> shown;
  } cases[] = {
      {Qt::Key_S, kCtrl, {}},  // a known path: saved without a dialog
      {Qt::Key_S, kCtrl | Qt::ShiftModifier, {"saveFile:다른이름으로 저장"}},
      {Qt::Key_O, kCtrl, {"openFile"}},
      {Qt::Key_N, kCtrl, {"saveFile:새로 만들기"}},
  };
  for (const auto& c : cases) {
    host.shown.clear();
    tap(c.key, c.modifiers);
    EXPECT_TRUE(host.shown.empty()) << "started once the key has been handled";
    QApplication::processEvents();
    EXPECT_EQ(host.shown, c.shown) << c.key;
  }
  EXPECT_TRUE(host.files.count(native("/maps/a/site.json")));
  EXPECT_FALSE(cubit.hasUnsavedChanges());
}

TEST(KeyboardWithoutProject, OnlyOpenAndNewWork) {
  FakeHost host;
  MainCubit cubit{&host};
  MainWidget widget{cubit};
  widget.show();
  ASSERT_TRUE(waitActive(&widget));
  const std::pair<QKeyCombination, std::vector<std::string>> cases[] = {
      {Qt::CTRL | Qt::Key_S, {}},
      {Qt::CTRL | Qt::SHIFT | Qt::Key_S, {}},
      {Qt::CTRL | Qt::Key_V, {}},
      {Qt::CTRL | Qt::Key_A, {}},
      {QKeyCombination(Qt::Key_Escape), {}},
      {Qt::CTRL | Qt::Key_O, {"openFile"}},
      {Qt::CTRL | Qt::Key_N, {"saveFile:새로 만들기"}},
  };
  QGuiApplication::clipboard()->setText(
      QString::fromStdString(clipboard::toText({{}, {contentsPin(Rect{0.0, 0.0, 1.0, 1.0})}}, "")));
  for (const auto& [combo, shown] : cases) {
    host.shown.clear();
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &widget;
    QTest::simulateEvent(target, true, combo.key(), combo.keyboardModifiers(), QString(), false);
    QApplication::processEvents();
    EXPECT_EQ(host.shown, shown) << combo.toCombined();
  }
  EXPECT_EQ(cubit.undoList().size(), 1u);
  EXPECT_TRUE(cubit.state().contentsPinList->empty());
}

}  // namespace keyboard_actions_test
