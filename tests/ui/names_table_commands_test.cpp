// "이름표 내보내기" / "이름표 가져오기" in the editor: through the Host's dialogs and files, the
// preview of the changes, refusals, the toast and one history entry.

#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

#include "core/main_cubit.h"
#include "core/names_table/names_table.h"
#include "support/fake_host.h"
#include "support/ui_test_helpers.h"
#include "ui/names_table/names_import_dialog.h"
#include "ui/names_table/names_table_commands.h"

namespace names_table_commands_test {

// Replaces only the first occurrence. If `from` is absent the test fails, but the text comes back
// unchanged so the test can go on.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Each test starts from a project with three named pins. Their names table has already been
// exported and is kept in `table` as the baseline.
class NamesTableCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.saveFileAnswers = {native("/site/site.json")};
    ASSERT_TRUE(cubit.reset());
    double x = 0;
    for (const char* name : {"입구", "안내", "출구"}) {
      // Inserting at the list's size appends, so the pins stay in the order 입구, 안내, 출구. They sit
      // 20 apart on x and are 10 wide.
      cubit.insertContentsPin(cubit.state().contentsPinList->size(),
                              std::make_shared<const ContentsPin>(
                                  Rect{x, 0, x + 10, 10}, 0.0, std::vector<std::string>{name, "", "", ""}, "", "A", 5));
      x += 20;
    }
    host.saveFileAnswers = {native("/site/names.csv")};
    names_table_commands::exportNames(cubit);
    ASSERT_TRUE(host.errors.empty());
    // The text the export wrote, exactly as the host stored it.
    table = host.files.at(native("/site/names.csv"));
  }
  // Imports `text` with the preview answered by `answer`; returns the previews shown, as the
  // preview's summary followed by one line per change.
  std::vector<std::string> import(const std::string& text, bool answer = true) {
    // Places the file in the fake host and queues it as the open dialog's answer. The callback
    // returns `answer` as the user's choice. It is not called when nothing changed, as the
    // unchanged import below shows.
    host.files[native("/site/in.csv")] = text;
    host.openFileAnswers = {native("/site/in.csv")};
    std::vector<std::string> shown;
    names_table_commands::importNames(cubit, [&](const names_table::Import& i, const ContentsPinList& pins) {
      std::string preview = names_table::previewSummary(i, pins);
      for (const auto& c : i.changes) preview += "\n" + std::to_string(c.number) + ": " + c.before + " -> " + c.after;
      shown.push_back(preview);
      return answer;
    });
    return shown;
  }
  // Joins all four name slots with '|', so empty slots stay visible, as in "안내|Information|||".
  std::string names(std::size_t i) const {
    std::string out;
    for (const auto& n : (*cubit.state().contentsPinList)[i]->nameArr) out += n + "|";
    return out;
  }

  FakeHost host;
  MainCubit cubit{&host};
  std::string table;
};

TEST_F(NamesTableCommandsTest, ExportPreviewApplyUndo) {
  EXPECT_EQ(host.saveDlgCalls.back().title, "이름표 내보내기");
  // The suggested name comes from the project file's name, with "_names.csv" appended to its stem.
  EXPECT_EQ(host.saveDlgCalls.back().suggestedName, "site_names.csv");
  EXPECT_EQ(host.saveDlgCalls.back().extensions, std::vector<std::string>{"csv"});
  // The export is exactly what `names_table::write` produces for the current pins.
  EXPECT_EQ(table, names_table::write(*cubit.state().contentsPinList));

  // The translator fills in one English name.
  const std::string translated = replaced(table, "2,안내,,", "2,안내,Information,");
  const std::size_t entries = cubit.undoList().size();
  // The preview reports one pin and one cell; the line's "before" is empty because the English
  // slot was blank.
  EXPECT_EQ(import(translated), std::vector<std::string>{"콘텐츠 1개의 칸 1개가 바뀝니다.\n2:  -> Information"});
  EXPECT_TRUE(host.errors.empty());
  EXPECT_EQ(names(1), "안내|Information|||");
  // The whole import is a single history entry.
  EXPECT_EQ(cubit.undoList().size(), entries + 1);
  EXPECT_EQ(host.toasts.back(), "이름표를 가져왔습니다: 콘텐츠 1개의 칸 1개를 바꿨습니다.");
  cubit.undo();
  EXPECT_EQ(names(1), "안내||||");
  // The same table as exported: no preview, nothing recorded, and a toast saying so.
  EXPECT_TRUE(import(table).empty());
  EXPECT_EQ(cubit.undoList().size(), entries);
  EXPECT_EQ(host.toasts.back(), "이름표를 가져왔습니다: 바뀐 칸이 없습니다.");
}

// "취소" leaves everything; a pin added in front since the export does not shift the rows.
TEST_F(NamesTableCommandsTest, CancelAndAPinAddedSinceTheExport) {
  // Row 3 changes both its name and its English name. Its name then differs from the pin's current
  // name, which the preview warns about.
  const std::string renamed = replaced(table, "3,출구,", "3,나가는 곳,Exit");
  const std::string before = cubit.docJson();
  const std::size_t toasts = host.toasts.size();
  // Answering false cancels: the document and the toasts stay as they were.
  const auto shown = import(renamed, false);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("이름표의 name이 지금 콘텐츠의 이름과 다른 줄이 1개 있습니다."), std::string::npos)
      << shown[0];
  EXPECT_EQ(cubit.docJson(), before);
  EXPECT_EQ(host.toasts.size(), toasts);

  // The new pin at index 0 shifts 출구 to index 3. The rows still land on the pins they were
  // exported from, the new pin keeps empty names, and both of 출구's changed cells count.
  cubit.insertContentsPin(0, ContentsPin::create(Rect{100, 100, 110, 110}));
  import(renamed, true);
  EXPECT_EQ(names(3), "나가는 곳|Exit|||");
  EXPECT_EQ(names(0), "||||");
  EXPECT_EQ(host.toasts.back(), "이름표를 가져왔습니다: 콘텐츠 1개의 칸 2개를 바꿨습니다.");
}

TEST_F(NamesTableCommandsTest, RefusalsAndTheProjectFile) {
  const std::string before = cubit.docJson();
  import(replaced(table, ",A,5,", ",A,five,"));
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_EQ(host.errors[0], "이름표 2행: 활성화 시간이 정수가 아닙니다. ('five')");
  // Makes reading the import file fail: a second error, and the document is still untouched.
  host.failReads.insert(native("/site/in.csv"));
  import(table);
  EXPECT_EQ(host.errors.size(), 2u);
  EXPECT_EQ(cubit.docJson(), before);

  // Never over the open project.
  const std::size_t files = host.files.size();
  // The same project file under another spelling of its path. The export refuses it and writes no
  // file.
  host.saveFileAnswers = {native("/site/./site.json")};
  names_table_commands::exportNames(cubit);
  EXPECT_EQ(host.errors.size(), 3u);
  EXPECT_EQ(host.files.size(), files);
  EXPECT_EQ(host.files.count(native("/site/site.json")), 0u);

  // Nor larger than the import reads (the limit lowered to the table's size, then one byte
  // below it).
  cubit.setMaxWrittenBytes(static_cast<std::int64_t>(table.size()));
  host.saveFileAnswers = {native("/site/fits.csv")};
  names_table_commands::exportNames(cubit);
  EXPECT_EQ(host.files.at(native("/site/fits.csv")), table);
  // One byte below the table's size refuses the export. `rfind(..., 0) == 0` checks that the error
  // starts with the given text.
  cubit.setMaxWrittenBytes(cubit.maxWrittenBytes() - 1);
  host.saveFileAnswers = {native("/site/big.csv")};
  names_table_commands::exportNames(cubit);
  ASSERT_EQ(host.errors.size(), 4u);
  EXPECT_EQ(host.errors[3].rfind("'big.csv'에 쓰지 않았습니다: 파일이 너무 큽니다 (" + std::to_string(table.size()) +
                                     " 바이트, 최대 " + std::to_string(table.size() - 1) + " 바이트).",
                                 0),
            0u)
      << host.errors[3];
  EXPECT_EQ(host.files.count(native("/site/big.csv")), 0u);
}

// The window's preview: one line per changed cell, the spreadsheet's rewrites marked, and
// "적용" / "취소" as the answer the import goes by.
TEST_F(NamesTableCommandsTest, PreviewDialog) {
  // Three edits: the first pin's English name becomes "0101", the second's becomes "Information",
  // and the third's service rank goes from A to B.
  const std::string edited =
      replaced(replaced(replaced(table, "1,입구,,", "1,입구,0101,"), "2,안내,,", "2,안내,Information,"), "3,출구,,,,A",
               "3,출구,,,,B");
  const ContentsPinList pins = *cubit.state().contentsPinList;
  // What the spreadsheet gave back for the English name that was "0101".
  const ContentsPinPtr zero =
      pins[0]->copyWith(std::nullopt, std::nullopt, std::vector<std::string>{"입구", "0101", "", ""});
  const ContentsPinList exported = {zero, pins[1], pins[2]};
  auto result = names_table::read(replaced(edited, "1,입구,0101,", "1,입구,101,"), exported);
  ASSERT_TRUE(std::holds_alternative<names_table::Import>(result));
  const auto& import = std::get<names_table::Import>(result);

  NamesImportDialog dialog(import, exported);
  EXPECT_EQ(dialog.titleLabel()->text(), "이름표 가져오기");
  EXPECT_EQ(dialog.applyButton()->text(), "적용");
  EXPECT_EQ(dialog.cancelButton()->text(), "취소");
  EXPECT_TRUE(dialog.summaryLabel()->text().startsWith(
      "콘텐츠 3개의 칸 3개가 바뀝니다.\n스프레드시트가 바꾼 것으로 보이는 칸이 1개"))
      << dialog.summaryLabel()->text().toStdString();
  const QAbstractItemModel* model = dialog.changeView()->model();
  // One row per changed cell, three in all.
  ASSERT_EQ(model->rowCount(), 3);
  const auto cell = [&](int row, int col) { return model->index(row, col).data().toString(); };
  EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), "지금");
  EXPECT_EQ(model->headerData(3, Qt::Horizontal).toString(), "이름표");
  EXPECT_EQ((QStringList{cell(0, 0), cell(0, 1), cell(0, 2), cell(0, 3), cell(0, 4)}),
            (QStringList{"1 입구", "name (english)", "0101", "101", "⚠ 앞의 0이 사라짐"}));
  EXPECT_EQ((QStringList{cell(1, 0), cell(1, 1), cell(1, 2), cell(1, 3), cell(1, 4)}),
            (QStringList{"2 안내", "name (english)", "(빈 칸)", "Information", ""}));
  EXPECT_EQ((QStringList{cell(2, 1), cell(2, 2), cell(2, 3)}), (QStringList{"service rank", "A", "B"}));
  // The marked line stands out from the others.
  EXPECT_TRUE(model->index(0, 3).data(Qt::BackgroundRole).isValid());
  EXPECT_FALSE(model->index(1, 3).data(Qt::BackgroundRole).isValid());
  // The tooltip names the table row the change came from.
  EXPECT_EQ(model->index(0, 0).data(Qt::ToolTipRole).toString(), "이름표 2행");

  // In the editor: "취소" changes nothing, "적용" applies.
  host.files[native("/site/in.csv")] = edited;
  const std::string before = cubit.docJson();
  // Cancels on the first pass and applies on the second. `whenModal` clicks the chosen button once
  // the dialog opens.
  for (const bool apply : {false, true}) {
    host.openFileAnswers = {native("/site/in.csv")};
    whenModal<NamesImportDialog>([apply](NamesImportDialog* d) {
      EXPECT_EQ(d->changeView()->model()->rowCount(), 3);
      (apply ? d->applyButton() : d->cancelButton())->click();
    });
    names_table_commands::importNames(cubit);
    EXPECT_EQ(cubit.docJson() == before, !apply);
  }
  // After "적용" the edited file's values are applied: "0101" as the English name and rank B.
  EXPECT_EQ(names(0), "입구|0101|||");
  EXPECT_EQ((*cubit.state().contentsPinList)[2]->serviceRank, "B");
}

}  // namespace names_table_commands_test
