#include "ui/checks/check_runner.h"

#include <QFutureWatcher>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

CheckRunner::CheckRunner(MainCubit& mainCubit, std::shared_ptr<ImageProbe> probe, QObject* parent)
    : QObject(parent), mainCubit_(mainCubit), probe_(std::move(probe)) {
  subscription_ = mainCubit_.subscribe([this](const MainState& state) { onState(state); });
  onState(mainCubit_.state());
}

CheckRunner::~CheckRunner() { mainCubit_.unsubscribe(subscription_); }

void CheckRunner::onState(const MainState& state) {
  // Selection, zoom and pan emit snapshots too; only a changed document is checked again.
  // Records are immutable and shared, so comparing pointers tells a change.
  if (state.filePath == filePath_ && state.background == background_ && *state.contentsPinList == contents_ &&
      *state.miniMapPinList == minis_)
    return;
  filePath_ = state.filePath;
  background_ = state.background;
  contents_ = *state.contentsPinList;
  minis_ = *state.miniMapPinList;
  if (!documentDirty_) {
    documentDirty_ = true;
    QTimer::singleShot(0, this, [this] { flush(); });
  }
}

void CheckRunner::flush() {
  if (!documentDirty_) return;
  documentDirty_ = false;
  runDocumentChecks();
  startFileChecks();
  publish();
}

void CheckRunner::runDocumentChecks() {
  if (filePath_.empty()) {  // no project open: nothing to check
    documentProblems_.clear();
    return;
  }
  documentProblems_ = checkDocument({*background_, contents_, minis_});
}

namespace {

// Probes through another probe and keeps every answer.
class RecordingProbe : public ImageProbe {
 public:
  RecordingProbe(ImageProbe& probe, std::unordered_map<std::string, FileState>& states)
      : probe_(probe), states_(states) {}
  FileState probe(const std::string& path) override { return states_[path] = probe_.probe(path); }

 private:
  ImageProbe& probe_;
  std::unordered_map<std::string, FileState>& states_;
};

// Answers from what was recorded; a path not probed yet counts as fine until it is.
class KnownProbe : public ImageProbe {
 public:
  explicit KnownProbe(const std::unordered_map<std::string, FileState>& states) : states_(states) {}
  FileState probe(const std::string& path) override {
    const auto it = states_.find(path);
    return it == states_.end() ? FileState::ok : it->second;
  }

 private:
  const std::unordered_map<std::string, FileState>& states_;
};

}  // namespace

void CheckRunner::startFileChecks() {
  if (fileRunning_) {
    fileDirty_ = true;  // starts again with the latest document when the running one ends
    return;
  }
  fileDirty_ = false;
  if (filePath_.empty()) return;
  fileRunning_ = true;
  // The worker gets its own copies: the live lists change on this thread meanwhile.
  auto work = [background = background_, contents = contents_, minis = minis_, filePath = filePath_,
               probe = probe_]() {
    FileResult result;
    result.filePath = filePath;
    RecordingProbe recording(*probe, result.states);
    checkFiles({*background, contents, minis}, filePath, recording);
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
  fileResult_ = std::move(result);
  if (fileDirty_) startFileChecks();
  publish();
}

std::vector<CheckProblem> CheckRunner::knownFileProblems() const {
  if (filePath_.empty() || fileResult_.filePath != filePath_) return {};
  KnownProbe known(fileResult_.states);
  return checkFiles({*background_, contents_, minis_}, filePath_, known);
}

void CheckRunner::publish() {
  problems_ = mergeProblems(documentProblems_, knownFileProblems());
  emit problemsChanged();
}
