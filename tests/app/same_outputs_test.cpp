// The files pinmap writes from the repository's fixtures, held against copies kept in
// tests/data/outputs: the project as a save writes it after an open, both exports and a
// --render. A change of the way files are read or written that alters a single byte (a
// number form, a member order, an escape, a default for an absent member) shows here.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#include "core/main_cubit.h"
#include "support/fake_host.h"
#include "support/run_pinmap.h"

namespace same_outputs_test {

QString dataPath(const QString& relative) {
  return QString::fromLocal8Bit(qgetenv("PINMAP_TEST_DATA")) + "/" + relative;
}

// Opened with 불러오기 and written with 다른이름으로 저장 into the same folder (so no image
// path is rebased): the text the save writes.
std::string savedByTheEditor(const QByteArray& projectText) {
  FakeHost host;
  MainCubit cubit(&host);
  host.files["/site/project.json"] = projectText.toStdString();
  host.openFileAnswers = {std::string("/site/project.json")};
  cubit.load();
  host.saveFileAnswers = {std::string("/site/saved.json")};
  EXPECT_TRUE(cubit.saveAs());
  EXPECT_TRUE(host.errors.empty()) << host.errors.front();
  return host.files["/site/saved.json"];
}

TEST(SameOutputs, SavesExportsAndRendersOfTheFixturesKeepEveryByte) {
  const struct {
    const char* name;      // the expected files are outputs/<name>.<kind>
    const char* fixture;   // below tests/data
    const char* mapImage;  // beside the fixture, or nullptr
    QStringList renderOptions;
  } fixtures[] = {
      {"site", "render_site/site.json", "render_site/map.png", {"--size", "400x300", "--grid", "--selection", "1,2"}},
      // Extra members, members out of order, absent and null members, escapes, and numbers
      // at every rounding edge.
      {"odd_project", "outputs/odd_project.json", nullptr, {"--size", "320x200", "--selection", "m1,3"}},
  };
  for (const auto& f : fixtures) {
    SCOPED_TRACE(f.name);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString project = dir.filePath("project.json");
    ASSERT_TRUE(QFile::copy(dataPath(f.fixture), project));
    if (f.mapImage) {
      ASSERT_TRUE(QFile::copy(dataPath(f.mapImage), dir.filePath("map.png")));
    }
    const QString expected = dataPath(QString("outputs/") + f.name);

    const QByteArray wantSaved = readAll(expected + ".saved.json");
    ASSERT_FALSE(wantSaved.isEmpty());
    EXPECT_EQ(savedByTheEditor(readAll(project)), wantSaved.toStdString());

    for (const auto& [option, kind] :
         {std::pair{"--export-contents", ".contents.json"}, std::pair{"--export-mini-map", ".mini_map.json"}}) {
      const Outcome outcome = runPinmap({option, "project.json", "out.json"}, dir.path());
      ASSERT_EQ(outcome.status, 0) << option << ": " << outcome.err.toStdString();
      const QByteArray want = readAll(expected + kind);
      ASSERT_FALSE(want.isEmpty()) << kind;
      EXPECT_EQ(readAll(dir.filePath("out.json")), want) << option;
    }

    // The picture's pixels: the encoder's own choices (compression) are not ours to keep.
    const Outcome rendered =
        runPinmap(QStringList{"--render", "project.json", "out.png"} + f.renderOptions, dir.path());
    ASSERT_EQ(rendered.status, 0) << rendered.err.toStdString();
    const QImage want = QImage(expected + ".render.png").convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(want.isNull());
    EXPECT_TRUE(QImage(dir.filePath("out.png")).convertToFormat(QImage::Format_RGB32) == want);
  }
}

}  // namespace same_outputs_test
