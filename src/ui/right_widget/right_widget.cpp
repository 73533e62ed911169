#include "ui/right_widget/right_widget.h"

#include <QFrame>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>
#include <optional>

#include "core/text_number.h"
#include "ui/input_widget/input_widget.h"
#include "ui/navigator_key.h"

namespace {

constexpr int kPanelWidth = 260;
const QColor kPanelColor(0x21, 0x21, 0x21);

enum class Edge { left, top, width, height };

std::string showFixed(double value) { return formatFixed(value, 2); }

// A number text, or the field's fixed value when the text is no number. A result that would
// not be finite (1e308 moved by 1e308) counts as unreadable too: the project file has no
// form for it.
Rect moveEdge(const Rect& b, Edge edge, const std::string& text) {
  const double fallback = (edge == Edge::width || edge == Edge::height) ? 100.0 : 0.0;
  const auto build = [&](double v) -> Rect {
    switch (edge) {
      case Edge::left: return {v, b.top, v + b.width(), b.bottom};
      case Edge::top: return {b.left, v, b.right, v + b.height()};
      case Edge::width: return {b.left, b.top, b.left + v, b.bottom};
      case Edge::height: return {b.left, b.top, b.right, b.top + v};
    }
    return b;
  };
  const auto finite = [](const Rect& r) {
    return std::isfinite(r.left) && std::isfinite(r.top) && std::isfinite(r.right) && std::isfinite(r.bottom);
  };
  if (const std::optional<double> v = parseReal(text)) {
    const Rect moved = build(*v);
    if (finite(moved)) return moved;
  }
  return build(fallback);
}

std::string edgeText(const Pin& pin, Edge edge) {
  switch (edge) {
    case Edge::left: return showFixed(pin.bound.left);
    case Edge::top: return showFixed(pin.bound.top);
    case Edge::width: return showFixed(pin.bound.width());
    case Edge::height: return showFixed(pin.bound.height());
  }
  return {};
}

// Names lists from hand-made files may be short: missing entries show as empty, and a name
// commit that changes a name fills the list up to the four languages (a visit that leaves
// the shown name as it was changes nothing). Entries beyond four are kept as they are.
std::string nameAt(const ContentsPin& pin, std::size_t index) {
  return index < pin.nameArr.size() ? pin.nameArr[index] : std::string();
}
std::vector<std::string> withName(const ContentsPin& pin, std::size_t index, const std::string& name) {
  if (name == nameAt(pin, index)) return pin.nameArr;
  std::vector<std::string> names = pin.nameArr;
  if (names.size() < 4) names.resize(4);
  names[index] = name;
  return names;
}

const ContentsPin& asContents(const Pin& pin) { return static_cast<const ContentsPin&>(pin); }
const MiniMapPin& asMiniMap(const Pin& pin) { return static_cast<const MiniMapPin&>(pin); }
ContentsPinPtr contentsPtr(const PinPtr& pin) { return std::static_pointer_cast<const ContentsPin>(pin); }
MiniMapPinPtr miniMapPtr(const PinPtr& pin) { return std::static_pointer_cast<const MiniMapPin>(pin); }

template <typename List>
std::optional<std::size_t> positionOf(const List& list, const Pin* pin) {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == pin) return i;
  return std::nullopt;
}

// Swaps the replacement in for the shown pin, found by identity in the live list. A pin that
// is gone (an undo or another commit replaced it first) takes no commit.
void updateContentsObj(MainCubit& cubit, const ContentsPinPtr& shown, ContentsPinPtr replacement) {
  if (const auto position = positionOf(*cubit.state().contentsPinList, shown.get()))
    cubit.updateContentsPin(*position, std::move(replacement), true);
}
void updateMiniMapObj(MainCubit& cubit, const MiniMapPinPtr& shown, MiniMapPinPtr replacement) {
  if (const auto position = positionOf(*cubit.state().miniMapPinList, shown.get()))
    cubit.updateMiniMapPin(*position, std::move(replacement), true);
}

}  // namespace

RightWidget::RightWidget(MainCubit& mainCubit, QWidget* parent) : QWidget(parent), mainCubit_(mainCubit) {
  setObjectName("rightWidget");
  setFixedWidth(kPanelWidth);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, kPanelColor);
  setPalette(pal);
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  setState(mainCubit_.state());
}

RightWidget::~RightWidget() {
  // The fields go with the panel; none of them may commit on its way out.
  for (InputWidget* field : fieldWidgets_) field->detach();
}

InputWidget* RightWidget::field(const QString& label) const {
  for (InputWidget* field : fieldWidgets_)
    if (field->label() == label) return field;
  return nullptr;
}

void RightWidget::setState(const MainState& state) {
  state_ = state;
  const PinList& sel = *state.selPinList;
  PinPtr target = sel.size() == 1 ? sel.front() : nullptr;
  Kind kind = Kind::none;
  std::optional<std::size_t> position;
  if (target) {
    if (dynamic_cast<const ContentsPin*>(target.get())) {
      kind = Kind::contents;
      position = positionOf(*state.contentsPinList, target.get());
    } else {
      kind = Kind::miniMap;
      position = positionOf(*state.miniMapPinList, target.get());
    }
  }

  // The block stays when it goes on showing the same pin: the record itself, or its
  // replacement (a commit, a drag or an undo puts a new record where the shown one was).
  // Rebuilding would throw the operator out of the field being edited.
  bool keep = false;
  if (kind != Kind::none && kind == kind_ && binding_) {
    if (binding_->shown == target) {
      keep = true;
    } else {
      const bool shownGone = kind == Kind::contents ? !positionOf(*state.contentsPinList, binding_->shown.get())
                                                    : !positionOf(*state.miniMapPinList, binding_->shown.get());
      keep = shownGone && position && *position == binding_->position;
    }
  }

  if (!keep) {
    clearBlock();
    if (kind == Kind::none) return;
    binding_ = std::make_shared<Binding>();
    binding_->shown = target;
    binding_->position = position.value_or(0);
    kind_ = kind;
    if (kind == Kind::contents)
      buildContentsObj();
    else
      buildMiniMapObj();
    return;
  }
  binding_->shown = target;
  binding_->position = position.value_or(0);
  refreshFields();
}

void RightWidget::refreshFields() {
  // What a rebuild shows: the pin's values, replacing anything typed and not committed.
  for (std::size_t i = 0; i < fieldWidgets_.size(); ++i) {
    fieldWidgets_[i]->setValue(fieldShows_[i](*binding_->shown));
    fieldWidgets_[i]->setSourcePath(state_.filePath);
  }
}

void RightWidget::clearBlock() {
  kind_ = Kind::none;
  binding_.reset();
  bool hadFocus = false;
  for (InputWidget* field : fieldWidgets_) {
    hadFocus = hadFocus || field->lineEdit()->hasFocus();
    field->detach();
  }
  fieldWidgets_.clear();
  fieldShows_.clear();
  if (!block_) return;
  if (hadFocus) navigator_key::focusHotKeyNode();
  // Not deleted at once: the snapshot may arrive from inside one of its fields' handlers.
  block_->hide();
  block_->deleteLater();
  block_ = nullptr;
}

QWidget* RightWidget::buildGroup(const std::vector<FieldDef>& defs, Kind kind) {
  auto* group = new QFrame();
  group->setObjectName("propertyGroup");
  group->setStyleSheet("#propertyGroup { background-color: #303030; border-radius: 15px; }");
  auto* column = new QVBoxLayout(group);
  column->setContentsMargins(8, 10, 8, 10);
  column->setSpacing(2);

  MainCubit* cubit = &mainCubit_;
  const std::shared_ptr<Binding> binding = binding_;
  for (const FieldDef& def : defs) {
    const MakeFn make = def.make;
    // The callback holds no pointer to the panel: a pick may finish after the panel is gone.
    auto onCommit = [cubit, binding, make, kind](const std::string& text) {
      const PinPtr shown = binding->shown;
      if (!shown) return;
      const PinPtr replacement = make(shown, text);
      if (kind == Kind::contents)
        updateContentsObj(*cubit, contentsPtr(shown), contentsPtr(replacement));
      else
        updateMiniMapObj(*cubit, miniMapPtr(shown), miniMapPtr(replacement));
    };
    std::optional<std::string> source;
    if (def.imagePath) source = state_.filePath;
    auto* field =
        new InputWidget(def.label, def.show(*binding_->shown), std::move(onCommit), source, {"jpg", "png"}, group);
    column->addWidget(field);
    fieldWidgets_.push_back(field);
    fieldShows_.push_back(def.show);
  }
  return group;
}

void RightWidget::buildContentsObj() {
  const auto edgeField = [](const char* label, Edge edge) {
    return FieldDef{label, [edge](const Pin& pin) { return edgeText(pin, edge); },
                    [edge](const PinPtr& shown, const std::string& text) -> PinPtr {
                      const ContentsPin& pin = asContents(*shown);
                      return pin.copyWith(moveEdge(pin.bound, edge, text));
                    }};
  };
  const auto nameField = [](const char* label, std::size_t index) {
    return FieldDef{label, [index](const Pin& pin) { return nameAt(asContents(pin), index); },
                    [index](const PinPtr& shown, const std::string& text) -> PinPtr {
                      const ContentsPin& pin = asContents(*shown);
                      return pin.copyWith(std::nullopt, std::nullopt, withName(pin, index, text));
                    }};
  };

  const std::vector<FieldDef> group1 = {edgeField("left", Edge::left), edgeField("top", Edge::top),
                                        edgeField("width", Edge::width), edgeField("height", Edge::height)};
  const std::vector<FieldDef> group2 = {nameField("name", 0), nameField("name (english)", 1),
                                        nameField("name (china)", 2), nameField("name (japan)", 3)};
  const std::vector<FieldDef> group3 = {
      FieldDef{"image path", [](const Pin& pin) { return asContents(pin).imagePath; },
               [](const PinPtr& shown, const std::string& text) -> PinPtr {
                 return asContents(*shown).copyWith(std::nullopt, text);
               },
               true},
      FieldDef{"서비스 등급 기본: A", [](const Pin& pin) { return asContents(pin).serviceRank; },
               [](const PinPtr& shown, const std::string& text) -> PinPtr {
                 return asContents(*shown).copyWith(std::nullopt, std::nullopt, std::nullopt, std::nullopt, text);
               }},
      FieldDef{"활성화 시간 기본: 5초", [](const Pin& pin) { return std::to_string(asContents(pin).remainTime); },
               [](const PinPtr& shown, const std::string& text) -> PinPtr {
                 // Not an integer: an equal copy, which records nothing; the refresh puts
                 // the old number back.
                 const ContentsPin& pin = asContents(*shown);
                 return pin.copyWith(std::nullopt, std::nullopt, std::nullopt,
                                     parseInteger(text).value_or(pin.remainTime));
               }},
  };

  auto* scroll = new QScrollArea();
  scroll->setObjectName("contentsBlock");
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroll->viewport()->setAutoFillBackground(false);
  auto* column = new QWidget();
  column->setAutoFillBackground(false);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(10, 10, 10, 10);
  layout->setSpacing(10);
  layout->addWidget(buildGroup(group1, Kind::contents));
  layout->addWidget(buildGroup(group2, Kind::contents));
  layout->addWidget(buildGroup(group3, Kind::contents));
  layout->addStretch(1);
  scroll->setWidget(column);
  block_ = scroll;
  layout_->addWidget(block_);
}

void RightWidget::buildMiniMapObj() {
  const auto edgeField = [](const char* label, Edge edge) {
    return FieldDef{label, [edge](const Pin& pin) { return edgeText(pin, edge); },
                    [edge](const PinPtr& shown, const std::string& text) -> PinPtr {
                      const MiniMapPin& pin = asMiniMap(*shown);
                      return pin.copyWith(std::nullopt, moveEdge(pin.bound, edge, text));
                    }};
  };
  const std::vector<FieldDef> group1 = {
      edgeField("left", Edge::left),
      edgeField("top", Edge::top),
      edgeField("width", Edge::width),
      edgeField("height", Edge::height),
      FieldDef{"angle", [](const Pin& pin) { return showFixed(pin.angle); },
               [](const PinPtr& shown, const std::string& text) -> PinPtr {
                 return asMiniMap(*shown).copyWith(parseReal(text).value_or(0.0));
               }},
  };
  const std::vector<FieldDef> group2 = {
      FieldDef{"path", [](const Pin& pin) { return asMiniMap(pin).imagePath; },
               [](const PinPtr& shown, const std::string& text) -> PinPtr {
                 return asMiniMap(*shown).copyWith(std::nullopt, std::nullopt, text);
               },
               true},
  };

  auto* block = new QWidget();
  block->setObjectName("miniMapBlock");
  auto* layout = new QVBoxLayout(block);
  layout->setContentsMargins(10, 10, 10, 10);
  layout->setSpacing(10);
  layout->addWidget(buildGroup(group1, Kind::miniMap));
  layout->addWidget(buildGroup(group2, Kind::miniMap));
  layout->addStretch(1);
  block_ = block;
  layout_->addWidget(block_);
}
