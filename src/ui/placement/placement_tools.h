#pragma once
// Placement in the window: the snapping toggle ("스냅", F9, remembered between runs) and the
// measuring tape ("측정", M) in the bottom bar, with the last measurement beside them. The
// command table holds their keys and the align / distribute / match-size commands.

#include <QObject>
#include <optional>

#include "core/placement/tape.h"

class MainCubit;
class MainWidget;
class ObjWidget;
class QLabel;
class QToolButton;

class PlacementTools : public QObject {
  Q_OBJECT
 public:
  // Where the snapping choice is remembered (the user settings file).
  static constexpr const char* kSnapKey = "placement/snap";

  PlacementTools(MainCubit& mainCubit, MainWidget& window);
  ~PlacementTools() override;

  bool snapOn() const { return snapOn_; }
  void setSnapOn(bool on);
  bool measuring() const { return measuring_; }
  void setMeasuring(bool on);

  QToolButton* snapButton() const { return snapButton_; }
  QToolButton* measureButton() const { return measureButton_; }
  QLabel* measureLabel() const { return measureLabel_; }

 private:
  ObjWidget* canvas() const;
  // Hands the settings to the canvas (which appears once a project is open).
  void sync();
  void showMeasure(const placement::TapeMeasure& measure);

  MainCubit& mainCubit_;
  MainWidget& window_;
  int subscription_ = 0;
  bool snapOn_ = false;
  bool measuring_ = false;
  QToolButton* snapButton_;
  QToolButton* measureButton_;
  QLabel* measureLabel_;
  ObjWidget* connectedCanvas_ = nullptr;
};
