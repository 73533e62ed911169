// Work is never lost to an output aimed at the project, to a save into another folder, or to a
// background whose size the map does not have.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/checks/checks.h"
#include "core/file_size/written_size.h"
#include "core/main_cubit.h"
#include "core/map_meta/map_meta.h"
#include "core/relocate/relocate.h"
#include "support/fake_host.h"
#include "support/pin_fixtures.h"

namespace keep_work_test {

// Fixture: a project saved at "/sites/site A/project.json" with a 200 × 100 background, one
// mini-map pin and two contents pins, one with a relative and one with an absolute image path,
// then one recorded move so each test starts from unsaved work.
class KeepWorkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // reset() takes the new project's path from the save dialog, so the answer is queued before
    // the call.
    host.saveFileAnswers = {"/sites/site A/project.json"};
    ASSERT_TRUE(cubit.reset());
    // The background image is relative, so what it points at depends on the project's folder; the
    // SaveAs cases depend on that.
    cubit.updateBackground(cubit.state().background->copyWith(200, 100, "maps/floor.png"));
    cubit.addMiniMapContentsPin(miniMapPin(Rect{1, 2, 11, 12}, 30.0, "tiles/t1.png"));
    cubit.insertContentsPin(0, contentsPin(Rect{5, 5, 50, 50})->copyWith(std::nullopt, std::string("img/a.png")));
    cubit.insertContentsPin(1, contentsPin(Rect{60, 5, 80, 50})->copyWith(std::nullopt, std::string("/abs/b.png")));
    ASSERT_TRUE(cubit.save());
    // insertContentsPin selects the pin it inserts, so this recorded move shifts the "/abs/b.png"
    // pin and leaves the document different from the saved text.
    cubit.moveSelPin(Point{1, 0}, true);  // unsaved work
    host.shown.clear();
  }

  FakeHost host;
  MainCubit cubit{&host};
};

// For each export, choosing the open project's own path must produce exactly one error naming the
// file, leave the saved text byte for byte, and keep the unsaved flag; a different path is written
// with no error.
TEST_F(KeepWorkTest, ExportsAreNeverWrittenOverTheOpenProject) {
  const std::string project = cubit.filePath();
  const std::string saved = host.files.at(project);
  // Member-function pointers let both export commands run through the same checks.
  for (auto command : {&MainCubit::exportContents, &MainCubit::exportMiniMap}) {
    host.errors.clear();
    host.saveFileAnswers = {project};  // the suggested name, taken with Enter
    (cubit.*command)();
    ASSERT_EQ(host.errors.size(), 1u);
    EXPECT_NE(host.errors[0].find("'project.json'"), std::string::npos) << host.errors[0];
    EXPECT_EQ(host.files.at(project), saved);
    EXPECT_TRUE(cubit.hasUnsavedChanges()) << "the editor must not believe the project saved";

    // Any other name is written as before.
    host.errors.clear();
    host.saveFileAnswers = {"/sites/site A/out.json"};
    (cubit.*command)();
    EXPECT_TRUE(host.errors.empty());
    EXPECT_EQ(host.files.count("/sites/site A/out.json"), 1u);
  }
}

// SaveAs rebases relative paths onto the new folder: from "/sites/site A/project.json" to
// "/sites/other/p.json", "maps/floor.png" becomes "../site A/maps/floor.png", one step up out of
// "other" and back down into "site A".
TEST_F(KeepWorkTest, SaveAsIntoAnotherFolderRebasesRelativeImagePaths) {
  const std::string sameFolderText = cubit.projectFileText();
  const struct {
    const char* target;
    const char* background;
    const char* tile;
    const char* image;
    bool historyRestarts;
  } cases[] = {
      // The same folder writes exactly what a save writes, and the history stays.
      {"/sites/site A/copy.json", "maps/floor.png", "tiles/t1.png", "img/a.png", false},
      {"/sites/other/p.json", "../site A/maps/floor.png", "../site A/tiles/t1.png", "../site A/img/a.png", true},
      {"/sites/site A/sub/p.json", "../maps/floor.png", "../tiles/t1.png", "../img/a.png", true},
      {"/p.json", "sites/site A/maps/floor.png", "sites/site A/tiles/t1.png", "sites/site A/img/a.png", true},
  };
  for (const auto& c : cases) {
    // A fresh host and cubit per case, loaded from the fixture's saved text, so every case starts
    // from the same file and history.
    FakeHost h;
    MainCubit m(&h);
    h.files["/sites/site A/project.json"] = host.files.at("/sites/site A/project.json");
    h.openFileAnswers = {"/sites/site A/project.json"};
    m.load();
    m.setSelPin((*m.state().contentsPinList)[0]);
    // A recorded move gives the history more than the load entry, so a restart is visible in the
    // undo count.
    m.moveSelPin(Point{1, 0}, true);
    const std::size_t undoBefore = m.undoList().size();
    h.saveFileAnswers = {c.target};
    ASSERT_TRUE(m.saveAs()) << c.target;
    EXPECT_EQ(m.filePath(), c.target);
    EXPECT_EQ(m.state().background->image, c.background) << c.target;
    EXPECT_EQ((*m.state().miniMapPinList)[0]->imagePath, c.tile) << c.target;
    EXPECT_EQ((*m.state().contentsPinList)[0]->imagePath, c.image) << c.target;
    EXPECT_EQ((*m.state().contentsPinList)[1]->imagePath, "/abs/b.png") << "absolute paths stay";
    EXPECT_EQ(m.state().selPinList->size(), 1u);
    // Pointer identity: the selection must hold the rebased record, not the one it replaced.
    EXPECT_EQ(m.state().selPinList->front().get(), (*m.state().contentsPinList)[0].get())
        << "the selection follows the new record";
    EXPECT_FALSE(m.hasUnsavedChanges());
    EXPECT_EQ(h.files.at(c.target), m.projectFileText());
    // When paths change, the history restarts at one entry, so undo cannot bring back paths
    // relative to the old folder.
    if (c.historyRestarts) {
      EXPECT_EQ(m.undoList().size(), 1u) << "no undo back to paths that point nowhere";
      m.undo();
      EXPECT_EQ(m.state().background->image, c.background);
    } else {
      EXPECT_EQ(m.undoList().size(), undoBefore);
    }
  }
  // Saved into its own folder, the text is the one a plain save writes.
  host.saveFileAnswers = {"/sites/site A/copy.json"};
  ASSERT_TRUE(cubit.saveAs());
  EXPECT_EQ(host.files.at("/sites/site A/copy.json"), sameFolderText);
}

// A failed write to another folder must rebase nothing: the document text, path, history size and
// unsaved flag all stay as before the call.
TEST_F(KeepWorkTest, FailedSaveAsIntoAnotherFolderLeavesTheDocumentAsItWas) {
  const std::string doc = cubit.docJson();
  const std::string path = cubit.filePath();
  const std::size_t undo = cubit.undoList().size();
  // failWrites makes the fake host fail the write to that path.
  host.failWrites.insert("/elsewhere/p.json");
  host.saveFileAnswers = {"/elsewhere/p.json"};
  EXPECT_FALSE(cubit.saveAs());
  EXPECT_EQ(cubit.docJson(), doc);
  EXPECT_EQ(cubit.filePath(), path);
  EXPECT_EQ(cubit.undoList().size(), undo);
  EXPECT_TRUE(cubit.hasUnsavedChanges());
}

// The editor writes no file it would refuse to open: such a save would leave the next open
// refusing the project while the editor believed it saved. The work stays in the editor,
// unsaved, and a close that waited on the save stops. (The limit is lowered here; at the
// editor's own it is the reader's, to the byte.)
TEST_F(KeepWorkTest, NoFileIsWrittenThatTheEditorWouldNotOpen) {
  EXPECT_EQ(cubit.maxWrittenBytes(), kMaxTextFileBytes);
  EXPECT_EQ(written_size::refusal("/x/a.json", static_cast<std::size_t>(kMaxTextFileBytes)), std::nullopt);
  // One byte over the limit reads as 513 MB against 512 MB, so the message rounds sizes up to
  // whole megabytes.
  EXPECT_EQ(written_size::refusal("/x/a.json", static_cast<std::size_t>(kMaxTextFileBytes) + 1),
            "'a.json'에 쓰지 않았습니다: 파일이 너무 큽니다 (513 MB, 최대 512 MB). 이보다 큰 파일은 다시 열 수 "
            "없습니다. 이름이나 이미지 경로를 줄이거나 핀을 나누어 여러 파일로 저장하세요.");

  // A 1 MiB limit keeps the test files small.
  cubit.setMaxWrittenBytes(1 << 20);
  const std::string project = cubit.filePath();
  // The first pin's name grown until the project file is `bytes` long.
  const auto nameProjectTo = [&](std::size_t bytes) {
    const ContentsPin& first = *(*cubit.state().contentsPinList)[0];
    const std::size_t now = cubit.projectFileText().size();
    std::vector<std::string> names = first.nameArr;
    names[0] += std::string(bytes - now, 'a');
    cubit.replacePins({{(*cubit.state().contentsPinList)[0], first.copyWith({}, {}, names)}});
    ASSERT_EQ(cubit.projectFileText().size(), bytes);
  };
  // Exactly the limit is written.
  nameProjectTo(1 << 20);
  // Exactly at the limit the save succeeds.
  ASSERT_TRUE(cubit.save());
  EXPECT_EQ(host.files.at(project).size(), 1u << 20);

  nameProjectTo((1 << 20) + 1);
  const std::string saved = host.files.at(project);
  host.closeConfirmAnswers = {true};
  host.saveConfirmAnswers = {1};
  // The queued answers take the close through its save, which is refused for size, so the close
  // reports false and its message is the first error.
  EXPECT_FALSE(cubit.closeConfirmAndSave());
  nameProjectTo((1 << 20) + 8192);  // the export, without background and mini-map pins, past the limit too
  host.saveFileAnswers = {"/sites/site A/contents.json"};
  cubit.exportContents();
  ASSERT_EQ(host.errors.size(), 2u);
  // 1 MiB + 1 byte is shown as 2 MB against 1 MB, rounded up as above.
  EXPECT_EQ(host.errors[0],
            "'project.json'에 쓰지 않았습니다: 파일이 너무 큽니다 (2 MB, 최대 1 MB). 이보다 큰 "
            "파일은 다시 열 수 없습니다. 이름이나 이미지 경로를 줄이거나 핀을 나누어 여러 파일로 "
            "저장하세요.");
  // rfind with position 0 is a prefix check; only the start of the export message is fixed here.
  EXPECT_EQ(host.errors[1].rfind("'contents.json'에 쓰지 않았습니다: 파일이 너무 큽니다 (2 MB, 최대 1 MB).", 0), 0u)
      << host.errors[1];
  // Neither refusal wrote anything: the project keeps the text saved at exactly the limit and the
  // export file does not exist.
  EXPECT_EQ(host.files.at(project), saved);
  EXPECT_EQ(host.files.count("/sites/site A/contents.json"), 0u);
  EXPECT_EQ(cubit.filePath(), project);
  EXPECT_TRUE(cubit.hasUnsavedChanges());
}

// relocateImages gives nothing when no path would change, either because the image is empty or
// because it is already absolute.
TEST(RelocateImages, NothingToDoGivesNothing) {
  const Background bg(10, 10, "");
  EXPECT_FALSE(relocateImages(bg, {}, {}, "/a/p.json", "/b/p.json", "/"));
  const Background absolute(10, 10, "C:/maps/m.png");
  EXPECT_FALSE(relocateImages(absolute, {}, {}, "C:\\a\\p.json", "D:\\b\\p.json", "C:\\", PathStyle::windows));
  const Background relative(10, 10, "m.png");
  const auto moved = relocateImages(relative, {}, {}, "C:\\a\\p.json", "D:\\b\\p.json", "C:\\", PathStyle::windows);
  ASSERT_TRUE(moved);
  // A relative image moved to another Windows drive cannot be written relative, so it becomes the
  // absolute path with forward slashes.
  EXPECT_EQ(moved->background->image, "C:/a/m.png") << "another drive: the absolute path";
}

// The background's own checks: a size that is no map, and a size its image does not have.
TEST(BackgroundChecks, SizeAndImageSize) {
  // Sides of zero or below are flagged; a side up to kMaxBackgroundSide passes and one more is
  // flagged.
  const struct {
    std::int64_t w, h;
    bool flagged;
  } sizes[] = {{1000, 1000, false},
               {0, 10, true},
               {10, -1, true},
               {kMaxBackgroundSide, 1, false},
               {kMaxBackgroundSide + 1, 5, true}};
  for (const auto& c : sizes) {
    const Background bg(c.w, c.h, "m.png");
    const std::vector<CheckProblem> problems = checkDocument({bg, {}, {}});
    const bool flagged = std::any_of(problems.begin(), problems.end(),
                                     [](const CheckProblem& p) { return p.kind == CheckKind::backgroundSize; });
    EXPECT_EQ(flagged, c.flagged) << c.w << " x " << c.h;
  }

  // Stub probe: every file exists, every image reports 1216 × 366, and the last path asked about
  // is kept.
  struct SizedProbe : ImageProbe {
    FileState probe(const std::string&) override { return FileState::ok; }
    std::optional<ImageSize> imageSize(const std::string& path) override {
      asked = path;
      return ImageSize{1216, 366};
    }
    std::string asked;
  } probe;
  // A height of 2000 against the image's 366 gives exactly one size-mismatch problem.
  const Background typed(1216, 2000, "maps/willow.pgm");
  const std::vector<CheckProblem> problems = checkFiles({typed, {}, {}}, "/site/p.json", probe);
  ASSERT_EQ(problems.size(), 1u);
  // The folder and the name are joined with the system's separator.
  std::string asked = probe.asked;
  // Backslashes are turned into slashes so the expected path holds on Windows too.
  std::replace(asked.begin(), asked.end(), '\\', '/');
  EXPECT_EQ(asked, "/site/maps/willow.pgm");
  EXPECT_STREQ(checkKindName(problems[0].kind), "background-size-mismatch");
  // The problem text names both the background's size and the image's size.
  EXPECT_NE(checkProblemText(problems[0]).find("1216 × 2000"), std::string::npos) << checkProblemText(problems[0]);
  EXPECT_NE(checkProblemText(problems[0]).find("1216 × 366"), std::string::npos);

  const Background right(1216, 366, "maps/willow.pgm");
  EXPECT_TRUE(checkFiles({right, {}, {}}, "/site/p.json", probe).empty());
}

// A map meta path is a .yml or .yaml file, matched without regard to case; its text must parse as
// a YAML mapping, not a list or broken YAML.
TEST(MapMetaRules, YmlUnparsableAndUnshowableScales) {
  EXPECT_TRUE(isMapMetaPath("maps/willow.yml"));
  EXPECT_TRUE(isMapMetaPath("maps/WILLOW.YAML"));
  EXPECT_FALSE(isMapMetaPath("maps/willow.png"));
  EXPECT_TRUE(isMapMetaMapping("image: a.png\nresolution: 0.05\n"));
  EXPECT_FALSE(isMapMetaMapping("image: [a.png\n"));
  EXPECT_FALSE(isMapMetaMapping("- just\n- a list\n"));

  const struct {
    const char* yaml;
    bool usable;
  } cases[] = {
      {"resolution: 0.05\norigin: [-10.0, -5.5, 0.0]\n", true},
      {"resolution: 0.05\norigin: [1e300, 0.0, 0.0]\n", false},
      {"resolution: 0.05\norigin: [0.0, -2e6, 0.0]\n", false},
      {"resolution: 1e-12\norigin: [0.0, 0.0, 0.0]\n", false},
      {"resolution: 5000\norigin: [0.0, 0.0, 0.0]\n", false},
  };
  // Every case parses, but only the first has a scale and origin the editor accepts; a huge origin
  // or a tiny or huge resolution is reported as a problem.
  for (const auto& c : cases) {
    const std::optional<MapMeta> meta = parseMapMeta(c.yaml);
    ASSERT_TRUE(meta) << c.yaml;
    EXPECT_EQ(!mapMetaScaleProblem(*meta).has_value(), c.usable) << c.yaml;
  }
}

}  // namespace keep_work_test
