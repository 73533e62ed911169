// The labelled field driven with real clicks and keys: what it commits and when, where the
// keyboard focus goes afterwards, the owner's refresh, and the pick and open buttons against
// the scripted host.

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "core/path_rules/path_rules.h"
#include "support/fake_host.h"
#include "support/ui_test_helpers.h"
#include "ui/input_widget/input_widget.h"
#include "ui/navigator_key.h"

namespace input_widget_test {

// A click at the far right of the field: the cursor lands after the text.
void clickInto(QLineEdit* edit) {
  QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(edit->width() - 2, edit->height() / 2));
}

class InputWidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<QWidget>();
    window->resize(400, 200);
    layout = new QVBoxLayout(window.get());
    focusNode = navigator_key::hotKeyFocusNode();
    focusNode->setParent(window.get());
    layout->addWidget(focusNode);
    other = new QLineEdit(window.get());
    other->setObjectName("otherField");
    layout->addWidget(other);
    navigator_key::bind(window.get(), &host);
  }
  void TearDown() override {
    // The focus holder lives for the whole process; it must not go down with this window.
    focusNode->setParent(nullptr);
    window.reset();
  }

  InputWidget* addField(const std::string& value, std::optional<std::string> source = std::nullopt) {
    auto* field = new InputWidget(
        "caption", value, [this](const std::string& text) { commits.push_back(text); }, source, {"jpg", "png"},
        window.get());
    layout->insertWidget(0, field);
    window->show();
    EXPECT_TRUE(waitActive(window.get()));
    return field;
  }

  FakeHost host;
  std::unique_ptr<QWidget> window;
  QVBoxLayout* layout = nullptr;
  QWidget* focusNode = nullptr;
  QLineEdit* other = nullptr;
  std::vector<std::string> commits;
};

TEST_F(InputWidgetTest, FocusChangesCommitTypedTextOnlyAndAVisitCommitsNothing) {
  InputWidget* field = addField("12.00");
  clickInto(field->lineEdit());
  ASSERT_TRUE(field->lineEdit()->hasFocus());
  QTest::keyClicks(field->lineEdit(), "34");
  EXPECT_TRUE(commits.empty()) << "neither entering nor typing commits";

  // Focus moving on to another field stays there; the text left behind is committed.
  clickInto(other);
  EXPECT_TRUE(other->hasFocus());
  EXPECT_EQ(commits, (std::vector<std::string>{"12.0034"}));

  // In and out again without typing: nothing more, also while the owner has not refreshed.
  clickInto(field->lineEdit());
  clickInto(other);
  EXPECT_EQ(commits, (std::vector<std::string>{"12.0034"}));

  // After the owner's refresh: a visit commits nothing, nor does typing that ends where it began.
  field->setValue("12.35");
  for (const bool typeAndUndo : {false, true}) {
    clickInto(field->lineEdit());
    if (typeAndUndo) {
      QTest::keyClicks(field->lineEdit(), "9");
      QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
    }
    QTest::keyClick(field->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), focusNode);
  }
  EXPECT_EQ(commits, (std::vector<std::string>{"12.0034"}));
  EXPECT_EQ(field->text(), "12.35");
}

// Far beyond the 32,767 characters a line edit holds unless told otherwise.
TEST_F(InputWidgetTest, TextsOfAnyLengthAreShownAndCommittedWhole) {
  const std::string value = std::string(40000, 'a') + "끝";
  InputWidget* field = addField(value);
  EXPECT_EQ(field->text(), value);
  clickInto(field->lineEdit());
  clickInto(other);
  EXPECT_TRUE(commits.empty());
  EXPECT_EQ(field->text(), value);

  const QString pasted = QString(50000, u'b') + QString::fromUtf8("끝");
  QApplication::clipboard()->setText(pasted);
  clickInto(field->lineEdit());
  field->lineEdit()->selectAll();
  QTest::keyClick(field->lineEdit(), Qt::Key_V, Qt::ControlModifier);
  QTest::keyClick(field->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(commits, (std::vector<std::string>{pasted.toStdString()}));
}

TEST_F(InputWidgetTest, EnterCommitsAndHandsTheFocusToTheShortcutHolder) {
  InputWidget* field = addField("a");
  clickInto(field->lineEdit());
  QTest::keyClicks(field->lineEdit(), "bc");
  QTest::keyClick(field->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(commits, (std::vector<std::string>{"abc"}));
  EXPECT_FALSE(field->lineEdit()->hasFocus());
  EXPECT_EQ(QApplication::focusWidget(), focusNode);
}

TEST_F(InputWidgetTest, PastedLineBreaksAndTabsBecomeSingleSpaces) {
  const struct {
    const char* pasted;
    const char* committed;
  } cases[] = {
      {"line1\nline2\tx", "<line1 line2 x!>"},
      {"a\r\nb\rc", "<a b c!>"},
      {"\u2028end\u2029", "< end !>"},
      {"plain", "<plain!>"},
  };
  InputWidget* field = addField("<>");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pasted);
    field->setValue("<>");
    clickInto(field->lineEdit());
    field->lineEdit()->setCursorPosition(1);
    QApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
    QTest::keyClick(field->lineEdit(), Qt::Key_V, Qt::ControlModifier);
    // The cursor stays right after what was pasted: "!" lands there.
    QTest::keyClicks(field->lineEdit(), "!");
    QTest::keyClick(field->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(commits.back(), c.committed);
  }

  // A value that already holds a line break (from a file) is shown unchanged, and a visit
  // hands nothing back.
  commits.clear();
  field->setValue("two\nlines");
  clickInto(field->lineEdit());
  QTest::keyClick(field->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(field->text(), "two\nlines");
  EXPECT_TRUE(commits.empty());
}

TEST_F(InputWidgetTest, RefreshReplacesTypedTextButKeepsFocusAndCursor) {
  InputWidget* field = addField("hello world");
  // Not being edited: the owner's value simply replaces the text.
  field->setValue("other value");
  EXPECT_EQ(field->text(), "other value");

  clickInto(field->lineEdit());
  QTest::keyClicks(field->lineEdit(), "XYZ");
  field->lineEdit()->setCursorPosition(3);
  commits.clear();

  field->setValue("12.35");  // what a commit's own refresh does
  EXPECT_EQ(field->text(), "12.35");
  EXPECT_TRUE(field->lineEdit()->hasFocus());
  EXPECT_EQ(field->lineEdit()->cursorPosition(), 3);
  EXPECT_TRUE(commits.empty());

  // A cursor beyond the new, shorter text ends up at its end.
  field->lineEdit()->setCursorPosition(5);
  field->setValue("1");
  EXPECT_EQ(field->lineEdit()->cursorPosition(), 1);
  EXPECT_TRUE(field->lineEdit()->hasFocus());
}

TEST_F(InputWidgetTest, WithoutSourcePathThereAreNoButtons) {
  InputWidget* field = addField("img/a.png");
  EXPECT_EQ(field->pickButton(), nullptr);
  EXPECT_EQ(field->openButton(), nullptr);
  EXPECT_TRUE(field->findChildren<QToolButton*>().isEmpty());
}

// On the dark panels the white glyphs of the two buttons stay visible under the pointer.
TEST_F(InputWidgetTest, ButtonGlyphsStayVisibleWhenHovered) {
  QPalette dark = window->palette();
  dark.setColor(QPalette::Window, QColor(0x21, 0x21, 0x21));
  window->setPalette(dark);
  window->setAutoFillBackground(true);
  InputWidget* field = addField("img/a.png", native("/maps/site.json"));
  for (QToolButton* button : {field->pickButton(), field->openButton()}) {
    button->setAttribute(Qt::WA_UnderMouse, true);
    const QImage image = window->grab(QRect(button->mapTo(window.get(), QPoint(0, 0)), button->size())).toImage();
    button->setAttribute(Qt::WA_UnderMouse, false);
    // Left of the glyph: the hover panel, which must stay dark under a white glyph.
    EXPECT_LT(image.pixelColor(3, image.height() / 2).lightness(), 128) << button->objectName().toStdString();
    int white = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) white += image.pixelColor(x, y).lightness() > 230 ? 1 : 0;
    EXPECT_GT(white, 10) << button->objectName().toStdString();
  }
}

TEST_F(InputWidgetTest, OpenButtonToolTipNamesTheFullPathOfTheValue) {
  InputWidget* field = addField("img/pin1.png", native("/maps/site.json"));
  ASSERT_NE(field->pickButton(), nullptr);
  ASSERT_NE(field->openButton(), nullptr);
  EXPECT_EQ(field->pickButton()->toolTip(), QString("찾기"));
  const QString expected = "열기 (" + QString::fromStdString(native("/maps/img/pin1.png")) + ")";
  EXPECT_EQ(field->openButton()->toolTip(), expected);

  // Typing does not change it; the owner's next value does.
  clickInto(field->lineEdit());
  QTest::keyClicks(field->lineEdit(), "xx");
  EXPECT_EQ(field->openButton()->toolTip(), expected);
  field->setValue("b.png");
  EXPECT_EQ(field->openButton()->toolTip(), "열기 (" + QString::fromStdString(native("/maps/b.png")) + ")");
}

TEST_F(InputWidgetTest, OpenButtonHandsTheTypedFileToTheSystemAndIgnoresAnEmptyField) {
  InputWidget* field = addField("", native("/maps/site.json"));
  QTest::mouseClick(field->openButton(), Qt::LeftButton);
  EXPECT_TRUE(host.opened.empty());

  field->lineEdit()->setText("img/typed.png");
  QTest::mouseClick(field->openButton(), Qt::LeftButton);
  EXPECT_EQ(host.opened, (std::vector<std::string>{native("/maps/img/typed.png")}));
}

TEST_F(InputWidgetTest, PickCommitsPathsInsideTheProjectFolderAndRefusesOthers) {
  struct Case {
    std::string source;
    std::optional<std::string> chosen;
    std::string commit;  // "" = nothing committed
    bool error;
  };
  const std::vector<Case> cases = {
      {"/maps/site.json", "/maps/img/pin1.png", "img/pin1.png", false},
      {"/maps/site.json", "/maps/pin1.png", "pin1.png", false},
      {"/maps/site.json", "/other/pin1.png", "", true},
      {"/maps/site.json", "/maps/.hidden.png", "", true},
      {"/maps/site.json", std::nullopt, "", false},  // cancelled
      {"", "/anywhere/deep/pin1.png", "pin1.png", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source + " <- " + c.chosen.value_or("(cancel)"));
    host = FakeHost();
    commits.clear();
    const std::string source = c.source.empty() ? "" : native(c.source);
    InputWidget* field = addField("old.png", source);
    host.openFileAnswers.push_back(c.chosen ? std::optional(native(*c.chosen)) : std::nullopt);

    QTest::mouseClick(field->pickButton(), Qt::LeftButton);

    ASSERT_EQ(host.openDlgCalls.size(), 1u);
    EXPECT_EQ(host.openDlgCalls[0].extensions, (std::vector<std::string>{"jpg", "png"}));
    EXPECT_EQ(host.openDlgCalls[0].startPath, source.empty() ? host.cwd : source);
    if (c.commit.empty())
      EXPECT_TRUE(commits.empty());
    else
      EXPECT_EQ(commits, (std::vector<std::string>{c.commit}));
    if (c.error) {
      ASSERT_EQ(host.errors.size(), 1u);
      EXPECT_EQ(host.errors[0], "선택한 파일('" + native(*c.chosen) + "')은 소스('" + source +
                                    "')와 같은 폴더 또는 하위 폴더에 있지 않은 파일입니다.");
    } else {
      EXPECT_TRUE(host.errors.empty());
    }
    delete field;
  }
}

// A host whose file dialog outlasts the field: the owner rebuilt its screen meanwhile.
class FieldGoneHost : public FakeHost {
 public:
  QWidget* doomed = nullptr;
  std::optional<std::string> showOpenFileDlg(const std::vector<std::string>& extensions,
                                             const std::string& startPath) override {
    delete doomed;
    return FakeHost::showOpenFileDlg(extensions, startPath);
  }
};

TEST_F(InputWidgetTest, PickFinishingAfterTheFieldLeftStillCommitsAGoodPathButShowsNoError) {
  FieldGoneHost gone;
  navigator_key::bind(window.get(), &gone);
  for (const auto& [chosen, committed] : {std::pair{"/maps/img/a.png", true}, std::pair{"/other/a.png", false}}) {
    commits.clear();
    gone.errors.clear();
    InputWidget* field = addField("old.png", native("/maps/site.json"));
    gone.doomed = field;
    gone.openFileAnswers.push_back(native(chosen));
    field->pickFile();
    EXPECT_EQ(commits, committed ? std::vector<std::string>{"img/a.png"} : std::vector<std::string>{});
    EXPECT_TRUE(gone.errors.empty());
  }
}

}  // namespace input_widget_test
