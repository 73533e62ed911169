#pragma once
// Keeps the data checks of the open project up to date. After every change of the document
// the disk-free checks run on the user-interface thread (once per turn of the event loop,
// however many snapshots arrived); the file checks run on a worker thread and their answer
// arrives later. Until it does, what the last file checks found about each path is taken
// for every pin that names that path now (a path not probed yet counts as fine).

#include <QObject>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "canvas/occupancy/map_image.h"
#include "core/checks.h"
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
  // True while file checks for the current document are still running.
  bool filesPending() const { return fileRunning_ || fileDirty_; }
  // Runs the disk-free checks now if a change is waiting (tests; the event loop does it too).
  void flush();
  // Looks at the disk again for the same document: image files may have appeared or gone
  // (the editor does this whenever it becomes the active application again).
  void recheckFiles();

 signals:
  void problemsChanged();

 private:
  struct FileResult {
    std::string filePath;  // the project the paths were resolved for
    FileStates problemStates;  // by path as written; only paths with a problem
    std::string backgroundImage;  // the background's image as written: what the two below belong to
    std::optional<ImageSize> backgroundImageSize;  // the size its file declares
    std::shared_ptr<const occupancy::BlockedTable> blocked;  // its walls, when it has a map description
  };

  void onState(const MainState& state);
  void runDocumentChecks();
  void startFileChecks();
  void fileChecksDone(FileResult result);
  void publish();
  // The file problems of the current document as far as the last file checks know them.
  std::vector<CheckProblem> knownFileProblems() const;

  MainCubit& mainCubit_;
  std::shared_ptr<ImageProbe> probe_;
  // Builds the walls table of the background on the worker, once per map.
  std::shared_ptr<OccupancyLoader> occupancy_ = std::make_shared<OccupancyLoader>();
  int subscription_ = 0;

  // The document as last checked.
  std::string filePath_;
  BackgroundPtr background_;
  ContentsPinList contents_;
  MiniMapPinList minis_;

  bool documentDirty_ = false;
  bool fileRunning_ = false;
  bool fileDirty_ = false;
  std::vector<CheckProblem> documentProblems_;
  FileResult fileResult_;
  std::vector<CheckProblem> problems_;
};
