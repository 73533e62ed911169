// The main window as the window system shows it: the title that names the project and marks
// unsaved work, the first size on small screens, the fonts of the widgets and of the checks
// mark, Qt's own texts in Korean, and the icon.

#include <QApplication>
#include <QCoreApplication>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>
#include <QTranslator>
#include <gtest/gtest.h>

#include "core/main_cubit.h"
#include "support/fake_host.h"
#include "support/ui_test_helpers.h"
#include "ui/app_look/app_font.h"
#include "ui/app_look/app_icon.h"
#include "ui/app_look/menu_fit.h"
#include "ui/app_look/qt_translation.h"
#include "ui/app_look/window_size.h"
#include "ui/window_title/window_title.h"

namespace window_look_test {

// The families of the fonts that actually draw `text` in `font` (fallbacks included).
QStringList drawingFamilies(const QFont& font, const QString& text) {
  QTextLayout layout(text, font);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  QStringList families;
  for (const QGlyphRun& run : layout.glyphRuns()) {
    for (quint32 glyph : run.glyphIndexes())
      if (glyph == 0) families << QStringLiteral("<box>");
    families << run.rawFont().familyName();
  }
  return families;
}

TEST(WindowTitleTest, NamesTheFileAndMarksUnsavedWork) {
  struct Case {
    std::string path;
    bool unsaved;
    QString title;
  };
  const Case cases[] = {
      {"", false, "pinmap"},
      {"", true, "pinmap"},
      {native("/sites/현장 지도.json"), false, QString::fromUtf8("현장 지도.json • pinmap")},
      {native("/sites/현장 지도.json"), true, QString::fromUtf8("*현장 지도.json • pinmap")},
      {native("/a.b/plan"), false, QString::fromUtf8("plan • pinmap")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(windowTitleText(c.path, c.unsaved), c.title) << c.path << " unsaved=" << c.unsaved;
}

// The title follows the editor: open, edit, undo back to the saved document, save.
TEST(WindowTitleTest, FollowsEditsUndoAndSave) {
  FakeHost host;
  const std::string path = native("/sites/현장 지도.json");
  host.files[path] =
      R"({"uuid":"d90b1cd6-e5c1-4e7a-af98-029327d9130a","background":{"width":1000,"height":800,"image":""},"mini_map_pin_list":[],"contents_pin_list":[]})";
  MainCubit cubit(&host);
  QWidget window;
  new WindowTitle(cubit, window);
  EXPECT_EQ(window.windowTitle(), "pinmap");

  host.openFileAnswers.push_back(path);
  cubit.load();
  ASSERT_EQ(cubit.filePath(), path) << (host.errors.empty() ? "" : host.errors.front());
  const QString saved = QString::fromUtf8("현장 지도.json • pinmap");
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.windowTitle() == saved; }, 2000))
      << window.windowTitle().toStdString();

  cubit.updateBackground(cubit.state().background->copyWith(1200));
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.windowTitle() == "*" + saved; }, 2000))
      << window.windowTitle().toStdString();
  cubit.undo();
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.windowTitle() == saved; }, 2000))
      << window.windowTitle().toStdString();

  cubit.updateBackground(cubit.state().background->copyWith(1300));
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.windowTitle().startsWith('*'); }, 2000));
  ASSERT_TRUE(cubit.save());
  EXPECT_TRUE(QTest::qWaitFor([&] { return window.windowTitle() == saved; }, 2000))
      << window.windowTitle().toStdString();
}

TEST(WindowSizeTest, FitsNinetyPercentOfTheAvailableAreaAndCentres) {
  struct Case {
    QRect available;
    QRect expected;
  };
  const Case cases[] = {
      // A large screen: the size the layout was made for, centred.
      {QRect(0, 0, 2560, 1400), QRect(580, 250, 1400, 900)},
      // 1080p at 150 %: 1280 x 690 logical pixels left by the taskbar.
      {QRect(0, 0, 1280, 690), QRect(64, 34, 1152, 621)},
      // 1080p at 200 %, on a second screen to the left of the first.
      {QRect(-960, 0, 960, 510), QRect(-911, 25, 864, 459)},
      // Unknown screen: the preferred size at the origin.
      {QRect(), QRect(0, 0, 1400, 900)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(window_size::initialGeometry(window_size::kPreferred, c.available), c.expected) << c.available.width();
}

// Korean text, Latin text and digits all draw with real glyphs in the application font, and
// the checks button's ✓ too, although NanumGothic has no such mark.
TEST(AppFontTest, UiTextAndTheChecksMarkNeverDrawBoxes) {
  const QFont before = QApplication::font();
  app_font::applyToApplication();
  const QFont font = QApplication::font();
  QApplication::setFont(before);
  EXPECT_EQ(font.families().mid(0, app_font::platformFamilies().size()), app_font::platformFamilies());
  EXPECT_EQ(font.pointSizeF(), before.pointSizeF());
  EXPECT_FALSE(drawingFamilies(font, QString::fromUtf8("현장 지도 Map 1280 × 720")).contains("<box>"));

  QFont korean(QStringLiteral("NanumGothic"));
  korean.setPixelSize(12);
  ASSERT_EQ(QRawFont::fromFont(korean).familyName(), "NanumGothic") << "fonts-nanum is part of the install step";
  ASSERT_FALSE(QRawFont::fromFont(korean).supportsCharacter(0x2713u));
  const QFont marked = app_font::withCharacter(korean, U'\u2713');
  ASSERT_GE(marked.families().size(), 2);
  EXPECT_EQ(marked.families().front(), "NanumGothic");  // Korean text keeps its font
  EXPECT_EQ(marked.pixelSize(), 12);
  QFont added(marked.families().back());
  EXPECT_TRUE(QRawFont::fromFont(added).supportsCharacter(0x2713u)) << marked.families().back().toStdString();

  // A font that has the mark is left as it is.
  QFont dejavu(QStringLiteral("DejaVu Sans"));
  EXPECT_EQ(app_font::withCharacter(dejavu, U'\u2713').families(), dejavu.families());
}

// Qt's own messages in Korean: the one a save over a read-only file shows, and the text
// fields' context menu.
TEST(QtTranslationTest, LoadsQtsKoreanTextsOrSaysItFoundNone) {
  QTemporaryDir empty;
  EXPECT_EQ(qt_translation::install({empty.path()}), nullptr);

  QTranslator* translator = qt_translation::install();
  ASSERT_NE(translator, nullptr) << "qtbase_ko.qm in none of: "
                                 << qt_translation::searchFolders().join(", ").toStdString();
  const QString notWritable = QCoreApplication::translate("QSaveFile", "Existing file %1 is not writable");
  const QString paste = QCoreApplication::translate("QLineEdit", "&Paste");
  QCoreApplication::removeTranslator(translator);
  delete translator;
  EXPECT_NE(notWritable, "Existing file %1 is not writable");
  EXPECT_TRUE(notWritable.contains("%1"));
  EXPECT_NE(paste, "&Paste");
}

TEST(AppIconTest, EmbedsEverySizeFromSmallToLarge) {
  const QIcon icon = app_icon::icon();
  ASSERT_FALSE(icon.isNull());
  const QList<QSize> sizes = icon.availableSizes();
  for (int side : {16, 32, 48, 256}) EXPECT_TRUE(sizes.contains(QSize(side, side))) << side;
  // The pin's red shows in the middle of the large picture; the corners stay clear.
  const QImage image = icon.pixmap(256).toImage();
  const QColor middle = image.pixelColor(128, 140);
  EXPECT_GT(middle.red(), 200);
  EXPECT_LT(middle.green(), 100);
  EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
}

// The open-project menu (12 entries, 7 dividers) on 1080p screens at 100 %, 150 % and 200 %,
// and on the tests' own 600-pixel screen at 100 %.
TEST(MenuFitTest, ShrinksOnlyOnScaledScreensTooShortForTheMenu) {
  struct Case {
    int available;
    double ratio;
    bool designed;
  };
  const Case cases[] = {{1040, 1.0, true}, {600, 1.0, true}, {1040, 1.5, true}, {688, 1.5, false}, {510, 2.0, false}};
  for (const Case& c : cases) {
    const menu_fit::Heights h = menu_fit::fit({48, 16}, 12, 7, 16, c.available, c.ratio);
    if (c.designed) {
      EXPECT_EQ(h.entry, 48) << c.available << " @" << c.ratio;
      EXPECT_EQ(h.divider, 16) << c.available << " @" << c.ratio;
      continue;
    }
    EXPECT_LE(12 * h.entry + 7 * h.divider + 16, c.available) << c.available << " @" << c.ratio;
    // Nearly all of the room is used, and the proportions stay.
    EXPECT_GT(12 * h.entry + 7 * h.divider + 16, c.available - 30) << c.available << " @" << c.ratio;
    EXPECT_NEAR(double(h.divider) / h.entry, 16.0 / 48.0, 0.05) << c.available << " @" << c.ratio;
  }
}

}  // namespace window_look_test
