// The property panel wired to MainCubit as the main window wires it, driven by clicking and
// typing into its fields; the checks read the document, the history and what the fields show.

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/main_cubit.h"
#include "core/path_rules/path_rules.h"
#include "support/cubit_seam.h"
#include "support/fake_host.h"
#include "support/ui_test_helpers.h"
#include "ui/center_widget/center_widget.h"
#include "ui/center_widget/obj_widget.h"
#include "ui/input_widget/input_widget.h"
#include "ui/left_widget/left_widget.h"
#include "ui/main_widget.h"
#include "ui/navigator_key.h"
#include "ui/right_widget/right_widget.h"
#include "ui/window_title/window_title.h"

namespace right_widget_test {

QStringList labelsOf(const RightWidget& panel) {
  QStringList labels;
  for (const InputWidget* field : panel.fields()) labels << field->label();
  return labels;
}

// Every number of the document is a finite value and nothing became null.
void expectDocumentNumbersFinite(const nlohmann::ordered_json& node) {
  if (node.is_null()) ADD_FAILURE() << "null in the document";
  if (node.is_number_float()) {
    EXPECT_TRUE(std::isfinite(node.get<double>()));
  }
  if (node.is_structured())
    for (const auto& child : node) expectDocumentNumbersFinite(child);
}

class RightWidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cubit.setHost(&host);
    cubit_seam::setFilePath(cubit, native("/maps/site.json"));
    window = std::make_unique<QWidget>();
    window->resize(300, 900);
    auto* layout = new QVBoxLayout(window.get());
    focusNode = navigator_key::hotKeyFocusNode();
    focusNode->setParent(window.get());
    layout->addWidget(focusNode);
    panel = new RightWidget(cubit, window.get());
    layout->addWidget(panel);
    subscription = cubit.subscribe([this](const MainState& s) { panel->setState(s); });
    navigator_key::bind(window.get(), &host);
    window->show();
    ASSERT_TRUE(waitActive(window.get()));
  }
  void TearDown() override {
    cubit.unsubscribe(subscription);
    focusNode->setParent(nullptr);
    window.reset();
  }

  ContentsPinPtr addContents(Rect bound) {
    cubit.insertContentsPin(cubit.state().contentsPinList->size(), ContentsPin::create(bound));
    return cubit.state().contentsPinList->back();
  }
  MiniMapPinPtr addMiniMap(Rect bound) {
    cubit.addMiniMapContentsPin(MiniMapPin::create(bound));
    return cubit.state().miniMapPinList->back();
  }
  void clearDocument() {
    cubit_seam::setSelection(cubit, cubit.getPinList());
    cubit.deletePin();
  }
  ContentsPinPtr shownContents() const { return cubit.state().contentsPinList->at(0); }

  InputWidget* field(const char* label) {
    InputWidget* f = panel->field(QString::fromUtf8(label));
    EXPECT_NE(f, nullptr) << label;
    return f;
  }
  std::string shown(const char* label) { return field(label)->text(); }

  // Click into the field, replace its text the way an operator would and press Enter.
  void enter(const char* label, const std::string& text) {
    QLineEdit* edit = field(label)->lineEdit();
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(edit->width() - 2, edit->height() / 2));
    edit->selectAll();
    edit->del();
    const QString q = QString::fromStdString(text);
    bool ascii = true;
    for (QChar c : q) ascii = ascii && c.unicode() >= 0x20 && c.unicode() < 0x7F;
    if (ascii)
      QTest::keyClicks(edit, q);
    else
      edit->insert(q);  // what an input method or a paste puts there
    QTest::keyClick(edit, Qt::Key_Return);
  }

  FakeHost host;
  MainCubit cubit;
  std::unique_ptr<QWidget> window;
  QWidget* focusNode = nullptr;
  RightWidget* panel = nullptr;
  int subscription = 0;
};

TEST_F(RightWidgetTest, ShowsABlockOnlyForExactlyOneSelectedPin) {
  const ContentsPinPtr a = addContents({0, 0, 10, 10});
  const ContentsPinPtr b = addContents({20, 0, 30, 10});
  const MiniMapPinPtr m = addMiniMap({0, 0, 50, 50});

  cubit.clearSelPin();
  cubit.update();
  EXPECT_EQ(panel->block(), nullptr);
  EXPECT_TRUE(panel->fields().empty());

  cubit.setSelPin(a);
  cubit.addSelPin(b);
  EXPECT_EQ(panel->block(), nullptr);

  cubit.setSelPin(a);
  EXPECT_EQ(labelsOf(*panel),
            (QStringList{"left", "top", "width", "height", "name", "name (english)", "name (china)", "name (japan)",
                         "image path", "서비스 등급 기본: A", "활성화 시간 기본: 5초"}));
  EXPECT_EQ(field("image path")->pickButton() != nullptr, true);
  EXPECT_EQ(field("name")->pickButton(), nullptr);

  cubit.setSelPin(m);
  EXPECT_EQ(labelsOf(*panel), (QStringList{"left", "top", "width", "height", "angle", "path"}));
  EXPECT_NE(field("path")->pickButton(), nullptr);
  EXPECT_EQ(panel->width(), 260);
}

TEST_F(RightWidgetTest, EdgeCommitsMoveOrResizeTheBoundOneHistoryEntryEach) {
  addContents({10, 20, 110, 70});
  EXPECT_EQ(shown("left"), "10.00");
  EXPECT_EQ(shown("top"), "20.00");
  EXPECT_EQ(shown("width"), "100.00");
  EXPECT_EQ(shown("height"), "50.00");
  const int before = cubit.undoCount();

  enter("left", "30");
  EXPECT_EQ(shownContents()->bound, (Rect{30, 20, 130, 70}));
  EXPECT_EQ(cubit.undoCount(), before + 1);
  EXPECT_EQ(shown("left"), "30.00");

  enter("height", "40");
  EXPECT_EQ(shownContents()->bound, (Rect{30, 20, 130, 60}));
  EXPECT_EQ(cubit.undoCount(), before + 2);
  EXPECT_EQ(shown("height"), "40.00");

  // The restored records are new objects, and the block follows them.
  cubit.undo();
  EXPECT_EQ(shown("height"), "50.00");
  enter("width", "5");
  EXPECT_EQ(shownContents()->bound, (Rect{30, 20, 35, 70}));
}

TEST_F(RightWidgetTest, UnreadableNumbersTakeTheFixedValues) {
  struct Case {
    const char* label;
    std::string text;
    Rect base;
    Rect expected;
  };
  const Rect base{10, 20, 110, 70};
  const std::vector<Case> cases = {
      {"width", "abc", base, {10, 20, 110, 70}},      // 100
      {"left", "abc", base, {0, 20, 100, 70}},        // 0
      {"top", "", base, {10, 0, 110, 50}},            // 0
      {"height", "1e400", base, {10, 20, 110, 120}},  // infinite: 100
      {"width", "nan", base, {10, 20, 110, 70}},      // 100
      {"left", "0x10", base, {0, 20, 100, 70}},       // not a decimal number
      {"left", "한글", base, {0, 20, 100, 70}},
      {"left", " 7.5 ", base, {7.5, 20, 107.5, 70}},  // blanks around a number are fine
      {"width", "-20", base, {10, 20, -10, 70}},      // no range check
      {"top", "1.5e2", base, {10, 150, 110, 200}},
      // A readable number whose result would not be finite counts as unreadable.
      {"left", "1e308", {0, 0, 1e308, 10}, {0, 0, 1e308, 10}},
      {"width", "1.7e308", {1e308, 0, 1e308 + 1, 10}, {1e308, 0, 1e308 + 100, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.label) + " <- '" + c.text + "'");
    clearDocument();
    addContents(c.base);
    enter(c.label, c.text);
    EXPECT_EQ(shownContents()->bound, c.expected);
  }
}

TEST_F(RightWidgetTest, ClickingInAndOutKeepsEveryDecimal) {
  addContents({12.345678, 20, 112.345678, 70});
  EXPECT_EQ(shown("left"), "12.35");
  const ContentsPinPtr original = shownContents();
  const int undoSteps = cubit.undoCount();
  InputWidget* left = field("left");
  QLineEdit* edit = left->lineEdit();

  // The shown two decimals are a view of the value, not an edit of it.
  QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(2, edit->height() / 2));
  EXPECT_TRUE(edit->hasFocus());
  EXPECT_EQ(edit->cursorPosition(), 0);
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(shownContents(), original);
  EXPECT_EQ(cubit.undoCount(), undoSteps);
  EXPECT_EQ(QApplication::focusWidget(), focusNode);

  // A typed number is stored as typed (the file, with its two decimals, does not tell).
  enter("left", "12.350");
  EXPECT_EQ(shownContents()->bound, (Rect{12.35, 20, 112.35, 70}));
  EXPECT_EQ(panel->field("left"), left);
}

TEST_F(RightWidgetTest, FieldBeingEditedKeepsFocusAndCursorAcrossItsOwnCommit) {
  addContents({10, 20, 110, 70});
  InputWidget* name = field("name");
  QLineEdit* edit = name->lineEdit();
  QTest::mouseClick(edit, Qt::LeftButton);
  QTest::keyClicks(edit, "Lobby");
  edit->setCursorPosition(2);

  // The commit a focus change makes while the field stays the one being edited (its window
  // lost and regains the focus): the pin is replaced and every field refreshed in place.
  name->commit();
  EXPECT_EQ(shownContents()->nameArr[0], "Lobby");
  EXPECT_EQ(panel->field("name"), name);
  EXPECT_TRUE(edit->hasFocus());
  EXPECT_EQ(edit->cursorPosition(), 2);

  // A number field's refresh rewrites the text (30 -> 30.00) and still keeps the cursor.
  InputWidget* left = field("left");
  QTest::mouseClick(left->lineEdit(), Qt::LeftButton);
  left->lineEdit()->selectAll();
  QTest::keyClicks(left->lineEdit(), "30");
  left->lineEdit()->setCursorPosition(1);
  left->commit();
  EXPECT_EQ(left->text(), "30.00");
  EXPECT_TRUE(left->lineEdit()->hasFocus());
  EXPECT_EQ(left->lineEdit()->cursorPosition(), 1);
}

TEST_F(RightWidgetTest, SelectingAnotherPinDropsTypedTextAndCommitsNothing) {
  const ContentsPinPtr a = addContents({10, 20, 110, 70});
  const ContentsPinPtr b = addContents({200, 20, 300, 70});
  cubit.setSelPin(a);
  QLineEdit* edit = field("left")->lineEdit();
  QTest::mouseClick(edit, Qt::LeftButton);
  edit->selectAll();
  QTest::keyClicks(edit, "999");
  const std::string doc = cubit.docJson();

  cubit.setSelPin(b);
  EXPECT_EQ(shown("left"), "200.00");
  EXPECT_EQ(cubit.docJson(), doc);
  EXPECT_EQ(QApplication::focusWidget(), focusNode);
  QApplication::processEvents();  // the old block goes
  EXPECT_EQ(cubit.docJson(), doc);
}

TEST_F(RightWidgetTest, CommitOfAPinReplacedBehindThePanelsBackIsDropped) {
  addContents({10, 20, 110, 70});
  QLineEdit* edit = field("name")->lineEdit();
  QTest::mouseClick(edit, Qt::LeftButton);
  QTest::keyClicks(edit, "late");
  // A silent swap (no snapshot yet): the field still refers to the record it showed.
  const ContentsPinPtr moved = shownContents()->copyWith(Rect{0, 0, 5, 5});
  cubit.updateContentsPinByPin(shownContents(), moved);
  const int before = cubit.undoCount();
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(cubit.state().contentsPinList->at(0), moved);
  EXPECT_EQ(cubit.undoCount(), before);
}

TEST_F(RightWidgetTest, RemainTimeTakesIntegersOnlyAndTextsAreStoredAsTyped) {
  addContents({0, 0, 10, 10});
  struct Case {
    const char* label;
    std::string text;
    std::int64_t remainTime;
    std::string serviceRank;
  };
  const std::vector<Case> cases = {
      {"활성화 시간 기본: 5초", "", 5, "A"},  // unchanged
      {"활성화 시간 기본: 5초", "12", 12, "A"},
      {"활성화 시간 기본: 5초", "1.5", 12, "A"},  // not an integer: unchanged
      {"활성화 시간 기본: 5초", " 0x1F ", 31, "A"},
      {"활성화 시간 기본: 5초", "99999999999999999999", 31, "A"},  // beyond 64 bits
      {"활성화 시간 기본: 5초", "-3", -3, "A"},
      {"서비스 등급 기본: A", "", -3, ""},        // empty stays empty
      {"서비스 등급 기본: A", " B ", -3, " B "},  // not trimmed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.label) + " <- '" + c.text + "'");
    enter(c.label, c.text);
    EXPECT_EQ(shownContents()->remainTime, c.remainTime);
    EXPECT_EQ(shownContents()->serviceRank, c.serviceRank);
  }
  // An unreadable time puts the stored number back into the field.
  enter("활성화 시간 기본: 5초", "soon");
  EXPECT_EQ(shown("활성화 시간 기본: 5초"), "-3");
}

TEST_F(RightWidgetTest, NameCommitReplacesOneEntryOfANewList) {
  const ContentsPinPtr a = addContents({0, 0, 10, 10});
  enter("name", "로비");
  enter("name (english)", "Lobby");
  const ContentsPinPtr before = shownContents();
  enter("name (japan)", "ロビー");
  EXPECT_EQ(shownContents()->nameArr, (std::vector<std::string>{"로비", "Lobby", "", "ロビー"}));
  EXPECT_EQ(before->nameArr, (std::vector<std::string>{"로비", "Lobby", "", ""}));
  EXPECT_EQ(a->nameArr, (std::vector<std::string>{"", "", "", ""}));
}

TEST_F(RightWidgetTest, ShortNamesListShowsEmptyEntriesAndIsFilledUpOnCommit) {
  auto shortNames =
      std::make_shared<const ContentsPin>(Rect{0, 0, 10, 10}, 0.0, std::vector<std::string>{"only"}, "", "A", 5);
  cubit.insertContentsPin(0, shortNames);
  cubit_seam::markSaved(cubit);
  const int undoSteps = cubit.undoCount();
  EXPECT_EQ(shown("name"), "only");
  EXPECT_EQ(shown("name (china)"), "");

  // A visit that leaves the shown (empty) name as it was: no padding, no history entry, and
  // the project stays saved.
  QLineEdit* china = field("name (china)")->lineEdit();
  QTest::mouseClick(china, Qt::LeftButton);
  ASSERT_TRUE(china->hasFocus());
  QTest::keyClick(china, Qt::Key_Return);
  ASSERT_FALSE(china->hasFocus());
  EXPECT_EQ(shownContents()->nameArr, std::vector<std::string>{"only"});
  EXPECT_EQ(cubit.undoCount(), undoSteps);
  EXPECT_EQ(cubit.docJson(), cubit_seam::savedText(cubit));

  enter("name (china)", "大厅");
  EXPECT_EQ(shownContents()->nameArr, (std::vector<std::string>{"only", "", "大厅", ""}));
}

TEST_F(RightWidgetTest, MiniMapFieldsCommitAngleAndBound) {
  addMiniMap({0, 0, 100, 100});
  EXPECT_EQ(shown("angle"), "0.00");
  enter("angle", "-3.456");
  EXPECT_EQ(cubit.state().miniMapPinList->at(0)->angle, -3.456);
  EXPECT_EQ(shown("angle"), "-3.46");
  enter("angle", "sideways");
  EXPECT_EQ(cubit.state().miniMapPinList->at(0)->angle, 0.0);
  enter("angle", "1e999");
  EXPECT_EQ(cubit.state().miniMapPinList->at(0)->angle, 0.0);
  enter("top", "25");
  EXPECT_EQ(cubit.state().miniMapPinList->at(0)->bound, (Rect{0, 25, 100, 125}));
  enter("path", " tiles/a b.png ");
  EXPECT_EQ(cubit.state().miniMapPinList->at(0)->imagePath, " tiles/a b.png ");
}

TEST_F(RightWidgetTest, ImagePathPickStoresThePathRelativeToTheProject) {
  addContents({0, 0, 10, 10});
  host.openFileAnswers.push_back(native("/maps/img/pin1.png"));
  QTest::mouseClick(field("image path")->pickButton(), Qt::LeftButton);
  EXPECT_EQ(shownContents()->imagePath, "img/pin1.png");
  EXPECT_EQ(shown("image path"), "img/pin1.png");
  EXPECT_EQ(host.openDlgCalls.at(0).startPath, native("/maps/site.json"));

  host.openFileAnswers.push_back(native("/elsewhere/pin2.png"));
  QTest::mouseClick(field("image path")->pickButton(), Qt::LeftButton);
  EXPECT_EQ(shownContents()->imagePath, "img/pin1.png");
  EXPECT_EQ(host.errors.size(), 1u);

  // A new project path reaches the buttons of the block on screen.
  cubit_seam::setFilePath(cubit, native("/other/site.json"));
  cubit.update();
  EXPECT_EQ(field("image path")->openButton()->toolTip(),
            "열기 (" + QString::fromStdString(native("/other/img/pin1.png")) + ")");
}

TEST_F(RightWidgetTest, AnyTextInAnyFieldLeavesAWellFormedDocument) {
  const std::vector<std::string> texts = {"",        "   ",        "letters",
                                          "1e400",   "-1e400",     "-0",
                                          "nan",     "inf",        "99999999999999999999999",
                                          "한글",    "\t\x01\x7f", "0x7fffffffffffffff",
                                          "1.7e308", "-1.7e308"};
  for (const bool mini : {false, true}) {
    clearDocument();
    // Huge sizes, so that a readable number can still push an edge past the largest real.
    if (mini)
      addMiniMap({-5e307, -5e307, 5e307, 5e307});
    else
      addContents({-5e307, -5e307, 5e307, 5e307});
    const std::vector<InputWidget*> fields = panel->fields();
    for (InputWidget* f : fields) {
      for (const std::string& text : texts) {
        SCOPED_TRACE(f->label().toStdString() + " <- '" + text + "'");
        f->lineEdit()->setFocus();
        f->lineEdit()->setText(QString::fromStdString(text));
        QTest::keyClick(f->lineEdit(), Qt::Key_Return);
        ASSERT_EQ(panel->fields(), fields);  // never rebuilt by its own commits
        const auto doc = nlohmann::ordered_json::parse(cubit.docJson());
        expectDocumentNumbersFinite(doc);
        expectDocumentNumbersFinite(nlohmann::ordered_json::parse(cubit.projectFileText()));
      }
    }
  }
}

// The panel in the main window, with one contents pin.
class RightWidgetInWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    navigator_key::bind(&window, &host);
    window.resize(1400, 900);
    cubit_seam::setFilePath(cubit, native("/maps/site.json"));
    cubit.insertContentsPin(0, ContentsPin::create({10, 20, 110, 70}));
    window.show();
    ASSERT_TRUE(waitActive(&window));
    ASSERT_NE(window.rightWidget(), nullptr);
  }

  FakeHost host;
  MainCubit cubit{&host};
  MainWidget window{cubit};
};

// After Enter in a field the shortcuts work at once.
TEST_F(RightWidgetInWindowTest, CtrlZRightAfterEnterUndoesTheCommit) {
  InputWidget* left = window.rightWidget()->field("left");
  ASSERT_NE(left, nullptr);
  QTest::mouseClick(left->lineEdit(), Qt::LeftButton);
  left->lineEdit()->selectAll();
  QTest::keyClicks(left->lineEdit(), "30");
  QTest::keyClick(left->lineEdit(), Qt::Key_Return);
  ASSERT_EQ(cubit.state().contentsPinList->at(0)->bound.left, 30.0);

  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(cubit.state().contentsPinList->at(0)->bound.left, 10.0);
  EXPECT_EQ(window.rightWidget()->field("left")->text(), "10.00");
}

// Texts far beyond a line edit's usual 32,767 characters and numbers with more decimals than
// shown: walking through every field, however the focus moves, writes nothing, records
// nothing and leaves the project saved; typing still commits, a long pasted name whole.
TEST_F(RightWidgetInWindowTest, VisitingFieldsChangesNothingAndLongTextsStayWhole) {
  const std::string longName = std::string(40000, 'n') + "끝";
  const std::string longPath = std::string(33000, 'p') + ".png";
  cubit.insertContentsPin(
      0, std::make_shared<const ContentsPin>(Rect{12.345678, 20.004, 112.345678, 70.1234567}, 0.0,
                                             std::vector<std::string>{longName, longName + "e", "", "짧은 이름"},
                                             longPath, std::string(35000, 'r'), 5));
  cubit.addMiniMapContentsPin(
      std::make_shared<const MiniMapPin>(Rect{1.23456, 2.0049, 3.3333, 4.4444}, 33.3333, longPath));
  const ContentsPinPtr contents = cubit.state().contentsPinList->at(0);
  const MiniMapPinPtr mini = cubit.state().miniMapPinList->at(0);
  ASSERT_TRUE(cubit.save());
  WindowTitle title(cubit, window);
  title.refresh();
  const QString savedTitle = window.windowTitle();
  ASSERT_FALSE(savedTitle.startsWith('*'));
  const std::string savedFile = host.files.at(cubit.filePath());
  const std::string doc = cubit.docJson();
  const int undoSteps = cubit.undoCount();
  int snapshots = 0;
  const int subscription = cubit.subscribe([&](const MainState&) { ++snapshots; });

  // Ways of walking through the fields of the shown block, leaving the last one behind.
  const auto fields = [&] { return window.rightWidget()->fields(); };
  const struct {
    const char* how;
    std::function<void()> walk;
  } walks[] = {
      {"click from field to field, then on the canvas",
       [&] {
         for (InputWidget* f : fields()) QTest::mouseClick(f->lineEdit(), Qt::LeftButton);
         QTest::mouseClick(window.centerWidget()->objWidget(), Qt::LeftButton, {}, QPoint(5, 5));
       }},
      {"Enter in each field",
       [&] {
         for (InputWidget* f : fields()) {
           QTest::mouseClick(f->lineEdit(), Qt::LeftButton);
           QTest::keyClick(f->lineEdit(), Qt::Key_Return);
         }
       }},
      {"Tab from the first field on",
       [&] {
         QTest::mouseClick(fields().front()->lineEdit(), Qt::LeftButton);
         for (std::size_t i = 1; i < fields().size(); ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
         QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
       }},
  };
  for (const PinPtr& pin : {PinPtr(contents), PinPtr(mini)}) {
    for (const auto& w : walks) {
      SCOPED_TRACE(std::string(pin == contents ? "contents pin: " : "mini-map pin: ") + w.how);
      // The canvas click of a walk may clear the selection: each walk starts on the pin.
      cubit.setSelPin(pin);
      QApplication::processEvents();
      snapshots = 0;
      ASSERT_FALSE(fields().empty());
      EXPECT_EQ(fields().front()->text(), pin == contents ? "12.35" : "1.23");
      if (pin == contents) {
        EXPECT_EQ(window.rightWidget()->field("name")->text(), longName);
      }

      w.walk();
      QApplication::processEvents();
      EXPECT_EQ(cubit.docJson(), doc);
      EXPECT_EQ(cubit.undoCount(), undoSteps);
      EXPECT_EQ(cubit.state().contentsPinList->at(0), contents) << "not even replaced by an equal copy";
      EXPECT_EQ(cubit.state().miniMapPinList->at(0), mini);
      EXPECT_FALSE(cubit.hasUnsavedChanges());
      // The canvas click's own snapshot aside, the fields sent none.
      EXPECT_LE(snapshots, std::string(w.how).find("canvas") != std::string::npos ? 1 : 0);
    }
  }
  cubit.unsubscribe(subscription);
  QTest::qWait(WindowTitle::kSettleMs * 2);
  EXPECT_EQ(window.windowTitle(), savedTitle);
  // The file stays in place (a project whose file is gone would be asked about first); the
  // save is seen by its new write.
  const std::int64_t writesBefore = host.clock;
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return host.times[cubit.filePath()] > writesBefore; }, 2000)) << "saved again";
  EXPECT_EQ(host.files.at(cubit.filePath()), savedFile);

  // Typing still commits: one more letter after the long name, one history entry.
  cubit.setSelPin(contents);
  QLineEdit* english = window.rightWidget()->field("name (english)")->lineEdit();
  QTest::mouseClick(english, Qt::LeftButton);
  QTest::keyClick(english, Qt::Key_End);
  QTest::keyClicks(english, "X");
  QTest::keyClick(english, Qt::Key_Return);
  EXPECT_EQ(cubit.state().contentsPinList->at(0)->nameArr[1], longName + "eX");
  EXPECT_EQ(cubit.undoCount(), undoSteps + 1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.windowTitle().startsWith('*'); }, 2000));

  // A pasted name of 50,000 characters is stored whole.
  const std::string pasted = std::string(50000, 'q') + "끝";
  QApplication::clipboard()->setText(QString::fromStdString(pasted));
  QLineEdit* china = window.rightWidget()->field("name (china)")->lineEdit();
  QTest::mouseClick(china, Qt::LeftButton);
  china->selectAll();
  QTest::keyClick(china, Qt::Key_V, Qt::ControlModifier);
  QTest::keyClick(china, Qt::Key_Return);
  EXPECT_EQ(cubit.state().contentsPinList->at(0)->nameArr,
            (std::vector<std::string>{longName, longName + "eX", pasted, "짧은 이름"}));
  EXPECT_EQ(cubit.undoCount(), undoSteps + 2);
}

// Buttons and the canvas take no focus: a press on them still ends the field's editing first,
// so what was typed is committed before the press acts, and the keys work afterwards.
TEST_F(RightWidgetInWindowTest, PressElsewhereCommitsTypedTextBeforeItActs) {
  ObjWidget* canvas = window.centerWidget()->objWidget();

  const struct {
    const char* what;
    std::function<void()> press;
    std::size_t pinsAfter;  // the add button adds its pin after the commit
  } cases[] = {
      {"add", [&] { QTest::mouseClick(window.leftWidget()->contentsAddButton(), Qt::LeftButton); }, 2},
      {"locate", [&] { QTest::mouseClick(window.leftWidget()->locateButton(), Qt::LeftButton); }, 2},
      {"canvas", [&] { QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(5, 5)); }, 2},
      {"delete", [&] { QTest::mouseClick(window.leftWidget()->contentsDeleteButton(), Qt::LeftButton); }, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ContentsPinPtr first = cubit.state().contentsPinList->at(0);
    cubit.setSelPin(first);
    InputWidget* name = window.rightWidget()->field("name");
    ASSERT_NE(name, nullptr);
    QTest::mouseClick(name->lineEdit(), Qt::LeftButton);
    ASSERT_TRUE(name->lineEdit()->hasFocus());
    name->lineEdit()->selectAll();
    QTest::keyClicks(name->lineEdit(), c.what);
    const int undoSteps = cubit.undoCount();

    c.press();
    EXPECT_EQ(cubit.state().contentsPinList->size(), c.pinsAfter);
    if (std::string(c.what) == "delete") {
      // The renamed pin was committed, then deleted: the step before the delete has the name.
      cubit.undo();
      EXPECT_EQ(cubit.state().contentsPinList->at(0)->nameArr.at(0), c.what);
      cubit.redo();
    } else {
      EXPECT_EQ(cubit.state().contentsPinList->at(0)->nameArr.at(0), c.what);
    }
    EXPECT_EQ(QApplication::focusWidget(), MainWidget::hotKeyFocusNode());
    EXPECT_GT(cubit.undoCount(), undoSteps);

    // The keys work again at once: Ctrl+Z takes back the last step.
    const int before = cubit.undoCount();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(cubit.undoCount(), before - 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(cubit.undoCount(), before);
  }
}

}  // namespace right_widget_test
