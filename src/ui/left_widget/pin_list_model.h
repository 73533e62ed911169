#pragma once
// The rows of one list of the pin list panel, for Qt's item views. The model keeps only the
// pins of its rows (as last shown) and the shared selection and find marks; a row's number,
// title and marks are produced when the view asks, so only rows in view ever cost anything.
// A snapshot is compared with the rows by pin identity and the view is told just what
// changed, in one notification (two when the row count changes inside the list).

#include <QAbstractListModel>
#include <QString>
#include <memory>
#include <vector>

#include "core/main_state.h"
#include "core/pin_lookup.h"

using PinSet = PinLookup;

// What one row shows.
struct PinRowData {
  QString number;
  QString title;
  bool selected = false;
  bool lit = false;  // found by the find bar
};

// The pins whose mark differs from one set to the next: in one and not the other. Asked of
// rows only (from both ends, up to the first one that differs), so that a change of 150,000
// selected pins costs no set of its own.
struct MarkChange {
  const PinSet* before = nullptr;  // none: no mark changed
  const PinSet* after = nullptr;
  bool empty() const { return before == nullptr || after == nullptr || (before->empty() && after->empty()); }
  bool contains(const Pin* pin) const { return !empty() && before->contains(pin) != after->contains(pin); }
};

// The selected pins and the pins the find bar found, shared by both lists of the panel.
struct PinMarks {
  std::shared_ptr<const PinSet> selected = std::make_shared<const PinSet>();
  std::shared_ptr<const PinSet> found = std::make_shared<const PinSet>();
};

class PinListModel : public QAbstractListModel {
  Q_OBJECT
 public:
  // Contents rows are numbered by position and titled by the pin's first name; mini-map rows
  // read "1" and "mini map".
  enum class Kind { contents, miniMap };
  enum Role { NumberRole = Qt::UserRole + 1, SelectedRole, LitRole };

  explicit PinListModel(Kind kind, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // Brings the rows to the live list and the marks; `changed` tells the pins whose marks
  // differ from the last ones.
  void setPins(const ContentsPinList& pins, const PinMarks& marks, const MarkChange& changed);
  void setPins(const MiniMapPinList& pins, const PinMarks& marks, const MarkChange& changed);
  void setMarks(const PinMarks& marks, const MarkChange& changed);

  PinRowData rowData(int row) const;
  // The pin of a row as last shown (null outside the rows).
  PinPtr pinAt(int row) const;

 private:
  // First and last row changed in place (first > last: none).
  struct Span {
    int first = 0;
    int last = -1;
  };
  // Changes the rows; returns the rows changed in place and sets inserted_ to the new rows.
  template <class List>
  Span diff(const List& pins);
  // The rows whose marks changed, as far as they lie outside `told` (rows told of anyway).
  Span marked(const MarkChange& changed, Span told) const;
  template <class List>
  void update(const List& pins, const PinMarks& marks, const MarkChange& changed);
  void emitChanged(Span a, Span b);

  Kind kind_;
  std::vector<PinPtr> rows_;
  Span inserted_;  // rows that came in with the last change: the view reads them afresh
  PinMarks marks_;
};
