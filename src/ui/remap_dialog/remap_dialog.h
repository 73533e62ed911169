#pragma once
// 지도 교체: the map under the pins is replaced by a new map of the same site, and every pin is
// carried to the same place on it. Two ways to relate the maps: their robot map descriptions
// (when both have one and the operator confirms they share one frame), or point pairs clicked
// on the old and the new map side by side. Nothing changes before "적용", which replaces the
// background and every pin as one history entry; "취소" leaves everything as it was.

#include <QImage>
#include <optional>
#include <string>
#include <vector>

#include "canvas/remap/map_source.h"
#include "core/remap/similarity.h"
#include "ui/common/modal_dialog.h"

class MainCubit;
class QCheckBox;
class QLabel;
class QListWidget;
class QRadioButton;
class RemapMapView;

// What the dialog works on besides the editor: both maps.
struct RemapMaps {
  QImage oldImage;                 // the background image as shown (may be null)
  std::optional<MapMeta> oldMeta;  // the background's description
  MapSource newMap;                // decoded
  std::string newImagePath;        // as the project will store it
};

class RemapDialog : public ModalDialog {
  Q_OBJECT
 public:
  RemapDialog(MainCubit& mainCubit, RemapMaps maps, QWidget* parent = nullptr);

  const std::vector<remap::PointPair>& pairs() const { return pairs_; }
  // The transform the dialog would apply now, if any.
  std::optional<remap::Similarity> transform() const;
  void removeWorstPair();
  void apply();

  RemapMapView* oldView() const { return oldView_; }
  RemapMapView* newView() const { return newView_; }
  QRadioButton* byDescriptionsButton() const { return byDescriptions_; }
  QRadioButton* byPairsButton() const { return byPairs_; }
  QCheckBox* sameFrameBox() const { return sameFrame_; }
  QLabel* wordsLabel() const { return words_; }
  QLabel* warningLabel() const { return warning_; }
  QListWidget* pairList() const { return pairList_; }
  QPushButton* applyButton() const { return buttons().front(); }
  QPushButton* removeWorstButton() const { return removeWorst_; }

 private:
  bool descriptionsUsable() const;
  bool byDescriptions() const;
  void clickedOld(Point at);
  void clickedNew(Point at);
  void refresh();

  MainCubit& mainCubit_;
  RemapMaps maps_;
  std::vector<remap::PointPair> pairs_;
  std::optional<Point> pendingOld_;
  std::optional<Point> pendingNew_;

  RemapMapView* oldView_ = nullptr;
  RemapMapView* newView_ = nullptr;
  QRadioButton* byDescriptions_ = nullptr;
  QRadioButton* byPairs_ = nullptr;
  QCheckBox* sameFrame_ = nullptr;
  QLabel* words_ = nullptr;
  QLabel* warning_ = nullptr;
  QLabel* hint_ = nullptr;
  QListWidget* pairList_ = nullptr;
  QPushButton* removeWorst_ = nullptr;
};

// The command (Ctrl+Shift+M): picks the new map, reads both maps and runs the dialog. Does
// nothing without an open project.
void runRemapCommand(MainCubit& mainCubit);
