#include "ui/left_widget/pin_list_model.h"

#include <algorithm>

PinListModel::PinListModel(Kind kind, QObject* parent) : QAbstractListModel(parent), kind_(kind) {}

int PinListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

Qt::ItemFlags PinListModel::flags(const QModelIndex& index) const {
  // Not selectable and not editable: the selection is the document's, drawn from the marks.
  return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

PinRowData PinListModel::rowData(int row) const {
  PinRowData data;
  const PinPtr pin = pinAt(row);
  if (!pin) return data;
  if (kind_ == Kind::miniMap) {
    data.number = QStringLiteral("1");
    data.title = QStringLiteral("mini map");
  } else {
    data.number = QString::number(row + 1);
    // A names list from a hand-made file may be empty: no title then.
    const auto& names = static_cast<const ContentsPin&>(*pin).nameArr;
    if (!names.empty()) data.title = QString::fromStdString(names.front());
  }
  data.selected = marks_.selected->contains(pin.get());
  data.lit = marks_.found->contains(pin.get());
  return data;
}

QVariant PinListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const PinRowData row = rowData(index.row());
  switch (role) {
    case Qt::DisplayRole: return row.title;
    case NumberRole: return row.number;
    case SelectedRole: return row.selected;
    case LitRole: return row.lit;
    default: return {};
  }
}

PinPtr PinListModel::pinAt(int row) const {
  return row >= 0 && row < rowCount() ? rows_[static_cast<std::size_t>(row)] : nullptr;
}

template <class List>
void PinListModel::update(const List& pins, const PinMarks& marks, const MarkChange& changed) {
  marks_ = marks;
  const Span rows = diff(pins);
  emitChanged(rows, marked(changed, rows));
  inserted_ = {};
}

void PinListModel::setPins(const ContentsPinList& pins, const PinMarks& marks, const MarkChange& changed) {
  update(pins, marks, changed);
}

void PinListModel::setPins(const MiniMapPinList& pins, const PinMarks& marks, const MarkChange& changed) {
  update(pins, marks, changed);
}

void PinListModel::setMarks(const PinMarks& marks, const MarkChange& changed) {
  marks_ = marks;
  emitChanged({}, marked(changed, {}));
}

void PinListModel::emitChanged(Span a, Span b) {
  // One notification for both: an edit of a selected pin changes its row and its marks.
  if (a.first > a.last) a = b;
  if (b.first > b.last) b = a;
  if (a.first > a.last) return;
  emit dataChanged(index(std::min(a.first, b.first)), index(std::max(a.last, b.last)));
}

template <class List>
PinListModel::Span PinListModel::diff(const List& pins) {
  // The rows that differ lie between the common head and the common tail: one edit, a
  // reorder, an insert or a delete of adjacent pins touches only that stretch.
  const std::size_t oldCount = rows_.size();
  const std::size_t newCount = pins.size();
  const std::size_t common = std::min(oldCount, newCount);
  std::size_t head = 0;
  while (head < common && rows_[head].get() == pins[head].get()) ++head;
  if (head == oldCount && head == newCount) return {};
  std::size_t tail = 0;
  while (tail < common - head && rows_[oldCount - 1 - tail].get() == pins[newCount - 1 - tail].get()) ++tail;
  const std::size_t oldMiddle = oldCount - head - tail;
  const std::size_t newMiddle = newCount - head - tail;

  // Rows present before and after are changed in place; the rest of the stretch is removed
  // or inserted. Numbers below an insert or a delete follow, as they are made on request.
  const std::size_t kept = std::min(oldMiddle, newMiddle);
  for (std::size_t i = head; i < head + kept; ++i) rows_[i] = pins[i];
  const auto first = static_cast<std::ptrdiff_t>(head + kept);
  if (oldMiddle > newMiddle) {
    const auto count = static_cast<std::ptrdiff_t>(oldMiddle - newMiddle);
    beginRemoveRows({}, static_cast<int>(first), static_cast<int>(first + count - 1));
    rows_.erase(rows_.begin() + first, rows_.begin() + first + count);
    endRemoveRows();
  } else if (newMiddle > oldMiddle) {
    const auto count = static_cast<std::ptrdiff_t>(newMiddle - oldMiddle);
    beginInsertRows({}, static_cast<int>(first), static_cast<int>(first + count - 1));
    rows_.insert(rows_.begin() + first, pins.begin() + first, pins.begin() + first + count);
    inserted_ = {static_cast<int>(first), static_cast<int>(first + count - 1)};
    endInsertRows();
  }
  return {static_cast<int>(head), static_cast<int>(head + kept) - 1};
}

PinListModel::Span PinListModel::marked(const MarkChange& changed, Span told) const {
  Span span;
  if (changed.empty()) return span;
  // From the first to the last row whose marks changed, leaving out rows just inserted. Rows
  // inside `told` are told anyway (one notification covers both), so only the rows before
  // and after it are looked at: after an edit of every pin, none.
  const auto isMarked = [&](std::size_t i) {
    const int row = static_cast<int>(i);
    return (row < inserted_.first || row > inserted_.last) && changed.contains(rows_[i].get());
  };
  const std::size_t n = rows_.size();
  if (told.first > told.last) {
    std::size_t i = 0;
    while (i < n && !isMarked(i)) ++i;
    if (i == n) return span;
    std::size_t j = n - 1;
    while (!isMarked(j)) --j;
    return {static_cast<int>(i), static_cast<int>(j)};
  }
  const auto before = static_cast<std::size_t>(told.first);
  const auto after = static_cast<std::size_t>(told.last) + 1;
  std::size_t i = 0;
  while (i < before && !isMarked(i)) ++i;
  std::size_t j = n;
  while (j > after && !isMarked(j - 1)) --j;
  return {i < before ? static_cast<int>(i) : told.first, j > after ? static_cast<int>(j) - 1 : told.last};
}
