#pragma once
// Keeps the data checks of the open project up to date. After every change of the document
// (once per turn of the event loop, however many snapshots arrived) the checks run on worker
// threads, so that an edit never waits for them: the disk-free checks together with what the
// last file checks found, and the file checks themselves, whose answer arrives later. Until
// it does, what the last file checks found about each path is taken for every pin that names
// that path now (a path not probed yet counts as fine). Only the latest document is checked:
// an answer for a document that has changed since is dropped and the checks run again.

#include <QFuture>
#include <QObject>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "canvas/occupancy/map_image.h"
#include "core/checks/checks.h"
#include "core/main_cubit.h"
#include "core/main_state.h"

class CheckRunner : public QObject {
  Q_OBJECT
 public:
  // The probe answers whether image files exist and decode; it is used on a worker thread.
  CheckRunner(MainCubit& mainCubit, std::shared_ptr<ImageProbe> probe, QObject* parent = nullptr);
  ~CheckRunner() override;

  // Every problem found, in document order.
  const std::vector<CheckProblem>& problems() const { return problems_; }
  // True while checks for the current document are still running (file checks included):
  // problems() may still change without any further edit.
  bool filesPending() const { return fileRunning_ || fileDirty_ || documentDirty_ || evaluationPending(); }
  // Starts the checks now if a change is waiting (the event loop does it too) and waits for
  // the disk-free checks of the current document: problems() holds them on return. File
  // checks may still be running (filesPending()).
  void flush();
  // Looks at the disk again for the same document: image files may have appeared or gone
  // (the editor does this whenever it becomes the active application again).
  void recheckFiles();

 signals:
  void problemsChanged();

 private:
  struct FileResult {
    std::string filePath;                          // the project the paths were resolved for
    FileStates problemStates;                      // by path as written; only paths with a problem
    std::string backgroundImage;                   // the background's image as written: what the two below belong to
    std::optional<ImageSize> backgroundImageSize;  // the size its file declares
    std::shared_ptr<const occupancy::BlockedTable> blocked;  // its walls, when it has a map description
  };

  void onState(const MainState& state);
  // Starts the checks of the current document if it changed since they last started.
  void startIfChanged();
  void startFileChecks();
  void fileChecksDone(FileResult result);
  // Checks the current document on a worker, with what the last file checks found.
  void startEvaluation();
  void evaluationDone(std::uint64_t id, std::vector<CheckProblem> problems);
  bool evaluationPending() const { return evaluationId_ != handledEvaluationId_; }

  MainCubit& mainCubit_;
  std::shared_ptr<ImageProbe> probe_;
  // Builds the walls table of the background on the worker, once per map.
  std::shared_ptr<OccupancyLoader> occupancy_ = std::make_shared<OccupancyLoader>();
  int subscription_ = 0;

  // The document as last checked.
  std::string filePath_;
  BackgroundPtr background_;
  std::shared_ptr<const ContentsPinList> contents_ = std::make_shared<const ContentsPinList>();
  std::shared_ptr<const MiniMapPinList> minis_ = std::make_shared<const MiniMapPinList>();

  bool documentDirty_ = false;
  bool fileRunning_ = false;
  bool fileDirty_ = false;
  std::shared_ptr<const FileResult> fileResult_ = std::make_shared<const FileResult>();
  // The evaluation last started and the last one whose answer was taken or dropped.
  QFuture<std::vector<CheckProblem>> evaluation_;
  std::uint64_t evaluationId_ = 0;
  std::uint64_t handledEvaluationId_ = 0;
  bool evaluationDirty_ = false;  // the document changed while the running one was started
  std::vector<CheckProblem> problems_;
};
