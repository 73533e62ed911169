#pragma once
// Finds the scale of the open project's map: the robot map description that belongs to the
// background image. Looked up when the project or the background changes, on a worker thread
// (it lists a folder and reads files); nothing is written.

#include <QObject>
#include <optional>
#include <string>

#include "core/main_cubit.h"
#include "core/main_state.h"
#include "core/map_meta/map_meta.h"

class MapScaleWatcher : public QObject {
  Q_OBJECT
 public:
  explicit MapScaleWatcher(MainCubit& mainCubit, QObject* parent = nullptr);
  ~MapScaleWatcher() override;

  // The description found for the current background, if any.
  const std::optional<FoundMapMeta>& found() const { return found_; }
  // The pixel height of the background image file itself (read from its header), when known.
  std::optional<int> imageHeight() const { return imageHeight_; }

 signals:
  void scaleChanged();

 private:
  void onState(const MainState& state);

  MainCubit& mainCubit_;
  int subscription_ = 0;
  std::string filePath_;
  BackgroundPtr background_;
  quint64 generation_ = 0;
  int running_ = 0;
  std::optional<FoundMapMeta> found_;
  std::optional<int> imageHeight_;
};
