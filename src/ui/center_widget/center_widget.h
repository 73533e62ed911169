#pragma once
// The middle panel: the view toolbar over the map canvas. It turns each snapshot into what
// the canvas needs (pin wrappers, the view mapping, the image folder) and keeps the mapper,
// the image cache and the two display toggles across snapshots.

#include <QWidget>
#include <memory>

#include "canvas/center_resource.h"
#include "canvas/maper.h"
#include "canvas/obj.h"
#include "canvas/obj_store.h"
#include "core/main_cubit.h"
#include "core/main_state.h"
#include "core/pin_lookup.h"

class QLabel;
class QToolButton;
class ObjWidget;

class CenterWidget : public QWidget {
  Q_OBJECT
 public:
  explicit CenterWidget(MainCubit& mainCubit, QWidget* parent = nullptr);
  ~CenterWidget() override;
  // Refreshes the panel in place from a snapshot.
  void setState(const MainState& state);
  // The pins the find bar found, lit on the canvas until the next call (null: none).
  void setFoundPins(std::shared_ptr<const PinLookup> found);
  const std::shared_ptr<const PinLookup>& foundPins() const { return foundPins_; }

  // For tests and the main window.
  ObjWidget* objWidget() const { return objWidget_; }
  const Maper& maper() const { return maper_; }
  const ObjList& objList() const { return objStore_.objList(); }
  CenterResource& centerResource() { return centerResource_; }
  int buildCount() const { return buildCount_; }
  bool showBackground() const { return showBackground_; }
  bool showGrid() const { return showGrid_; }
  QWidget* toolbar() const { return toolbar_; }
  QToolButton* backgroundToggle() const { return backgroundToggle_; }
  QToolButton* gridToggle() const { return gridToggle_; }
  QToolButton* zoomOutButton() const { return zoomOutButton_; }
  QLabel* zoomLabel() const { return zoomLabel_; }
  QToolButton* zoomInButton() const { return zoomInButton_; }
  QToolButton* fitButton() const { return fitButton_; }
  QToolButton* settingsButton() const { return settingsButton_; }

 private:
  void rebuild();
  void refreshToolbar();
  void zoomOut();
  void zoomIn();
  void fit();
  void _showBackgroundSettingDlg(const MainState& state, MainCubit& mainCubit);

  MainCubit& mainCubit_;
  MainState state_;

  Maper maper_;
  ObjStore objStore_;
  int buildCount_ = 0;
  bool showBackground_ = true;
  bool showGrid_ = false;
  std::shared_ptr<const PinLookup> foundPins_;
  CenterResource centerResource_;

  QWidget* toolbar_ = nullptr;
  QToolButton* backgroundToggle_ = nullptr;
  QToolButton* gridToggle_ = nullptr;
  QToolButton* zoomOutButton_ = nullptr;
  QLabel* zoomLabel_ = nullptr;
  QToolButton* zoomInButton_ = nullptr;
  QToolButton* fitButton_ = nullptr;
  QToolButton* settingsButton_ = nullptr;
  ObjWidget* objWidget_ = nullptr;
};
