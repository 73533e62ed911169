#include "ui/status_bar/map_scale_watcher.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <QImageReader>
#include <QtConcurrent/QtConcurrentRun>

#include "canvas/qt_map_folder.h"
#include "core/path_rules/path_rules.h"

namespace {

struct Lookup {
  std::optional<FoundMapMeta> found;
  std::optional<int> imageHeight;
};

}  // namespace

MapScaleWatcher::MapScaleWatcher(MainCubit& mainCubit, QObject* parent) : QObject(parent), mainCubit_(mainCubit) {
  subscription_ = mainCubit_.subscribe([this](const MainState& state) { onState(state); });
  onState(mainCubit_.state());
}

MapScaleWatcher::~MapScaleWatcher() { mainCubit_.unsubscribe(subscription_); }

void MapScaleWatcher::onState(const MainState& state) {
  // A new background record (the dialog's "예", an undo, an open) looks again even for the
  // same image: the description beside it may have been written meanwhile.
  if (state.filePath == filePath_ && state.background == background_) return;
  filePath_ = state.filePath;
  background_ = state.background;
  const quint64 generation = ++generation_;

  if (filePath_.empty() || background_->image.empty()) {
    if (found_ || imageHeight_) {
      found_.reset();
      imageHeight_.reset();
      emit scaleChanged();
    }
    return;
  }
  // The image is resolved as the canvas resolves it.
  const std::string imagePath = path_rules::join(path_rules::folderPart(filePath_), background_->image);
  ++running_;
  auto* watcher = new QFutureWatcher<Lookup>(this);
  connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
    watcher->deleteLater();
    --running_;
    if (generation != generation_) return;  // the background changed again meanwhile
    const Lookup lookup = watcher->future().resultCount() > 0 ? watcher->result() : Lookup{};
    found_ = lookup.found;
    imageHeight_ = lookup.imageHeight;
    emit scaleChanged();
  });
  watcher->setFuture(QtConcurrent::run([imagePath] {
    QtMapFolder folder;
    Lookup lookup;
    lookup.found = findMapMeta(imagePath, folder);
    // The header is enough for the size; the image itself is not decoded here.
    const QFileInfo info(QString::fromStdString(imagePath));
    if (info.isFile()) {
      QImageReader reader(info.filePath());
      reader.setDecideFormatFromContent(true);
      if (const QSize size = reader.size(); size.isValid()) lookup.imageHeight = size.height();
    }
    return lookup;
  }));
}
