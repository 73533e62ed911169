// What the editor says about the map and its files is true: descriptions that do not parse
// say so, and image files that appear or vanish while the editor runs are noticed.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "core/main_cubit.h"
#include "support/fake_host.h"
#include "ui/center_widget/map_description_pick.h"
#include "ui/checks/check_runner.h"
#include "ui/main_widget.h"
#include "ui/navigator_key.h"
#include "ui/status_bar/status_bar_widget.h"

namespace map_truth_test {

// Truncates the file and writes the text. An ASSERT in a void helper returns only from the helper,
// not from the calling test.
void writeText(const QString& path, const QByteArray& text) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(text);
}

TEST(MapDescriptionPick, EachKindOfBadDescriptionSaysWhatIsWrong) {
  QTemporaryDir dir;
  const std::string project = dir.filePath("p.json").toStdString();
  QImage image(10, 10, QImage::Format_Grayscale8);
  image.fill(255);
  ASSERT_TRUE(image.save(dir.filePath("m.pgm"), "PGM"));
  // The description names the image relative to its own folder.
  writeText(dir.filePath("good.yml"), "image: m.pgm\nresolution: 0.05\norigin: [0, 0, 0]\n");
  // The unclosed bracket makes the YAML fail to parse.
  writeText(dir.filePath("broken.yaml"), "image: [m.pgm\nresolution: 0.05\n");
  // This description parses but has no image key. "missing.yaml" is never written at all.
  writeText(dir.filePath("noimage.yaml"), "resolution: 0.05\norigin: [0, 0, 0]\n");

  const MapDescriptionImage good = mapDescriptionImage("good.yml", project, dir.path().toStdString());
  ASSERT_TRUE(good.ok) << good.error;
  // The image path comes back as written in the description, not joined to the folder.
  EXPECT_EQ(good.imagePath, "m.pgm");

  const struct {
    const char* file;
    const char* says;
  } cases[] = {{"broken.yaml", "해석할 수 없습니다"},
               {"noimage.yaml", "이미지(image)가 없습니다"},
               {"missing.yaml", "읽을 수 없습니다"}};
  for (const auto& c : cases) {
    const MapDescriptionImage r = mapDescriptionImage(c.file, project, dir.path().toStdString());
    EXPECT_FALSE(r.ok) << c.file;
    // Each error must contain the phrase for its kind of fault and also the name of the file.
    EXPECT_NE(r.error.find(c.says), std::string::npos) << c.file << ": " << r.error;
    EXPECT_NE(r.error.find(c.file), std::string::npos) << "names the file: " << r.error;
  }
}

TEST(FileChecks, ImagesThatAppearOrVanishAreNoticed) {
  QTemporaryDir dir;
  FakeHost host;
  MainCubit cubit{&host};
  MainWidget widget{cubit};
  // Binds the navigator key to this window and host. The binding is cleared at the end so no later
  // test meets a pointer to this destroyed window.
  navigator_key::bind(&widget, &host);
  widget.resize(900, 600);
  widget.show();
  host.saveFileAnswers = {dir.filePath("p.json").toStdString()};
  ASSERT_TRUE(cubit.reset());
  // The background now names map.png, which does not exist yet, so the counter settles on one
  // problem. The checks run asynchronously, hence the 10 s wait.
  cubit.updateBackground(cubit.state().background->copyWith(10, 10, std::string("map.png")));
  StatusBarWidget* bar = widget.statusBar();
  const auto counter = [&] { return bar->checksButton()->text(); };
  ASSERT_TRUE(QTest::qWaitFor([&] { return counter() == "검사 1"; }, 10000)) << counter().toStdString();

  QImage image(10, 10, QImage::Format_RGB32);
  image.fill(Qt::white);
  ASSERT_TRUE(image.save(dir.filePath("map.png")));
  // The image now exists on disk; the runner is asked to look at the files again.
  bar->checkRunner().recheckFiles();
  // The count must leave both the one-problem text and the "…" in-progress text.
  EXPECT_TRUE(QTest::qWaitFor([&] { return counter() != "검사 1" && counter() != "검사 …"; }, 10000))
      << counter().toStdString();

  // A size the image does not have is a problem of its own.
  cubit.updateBackground(cubit.state().background->copyWith(10, 30));
  EXPECT_TRUE(QTest::qWaitFor([&] { return counter() == "검사 1"; }, 10000)) << counter().toStdString();
  const auto& problems = bar->checkRunner().problems();
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].kind, CheckKind::backgroundSizeMismatch);

  // Once the file is gone, "image missing" becomes the single problem and replaces the size
  // mismatch.
  QFile::remove(dir.filePath("map.png"));
  bar->checkRunner().recheckFiles();
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        const auto& p = bar->checkRunner().problems();
        return p.size() == 1 && p[0].kind == CheckKind::backgroundImageMissing;
      },
      10000));
  navigator_key::bind(nullptr, nullptr);
}

}  // namespace map_truth_test
