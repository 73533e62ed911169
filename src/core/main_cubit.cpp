#include "core/main_cubit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/json_io.h"
#include "core/path_rules/path_rules.h"
#include "core/pin_lookup.h"
#include "core/prefetch.h"
#include "core/project_io/project_file.h"
#include "core/project_io/project_text.h"

namespace {

template <typename T>
void requirePin(const T& pin) {
  if (!pin) throw std::invalid_argument("a pin is required");
}

// Both kinds are final: the exact type tells the kind, cheaper than a dynamic_cast.
bool isContents(const Pin* pin) { return pin != nullptr && typeid(*pin) == typeid(ContentsPin); }

using Replacements = std::vector<std::pair<PinPtr, PinPtr>>;

// Each old pin with the place of the first replacement that names it.
PinLookup lookupOfOldPins(const Replacements& replacements) {
  PinLookup by;
  by.reserve(replacements.size());
  for (std::size_t i = 0; i < replacements.size(); ++i)
    by.insert(replacements[i].first.get(), static_cast<std::uint32_t>(i));
  return by;
}

// Where each replacement's old pin stands in its list (a list holds a record once), or npos
// where it is not to be swapped: not in its list, or named by an earlier replacement.
struct Places {
  std::vector<std::uint32_t> at;
  // Every old pin was found, each once, in list order: placed without a lookup.
  bool inOrder = false;
};

// Replacements that name their pins in list order (every pin selected, a band, the list
// clicked down) are placed by walking each list along with them, which costs no lookup;
// any others through `byOldPin`, which is filled then.
Places placesOf(const Replacements& replacements, const ContentsPinList& contents, const MiniMapPinList& minis,
                PinLookup& byOldPin) {
  std::vector<std::uint32_t> at(replacements.size(), PinLookup::npos);
  // A walk along a list: where it stands and its place there.
  struct Walk {
    std::size_t place = 0;
  };
  Walk inContents, inMinis;
  auto contentsAt = contents.begin();
  auto minisAt = minis.begin();
  const auto placeAfter = [](const auto& list, auto& it, Walk& walk, const Pin* pin) {
    while (it != list.end() && it->get() != pin) {
      ++it;
      ++walk.place;
    }
    if (it == list.end()) return PinLookup::npos;
    ++it;
    return static_cast<std::uint32_t>(walk.place++);
  };
  bool inOrder = true;
  for (std::size_t i = 0; i < replacements.size() && inOrder; ++i) {
    const Pin* pin = replacements[i].first.get();
    at[i] =
        isContents(pin) ? placeAfter(contents, contentsAt, inContents, pin) : placeAfter(minis, minisAt, inMinis, pin);
    inOrder = at[i] != PinLookup::npos;
  }
  if (inOrder) return {std::move(at), true};

  std::fill(at.begin(), at.end(), PinLookup::npos);
  byOldPin = lookupOfOldPins(replacements);
  const auto place = [&](const auto& list) {
    constexpr std::ptrdiff_t kAhead = memory_ahead::kAhead;
    auto ahead = list.begin() + std::min<std::ptrdiff_t>(kAhead, static_cast<std::ptrdiff_t>(list.size()));
    std::uint32_t k = 0;
    for (auto it = list.begin(); it != list.end(); ++it, ++k) {
      if (ahead != list.end()) byOldPin.prefetch((ahead++)->get());
      if (const std::uint32_t i = byOldPin.find(it->get()); i != PinLookup::npos && at[i] == PinLookup::npos) at[i] = k;
    }
  };
  place(contents);
  place(minis);
  return {std::move(at), false};
}

// The selection with every place that holds `old` given to `now`; the same list when it
// holds none.
std::shared_ptr<const PinList> swappedInSelection(const std::shared_ptr<const PinList>& selection, const Pin* old,
                                                  const PinPtr& now) {
  if (!containsPin(*selection, old)) return selection;
  auto next = std::make_shared<PinList>(*selection);
  for (auto& s : *next)
    if (s.get() == old) s = now;
  return next;
}

std::shared_ptr<const PinList> selectionOf(PinList pins) { return std::make_shared<const PinList>(std::move(pins)); }

// A view number as the history kept it: one that is not finite has no written form and
// came back as the reader's default.
double recordedView(double v, double whenNotFinite) { return std::isfinite(v) ? v : whenNotFinite; }

// The pins of `restored` at the places where `recorded` holds a selected pin, in list order.
template <typename P>
void appendRestoredSelection(const PinVector<P>& recorded, const PinVector<P>& restored, const PinLookup& selected,
                             PinList& out) {
  auto r = restored.begin();
  for (auto it = recorded.begin(); it != recorded.end(); ++it, ++r)
    if (selected.contains(it->get())) out.push_back(*r);
}

}  // namespace

MainCubit::MainCubit(Host* host) : host_(host) {
  MainState first;
  _reset(true, first);
  saved_ = first.document();
  _commit(std::move(first), Commit::restart);
}

int MainCubit::subscribe(Listener listener) {
  const int id = nextListenerId_++;
  listeners_.emplace_back(id, std::move(listener));
  return id;
}

void MainCubit::unsubscribe(int id) {
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [id](const auto& l) { return l.first == id; }),
                   listeners_.end());
}

void MainCubit::_notify() {
  // The snapshot is a value of its own: a listener that changes the state while being told
  // does not change what the next listener is handed.
  const MainState s = state_;
  // A listener may subscribe or unsubscribe while being told; walk a copy.
  const auto listeners = listeners_;
  for (const auto& [id, listener] : listeners) listener(s);
}

void MainCubit::_commit(MainState next, Commit how) {
  state_ = std::move(next);
  switch (how) {
    case Commit::silent: return;
    case Commit::shown: _notify(); return;
    case Commit::restart: undoList_.clear(); break;
    case Commit::record: break;
  }
  Document document = state_.document();
  // Only the document decides: selection and view changes ride along with the next edit,
  // and a no-op edit after undo keeps the way forward open.
  if (!undoList_.empty() && sameText(undoList_.back().document, document)) {
    _notify();
    return;
  }
  redoList_.clear();
  undoList_.push_back(UpdateData{std::move(document), state_.selPinList, state_.mapOrgPt, state_.mapZoom});
  _notify();
}

MainState MainCubit::_withSelection(PinList selection) const {
  MainState next = state_;
  next.selPinList = selectionOf(std::move(selection));
  return next;
}

// ---- pins, selection, view, background ----

namespace {

// The state with the pin at `position` of `list` (one of next's two lists) replaced by `pin`,
// in the selection as well.
template <typename P>
void replaceAt(MainState& next, std::shared_ptr<const PinVector<P>>& list, std::size_t position,
               std::shared_ptr<const P> pin) {
  const Pin* old = list->at(position).get();
  auto copy = std::make_shared<PinVector<P>>(*list);
  copy->set(position, pin);
  list = std::move(copy);
  next.selPinList = swappedInSelection(next.selPinList, old, pin);
}

}  // namespace

void MainCubit::updateContentsPin(std::size_t position, ContentsPinPtr pin, bool isUpdate) {
  requirePin(pin);
  MainState next = state_;
  replaceAt(next, next.contentsPinList, position, std::move(pin));
  _commit(std::move(next), isUpdate ? Commit::record : Commit::silent);
}

void MainCubit::updateMiniMapPin(std::size_t position, MiniMapPinPtr pin, bool isUpdate) {
  requirePin(pin);
  MainState next = state_;
  replaceAt(next, next.miniMapPinList, position, std::move(pin));
  _commit(std::move(next), isUpdate ? Commit::record : Commit::silent);
}

// One pin through the same door as many: found by identity, swapped silently in its list and
// in the selection, passed over when it is not in its list.
void MainCubit::updateContentsPinByPin(const ContentsPinPtr& oldPin, ContentsPinPtr newPin) {
  replacePins({{oldPin, std::move(newPin)}}, false);
}

void MainCubit::updateMiniMapPinByPin(const MiniMapPinPtr& oldPin, MiniMapPinPtr newPin) {
  replacePins({{oldPin, std::move(newPin)}}, false);
}

void MainCubit::setSelPin(PinPtr pin) { _commit(_withSelection({std::move(pin)}), Commit::record); }

void MainCubit::addSelPin(PinPtr pin) {
  PinList selection = *state_.selPinList;
  selection.push_back(std::move(pin));
  _commit(_withSelection(std::move(selection)), Commit::record);
}

void MainCubit::removeSelPin(const PinPtr& pin) {
  PinList selection = *state_.selPinList;
  auto it = std::find_if(selection.begin(), selection.end(), [&](const PinPtr& p) { return p.get() == pin.get(); });
  if (it != selection.end()) selection.erase(it);
  _commit(_withSelection(std::move(selection)), Commit::record);
}

void MainCubit::clearSelPin() { _commit(_withSelection({}), Commit::silent); }

void MainCubit::selectPins(PinList pins) { _commit(_withSelection(std::move(pins)), Commit::record); }

PinList MainCubit::getPinList() const {
  PinList all;
  all.reserve(state_.miniMapPinList->size() + state_.contentsPinList->size());
  all.insert(all.end(), state_.miniMapPinList->begin(), state_.miniMapPinList->end());
  all.insert(all.end(), state_.contentsPinList->begin(), state_.contentsPinList->end());
  return all;
}

void MainCubit::deletePin() {
  MainState next = _withSelection({});
  if (!state_.selPinList->empty()) {
    const PinLookup selected(*state_.selPinList);
    const auto isSelected = [&](const PinPtr& p) { return selected.contains(p.get()); };
    auto contents = std::make_shared<ContentsPinList>(*state_.contentsPinList);
    contents->eraseIf(isSelected);
    auto miniMaps = std::make_shared<MiniMapPinList>(*state_.miniMapPinList);
    miniMaps->eraseIf(isSelected);
    next.contentsPinList = std::move(contents);
    next.miniMapPinList = std::move(miniMaps);
  }
  _commit(std::move(next), Commit::record);
}

void MainCubit::insertContentsPin(std::size_t position, ContentsPinPtr pin) {
  requirePin(pin);
  if (position > state_.contentsPinList->size())
    throw std::out_of_range("insertContentsPin: position " + std::to_string(position) + " beyond " +
                            std::to_string(state_.contentsPinList->size()));
  MainState next = _withSelection({pin});
  auto list = std::make_shared<ContentsPinList>(*state_.contentsPinList);
  list->insert(position, std::move(pin));
  next.contentsPinList = std::move(list);
  _commit(std::move(next), Commit::record);
}

void MainCubit::reorderContentsPin(std::size_t oldPosition, std::size_t newPosition) {
  const std::size_t n = state_.contentsPinList->size();
  if (oldPosition >= n || newPosition > n)
    throw std::out_of_range("reorderContentsPin: positions " + std::to_string(oldPosition) + ", " +
                            std::to_string(newPosition) + " outside " + std::to_string(n));
  ContentsPinPtr moved = (*state_.contentsPinList)[oldPosition];
  auto list = std::make_shared<ContentsPinList>(*state_.contentsPinList);
  list->erase(oldPosition);
  // The new position counts the moved pin as still in place.
  if (newPosition > oldPosition) --newPosition;
  list->insert(newPosition, moved);
  MainState next = _withSelection({std::move(moved)});
  next.contentsPinList = std::move(list);
  _commit(std::move(next), Commit::record);
}

void MainCubit::addMiniMapContentsPin(MiniMapPinPtr pin) {
  requirePin(pin);
  MainState next = _withSelection({pin});
  auto list = std::make_shared<MiniMapPinList>(*state_.miniMapPinList);
  list->push_back(std::move(pin));
  next.miniMapPinList = std::move(list);
  _commit(std::move(next), Commit::record);
}

void MainCubit::addPins(const MiniMapPinList& miniMapPins, const ContentsPinList& contentsPins) {
  for (const auto& pin : miniMapPins) requirePin(pin);
  for (const auto& pin : contentsPins) requirePin(pin);
  PinList selection;
  selection.reserve(miniMapPins.size() + contentsPins.size());
  selection.insert(selection.end(), miniMapPins.begin(), miniMapPins.end());
  selection.insert(selection.end(), contentsPins.begin(), contentsPins.end());
  MainState next = _withSelection(std::move(selection));
  auto miniMaps = std::make_shared<MiniMapPinList>(*state_.miniMapPinList);
  miniMaps->append(miniMapPins.begin(), miniMapPins.end());
  auto contents = std::make_shared<ContentsPinList>(*state_.contentsPinList);
  contents->append(contentsPins.begin(), contentsPins.end());
  next.miniMapPinList = std::move(miniMaps);
  next.contentsPinList = std::move(contents);
  _commit(std::move(next), Commit::record);
}

void MainCubit::replacePins(const std::vector<std::pair<PinPtr, PinPtr>>& replacements, bool isUpdate) {
  _replacePins(replacements, isUpdate ? Commit::record : Commit::silent);
}

void MainCubit::_replacePins(const std::vector<std::pair<PinPtr, PinPtr>>& replacements, Commit how) {
  // The result is what swapping the pins one by one with updateContentsPinByPin /
  // updateMiniMapPinByPin gives, whatever the order of the replacements: an old pin is
  // replaced where it stands in its list, and in the selection (every place it holds) only
  // then; an old pin named twice takes its first replacement. It costs about one walk of
  // each list and of the selection, so that an edit of 150,000 pins stays quick; chunks of
  // the lists without a replaced pin stay shared with the state before.
  if (replacements.size() >= PinLookup::npos) throw std::length_error("too many replacements at once");
  for (const auto& [oldPin, newPin] : replacements) {
    requirePin(newPin);
    if (isContents(oldPin.get()) != isContents(newPin.get()))
      throw std::invalid_argument("a pin is replaced only by a pin of its kind");
  }
  PinLookup byOldPin;
  const auto [at, inOrder] = placesOf(replacements, *state_.contentsPinList, *state_.miniMapPinList, byOldPin);
  MainState next = state_;
  std::shared_ptr<ContentsPinList> contents;
  std::shared_ptr<MiniMapPinList> miniMaps;
  for (std::size_t i = 0; i < replacements.size(); ++i) {
    if (at[i] == PinLookup::npos) continue;
    const PinPtr& newPin = replacements[i].second;
    if (isContents(newPin.get())) {
      if (!contents) contents = std::make_shared<ContentsPinList>(*state_.contentsPinList);
      contents->set(at[i], std::static_pointer_cast<const ContentsPin>(newPin));
    } else {
      if (!miniMaps) miniMaps = std::make_shared<MiniMapPinList>(*state_.miniMapPinList);
      miniMaps->set(at[i], std::static_pointer_cast<const MiniMapPin>(newPin));
    }
  }
  if (contents) next.contentsPinList = std::move(contents);
  if (miniMaps) next.miniMapPinList = std::move(miniMaps);
  const PinList& sel = *state_.selPinList;
  // Usually the selection is what was replaced, in the same order, every pin found.
  const bool sameAsSelection = inOrder && sel.size() == replacements.size() &&
                               std::equal(sel.begin(), sel.end(), replacements.begin(),
                                          [](const PinPtr& a, const auto& r) { return a.get() == r.first.get(); });
  if (sameAsSelection) {
    PinList selection;
    selection.reserve(replacements.size());
    for (const auto& r : replacements) selection.push_back(r.second);
    next.selPinList = selectionOf(std::move(selection));
  } else if (!sel.empty()) {
    if (inOrder) byOldPin = lookupOfOldPins(replacements);
    PinList selection = sel;
    bool changed = false;
    for (auto& pin : selection)
      if (const std::uint32_t i = byOldPin.find(pin.get()); i != PinLookup::npos && at[i] != PinLookup::npos) {
        pin = replacements[i].second;
        changed = true;
      }
    if (changed) next.selPinList = selectionOf(std::move(selection));
  }
  _commit(std::move(next), how);
}

void MainCubit::selectAll() { _commit(_withSelection(getPinList()), Commit::record); }

void MainCubit::moveSelPin(Point offset, bool isUpdate) {
  _moveSelPin(offset, isUpdate ? Commit::record : Commit::silent);
}

void MainCubit::nudgeSelPin(Point offset) { _moveSelPin(offset, Commit::shown); }

void MainCubit::_moveSelPin(Point offset, Commit how) {
  std::vector<std::pair<PinPtr, PinPtr>> replacements;
  replacements.reserve(state_.selPinList->size());
  for (const auto& pin : *state_.selPinList) {
    if (isContents(pin.get())) {
      const auto& contents = static_cast<const ContentsPin&>(*pin);
      replacements.emplace_back(pin, contents.copyWith(contents.bound.translated(offset)));
    } else if (const auto* miniMap = dynamic_cast<const MiniMapPin*>(pin.get())) {
      replacements.emplace_back(pin, miniMap->copyWith(std::nullopt, miniMap->bound.translated(offset)));
    }
  }
  _replacePins(replacements, how);
}

void MainCubit::updateMapZoom(double zoom, bool isUpdate) {
  MainState next = state_;
  next.mapZoom = zoom;
  _commit(std::move(next), isUpdate ? Commit::record : Commit::silent);
}

void MainCubit::updateMapOrgPt(Point pt, bool isUpdate) {
  MainState next = state_;
  next.mapOrgPt = pt;
  _commit(std::move(next), isUpdate ? Commit::record : Commit::silent);
}

void MainCubit::updateBackground(BackgroundPtr newBackground) {
  if (!newBackground) throw std::invalid_argument("a background is required");
  MainState next = state_;
  next.background = std::move(newBackground);
  _commit(std::move(next), Commit::record);
}

// ---- history ----

void MainCubit::update(bool initAction) { _commit(state_, initAction ? Commit::restart : Commit::record); }

MainState MainCubit::_restored(const UpdateData& entry) const {
  // The document as reading its text gives it back; records that read back as themselves
  // (nearly all) are the entry's own.
  MainState next = state_;
  next.setDocument(readBack(entry.document));
  // The selection as positions in the entry's lists: mini-map pins first, each list in order.
  PinList selection;
  if (!entry.selection->empty()) {
    const PinLookup selected(*entry.selection);
    appendRestoredSelection(*entry.document.miniMapPinList, *next.miniMapPinList, selected, selection);
    appendRestoredSelection(*entry.document.contentsPinList, *next.contentsPinList, selected, selection);
  }
  next.selPinList = selectionOf(std::move(selection));
  next.mapOrgPt = {recordedView(entry.mapOrgPt.x, 0.0), recordedView(entry.mapOrgPt.y, 0.0)};
  next.mapZoom = recordedView(entry.mapZoom, 1.0);
  return next;
}

void MainCubit::undo() {
  if (undoList_.size() < 2) return;
  // Made before the entry moves, so that an entry that cannot be read back leaves history
  // and state alone.
  MainState next = _restored(undoList_[undoList_.size() - 2]);
  redoList_.push_back(std::move(undoList_.back()));
  undoList_.pop_back();
  _commit(std::move(next), Commit::shown);
  if (host_) host_->showToast("undo(" + std::to_string(undoCount()) + ")");
}

void MainCubit::redo() {
  if (redoList_.empty()) return;
  MainState next = _restored(redoList_.back());
  undoList_.push_back(std::move(redoList_.back()));
  redoList_.pop_back();
  _commit(std::move(next), Commit::shown);
  if (host_) host_->showToast("redo(" + std::to_string(redoCount()) + ")");
}

bool MainCubit::hasUnsavedChanges() const { return !saved_ || !sameText(*saved_, state_.document()); }

// ---- JSON forms ----

std::string MainCubit::docJson() const { return compactText(state_.document()); }

std::string MainCubit::projectFileText() const {
  return project_text::projectFile(kProjectFormatTag, *state_.background, *state_.miniMapPinList,
                                   *state_.contentsPinList);
}

void MainCubit::_fromJsonTree(const Json& root, MainState& next) {
  const Document doc = project_io::documentFromTree(root, next.document());
  next.background = doc.background;
  next.miniMapPinList = doc.miniMapPinList;
  next.contentsPinList = doc.contentsPinList;
  next.mapOrgPt = {static_cast<double>(next.background->width) / 2.0,
                   static_cast<double>(next.background->height) / 2.0};
  next.mapZoom = 1.0;
}

void MainCubit::_reset(bool newBackground, MainState& next) {
  if (newBackground) next.background = std::make_shared<const Background>(1000, 1000, "");
  next.contentsPinList = std::make_shared<const ContentsPinList>();
  next.miniMapPinList = std::make_shared<const MiniMapPinList>();
  next.selPinList = selectionOf({});
  next.mapOrgPt = {static_cast<double>(next.background->width) / 2.0,
                   static_cast<double>(next.background->height) / 2.0};
  next.mapZoom = 1.0;
}
