#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/main_cubit.h"
#include "support/cubit_seam.h"
#include "support/fake_host.h"

namespace document_commands_test {

const std::string kTag = kProjectFormatTag;
// The error of a file without the project tag names the file.
const char* const kUnknownBad = "error: unknown format ('bad.json': pinmap 프로젝트 파일이 아닙니다.)";

// Fixture shared by the document tests: `subscribe` adds one to `snapshots` for each state the
// cubit publishes, so a test can check that a command published exactly one new state, or none
// when it failed.
class DocumentCommandsTest : public ::testing::Test {
 protected:
  DocumentCommandsTest() {
    // Registered before any test body runs, so every published state is counted, including those
    // from `openNewProject`.
    cubit.subscribe([this](const MainState&) { ++snapshots; });
  }

  // One recorded edit: the document now differs from what was saved.
  void edit(double left = 10.0) {
    // Inserting at index 0 records an undo entry, so `hasUnsavedChanges` becomes true until the
    // next save; the default left of 10 gives the rect (10, 20, 110, 70).
    cubit.insertContentsPin(0, ContentsPin::create(Rect{left, 20.0, left + 100.0, 70.0}));
  }

  // A project as the operator sees it after "새로 만들기" at `path` and one edit.
  void openNewProject(const std::string& path) {
    // Queued before `reset` because starting a new project asks for its file path through the save
    // dialog; `ASSERT_TRUE` stops the test if that answer is not taken.
    host.saveFileAnswers.push_back(path);
    ASSERT_TRUE(cubit.reset());
    edit();
    // Cleared so later checks on `shown` and `saveDlgCalls` see only the dialogs of the command
    // under test.
    host.shown.clear();
    host.saveDlgCalls.clear();
  }

  // Everything a failed command must leave alone.
  struct Everything {
    // `savedText` is the document text recorded at the last save; comparing it with `docJson` is
    // how a test can tell saved from unsaved without calling the cubit's own check.
    std::string filePath, docJson, savedJson;
    std::vector<std::string> undoDocs, redoDocs;
    std::vector<const Pin*> selection;
    Point org;
    double zoom;
    // Defaulted equality compares every member, so any change to path, document, history,
    // selection, origin or zoom makes `everything() == before` fail.
    bool operator==(const Everything&) const = default;
  };
  Everything everything() const {
    // The three empty braces stand for the undo texts, the redo texts and the selection, which the
    // loops below fill.
    Everything e{cubit.filePath(),       cubit.docJson(),      cubit_seam::savedText(cubit), {}, {}, {},
                 cubit.state().mapOrgPt, cubit.state().mapZoom};
    for (const auto& u : cubit.undoList()) e.undoDocs.push_back(cubit_seam::entryText(u));
    for (const auto& r : cubit.redoList()) e.redoDocs.push_back(cubit_seam::entryText(r));
    // Selection is kept as raw addresses, so equality also requires that the very same pin objects
    // stay selected, not copies with equal content.
    for (const auto& p : *cubit.state().selPinList) e.selection.push_back(p.get());
    return e;
  }

  FakeHost host;
  MainCubit cubit{&host};
  int snapshots = 0;
};

TEST_F(DocumentCommandsTest, CloseWithoutChangesAsksOnlyTheCloseConfirmation) {
  // With nothing edited there is no save question: only the close confirmation appears in `shown`.
  host.closeConfirmAnswers = {true};
  EXPECT_TRUE(cubit.closeConfirmAndSave());
  EXPECT_EQ(host.shown, (std::vector<std::string>{"close"}));
}

TEST_F(DocumentCommandsTest, CloseConfirmationOtherThanYesStops) {
  // Both "no" and a dismissed dialog (`nullopt`) must stop closing.
  for (std::optional<bool> answer : {std::optional<bool>(false), std::optional<bool>()}) {
    host.shown.clear();
    host.closeConfirmAnswers = {answer};
    edit();
    EXPECT_FALSE(cubit.closeConfirmAndSave());
    EXPECT_EQ(host.shown, (std::vector<std::string>{"close"}));  // no save question after "아니오"
  }
}

TEST_F(DocumentCommandsTest, CloseWithChangesFollowsTheSaveAnswer) {
  const struct {
    std::optional<int> answer;
    bool goesOn;
    bool writes;
  } cases[] = {
      {1, true, true},               // "예": saved, then closed
      {0, true, false},              // "아니오": changes dropped
      {std::nullopt, false, false},  // click outside or Escape: no answer, like "취소"
      {-1, false, false},            // "취소": stay
  };
  for (const auto& c : cases) {
    // A separate host and cubit for each case keep one case's queued answers and written files
    // from reaching the next.
    FakeHost h;
    MainCubit m(&h);
    h.saveFileAnswers = {"/maps/site.json"};
    ASSERT_TRUE(m.reset());
    m.insertContentsPin(0, ContentsPin::create(Rect{1, 2, 3, 4}));
    h.shown.clear();
    h.closeConfirmAnswers = {true};
    h.saveConfirmAnswers = {c.answer};
    // `value_or(99)` only labels a failure message for the dismissed case, which has no number.
    EXPECT_EQ(m.closeConfirmAndSave(), c.goesOn) << c.answer.value_or(99);
    EXPECT_EQ(h.shown, (std::vector<std::string>{"close", "saveConfirm"}));
    // The file exists only after "예"; "아니오" closes without writing anything.
    EXPECT_EQ(h.files.count("/maps/site.json") == 1, c.writes) << c.answer.value_or(99);
    // After "아니오" the changes still count as unsaved: `closeConfirmAndSave` only reports whether
    // closing may go on and does not discard them.
    EXPECT_EQ(m.hasUnsavedChanges(), !c.writes);
  }
}

TEST_F(DocumentCommandsTest, FailedSaveDuringCloseKeepsTheWindowAndTheOldState) {
  openNewProject("/maps/site.json");
  const Everything before = everything();
  // `failWrites` makes the host refuse writes to this path, so the "예" answer below turns into a
  // failed save and an error message.
  host.failWrites = {"/maps/site.json"};
  host.closeConfirmAnswers = {true};
  host.saveConfirmAnswers = {1};
  EXPECT_FALSE(cubit.closeConfirmAndSave());
  EXPECT_EQ(host.errors, (std::vector<std::string>{"cannot write /maps/site.json"}));
  // The failed write leaves path, saved text, history, selection and view exactly as they were
  // before the close.
  EXPECT_EQ(everything(), before);
  EXPECT_TRUE(cubit.hasUnsavedChanges());
}

TEST_F(DocumentCommandsTest, SaveWritesTheProjectFileAndMarksItSaved) {
  openNewProject("/maps/site.json");
  const auto undoBefore = cubit.undoList().size();
  const int snapshotsBefore = snapshots;
  EXPECT_TRUE(cubit.save());
  // The path was set when the project was created, so saving writes straight to it without any
  // dialog.
  EXPECT_TRUE(host.shown.empty());  // the path is known: no dialog
  EXPECT_EQ(host.files.at("/maps/site.json"), cubit.projectFileText());
  // `rfind(..., 0) == 0` checks a prefix: the file opens with the format tag as its first key,
  // two-space indented.
  EXPECT_EQ(host.files.at("/maps/site.json").rfind("{\n  \"uuid\": \"" + kTag + "\",\n", 0), 0u);
  EXPECT_EQ(cubit_seam::savedText(cubit), cubit.docJson());
  EXPECT_FALSE(cubit.hasUnsavedChanges());
  // Marking the document saved publishes exactly one new state.
  EXPECT_EQ(snapshots, snapshotsBefore + 1);
  EXPECT_EQ(cubit.undoList().size(), undoBefore);  // saving is not an edit
}

TEST_F(DocumentCommandsTest, SaveWithoutPathAsksForOneAndCancelWritesNothing) {
  edit();
  // No file path yet, so `save` opens the save-as dialog; with no answer queued it gets nothing
  // back and fails.
  EXPECT_FALSE(cubit.save());
  ASSERT_EQ(host.saveDlgCalls.size(), 1u);
  EXPECT_EQ(host.saveDlgCalls[0].title, "다른이름으로 저장");
  EXPECT_EQ(host.saveDlgCalls[0].extensions, (std::vector<std::string>{"json"}));
  EXPECT_EQ(host.saveDlgCalls[0].suggestedName, "제목없음.json");
  // With no open file there is nothing to suggest as a start folder.
  EXPECT_EQ(host.saveDlgCalls[0].startPath, "");
  EXPECT_TRUE(host.files.empty());
  EXPECT_EQ(cubit.filePath(), "");

  // Since the dialog gave no path, the cubit's file path stays empty and nothing is written.
  host.saveFileAnswers = {""};  // an empty answer counts as cancelled
  EXPECT_FALSE(cubit.saveAs());
  EXPECT_TRUE(host.files.empty());

  host.saveFileAnswers = {"/maps/other.json"};
  EXPECT_TRUE(cubit.saveAs());
  EXPECT_EQ(cubit.filePath(), "/maps/other.json");
  EXPECT_EQ(host.files.count("/maps/other.json"), 1u);
}

TEST_F(DocumentCommandsTest, FailedSaveAsLeavesPathAndSavedTextAlone) {
  openNewProject("/maps/site.json");
  const Everything before = everything();
  host.saveFileAnswers = {"/readonly/x.json"};
  host.failWrites = {"/readonly/x.json"};
  EXPECT_FALSE(cubit.saveAs());
  EXPECT_EQ(host.errors.size(), 1u);
  EXPECT_EQ(everything(), before);
}

TEST_F(DocumentCommandsTest, UndoAwayFromTheSavedStateAndBack) {
  openNewProject("/maps/site.json");
  edit(200.0);
  ASSERT_TRUE(cubit.save());
  // Saved state is judged by the document content: undoing past the save makes the project
  // unsaved, and redoing back to it makes it saved again.
  cubit.undo();
  EXPECT_TRUE(cubit.hasUnsavedChanges());
  cubit.redo();
  EXPECT_FALSE(cubit.hasUnsavedChanges());
  EXPECT_EQ(cubit.filePath(), "/maps/site.json");
}

TEST_F(DocumentCommandsTest, NewProjectStartsEmptyWritesNothingAndCountsAsSaved) {
  // A background set before `reset` shows that the new project drops it for the default one
  // checked below.
  cubit.updateBackground(std::make_shared<const Background>(3000, 2000, "map.png"));
  edit();
  // 0 is "아니오": the edit is given up without writing, and the new-project dialog follows.
  host.saveConfirmAnswers = {0};
  host.saveFileAnswers = {"/maps/new.json"};
  const int snapshotsBefore = snapshots;
  EXPECT_TRUE(cubit.reset());
  // The save question comes first, and no close question is asked.
  EXPECT_EQ(host.shown, (std::vector<std::string>{"saveConfirm", "saveFile:새로 만들기"}));
  EXPECT_EQ(host.saveDlgCalls[0].suggestedName, "제목없음.json");
  EXPECT_EQ(cubit.filePath(), "/maps/new.json");
  // The view starts at the centre of the background: a default width of 1000 gives x 500, just as
  // the 2000 × 1001 background in the open test gives (1000, 500.5).
  EXPECT_EQ(cubit.state().background->width, 1000);
  EXPECT_EQ(cubit.state().background->image, "");
  EXPECT_TRUE(cubit.state().contentsPinList->empty());
  EXPECT_EQ(cubit.state().mapOrgPt, (Point{500.0, 500.0}));
  // The new history holds a single entry, the starting document, and no redo entries.
  EXPECT_EQ(cubit.undoList().size(), 1u);
  EXPECT_TRUE(cubit.redoList().empty());
  EXPECT_EQ(snapshots, snapshotsBefore + 1);
  // Creating a project only records the chosen path; nothing is written until the first save.
  EXPECT_TRUE(host.files.empty());

  host.shown.clear();
  host.closeConfirmAnswers = {true};
  // The fresh project counts as saved, so closing asks only the close question.
  EXPECT_TRUE(cubit.closeConfirmAndSave());
  EXPECT_EQ(host.shown, (std::vector<std::string>{"close"}));
}

TEST_F(DocumentCommandsTest, NewProjectCancelledLeavesEverything) {
  openNewProject("/maps/site.json");
  const Everything before = everything();
  // Cancelling the save question stops `reset` before the file dialog appears.
  host.saveConfirmAnswers = {-1};
  EXPECT_FALSE(cubit.reset());
  EXPECT_EQ(host.shown, (std::vector<std::string>{"saveConfirm"}));
  EXPECT_EQ(everything(), before);

  host.saveConfirmAnswers = {0};
  // A dismissed new-project dialog also leaves everything in place, even after the changes were
  // given up.
  host.saveFileAnswers = {std::nullopt};
  EXPECT_FALSE(cubit.reset());
  EXPECT_EQ(everything(), before);
}

// The dialog suggests the open project's own file; taking it (Enter, then the system's
// replace question) would make the next save write an empty project over the work.
TEST_F(DocumentCommandsTest, NewProjectRefusesTheOpenProjectsFile) {
  openNewProject("/maps/site.json");
  ASSERT_TRUE(cubit.save());
  edit(300.0);
  const std::string saved = host.files.at("/maps/site.json");
  const Everything before = everything();
  // The second answer names the same file through "." and "old/.."; both spellings are refused, so
  // the comparison treats them as one path.
  for (const char* answer : {"/maps/site.json", "/maps/./old/../site.json"}) {
    host.errors.clear();
    host.saveConfirmAnswers = {0};  // even with the changes given up
    host.saveFileAnswers = {answer};
    EXPECT_FALSE(cubit.reset()) << answer;
    EXPECT_EQ(host.errors, (std::vector<std::string>{"'site.json'은(는) 열려 있는 프로젝트 파일입니다. 새 프로젝트로 "
                                                     "덮어쓸 수 없으니 다른 이름을 고르세요."}))
        << answer;
    EXPECT_EQ(everything(), before) << answer;
    // The file on disk keeps the content saved before the refused attempts.
    EXPECT_EQ(host.files.at("/maps/site.json"), saved);
  }
  host.saveConfirmAnswers = {0};
  host.saveFileAnswers = {"/maps/site2.json"};
  // A different file name is accepted as usual.
  EXPECT_TRUE(cubit.reset());
  EXPECT_EQ(cubit.filePath(), "/maps/site2.json");
}

TEST_F(DocumentCommandsTest, FileDialogsSuggestTheOpenProjectsName) {
  openNewProject("/maps/site1/project.json");
  // No save-dialog answer is queued, so every dialog returns nothing, the file path never changes,
  // and each of the four dialogs gets the same suggestion.
  host.saveConfirmAnswers = {0, 0, 0};
  cubit.saveAs();
  cubit.reset();
  cubit.exportContents();
  cubit.exportMiniMap();
  // One dialog each from save-as, new, and the two exports, in call order.
  ASSERT_EQ(host.saveDlgCalls.size(), 4u);
  const char* titles[] = {"다른이름으로 저장", "새로 만들기", "내보내기 (콘텐츠)", "내보내기 (미니맵)"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(host.saveDlgCalls[i].title, titles[i]);
    EXPECT_EQ(host.saveDlgCalls[i].suggestedName, "project.json") << titles[i];
    EXPECT_EQ(host.saveDlgCalls[i].startPath, "/maps/site1/project.json") << titles[i];
    EXPECT_EQ(host.saveDlgCalls[i].extensions, (std::vector<std::string>{"json"}));
  }
}

// ---- open ----

std::string projectText(const std::string& body) { return "{\"uuid\": \"" + kTag + "\"" + body + "}"; }

TEST_F(DocumentCommandsTest, OpenReplacesTheDocumentAndRestartsTheHistory) {
  openNewProject("/maps/site.json");
  edit(300.0);
  // A tagged file holding a background, one pin of each kind, and an unknown "extra" key that
  // loading must tolerate.
  host.files["/maps/b.json"] = projectText(
      R"(, "background": {"width": 2000, "height": 1001, "image": "map.png"},
         "mini_map_pin_list": [{"image_path": "t.png", "bound": {"x": 1.0, "y": 2.0, "w": 3.0, "h": 4.0}, "angle": 5.5}],
         "contents_pin_list": [{"name_list": ["가", "b", "c", "d"], "image_path": "i.png", "service_rank": "B",
                                "remain_time": 7, "bound": {"x": 10.0, "y": 20.0, "w": 30.0, "h": 40.0}, "angle": 0.0}],
         "extra": [1, 2])");
  host.saveConfirmAnswers = {0};
  host.openFileAnswers = {"/maps/b.json"};
  const int snapshotsBefore = snapshots;
  // `load` asks the save question (answered "아니오") and then opens the file dialog, which starts at
  // the current project's file.
  cubit.load();
  EXPECT_TRUE(host.errors.empty());
  ASSERT_EQ(host.openDlgCalls.size(), 1u);
  EXPECT_EQ(host.openDlgCalls[0].extensions, (std::vector<std::string>{"json"}));
  EXPECT_EQ(host.openDlgCalls[0].startPath, "/maps/site.json");
  EXPECT_EQ(cubit.filePath(), "/maps/b.json");
  EXPECT_EQ(cubit.state().background->height, 1001);
  ASSERT_EQ(cubit.state().miniMapPinList->size(), 1u);
  ASSERT_EQ(cubit.state().contentsPinList->size(), 1u);
  EXPECT_EQ((*cubit.state().contentsPinList)[0]->nameArr[0], "가");
  EXPECT_TRUE(cubit.state().selPinList->empty());
  // Centre of the 2000 × 1001 background: (2000 / 2, 1001 / 2) = (1000, 500.5).
  EXPECT_EQ(cubit.state().mapOrgPt, (Point{1000.0, 500.5}));
  EXPECT_FALSE(cubit.hasUnsavedChanges());
  // The history restarts with one entry holding the loaded document.
  EXPECT_EQ(cubit.undoList().size(), 1u);
  EXPECT_TRUE(cubit.redoList().empty());
  EXPECT_EQ(snapshots, snapshotsBefore + 1);
}

// A path given at start or dropped on the window: no file dialog, but the same question
// first and the same format test before anything is replaced.
TEST_F(DocumentCommandsTest, OpenByPathSkipsOnlyTheFileDialog) {
  openNewProject("/maps/site.json");
  host.files["/maps/b.json"] = projectText(R"(, "background": {"width": 20, "height": 10, "image": ""})");
  host.files["/maps/wrong.json"] = R"({"uuid": "x"})";

  // Cancelling the save question leaves the current project open and reads no file.
  host.saveConfirmAnswers = {-1};
  cubit.loadPath("/maps/b.json");
  EXPECT_EQ(host.shown, (std::vector<std::string>{"saveConfirm"}));
  EXPECT_EQ(cubit.filePath(), "/maps/site.json");

  host.shown.clear();
  host.saveConfirmAnswers = {0};
  const Everything before = everything();
  // The file fails the format check after the save question; the host records the error dialog
  // with an "error:" prefix, and nothing changes.
  cubit.loadPath("/maps/wrong.json");
  EXPECT_EQ(host.shown,
            (std::vector<std::string>{"saveConfirm",
                                      "error:error: unknown format ('wrong.json': pinmap 프로젝트 파일이 아닙니다.)"}));
  EXPECT_EQ(everything(), before);

  host.shown.clear();
  host.saveConfirmAnswers = {0};
  cubit.loadPath("/maps/b.json");
  EXPECT_EQ(host.shown, (std::vector<std::string>{"saveConfirm"}));
  EXPECT_EQ(cubit.filePath(), "/maps/b.json");
  EXPECT_EQ(cubit.state().background->width, 20);
  EXPECT_FALSE(cubit.hasUnsavedChanges());
  EXPECT_EQ(cubit.undoList().size(), 1u);
}

TEST_F(DocumentCommandsTest, OpenStopsBeforeTheDialogWhenTheSaveQuestionIsCancelled) {
  openNewProject("/maps/site.json");
  host.saveConfirmAnswers = {-1};
  host.openFileAnswers = {"/maps/b.json"};
  cubit.load();
  EXPECT_EQ(host.shown, (std::vector<std::string>{"saveConfirm"}));
}

// Every file the open dialog may hand us ends in the error dialog with the editor exactly as
// it was: the tag test refuses most, and a file with the right tag but unreadable content
// must not leave a partial document behind.
TEST_F(DocumentCommandsTest, UnreadableProjectFilesLeaveEverythingAsItWas) {
  openNewProject("/maps/site.json");
  edit(300.0);
  // Selects the second contents pin, which `edit(300.0)` put ahead of the first edit's pin, so
  // `everything()` has a non-empty selection to protect.
  cubit.setSelPin((*cubit.state().contentsPinList)[1]);
  cubit.updateMapZoom(2.5);
  cubit.undo();
  cubit.redo();
  // Zoom, undo and redo leave entries in both the undo list and the redo list, so a partial load
  // that touched the history would show.
  cubit.undo();  // one entry waiting in the redo list

  const std::string good = R"({"width": 10, "height": 10, "image": ""})";
  const struct {
    const char* what;
    std::string text;
    const char* error;  // expected description, or nullptr for "some description"
  } cases[] = {
      {"empty file", "", nullptr},
      {"binary", std::string("\x00\x01\xff\xfe\x89PNG", 8), nullptr},
      {"not UTF-8", "{\"uuid\": \"" + kTag + "\", \"background\": {\"image\": \"\xC0\xAF\"}}", nullptr},
      {"truncated", projectText(", \"background\": {\"width\": 10").substr(0, 70), nullptr},
      {"array top level", "[{\"uuid\": \"" + kTag + "\"}]", nullptr},
      {"wrong tag", "{\"uuid\": \"" + kTag.substr(0, kTag.size() - 1) + "b\"}", kUnknownBad},
      {"no tag", "{\"background\": " + good + "}", kUnknownBad},
      {"deeply nested", projectText(", \"x\": " + std::string(100000, '[') + std::string(100000, ']')), nullptr},
      {"background of wrong type", projectText(R"(, "background": "map.png")"), nullptr},
      {"real width", projectText(R"(, "background": {"width": 10.5, "height": 10, "image": ""})"), nullptr},
      {"background then bad list",
       projectText(", \"background\": " + good + R"(, "mini_map_pin_list": {"image_path": ""})"), nullptr},
      {"integer bound", projectText(", \"background\": " + good + R"(, "mini_map_pin_list": [{"bound": {"x": 5}}])"),
       nullptr},
      {"contents pin without names",
       projectText(
           ", \"background\": " + good +
           R"(, "mini_map_pin_list": [], "contents_pin_list": [{"image_path": "", "service_rank": "A", "remain_time": 5}])"),
       nullptr},
      {"list element not an object", projectText(R"(, "contents_pin_list": [1])"), nullptr},
      {"number out of range", projectText(R"(, "mini_map_pin_list": [{"angle": 1e400}])"), nullptr},
      {"bound beyond the range of numbers",
       projectText(R"(, "mini_map_pin_list": [{"bound": {"x": 1.7e308, "y": 0.0, "w": 1.7e308, "h": 0.0}}])"), nullptr},
  };
  // Taken after the setup above, so every case is compared against the same state.
  const Everything before = everything();
  const int snapshotsBefore = snapshots;
  for (const auto& c : cases) {
    host.errors.clear();
    host.files["/maps/bad.json"] = c.text;
    host.saveConfirmAnswers = {0};
    host.openFileAnswers = {"/maps/bad.json"};
    cubit.load();
    // Each bad file produces exactly one error dialog, whatever step refuses it.
    ASSERT_EQ(host.errors.size(), 1u) << c.what;
    EXPECT_FALSE(host.errors[0].empty()) << c.what;
    if (c.error) {
      EXPECT_EQ(host.errors[0], c.error) << c.what;
    }
    EXPECT_EQ(everything(), before) << c.what;
  }
  // No failed open publishes a state.
  EXPECT_EQ(snapshots, snapshotsBefore);

  host.errors.clear();
  // A file the dialog names but the host does not hold fails with its own message and changes
  // nothing.
  host.openFileAnswers = {"/maps/missing.json"};
  host.saveConfirmAnswers = {0};
  cubit.load();
  EXPECT_EQ(host.errors, (std::vector<std::string>{"no such file: /maps/missing.json"}));
  EXPECT_EQ(everything(), before);
}

TEST_F(DocumentCommandsTest, OpenedFileSavesBackUnchanged) {
  host.saveFileAnswers = {"/maps/a.json"};
  ASSERT_TRUE(cubit.reset());
  // Values such as 20.01 and the Korean name must survive a write and a read exactly, which the
  // byte comparison at the end checks.
  cubit.insertContentsPin(
      0, std::make_shared<const ContentsPin>(Rect{10.0, 20.01, 110.0, 70.0}, 12.5,
                                             std::vector<std::string>{"이름", "name"}, "img/a.png", "B", 9));
  cubit.addMiniMapContentsPin(std::make_shared<const MiniMapPin>(Rect{1.0, 2.0, 3.0, 4.0}, 45.0, "t.png"));
  ASSERT_TRUE(cubit.save());
  const std::string written = host.files.at("/maps/a.json");

  FakeHost other;
  other.files["/maps/a.json"] = written;
  // A fresh cubit has nothing unsaved, so only an open-file answer is queued.
  other.openFileAnswers = {"/maps/a.json"};
  MainCubit reopened(&other);
  reopened.load();
  ASSERT_TRUE(other.errors.empty());
  EXPECT_EQ(reopened.docJson(), cubit.docJson());
  ASSERT_TRUE(reopened.save());
  // Saving the reopened project reproduces the written file byte for byte.
  EXPECT_EQ(other.files.at("/maps/a.json"), written);
}

}  // namespace document_commands_test
