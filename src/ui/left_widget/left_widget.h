#pragma once
// The pin list panel: the mini-map pins above, the contents pins below, with the commands to
// add, delete, reorder, select and find pins and to set the mini-map opacity. It keeps no
// document data; every change goes to MainCubit, whose next snapshot refreshes the panel.

#include <QWidget>
#include <unordered_set>
#include <vector>

#include "core/main_cubit.h"
#include "core/main_state.h"
#include "ui/left_widget/pin_list_model.h"

class PinListView;
class QToolButton;

class LeftWidget : public QWidget {
  Q_OBJECT
 public:
  explicit LeftWidget(MainCubit& mainCubit, QWidget* parent = nullptr);
  // Refreshes the panel in place from a snapshot.
  void setState(const MainState& state);
  // The pins the find bar found: their rows are lit until the set is emptied.
  void setFoundPins(std::unordered_set<const Pin*> found);

  PinListView* miniMapList() const { return miniMapList_; }
  PinListView* contentsList() const { return contentsList_; }
  QToolButton* miniMapAddButton() const { return miniMapAdd_; }
  QToolButton* miniMapDeleteButton() const { return miniMapDelete_; }
  QToolButton* settingsButton() const { return settings_; }
  QToolButton* contentsAddButton() const { return contentsAdd_; }
  QToolButton* contentsDeleteButton() const { return contentsDelete_; }
  QToolButton* locateButton() const { return locate_; }

 private:
  void addContentsPin();
  void addMiniMapPin();
  void locate();
  void toggle(const PinPtr& pin);
  void showMiniMapSettingDlg();
  void setMarks(const PinMarks& marks, const MarkChange& changed);

  MainCubit& mainCubit_;
  // The selection as last shown, in order: a snapshot with the same selection changes no mark.
  std::vector<const Pin*> selection_;
  PinMarks marks_;

  PinListView* miniMapList_ = nullptr;
  PinListView* contentsList_ = nullptr;
  QToolButton* miniMapAdd_ = nullptr;
  QToolButton* miniMapDelete_ = nullptr;
  QToolButton* settings_ = nullptr;
  QToolButton* contentsAdd_ = nullptr;
  QToolButton* contentsDelete_ = nullptr;
  QToolButton* locate_ = nullptr;
};
