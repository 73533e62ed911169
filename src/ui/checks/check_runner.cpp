#include "ui/checks/check_runner.h"

#include <QFutureWatcher>
#include <QGuiApplication>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include "core/occupancy/obstacle_check.h"
#include "core/path_rules/path_rules.h"

CheckRunner::CheckRunner(MainCubit& mainCubit, std::shared_ptr<ImageProbe> probe, QObject* parent)
    : QObject(parent), mainCubit_(mainCubit), probe_(std::move(probe)) {
  subscription_ = mainCubit_.subscribe([this](const MainState& state) { onState(state); });
  onState(mainCubit_.state());
  // Files are changed by other programs while the operator is away from the editor.
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive) recheckFiles();
  });
}

void CheckRunner::recheckFiles() {
  if (filePath_.empty()) return;
  startFileChecks();
}

CheckRunner::~CheckRunner() { mainCubit_.unsubscribe(subscription_); }

void CheckRunner::onState(const MainState& state) {
  // Selection, zoom and pan emit snapshots too; only a changed document is checked again.
  // Records are immutable and shared, so comparing pointers tells a change.
  if (state.filePath == filePath_ && state.background == background_ && *state.contentsPinList == *contents_ &&
      *state.miniMapPinList == *minis_)
    return;
  filePath_ = state.filePath;
  background_ = state.background;
  contents_ = state.contentsPinList;
  minis_ = state.miniMapPinList;
  if (!documentDirty_) {
    documentDirty_ = true;
    // Started, not waited for: the edit that changed the document goes on at once.
    QTimer::singleShot(0, this, [this] { startIfChanged(); });
  }
}

void CheckRunner::startIfChanged() {
  if (!documentDirty_) return;
  documentDirty_ = false;
  startFileChecks();
  startEvaluation();
}

void CheckRunner::flush() {
  startIfChanged();
  // Each answer dropped as stale starts the next evaluation; the last one is kept.
  while (evaluationPending()) {
    const std::uint64_t id = evaluationId_;
    evaluation_.waitForFinished();
    evaluationDone(id, evaluation_.resultCount() > 0 ? evaluation_.result() : std::vector<CheckProblem>{});
  }
}

namespace {

// The file problems of a document as far as the last file checks know them.
template <typename FileResult>
std::vector<CheckProblem> knownFileProblems(const std::string& filePath, const CheckInput& input,
                                            const FileResult& files) {
  if (filePath.empty() || files.filePath != filePath) return {};
  std::vector<CheckProblem> problems = fileProblems(input, files.problemStates);
  if (files.backgroundImage == input.background.image) {
    const std::vector<CheckProblem> size = backgroundSizeProblems(input.background, files.backgroundImageSize);
    problems.insert(problems.end(), size.begin(), size.end());
  }
  // Four lookups per pin: measured here, so the shares follow every edit at once.
  if (files.blocked && files.backgroundImage == input.background.image) {
    std::vector<CheckProblem> walls = occupancy::obstacleProblems(input, *files.blocked);
    problems.insert(problems.end(), walls.begin(), walls.end());
  }
  return problems;
}

}  // namespace

void CheckRunner::startEvaluation() {
  if (evaluation_.isRunning()) {
    evaluationDirty_ = true;  // its answer will be stale: dropped, and this one run after it
    return;
  }
  evaluationDirty_ = false;
  const std::uint64_t id = ++evaluationId_;
  // The worker holds the lists it checks: values, which later edits leave alone.
  auto work = [background = background_, contents = contents_, minis = minis_, filePath = filePath_,
               files = fileResult_]() -> std::vector<CheckProblem> {
    if (filePath.empty()) return {};  // no project open: nothing to check
    const CheckInput input{*background, *contents, *minis};
    return mergeProblems(checkDocument(input), knownFileProblems(filePath, input, *files));
  };
  evaluation_ = QtConcurrent::run(std::move(work));
  auto* watcher = new QFutureWatcher<std::vector<CheckProblem>>(this);
  connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, id] {
    watcher->deleteLater();
    evaluationDone(id, watcher->future().resultCount() > 0 ? watcher->result() : std::vector<CheckProblem>{});
  });
  watcher->setFuture(evaluation_);
}

void CheckRunner::evaluationDone(std::uint64_t id, std::vector<CheckProblem> problems) {
  // Taken already (flush waits for it), or overtaken by a later one.
  if (id != evaluationId_ || id == handledEvaluationId_) return;
  handledEvaluationId_ = id;
  if (evaluationDirty_) {
    startEvaluation();
    return;
  }
  problems_ = std::move(problems);
  emit problemsChanged();
}

void CheckRunner::startFileChecks() {
  if (fileRunning_) {
    fileDirty_ = true;  // starts again with the latest document when the running one ends
    return;
  }
  fileDirty_ = false;
  if (filePath_.empty()) return;
  fileRunning_ = true;
  // The worker holds the lists it checks: values, which later edits leave alone.
  auto work = [background = background_, contents = contents_, minis = minis_, filePath = filePath_, probe = probe_,
               occupancy = occupancy_]() {
    FileResult result;
    result.filePath = filePath;
    // The walls of the map: decoded and summed once per map, the shares are cheap later.
    result.backgroundImage = background->image;
    if (!background->image.empty())
      result.blocked = occupancy->load(path_rules::join(path_rules::folderPart(filePath), background->image));
    result.problemStates = probeFiles({*background, *contents, *minis}, filePath, *probe);
    // Only the paths with a problem are kept: listing them again after each edit then costs
    // a lookup per pin on the user-interface thread, or nothing when all files are fine.
    std::erase_if(result.problemStates, [](const auto& entry) { return entry.second == FileState::ok; });
    if (!background->image.empty() && !result.problemStates.count(background->image))
      result.backgroundImageSize = probe->imageSize(backgroundImageFile(*background, filePath));
    return result;
  };
  auto* watcher = new QFutureWatcher<FileResult>(this);
  connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
    watcher->deleteLater();
    fileChecksDone(watcher->future().resultCount() > 0 ? watcher->result() : FileResult{});
  });
  watcher->setFuture(QtConcurrent::run(std::move(work)));
}

void CheckRunner::fileChecksDone(FileResult result) {
  fileRunning_ = false;
  // Every change of the document started an evaluation with what the file checks knew then.
  // When they found the same again (the usual case: an edit that moves pins names the same
  // files), that evaluation's answer stands, and checking the whole document a second time
  // would only cost as much again.
  const FileResult& known = *fileResult_;
  const bool sameAnswer = result.filePath == known.filePath && result.problemStates == known.problemStates &&
                          result.backgroundImage == known.backgroundImage &&
                          result.backgroundImageSize == known.backgroundImageSize && result.blocked == known.blocked;
  if (!sameAnswer) fileResult_ = std::make_shared<const FileResult>(std::move(result));
  if (fileDirty_) startFileChecks();
  if (!sameAnswer) startEvaluation();
}
