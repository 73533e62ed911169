/*
 * Builds and drives the map replacement dialog and the command that opens it. runRemapCommand
 * reads the new map and the current background's image and description under a wait cursor, then
 * runs RemapDialog modally. The dialog holds the clicked point pairs and at most one half-finished
 * pair. Every click, drag, toggle or removal changes that state and then calls refresh, which
 * rebuilds the list, markers, warning and preview from it. transform() is the one source of the
 * transform for both the preview and apply, so what is previewed is what apply uses.
 */
#include "ui/remap_dialog/remap_dialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "canvas/occupancy/map_image.h"
#include "canvas/qt_map_folder.h"
#include "core/main_cubit.h"
#include "core/path_rules/path_rules.h"
#include "core/pick_path.h"
#include "core/remap/carry_pins.h"
#include "core/text_number.h"
#include "ui/navigator_key.h"
#include "ui/remap_dialog/remap_map_view.h"

namespace {

const QColor kCardColor(33, 33, 33);
const QColor kPreviewColour(0, 188, 212);  // the canvas's preview colour

// Mini map pins come first, then contents pins; refresh builds its preview outlines in the same
// order.
std::vector<RemapMapView::Outline> outlinesOf(const MiniMapPinList& minis, const ContentsPinList& contents) {
  std::vector<RemapMapView::Outline> out;
  for (const auto& pin : minis) out.push_back({pin->bound, pin->angle});
  for (const auto& pin : contents) out.push_back({pin->bound, pin->angle});
  return out;
}

// A map point with one decimal per coordinate, for the pair list.
QString pointText(Point p) {
  return QString::fromStdString("(" + formatFixed(p.x, 1) + ", " + formatFixed(p.y, 1) + ")");
}

}  // namespace

RemapDialog::RemapDialog(MainCubit& mainCubit, RemapMaps maps, QWidget* parent)
    : ModalDialog(parent), mainCubit_(mainCubit), maps_(std::move(maps)) {
  setCardColor(kCardColor);
  setTitle("지도 교체", QColor(255, 255, 255));

  auto* content = new QWidget();
  content->setStyleSheet(
      "QLabel, QRadioButton, QCheckBox { color: #ffffff; }"
      "QListWidget { background: #2b2b2b; color: #ffffff; border: 1px solid #424242; }"
      "QPushButton { background: #424242; color: #ffffff; border: none; border-radius: 4px;"
      " padding: 6px 10px; }"
      "QPushButton:disabled { color: #757575; }");
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);

  // The route: descriptions when both maps have one, point pairs always.
  auto* routeRow = new QHBoxLayout();
  byDescriptions_ = new QRadioButton("지도 설명 파일로 (해상도와 원점)", content);
  byPairs_ = new QRadioButton("점 쌍으로 맞추기", content);
  auto* group = new QButtonGroup(content);
  group->addButton(byDescriptions_);
  group->addButton(byPairs_);
  routeRow->addWidget(byDescriptions_);
  routeRow->addWidget(byPairs_);
  routeRow->addStretch(1);
  column->addLayout(routeRow);
  sameFrame_ = new QCheckBox("두 지도가 같은 좌표계(같은 원점 기준)에서 만들어졌습니다", content);
  column->addWidget(sameFrame_);
  warning_ = new QLabel(content);
  warning_->setStyleSheet("color: #ffb74d;");
  warning_->setWordWrap(true);
  column->addWidget(warning_);

  // The maps side by side: old with its pins, new with the pins where they will go.
  hint_ = new QLabel("왼쪽(지금 지도)과 오른쪽(새 지도)에서 같은 곳을 차례로 누르세요. 점은 끌어서 옮길 수 있습니다.",
                     content);
  hint_->setWordWrap(true);
  column->addWidget(hint_);
  auto* views = new QHBoxLayout();
  const Background& bg = *mainCubit_.state().background;
  // Each view is sized in map units, from the background's width and height or the new map's, and
  // its image is stretched over that size.
  oldView_ = new RemapMapView(maps_.oldImage, {double(bg.width), double(bg.height)}, content);
  newView_ = new RemapMapView(maps_.newMap.image, {double(maps_.newMap.width), double(maps_.newMap.height)}, content);
  // The old view shows the pins where they are now, in black; the new view's outlines are set by
  // refresh as the preview.
  oldView_->setOutlines(outlinesOf(*mainCubit_.state().miniMapPinList, *mainCubit_.state().contentsPinList),
                        QColor(0, 0, 0));
  views->addWidget(oldView_, 1);
  views->addWidget(newView_, 1);
  column->addLayout(views, 1);

  auto* pairRow = new QHBoxLayout();
  pairList_ = new QListWidget(content);
  pairList_->setFixedHeight(96);
  pairRow->addWidget(pairList_, 1);
  removeWorst_ = new QPushButton("가장 어긋난 쌍 지우기", content);
  pairRow->addWidget(removeWorst_, 0, Qt::AlignTop);
  column->addLayout(pairRow);
  words_ = new QLabel(content);
  words_->setWordWrap(true);
  column->addWidget(words_);

  content->setMinimumSize(900, 620);
  setContent(content);

  connect(oldView_, &RemapMapView::clicked, this, [this](Point at) { clickedOld(at); });
  connect(newView_, &RemapMapView::clicked, this, [this](Point at) { clickedNew(at); });
  // The index comes from the view's own copy of the markers; the bound check keeps a stale index
  // from writing past pairs_.
  connect(oldView_, &RemapMapView::markerMoved, this, [this](int i, Point at) {
    if (i < int(pairs_.size())) pairs_[i].from = at;
    refresh();
  });
  connect(newView_, &RemapMapView::markerMoved, this, [this](int i, Point at) {
    if (i < int(pairs_.size())) pairs_[i].to = at;
    refresh();
  });
  connect(byDescriptions_, &QRadioButton::toggled, this, [this] { refresh(); });
  connect(sameFrame_, &QCheckBox::toggled, this, [this] { refresh(); });
  connect(removeWorst_, &QPushButton::clicked, this, [this] { removeWorstPair(); });

  addButton("적용", [this] { apply(); });
  addButton("취소", [this] { finish(0); });
  // Enter does not replace a map: only the button does.
  setEnterAction([] {});

  // Disabling before checking means that when descriptions are unusable the pairs route is
  // checked, so the disabled button is never the checked one.
  byDescriptions_->setEnabled(descriptionsUsable());
  (descriptionsUsable() ? byDescriptions_ : byPairs_)->setChecked(true);
  // The first refresh fills the labels, the list and the apply button's state before the dialog is
  // shown.
  refresh();
}

bool RemapDialog::descriptionsUsable() const { return maps_.oldMeta.has_value() && maps_.newMap.meta.has_value(); }

// Usability is checked first, so every dereference of oldMeta and newMap.meta behind this stays
// guarded whatever the radio state is.
bool RemapDialog::byDescriptions() const { return descriptionsUsable() && byDescriptions_->isChecked(); }

std::optional<remap::Similarity> RemapDialog::transform() const {
  if (byDescriptions()) {
    // Without the operator's confirmation there is no transform, so apply stays disabled and
    // refresh asks for the check.
    if (!sameFrame_->isChecked()) return std::nullopt;
    return remap::descriptionTransform(*maps_.oldMeta, double(mainCubit_.state().background->height),
                                       maps_.newMap.meta->meta, double(maps_.newMap.height));
  }
  // Pair route: fit over all pairs; when there is no fit, refresh shows fit.error instead.
  const remap::FitResult fit = remap::fitSimilarity(pairs_);
  if (!fit.fit) return std::nullopt;
  return fit.fit->transform;
}

// A pair forms from one click on each map in either order: the first click waits as pending, and
// the click on the other map completes it. Example: old at (10, 20), then new at (30, 40), gives
// pair (10, 20) → (30, 40); a second old click before any new one replaces the pending old point.
void RemapDialog::clickedOld(Point at) {
  // In descriptions mode clicks do nothing and no markers are shown.
  if (byDescriptions()) return;
  if (pendingNew_) {
    pairs_.push_back({at, *pendingNew_});
    pendingNew_.reset();
  } else {
    pendingOld_ = at;
  }
  refresh();
}

void RemapDialog::clickedNew(Point at) {
  if (byDescriptions()) return;
  if (pendingOld_) {
    pairs_.push_back({*pendingOld_, at});
    pendingOld_.reset();
  } else {
    pendingNew_ = at;
  }
  refresh();
}

// Refits to find the worst pair; nothing happens when there is no fit or no worst index.
void RemapDialog::removeWorstPair() {
  const remap::FitResult fit = remap::fitSimilarity(pairs_);
  if (!fit.fit || fit.fit->worst < 0) return;
  pairs_.erase(pairs_.begin() + fit.fit->worst);
  refresh();
}

// Everything shown is rebuilt from pairs_, the pending points and the route, with nothing kept
// between calls, so this must follow every change to them.
void RemapDialog::refresh() {
  const bool descriptions = byDescriptions();
  sameFrame_->setVisible(descriptions);
  hint_->setVisible(!descriptions);
  std::string warning;
  // The yaw warning applies only in descriptions mode. Otherwise the warning names which map lacks
  // a description: when oldMeta is present, it is the new map.
  if (descriptions && remap::descriptionsHaveYaw(*maps_.oldMeta, maps_.newMap.meta->meta))
    warning = "지도 설명에 회전(yaw)이 있지만 적용하지 않습니다. 점 쌍으로 맞추는 것이 좋습니다.";
  else if (!descriptionsUsable())
    warning = maps_.oldMeta ? "새 지도에 설명 파일(.yaml)이 없어 점 쌍으로만 맞출 수 있습니다."
                            : "지금 지도에 설명 파일(.yaml)이 없어 점 쌍으로만 맞출 수 있습니다.";
  warning_->setText(QString::fromStdString(warning));
  warning_->setVisible(!warning.empty());

  // Pairs, their residuals and the worst one.
  const remap::FitResult fit = descriptions ? remap::FitResult{} : remap::fitSimilarity(pairs_);
  // Residuals are scaled by the new map's resolution when it has a description. Example: residual
  // 2.5 at resolution 0.05 shows 0.125 m.
  const std::optional<double> metres =
      maps_.newMap.meta ? std::optional<double>(maps_.newMap.meta->meta.resolution) : std::nullopt;
  pairList_->clear();
  std::vector<Point> olds, news;
  for (std::size_t i = 0; i < pairs_.size(); ++i) {
    olds.push_back(pairs_[i].from);
    news.push_back(pairs_[i].to);
    QString line = QString("%1: %2 → %3").arg(i + 1).arg(pointText(pairs_[i].from), pointText(pairs_[i].to));
    if (fit.fit) {
      const double r = fit.fit->residuals[i];
      line += QString::fromStdString("   잔차 " + formatFixed(r, 2));
      if (metres) line += QString::fromStdString(" (" + formatFixed(r * *metres, 3) + " m)");
      if (int(i) == fit.fit->worst) line += "   ← 가장 어긋남";
    }
    pairList_->addItem(line);
  }
  const int worst = fit.fit ? fit.fit->worst : -1;
  // The list has just been rebuilt with one row per pair, so the worst pair index is also its row.
  if (worst >= 0) pairList_->item(worst)->setForeground(QColor(255, 82, 82));
  // Both views get the same worst index, because a pair's two points share one index.
  oldView_->setMarkers(descriptions ? std::vector<Point>{} : olds, worst, descriptions ? std::nullopt : pendingOld_);
  newView_->setMarkers(descriptions ? std::vector<Point>{} : news, worst, descriptions ? std::nullopt : pendingNew_);
  pairList_->setVisible(!descriptions);
  removeWorst_->setVisible(!descriptions);
  removeWorst_->setEnabled(worst >= 0);

  // The preview: every pin where it will go, in words how the map turns and scales.
  const std::optional<remap::Similarity> t = transform();
  std::vector<RemapMapView::Outline> preview;
  if (t) {
    for (const auto& pin : *mainCubit_.state().miniMapPinList)
      preview.push_back({remap::carryBound(pin->bound, *t), remap::carryAngle(pin->angle, *t)});
    for (const auto& pin : *mainCubit_.state().contentsPinList)
      preview.push_back({remap::carryBound(pin->bound, *t), remap::carryAngle(pin->angle, *t)});
  }
  newView_->setOutlines(std::move(preview), kPreviewColour);
  std::string words;
  // The rms appears only for a pair fit. With no transform in descriptions mode, the only cause is
  // the unchecked same-frame box.
  if (t) {
    words =
        "미리보기: " + remap::transformWords(*t, fit.fit ? std::optional<double>(fit.fit->rms) : std::nullopt, metres);
  } else if (descriptions) {
    words = "두 지도가 같은 좌표계인지 확인해 주세요.";
  } else {
    words = remap::fitErrorText(fit.error) + " (지금 " + std::to_string(pairs_.size()) + "쌍)";
  }
  words_->setText(QString::fromStdString(words));
  // Apply is enabled exactly when a transform exists; apply computes it again anyway.
  applyButton()->setEnabled(t.has_value());
}

void RemapDialog::apply() {
  const std::optional<remap::Similarity> t = transform();
  if (!t) return;
  // The new background takes the new map's size and the image path as the project will store it.
  auto background = std::make_shared<const Background>(maps_.newMap.width, maps_.newMap.height, maps_.newImagePath);
  remap::applyRemap(mainCubit_, remap::remapDocument(std::move(background), *mainCubit_.state().miniMapPinList,
                                                     *mainCubit_.state().contentsPinList, *t));
  // finish(1) ends the dialog after applying; cancel ends it with finish(0).
  finish(1);
}

void runRemapCommand(MainCubit& mainCubit) {
  // Without a project file there is nothing to do: image paths are stored relative to it, and the
  // picker starts beside it.
  if (mainCubit.filePath().empty()) return;
  Host& host = navigator_key::host();
  const auto picked = host.showOpenFileDlg({"yaml", "yml", "png", "jpg", "jpeg", "pgm"},
                                           pickStartPath(mainCubit.filePath(), host.currentDir()));
  if (!picked) return;
  const std::string newPath = path_rules::normalize(*picked, host.currentDir());

  // The wait cursor covers both reads and is restored before any error dialog can appear.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  MapSourceResult newMap = readMapSource(newPath, true);
  RemapMaps maps;
  const std::string projectFolder = path_rules::folderPart(mainCubit.filePath());
  // A background without an image leaves oldImage null and oldMeta empty, so only the pairs route
  // is available.
  if (!mainCubit.state().background->image.empty()) {
    // The background's image is stored relative to the project folder.
    const std::string oldImage = path_rules::join(projectFolder, mainCubit.state().background->image);
    maps.oldImage = readMapImage(QString::fromStdString(oldImage));
    QtMapFolder folder;
    if (auto found = findMapMeta(oldImage, folder)) maps.oldMeta = found->meta;
  }
  QApplication::restoreOverrideCursor();
  if (!newMap.map) {
    host.showErrorDlg(newMap.error);
    return;
  }
  // The project names the new map's image as a picked image: beside or below the project.
  const PickResult pick = pickRelativePath(newMap.map->imagePath, mainCubit.filePath(), host.currentDir());
  if (!pick.accepted) {
    host.showErrorDlg(pick.error);
    return;
  }
  maps.newMap = std::move(*newMap.map);
  maps.newImagePath = pick.path;
  // The dialog lives on the stack; run() returns once it has finished, and any apply happens
  // inside it.
  RemapDialog dialog(mainCubit, std::move(maps), navigator_key::window());
  dialog.run();
}
