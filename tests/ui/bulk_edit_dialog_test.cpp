// "일괄 편집" on a real selection: what the fields show, what "확인" applies, what is refused,
// and the Ctrl+E key of the main window.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "core/main_cubit.h"
#include "support/fake_host.h"
#include "support/open_window.h"
#include "ui/bulk_edit_dialog/bulk_edit_dialog.h"
#include "ui/input_widget/input_widget.h"
#include "ui/main_widget.h"

namespace bulk_edit_dialog_test {

using bulk_edit::Field;

class BulkEditDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    openNewProjectWindow(widget, host, cubit);
    if (HasFatalFailure()) return;
    for (const char* name : {"p0", "p1", "p2"}) {
      const double i = static_cast<double>(cubit.state().contentsPinList->size());
      cubit.insertContentsPin(
          cubit.state().contentsPinList->size(),
          std::make_shared<const ContentsPin>(Rect{100.0 * i, 0, 100.0 * i + 50, 40.0 + i}, 0.0,
                                              std::vector<std::string>{name, "Same", "", ""}, "", "A", 5));
    }
    // Selected last to first: numbering follows the selection order.
    PinList selection;
    for (int i = 2; i >= 0; --i) selection.push_back((*cubit.state().contentsPinList)[i]);
    cubit.selectPins(selection);
  }
  std::string name(std::size_t i) const { return (*cubit.state().contentsPinList)[i]->nameArr[0]; }

  FakeHost host;
  MainCubit cubit{&host};
  MainWidget widget{cubit};
};

TEST_F(BulkEditDialogTest, SharedAndMixedFieldsAndOneEntry) {
  BulkEditDialog dialog(cubit, &widget);
  EXPECT_EQ(dialog.titleLabel()->text(), "일괄 편집");
  EXPECT_EQ(dialog.field(Field::nameEnglish)->text(), "Same");
  EXPECT_EQ(dialog.field(Field::name)->text(), "");
  EXPECT_EQ(dialog.field(Field::name)->lineEdit()->placeholderText(), "(여러 값)");
  EXPECT_EQ(dialog.field(Field::width)->text(), "50.00");
  EXPECT_EQ(dialog.field(Field::height)->lineEdit()->placeholderText(), "(여러 값)");
  EXPECT_EQ(dialog.field(Field::angle), nullptr);  // contents pins have no angle field

  const std::size_t entries = cubit.undoList().size();
  dialog.field(Field::name)->lineEdit()->setText("room {n:02}");
  dialog.field(Field::serviceRank)->lineEdit()->setText("S");
  dialog.startField()->lineEdit()->setText("7");
  dialog.confirm();
  EXPECT_EQ(cubit.undoList().size(), entries + 1);
  // Selection order 2, 1, 0 gets 07, 08, 09; the fields left as shown stay as they were.
  EXPECT_EQ(name(2), "room 07");
  EXPECT_EQ(name(1), "room 08");
  EXPECT_EQ(name(0), "room 09");
  for (const auto& pin : *cubit.state().contentsPinList) {
    EXPECT_EQ(pin->serviceRank, "S");
    EXPECT_EQ(pin->nameArr[1], "Same");
  }
  EXPECT_EQ((*cubit.state().contentsPinList)[2]->bound.height(), 42.0);
  EXPECT_EQ(cubit.state().selPinList->size(), 3u);
  cubit.undo();
  EXPECT_EQ(name(0), "p0");
}

// A shared text longer than a line edit holds unless told otherwise is shown whole, so that
// "확인" does not take it for an edit and cut it on every pin.
TEST_F(BulkEditDialogTest, LongSharedTextsStayWhole) {
  const std::string longName = std::string(40000, 'e') + "끝";
  std::vector<std::pair<PinPtr, PinPtr>> replacements;
  for (const auto& pin : *cubit.state().contentsPinList)
    replacements.emplace_back(
        pin, pin->copyWith(std::nullopt, std::nullopt, std::vector<std::string>{pin->nameArr[0], longName, "", ""}));
  cubit.replacePins(replacements);
  const std::string before = cubit.docJson();
  const std::size_t entries = cubit.undoList().size();

  BulkEditDialog untouched(cubit, &widget);
  EXPECT_EQ(untouched.field(Field::nameEnglish)->text(), longName);
  untouched.confirm();
  EXPECT_EQ(cubit.docJson(), before);
  EXPECT_EQ(cubit.undoList().size(), entries);

  BulkEditDialog renaming(cubit, &widget);
  renaming.field(Field::name)->lineEdit()->setText("room");
  renaming.confirm();
  EXPECT_EQ(cubit.undoList().size(), entries + 1);
  for (const auto& pin : *cubit.state().contentsPinList)
    EXPECT_EQ(pin->nameArr, (std::vector<std::string>{"room", longName, "", ""}));
}

TEST_F(BulkEditDialogTest, UnreadableTextIsRefusedInTheDialog) {
  BulkEditDialog dialog(cubit, &widget);
  const std::string before = cubit.docJson();
  dialog.field(Field::remainTime)->lineEdit()->setText("12");
  dialog.field(Field::width)->lineEdit()->setText("wide");
  dialog.confirm();
  EXPECT_FALSE(dialog.messageLabel()->isHidden());
  EXPECT_EQ(dialog.messageLabel()->text(), "width: 숫자로 읽을 수 없습니다. ('wide')");
  EXPECT_EQ(cubit.docJson(), before);  // nothing applied, not even the good field
  // Corrected, it applies; "취소" on a fresh dialog changes nothing.
  dialog.field(Field::width)->lineEdit()->setText("60");
  dialog.confirm();
  EXPECT_EQ((*cubit.state().contentsPinList)[0]->remainTime, 12);
  EXPECT_EQ((*cubit.state().contentsPinList)[0]->bound.width(), 60.0);
  const std::string after = cubit.docJson();
  BulkEditDialog second(cubit, &widget);
  second.field(Field::width)->lineEdit()->setText("1");
  second.buttons()[1]->click();
  EXPECT_EQ(cubit.docJson(), after);
}

TEST_F(BulkEditDialogTest, CtrlEOpensForTwoOrMorePins) {
  // A mixed selection: sizes only.
  cubit.addMiniMapContentsPin(std::make_shared<const MiniMapPin>(Rect{0, 0, 50, 50}, 10.0, "t.png"));
  cubit.addSelPin((*cubit.state().contentsPinList)[0]);
  ASSERT_EQ(cubit.state().selPinList->size(), 2u);
  bool seen = false;
  QTimer::singleShot(200, [&] {
    auto* dialog = qobject_cast<BulkEditDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    seen = true;
    EXPECT_EQ(dialog->field(Field::name), nullptr);
    EXPECT_NE(dialog->field(Field::width), nullptr);
    EXPECT_EQ(dialog->field(Field::width)->text(), "50.00");
    dialog->buttons()[1]->click();
  });
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &widget, Qt::Key_E, Qt::ControlModifier);
  QTest::qWait(400);
  EXPECT_TRUE(seen);
  // One pin: the property panel edits it, the key does nothing.
  cubit.setSelPin((*cubit.state().contentsPinList)[0]);
  seen = false;
  QTimer::singleShot(200, [&] {
    if (QApplication::activeModalWidget()) {
      seen = true;
      QApplication::activeModalWidget()->close();
    }
  });
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &widget, Qt::Key_E, Qt::ControlModifier);
  QTest::qWait(400);
  EXPECT_FALSE(seen);
}

}  // namespace bulk_edit_dialog_test
