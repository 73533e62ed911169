// The key sheet ("단축키", F1) and the README's key table: both drawn from the window's
// command table.

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <set>

#include "core/commands/key_table.h"
#include "core/main_cubit.h"
#include "io/storage/storage.h"
#include "support/fake_host.h"
#include "support/ui_test_helpers.h"
#include "ui/key_sheet/key_sheet_dialog.h"
#include "ui/main_widget.h"
#include "ui/palette/command_palette.h"

namespace key_sheet_test {

// Fixture giving each test a shown main window over a cubit that talks to a fake host, with
// helpers to press keys and to find the sheet.
class KeySheetTest : public ::testing::Test {
 protected:
  // The window must be active before keys are sent, or clicks would not reach its focus widget and
  // shortcuts.
  void SetUp() override {
    widget.resize(1000, 700);
    widget.show();
    ASSERT_TRUE(waitActive(&widget));
  }
  void TearDown() override {
    // Closes a sheet a test left open; does nothing when no sheet was ever created.
    if (KeySheetDialog* sheet = this->sheet()) sheet->close();
  }
  // Looks the dialog up among the window's children each time, so it is null until F1 or the
  // palette first opens one.
  KeySheetDialog* sheet() { return widget.findChild<KeySheetDialog*>(); }
  // Keys go to whichever widget holds focus, as the window system would deliver them; events are
  // then processed so shortcuts and dialogs act before the caller checks.
  void tap(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &widget;
    QTest::keyClick(target, k, modifiers);
    QApplication::processEvents();
  }

  // Declared in this order because the cubit is built on the host and the widget on the cubit;
  // reordering would hand over objects not yet constructed.
  FakeHost host;
  MainCubit cubit{&host};
  MainWidget widget{cubit};
};

// F1 works before any project is open; the sheet lists each command with a key once, under
// its own group's heading, with its key; Escape closes it, and the palette opens it again.
TEST_F(KeySheetTest, F1ShowsEveryKeyedCommandUnderItsGroupAndEscapeCloses) {
  tap(Qt::Key_F1);
  ASSERT_NE(sheet(), nullptr);
  ASSERT_TRUE(sheet()->isVisible());
  EXPECT_EQ(sheet()->windowTitle(), QString("단축키"));

  // Only commands with keys belong on the sheet; rows are matched to them by their name text.
  std::map<std::string, std::pair<std::string, std::string>> keyed;  // name -> (group, keys)
  for (const Command& command : widget.commands().all())
    if (!command.keys.empty()) keyed[command.name] = {command.group, command.keys};
  QTreeWidget* list = sheet()->list();
  std::set<QString> headings;
  std::size_t rows = 0;
  // Each top-level item is a group heading and its children are that group's rows, so a repeated
  // heading would mean one group split in two.
  for (int g = 0; g < list->topLevelItemCount(); ++g) {
    QTreeWidgetItem* heading = list->topLevelItem(g);
    EXPECT_TRUE(headings.insert(heading->text(0)).second)
        << "one heading per group: " << heading->text(0).toStdString();
    EXPECT_GT(heading->childCount(), 0);
    for (int i = 0; i < heading->childCount(); ++i, ++rows) {
      QTreeWidgetItem* row = heading->child(i);
      const auto found = keyed.find(row->text(KeySheetDialog::kName).toStdString());
      ASSERT_NE(found, keyed.end()) << row->text(KeySheetDialog::kName).toStdString();
      EXPECT_EQ(heading->text(0).toStdString(), found->second.first) << found->first;
      EXPECT_EQ(row->text(KeySheetDialog::kKeys).toStdString(), found->second.second) << found->first;
      EXPECT_FALSE(row->flags() & Qt::ItemIsEditable);
    }
  }
  // Every row was found in the map, so an equal count means no keyed command is missing from the
  // sheet.
  EXPECT_EQ(rows, keyed.size());
  EXPECT_TRUE(headings.count(QString("찾기")));

  QTest::keyClick(list, Qt::Key_Escape);
  EXPECT_FALSE(sheet()->isVisible());

  // Closing the sheet hands activation back to the window; Ctrl+K is sent only once the window is
  // active again.
  ASSERT_TRUE(waitActive(&widget));
  tap(Qt::Key_K, Qt::ControlModifier);
  PaletteDialog* palette = CommandPalette::of(widget)->dialog();
  ASSERT_TRUE(palette && palette->isVisible());
  palette->searchField()->setText(QString("단축키"));
  QTest::keyClick(palette->searchField(), Qt::Key_Return);
  // The palette may run the chosen command after Return is handled, so this polls for up to two
  // seconds.
  EXPECT_TRUE(QTest::qWaitFor([&] { return sheet()->isVisible(); }, 2000));
}

// README.md holds the key table between two markers; it must be the one the table gives.
TEST(KeyTableInReadme, IsTheCommandTables) {
  MainCubit cubit;
  MainWidget widget(cubit);
  const std::string table = keyTableMarkdown(widget.commands());
  // The README is found relative to this source file, two directories up, not relative to the
  // working directory.
  const std::string readme = QFileInfo(QStringLiteral(__FILE__))
                                 .absoluteDir()
                                 .absoluteFilePath(QStringLiteral("../../README.md"))
                                 .toStdString();
  const ReadResult read = storage::osStorage().read(readme);
  ASSERT_TRUE(read.ok) << read.error;
  const std::string begin = "<!-- keys:begin -->\n";
  const std::string end = "<!-- keys:end -->";
  const std::size_t from = read.data.find(begin);
  const std::size_t to = read.data.find(end);
  ASSERT_TRUE(from != std::string::npos && to != std::string::npos && from < to)
      << "README.md needs the markers " << begin << " and " << end;
  // Text strictly between the markers: with begin at 10 and 20 bytes long and end at 50, this
  // takes bytes 30 to 49.
  const std::string shown = read.data.substr(from + begin.size(), to - from - begin.size());
  // With the variable set, a differing table is written into the README, keeping everything before
  // the first marker and from the second marker on, and the test passes.
  if (shown != table && std::getenv("PINMAP_WRITE_README") != nullptr) {
    const std::string written = read.data.substr(0, from + begin.size()) + table + read.data.substr(to);
    const auto failure = storage::osStorage().write(readme, written);
    ASSERT_FALSE(failure.has_value()) << *failure;
    return;
  }
  EXPECT_EQ(shown, table) << "README.md's key table is not the command table's. Write it anew with\n"
                             "  PINMAP_WRITE_README=1 QT_QPA_PLATFORM=offscreen <build>/tests/pinmap_ui_tests "
                             "--gtest_filter='KeyTableInReadme.*'";
}

}  // namespace key_sheet_test
