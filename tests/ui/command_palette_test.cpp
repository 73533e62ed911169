// The command palette as it opens: no row chosen until the operator types or walks the list,
// and the help of the row that is current.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "core/main_cubit.h"
#include "support/fake_host.h"
#include "support/open_window.h"
#include "ui/find_bar/find_bar.h"
#include "ui/main_widget.h"
#include "ui/palette/command_palette.h"

namespace command_palette_test {

class CommandPaletteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    openNewProjectWindow(widget, host, cubit);
    if (HasFatalFailure()) return;
    cubit.insertContentsPin(0, std::make_shared<const ContentsPin>(Rect{100, 100, 200, 200}, 0.0,
                                                                   std::vector<std::string>{"입구"}, "", "A", 5));
    cubit.clearSelPin();
    cubit.update();
  }

  PaletteDialog* openPalette() {
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &widget, Qt::Key_K,
                    Qt::ControlModifier);
    PaletteDialog* dialog = CommandPalette::of(widget)->dialog();
    EXPECT_TRUE(dialog && dialog->isVisible());
    return dialog;
  }

  FakeHost host;
  MainCubit cubit{&host};
  MainWidget widget{cubit};
};

TEST_F(CommandPaletteTest, NoRowIsChosenUntilTheOperatorTypesOrWalks) {
  PaletteDialog* dialog = openPalette();
  ASSERT_NE(dialog, nullptr);
  ASSERT_GT(dialog->list()->topLevelItemCount(), 10);
  EXPECT_EQ(dialog->list()->currentItem(), nullptr);
  EXPECT_TRUE(dialog->list()->selectedItems().isEmpty());
  EXPECT_FALSE(dialog->helpLabel()->isVisible());

  // Enter on the bare list runs nothing: the palette stays, nothing changed or was said.
  const std::string doc = cubit.docJson();
  const std::size_t entries = cubit.undoList().size();
  QTest::keyClick(dialog->searchField(), Qt::Key_Return);
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(cubit.docJson(), doc);
  EXPECT_EQ(cubit.undoList().size(), entries);
  EXPECT_TRUE(host.toasts.empty());

  // Down picks the first row.
  QTest::keyClick(dialog->searchField(), Qt::Key_Down);
  EXPECT_EQ(dialog->list()->currentItem(), dialog->list()->topLevelItem(0));

  // Typing chooses the best command that can run, and its help shows.
  dialog->searchField()->setText("ctrl+f");
  ASSERT_NE(dialog->list()->currentItem(), nullptr);
  EXPECT_EQ(dialog->list()->currentItem()->text(0), QString("찾기"));
  EXPECT_TRUE(dialog->helpLabel()->isVisible());
  EXPECT_EQ(dialog->helpLabel()->text(), QString::fromUtf8(FindBar::helpText()));
  EXPECT_TRUE(dialog->helpLabel()->text().contains("rank:A"));
  EXPECT_TRUE(dialog->helpLabel()->text().contains("en:="));
  // Emptied again: no row, no help.
  dialog->searchField()->clear();
  EXPECT_EQ(dialog->list()->currentItem(), nullptr);
  EXPECT_FALSE(dialog->helpLabel()->isVisible());

  dialog->searchField()->setText("ctrl+f");
  QTest::keyClick(dialog->searchField(), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_TRUE(findBarOf(cubit, widget).isVisible());

  // Opened again, the palette starts afresh.
  ASSERT_TRUE(waitActive(&widget));
  findBarOf(cubit, widget).close();
  dialog = openPalette();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->searchField()->text().isEmpty());
  EXPECT_EQ(dialog->list()->currentItem(), nullptr);
}

}  // namespace command_palette_test
