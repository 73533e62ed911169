// The editor against real files, in the path forms its host hands it: on Windows drive
// letters and backslashes, everywhere folder and file names in Korean and other scripts.
// New, save, save over, open, both exports and imports, images, the top bar, the pick and
// open buttons, all through the real host. The written files must equal, byte for byte, the
// reference files in tests/data/number_forms, which the Linux build writes: number forms and
// line ends may not depend on the platform.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <deque>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "canvas/center_resource.h"
#include "core/main_cubit.h"
#include "core/path_rules/path_rules.h"
#include "core/pick_path.h"
#include "support/cubit_seam.h"
#include "support/ui_test_helpers.h"
#include "ui/input_widget/input_widget.h"
#include "ui/main_widget.h"
#include "ui/navigator_key.h"
#include "ui/qt_host.h"
#include "ui/top_widget/top_widget.h"

namespace native_files_test {

QString u(const char* utf8) { return QString::fromUtf8(utf8); }
std::string native(const QString& path) { return QDir::toNativeSeparators(path).toStdString(); }
QString q(const std::string& s) { return QString::fromStdString(s); }

QByteArray fileBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

// The written file must equal the reference byte for byte. On a difference the written
// bytes are kept in the working folder as <name>.actual, to be compared by hand.
void expectSameAsReference(const QString& written, const char* name) {
  const QByteArray data = qgetenv("PINMAP_TEST_DATA");
  ASSERT_FALSE(data.isEmpty()) << "PINMAP_TEST_DATA is not set";
  const QString referencePath = QString::fromLocal8Bit(data) + "/number_forms/" + name;
  const QByteArray reference = fileBytes(referencePath);
  const QByteArray actual = fileBytes(written);
  if (actual != reference) {
    QFile keep(QString(name) + ".actual");
    if (keep.open(QIODevice::WriteOnly)) keep.write(actual);
  }
  ASSERT_FALSE(reference.isEmpty()) << "no reference file " << referencePath.toStdString();
  EXPECT_EQ(actual, reference) << name << " differs from the reference written by the Linux build";
}

// The real host (files, safe writes, the opener) with its file dialogs answered from queues.
class ScriptedDialogsHost : public QtHost {
 public:
  std::deque<std::string> saveAnswers;
  std::deque<std::string> openAnswers;
  std::vector<std::string> errors;

  std::optional<std::string> showSaveFileDlg(const std::string&, const std::vector<std::string>&, const std::string&,
                                             const std::string&) override {
    return pop(saveAnswers);
  }
  std::optional<std::string> showOpenFileDlg(const std::vector<std::string>&, const std::string&) override {
    return pop(openAnswers);
  }
  void showErrorDlg(const std::string& text) override { errors.push_back(text); }
  std::optional<int> showSaveConfirmDlg() override { return 0; }

 private:
  static std::optional<std::string> pop(std::deque<std::string>& queue) {
    if (queue.empty()) return std::nullopt;
    std::string front = queue.front();
    queue.pop_front();
    return front;
  }
};

// Reals that meet every rule of the number forms: rounding to two places with exact halves
// away from zero, values just below a half, whole numbers, negative ones, exponent forms
// (the exchange file's unrounded units), Korean names and images in Korean folders.
void fillDocument(MainCubit& cubit) {
  cubit.updateBackground(std::make_shared<const Background>(4000, 3000, "이미지/배경 지도.png"));
  cubit.insertContentsPin(
      0, std::make_shared<const ContentsPin>(Rect{10.004, 20.006, 110.0, 70.0}, 0.125,
                                             std::vector<std::string>{"입구 안내", "Entrance", "入口", "入り口"},
                                             "이미지/핀 사진.jpg", "A", 30));
  cubit.insertContentsPin(1, std::make_shared<const ContentsPin>(
                                 Rect{-0.005, 2.675, 1e22, 3333.3333333}, -359.995,
                                 std::vector<std::string>{"두 번째 \"핀\"\\", "", "", ""}, "D:/공유/그림.png", "B", 0));
  cubit.insertContentsPin(2, std::make_shared<const ContentsPin>(Rect{1.0 / 3.0, 2.0 / 3.0, 1e-7, 2999.999}, 33.333333,
                                                                 std::vector<std::string>{"", "", "", ""}, "", "C", 7));
  cubit.addMiniMapContentsPin(
      std::make_shared<const MiniMapPin>(Rect{100.5, 200.25, 612.345, 730.015}, 90.0, "미니맵/조각 1.png"));
  cubit.addMiniMapContentsPin(
      std::make_shared<const MiniMapPin>(Rect{0.1 + 0.2, 1e21, 123456789.125, -1e-300}, 1.005, "미니맵/조각 2.png"));
}

class NativeFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp.isValid());
    folder = temp.path() + u("/현장 지도 (1) ÄÖ");
    ASSERT_TRUE(QDir().mkpath(folder + u("/이미지")));
    project = native(folder + u("/프로젝트 é.json"));
  }
  QStringList filesInFolder() const { return QDir(folder).entryList(QDir::Files, QDir::Name); }

  QTemporaryDir temp;
  QString folder;
  std::string project;
  ScriptedDialogsHost host;
};

TEST_F(NativeFilesTest, ProjectsAndExchangeFilesWithKoreanNamesGoThroughRealFilesUnchanged) {
  MainCubit cubit(&host);
  host.saveAnswers.push_back(project);
  ASSERT_TRUE(cubit.reset());
  EXPECT_EQ(cubit.filePath(), project);
  EXPECT_TRUE(filesInFolder().isEmpty()) << "a new project is not written until saved";

  fillDocument(cubit);
  ASSERT_TRUE(cubit.save());
  EXPECT_EQ(filesInFolder(), QStringList({u("프로젝트 é.json")}));
  expectSameAsReference(q(project), "project.json");

  // Exports under Korean names.
  const std::string contents = native(folder + u("/내보내기 (콘텐츠) ü.json"));
  const std::string miniMap = native(folder + u("/미니맵 내보내기.json"));
  host.saveAnswers = {contents, miniMap};
  cubit.exportContents();
  cubit.exportMiniMap();
  EXPECT_TRUE(host.errors.empty()) << host.errors.front();
  expectSameAsReference(q(contents), "contents.json");
  expectSameAsReference(q(miniMap), "mini_map.json");

  // Saving over the existing file replaces it whole, here with a shorter text, and leaves
  // nothing beside it; so does "save as" onto the same name.
  cubit.deletePin();  // the last mini-map pin, selected since it was added
  ASSERT_TRUE(cubit.save());
  EXPECT_EQ(fileBytes(q(project)).toStdString(), cubit.projectFileText());
  cubit.updateBackground(std::make_shared<const Background>(10, 20, "이미지/다른 지도.png"));
  EXPECT_FALSE(cubit.saveAs());  // no answer: cancelled, nothing written
  host.saveAnswers.push_back(project);
  ASSERT_TRUE(cubit.saveAs());
  EXPECT_EQ(fileBytes(q(project)).toStdString(), cubit.projectFileText());
  EXPECT_EQ(filesInFolder(),
            QStringList({u("내보내기 (콘텐츠) ü.json"), u("미니맵 내보내기.json"), u("프로젝트 é.json")}));

  // Opened again by a fresh editor: the same document, counted as saved.
  MainCubit reopened(&host);
  host.openAnswers.push_back(project);
  reopened.load();
  EXPECT_EQ(reopened.filePath(), project);
  EXPECT_EQ(reopened.docJson(), cubit.docJson());
  EXPECT_FALSE(reopened.hasUnsavedChanges());

  // The exports read back.
  MainCubit imported(&host);
  host.openAnswers = {contents};
  imported.importContents();
  EXPECT_EQ(imported.filePath(), contents);
  ASSERT_EQ(imported.state().contentsPinList->size(), 3u);
  EXPECT_EQ(imported.state().contentsPinList->front()->nameArr.front(), "입구 안내");
  host.openAnswers = {miniMap};
  imported.importMiniMap();
  EXPECT_EQ(imported.filePath(), miniMap);
  ASSERT_EQ(imported.state().miniMapPinList->size(), 2u);
  EXPECT_EQ(imported.state().miniMapPinList->back()->imagePath, "미니맵/조각 2.png");
  EXPECT_TRUE(host.errors.empty());
}

TEST_F(NativeFilesTest, ImagesInKoreanFoldersLoadThroughTheProjectFolder) {
  QImage png(7, 5, QImage::Format_RGB32);
  png.fill(Qt::red);
  ASSERT_TRUE(png.save(folder + u("/이미지/배경 지도.png")));
  ASSERT_TRUE(png.save(folder + u("/이미지/핀 사진.jpg"), "JPEG"));

  CenterResource resource;
  resource.setDir(project);
  for (const char* path : {"이미지/배경 지도.png", "이미지/핀 사진.jpg"}) {
    SCOPED_TRACE(path);
    QSignalSpy loaded(&resource, &CenterResource::imageLoaded);
    EXPECT_EQ(resource.getImage(path), nullptr);  // on its way
    ASSERT_TRUE(loaded.wait(5000));
    const QImage* image = resource.getImage(path);
    ASSERT_NE(image, nullptr) << "not decoded";
    EXPECT_EQ(image->size(), QSize(7, 5));
  }
}

TEST_F(NativeFilesTest, TopBarShowsTheHostsPathFormWithBackslashesOnWindows) {
  MainCubit cubit(&host);
  cubit_seam::setFilePath(cubit, project);
  MainWidget window(cubit);
  window.resize(1600, 600);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  TopWidget& bar = *window.topWidget();
  const QString label = bar.pathLabel()->text();
  EXPECT_EQ(label.toStdString(), projectPathLabel(project));
  EXPECT_EQ(bar.pathLabel()->toolTip().toStdString(), project);
  if (hostPathStyle() == PathStyle::windows) {
    // X:\..<last folder>\<file name>, backslashes only.
    ASSERT_GE(label.size(), 3);
    EXPECT_TRUE(label.at(0).isLetter() && label.mid(1, 2) == ":\\") << label.toStdString();
    EXPECT_EQ(label.mid(3), u("..현장 지도 (1) ÄÖ\\프로젝트 é.json"));
    EXPECT_FALSE(label.contains('/'));
  } else {
    EXPECT_EQ(label, u("/..현장 지도 (1) ÄÖ/프로젝트 é.json"));
  }
}

class NativeFieldTest : public NativeFilesTest {
 protected:
  void SetUp() override {
    NativeFilesTest::SetUp();
    window.resize(400, 100);
    layout = new QVBoxLayout(&window);
    navigator_key::bind(&window, &realHost);
  }
  InputWidget* addField(const std::string& value) {
    auto* field = new InputWidget(
        "이미지", value, [this](const std::string& text) { commits.push_back(text); }, project, {"jpg", "png"},
        &window);
    layout->addWidget(field);
    window.show();
    EXPECT_TRUE(waitActive(&window));
    return field;
  }
  // Picks `file` through the host's real file dialog; answers what the field committed
  // (focus changes on the way commit the field's own text first).
  std::string pick(InputWidget* field, const QString& file) {
    commits.clear();
    whenModal<QFileDialog>([file](QFileDialog* d) {
      d->selectFile(file);
      static_cast<QDialog*>(d)->accept();
    });
    QTest::mouseClick(field->pickButton(), Qt::LeftButton);
    return commits.empty() ? std::string("(nothing)") : commits.back();
  }

  // The window hides as it is destroyed, and a field that had the focus commits on losing
  // it: what the callback writes into and the host must outlive the window.
  std::vector<std::string> commits;
  QtHost realHost;
  QWidget window;
  QVBoxLayout* layout = nullptr;
};

TEST_F(NativeFieldTest, PickedImagesAreStoredWithForwardSlashesAndOnAnotherDriveAbsolute) {
  const QString image = folder + u("/이미지/핀 사진.png");
  QFile(image).open(QIODevice::WriteOnly);
  InputWidget* field = addField("");
  EXPECT_EQ(pick(field, image), "이미지/핀 사진.png");

  // Beside the executable lies another drive than the temporary folder under Wine (Z: and
  // C:) and often on Windows; there the pick is kept as an absolute path.
  QTemporaryDir elsewhere(QCoreApplication::applicationDirPath() + "/pick-XXXXXX");
  ASSERT_TRUE(elsewhere.isValid());
  const QString far = elsewhere.path() + u("/먼 그림.png");
  QFile(far).open(QIODevice::WriteOnly);
  const std::string farRoot = path_rules::rootPrefix(native(far));
  if (hostPathStyle() != PathStyle::windows ||
      QString::compare(q(farRoot), q(path_rules::rootPrefix(project)), Qt::CaseInsensitive) == 0)
    GTEST_SKIP() << "the executable's folder is on the temporary folder's drive";
  const std::string stored = pick(field, far);
  EXPECT_EQ(q(stored), QDir::fromNativeSeparators(q(native(far))));
  EXPECT_TRUE(path_rules::isAbsolute(stored));
  EXPECT_FALSE(q(stored).contains('\\'));
}

TEST_F(NativeFieldTest, OpenButtonStartsExplorerWithTheImagesFullWindowsPath) {
  if (hostPathStyle() != PathStyle::windows) GTEST_SKIP() << "explorer is the Windows opener";
  std::vector<std::pair<QString, QStringList>> started;
  realHost.setLauncher([&](const QString& program, const QStringList& arguments) {
    started.emplace_back(program, arguments);
    return true;
  });
  InputWidget* field = addField("이미지/핀 사진.png");
  const QString expected = QDir::toNativeSeparators(folder + u("/이미지/핀 사진.png"));
  EXPECT_EQ(field->openButton()->toolTip(), u("열기 (") + expected + ")");
  QTest::mouseClick(field->openButton(), Qt::LeftButton);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].first, "explorer");
  EXPECT_EQ(started[0].second, QStringList({expected})) << "one argument, the whole path, backslashes only";
}

}  // namespace native_files_test
