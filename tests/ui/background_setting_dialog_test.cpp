// The background setting dialog: the working copy, the link buttons that measure the image,
// and which ways of leaving apply it.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

#include "core/main_cubit.h"
#include "support/cubit_seam.h"
#include "ui/center_widget/background_setting_dialog.h"
#include "ui/center_widget/center_widget.h"
#include "ui/input_widget/input_widget.h"

namespace background_setting_dialog_test {

// Fixture: a temporary folder that acts as the project's folder, a cubit whose file path points
// into it, and a shown owner window that parents the dialog. Each test gets a fresh one, so
// documents and folders never carry over between tests.
class BackgroundDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // The path goes through the seam only so that relative image paths such as "maps/big.png"
    // resolve inside the temporary folder; no project file is ever written there.
    cubit_seam::setFilePath(cubit, dir.filePath("project.json").toStdString());
    owner.resize(900, 700);
    owner.show();
    owner.activateWindow();
    // Clicks give the focus only inside an active window; without this wait, the hasFocus
    // assertion in type() could fail.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
  }

  void openDialog() {
    // The dialog takes the cubit's state as it is now, so a test must change the background before
    // calling openDialog for the dialog to start from it.
    dlg = std::make_unique<BackgroundSettingDialog>(cubit.state(), cubit, &owner);
    dlg->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
    // Activating again and waiting until the application names the dialog its active window makes
    // the later clicks and key presses land in the dialog, not in the owner.
    dlg->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == dlg.get(); }, 2000));
  }

  // Replaces the field's text by typing, leaving the focus in the field (nothing committed).
  static void type(InputWidget* field, const QString& text) {
    QLineEdit* edit = field->lineEdit();
    // The assertion stops the test early rather than typing into whatever widget happens to hold
    // the focus.
    QTest::mouseClick(edit, Qt::LeftButton);
    ASSERT_TRUE(edit->hasFocus());
    // Selecting all and deleting empties the field first, so the typed text replaces what it
    // showed instead of being appended to it.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
  }
  // Moving the focus to another field commits the one being edited.
  static void typeAndCommit(InputWidget* field, const QString& text, InputWidget* next) {
    type(field, text);
    QTest::mouseClick(next->lineEdit(), Qt::LeftButton);
  }

  void writePng(const QString& relPath, QSize size) {
    // Creates the folders of relPath first, because QImage::save does not create missing folders.
    QDir(dir.path()).mkpath(QFileInfo(dir.filePath(relPath)).path());
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::gray);
    ASSERT_TRUE(img.save(dir.filePath(relPath), "PNG"));
  }

  QTemporaryDir dir;
  MainCubit cubit;
  QWidget owner;
  // Held by pointer so that a test can destroy one dialog and open a fresh one in each round of a
  // loop.
  std::unique_ptr<BackgroundSettingDialog> dlg;
};

TEST_F(BackgroundDialogTest, LinkButtonsFollowTheCommittedImagePath) {
  openDialog();
  // With no committed image path there is nothing to measure, so both link buttons start disabled.
  EXPECT_FALSE(dlg->widthLinkButton()->isEnabled());
  EXPECT_FALSE(dlg->heightLinkButton()->isEnabled());

  type(dlg->imageField(), "maps/site.png");
  EXPECT_FALSE(dlg->widthLinkButton()->isEnabled());  // typing alone commits nothing
  // Clicking into the width field moves the focus away from the image field, which commits the
  // path.
  QTest::mouseClick(dlg->widthField()->lineEdit(), Qt::LeftButton);
  EXPECT_TRUE(dlg->widthLinkButton()->isEnabled());
  EXPECT_TRUE(dlg->heightLinkButton()->isEnabled());
  EXPECT_EQ(dlg->workBackground()->image, "maps/site.png");

  // Committing an empty path disables the link buttons again.
  typeAndCommit(dlg->imageField(), "", dlg->heightField());
  EXPECT_FALSE(dlg->widthLinkButton()->isEnabled());
  // The document has not been touched by any of it.
  EXPECT_EQ(cubit.state().background->image, "");
}

TEST_F(BackgroundDialogTest, WidthAndHeightTakeOnlyIntegers) {
  openDialog();
  struct Case {
    const char* text;
    std::int64_t expectedWidth;
  };
  // The cases run in order against one dialog, starting from the default width 1000, so a refused
  // text leaves the previous case's result: "12.5" and "" both leave the 16 from " 0x10 ".
  const Case cases[] = {
      {"abc", 1000},   // not an integer: the previous width stays
      {" 0x10 ", 16},  // hexadecimal, white space around it
      {"12.5", 16},    // no fractions
      {"", 16},        // empty is no integer either
      {"-5", -5},      // taken as entered
      {"+2048", 2048},
  };
  for (const Case& c : cases) {
    typeAndCommit(dlg->widthField(), c.text, dlg->heightField());
    EXPECT_EQ(dlg->workBackground()->width, c.expectedWidth) << "typed '" << c.text << "'";
    // The field shows the working copy again, whatever was typed.
    EXPECT_EQ(dlg->widthField()->text(), std::to_string(c.expectedWidth));
  }
  // The height is committed by clicking back into the width field; the document still holds width
  // 1000 because nothing was applied.
  typeAndCommit(dlg->heightField(), "777", dlg->widthField());
  EXPECT_EQ(dlg->workBackground()->height, 777);
  EXPECT_EQ(cubit.state().background->width, 1000);
}

TEST_F(BackgroundDialogTest, LinkButtonsMeasureTheImageBesideTheProject) {
  // A 2048 by 1536 PNG in the temporary folder, made the document's background before the dialog
  // opens, so the link buttons start enabled.
  writePng("maps/big.png", QSize(2048, 1536));
  cubit.updateBackground(cubit.state().background->copyWith(std::nullopt, std::nullopt, std::string("maps/big.png")));
  openDialog();
  ASSERT_TRUE(dlg->widthLinkButton()->isEnabled());

  QTest::mouseClick(dlg->widthLinkButton(), Qt::LeftButton);
  // A QPointer turns null once the progress dialog is destroyed, which is how the waits below see
  // it go away by itself.
  QPointer<ProgressDialog> progress = dlg->progressDialog();
  ASSERT_TRUE(progress);
  EXPECT_TRUE(progress->isVisible());
  // The timer starts only once the result is shown, so the check at the end measures how long the
  // result stays up.
  ASSERT_TRUE(QTest::qWaitFor([&] { return progress && progress->message() == "width: 2048"; }, 10000));
  QElapsedTimer shown;
  shown.start();
  EXPECT_EQ(dlg->workBackground()->width, 2048);
  // Only the width link was pressed, so the height keeps the default 1000.
  EXPECT_EQ(dlg->workBackground()->height, 1000);
  EXPECT_EQ(dlg->widthField()->text(), "2048");

  // The operator cannot dismiss it; it goes by itself about a second later.
  QTest::keyClick(progress, Qt::Key_Escape);
  QTest::mouseClick(progress, Qt::LeftButton, {}, QPoint(3, 3));
  EXPECT_TRUE(progress && progress->isVisible());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !progress; }, 5000));
  // 900 ms rather than a full second leaves slack for timer granularity.
  EXPECT_GE(shown.elapsed(), 900);
  EXPECT_TRUE(dlg->isVisible());

  QTest::mouseClick(dlg->heightLinkButton(), Qt::LeftButton);
  progress = dlg->progressDialog();
  ASSERT_TRUE(progress);
  ASSERT_TRUE(QTest::qWaitFor([&] { return progress && progress->message() == "height: 1536"; }, 10000));
  EXPECT_EQ(dlg->workBackground()->height, 1536);
  EXPECT_EQ(cubit.state().background->width, 1000);  // still only the working copy
}

TEST_F(BackgroundDialogTest, UnreadableImagesReportTheErrorAndChangeNothing) {
  // Three images that cannot be read: a missing file, a text file with a .png name, and a folder
  // named like an image.
  QFile notAnImage(dir.filePath("notes.png"));
  ASSERT_TRUE(notAnImage.open(QIODevice::WriteOnly));
  notAnImage.write("these are words, not pixels");
  notAnImage.close();
  QDir(dir.path()).mkpath("folder.png");

  for (const char* image : {"missing.png", "notes.png", "folder.png"}) {
    // Set before each openDialog because the dialog copies the state when it is built.
    cubit.updateBackground(cubit.state().background->copyWith(std::nullopt, std::nullopt, std::string(image)));
    openDialog();
    QTest::mouseClick(dlg->widthLinkButton(), Qt::LeftButton);
    QPointer<ProgressDialog> progress = dlg->progressDialog();
    ASSERT_TRUE(progress);
    // The message must leave "loading..." and then name the failing image instead of reporting a
    // width, while the working width stays 1000.
    ASSERT_TRUE(QTest::qWaitFor([&] { return progress && progress->message() != "loading..."; }, 10000)) << image;
    EXPECT_TRUE(progress->message().contains(image)) << progress->message().toStdString();
    EXPECT_FALSE(progress->message().startsWith("width")) << image;
    EXPECT_EQ(dlg->workBackground()->width, 1000) << image;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !progress; }, 5000));
    EXPECT_TRUE(dlg->isVisible());
    dlg.reset();
  }
}

TEST_F(BackgroundDialogTest, ClickOutsideAndNoApplyNothing) {
  // Compared by pointer: the document must still hold the very same background object, not merely
  // an equal one.
  const BackgroundPtr original = cubit.state().background;
  const std::size_t undoBefore = cubit.undoList().size();
  for (int way = 0; way < 2; ++way) {
    openDialog();
    // One committed change and one still being typed, so both kinds must be thrown away.
    typeAndCommit(dlg->widthField(), "1234", dlg->heightField());
    type(dlg->heightField(), "4321");
    if (way == 0)
      QTest::mouseClick(dlg.get(), Qt::LeftButton, {}, QPoint(3, 3));  // on the barrier
    else
      dlg->buttons().at(1)->click();  // "아니오"
    EXPECT_FALSE(dlg->isVisible()) << way;
    EXPECT_EQ(cubit.state().background, original) << way;
    EXPECT_EQ(cubit.undoList().size(), undoBefore) << way;
    dlg.reset();
  }
}

TEST_F(BackgroundDialogTest, YesAndEnterApplyIncludingTheFieldBeingEdited) {
  for (int way = 0; way < 2; ++way) {
    openDialog();
    // The first button is the default answer, shown in bold.
    ASSERT_EQ(dlg->buttons().at(0)->text(), "예");
    EXPECT_TRUE(dlg->buttons().at(0)->font().bold());
    const std::size_t undoBefore = cubit.undoList().size();
    // 1234 in the first round and 1235 in the second, so the second round cannot pass on what the
    // first one left.
    const std::int64_t width = 1234 + way;
    typeAndCommit(dlg->widthField(), QString::number(width), dlg->heightField());
    type(dlg->heightField(), "4321");  // still being edited when the dialog is answered
    if (way == 0)
      dlg->buttons().at(0)->click();
    else
      QTest::keyClick(dlg->heightField()->lineEdit(), Qt::Key_Return);
    EXPECT_FALSE(dlg->isVisible()) << way;
    // The height typed but never committed by a focus change is applied too, and both changes
    // together make a single undo entry.
    EXPECT_EQ(cubit.state().background->width, width) << way;
    EXPECT_EQ(cubit.state().background->height, 4321) << way;
    EXPECT_EQ(cubit.undoList().size(), undoBefore + 1) << way;  // one undoable step
    dlg.reset();
  }
}

TEST_F(BackgroundDialogTest, SettingsButtonOpensTheDialogOnTheCurrentBackground) {
  cubit.updateBackground(cubit.state().background->copyWith(640, 480, std::string("a.png")));
  CenterWidget center(cubit, &owner);
  center.setState(cubit.state());
  center.show();
  QString seenWidth, seenImage, seenTitle;
  // The click below opens the dialog modally and returns only once it closes, so this zero-delay
  // timer runs inside the dialog's event loop; it records what the dialog shows and then answers
  // "아니오".
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<BackgroundSettingDialog*>(QApplication::activeModalWidget());
    if (!d) return;
    seenWidth = QString::fromStdString(d->widthField()->text());
    seenImage = QString::fromStdString(d->imageField()->text());
    seenTitle = d->titleLabel()->text();
    d->buttons().at(1)->click();
  });
  // Never hang the run if the dialog did not show up.
  QTimer::singleShot(5000, [] {
    // done(0) ends the modal loop, letting mouseClick return and the expectations below fail
    // instead of hanging.
    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->done(0);
  });
  QTest::mouseClick(center.settingsButton(), Qt::LeftButton);
  EXPECT_EQ(seenTitle, "배경 설정");
  EXPECT_EQ(seenWidth, "640");
  EXPECT_EQ(seenImage, "a.png");
  // Answering "아니오" leaves the background as it was set.
  EXPECT_EQ(cubit.state().background->width, 640);
}

TEST_F(BackgroundDialogTest, ShowsADarkCardWithAWhiteTitle) {
  openDialog();
  QWidget* card = dlg->card();
  // The grabbed image is in device pixels, so the logical 8 px offset is scaled by
  // devicePixelRatio before reading the pixel.
  const QImage img = card->grab().toImage();
  // The left margin of the card, halfway down: plain card background.
  EXPECT_EQ(img.pixelColor(8 * img.devicePixelRatio(), img.height() / 2), QColor(33, 33, 33));
  EXPECT_EQ(dlg->titleLabel()->text(), "배경 설정");
  EXPECT_TRUE(dlg->titleLabel()->isVisible());
  EXPECT_EQ(dlg->titleLabel()->palette().color(QPalette::WindowText), QColor(255, 255, 255));
}

}  // namespace background_setting_dialog_test
