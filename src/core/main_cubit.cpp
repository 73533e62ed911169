#include "core/main_cubit.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <unordered_set>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/document_trial.h"
#include "core/json_io.h"
#include "core/path_rules/path_rules.h"
#include "core/pin_lookup.h"
#include "core/prefetch.h"
#include "core/project_text/project_text.h"

namespace {

// A document read completely into temporaries. Nothing of the editor changes until every
// member has been read, so a failing text leaves the open document exactly as it was.
struct DocRead {
  BackgroundPtr background;
  std::optional<MiniMapPinList> miniMapPins;
  std::optional<ContentsPinList> contentsPins;
};

const Json* presentMember(const Json& obj, const char* key) {
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return nullptr;
  return &*it;
}

const Json& requireArray(const Json& value, const char* key) {
  if (!value.is_array())
    throw FormatError(std::string("type error: \"") + key + "\" must be an array, but is " + jsonTypeName(value));
  return value;
}

DocRead readDoc(const Json& root, const BackgroundPtr& currentBackground) {
  requireObject(root, "the top level");
  DocRead doc;
  doc.background = currentBackground;
  if (const Json* bg = presentMember(root, "background")) doc.background = Background::fromJson(*bg);
  if (const Json* list = presentMember(root, "mini_map_pin_list")) {
    MiniMapPinList pins;
    pins.reserve(requireArray(*list, "mini_map_pin_list").size());
    for (const auto& e : *list) pins.push_back(MiniMapPin::fromJson(e));
    doc.miniMapPins = std::move(pins);
  }
  if (const Json* list = presentMember(root, "contents_pin_list")) {
    ContentsPinList pins;
    pins.reserve(requireArray(*list, "contents_pin_list").size());
    for (const auto& e : *list) pins.push_back(ContentsPin::fromJson(e));
    doc.contentsPins = std::move(pins);
  }
  return doc;
}

struct ExtraRead {
  PinList selection;
  Point mapOrgPt;
  double mapZoom = 1.0;
};

template <typename List>
void appendSelected(const Json& root, const char* key, const List& pins, PinList& selection) {
  const Json* list = presentMember(root, key);
  if (list == nullptr) return;
  for (const auto& e : requireArray(*list, key)) {
    if (!e.is_number_integer())
      throw FormatError(std::string("type error: entries of \"") + key + "\" must be integers, but one is " +
                        jsonTypeName(e));
    // Stored positions refer to the document of the same entry; one that does not exist
    // there is a damaged entry, not a reason to read past the list.
    const bool negative = e.is_number_integer() && !e.is_number_unsigned() && e.get<std::int64_t>() < 0;
    if (negative || e.get<std::uint64_t>() >= pins.size())
      throw FormatError(std::string("range error: \"") + key + "\" names position " + e.dump() +
                        ", but the list holds " + std::to_string(pins.size()) + " pins");
    selection.push_back(pins[static_cast<std::size_t>(e.get<std::uint64_t>())]);
  }
}

ExtraRead readExtra(const std::string& text, const MiniMapPinList& miniMapPins, const ContentsPinList& contentsPins) {
  const Json root = parseJson(text);
  requireObject(root, "the top level");
  ExtraRead extra;
  appendSelected(root, "sel_mini_map_pin_list", miniMapPins, extra.selection);
  appendSelected(root, "sel_contents_pin_list", contentsPins, extra.selection);
  if (const Json* org = presentMember(root, "map_org_pt")) {
    requireObject(*org, "\"map_org_pt\"");
    extra.mapOrgPt = {readReal(*org, "x", 0.0), readReal(*org, "y", 0.0)};
  }
  extra.mapZoom = readReal(root, "map_zoom", 1.0);
  return extra;
}

template <typename List>
Json pinArray(const List& pins) {
  Json arr = Json::array();
  for (const auto& p : pins) arr.push_back(p->toJson());
  return arr;
}

template <typename List>
Json selectedPositions(const List& pins, const std::unordered_set<const Pin*>& selected) {
  Json arr = Json::array();
  for (std::size_t i = 0; i < pins.size(); ++i)
    if (selected.count(pins[i].get())) arr.push_back(i);
  return arr;
}

template <typename T>
void requirePin(const T& pin) {
  if (!pin) throw std::invalid_argument("a pin is required");
}

// Both kinds are final: the exact type tells the kind, cheaper than a dynamic_cast (an edit of
// every pin asks it of each).
bool isContents(const Pin* pin) { return pin != nullptr && typeid(*pin) == typeid(ContentsPin); }

using Replacements = std::vector<std::pair<PinPtr, PinPtr>>;

// Each old pin with the place of the first replacement that names it.
PinLookup lookupOfOldPins(const Replacements& replacements) {
  PinLookup by;
  by.reserve(replacements.size());
  for (std::size_t i = 0; i < replacements.size(); ++i) by.insert(replacements[i].first.get(), static_cast<std::uint32_t>(i));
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
  std::size_t nextContents = 0, nextMiniMap = 0;
  const auto placeAfter = [](const auto& list, std::size_t& next, const Pin* pin) {
    while (next < list.size() && list[next].get() != pin) ++next;
    return next < list.size() ? static_cast<std::uint32_t>(next++) : PinLookup::npos;
  };
  bool inOrder = true;
  for (std::size_t i = 0; i < replacements.size() && inOrder; ++i) {
    const Pin* pin = replacements[i].first.get();
    at[i] = isContents(pin) ? placeAfter(contents, nextContents, pin) : placeAfter(minis, nextMiniMap, pin);
    inOrder = at[i] != PinLookup::npos;
  }
  if (inOrder) return {std::move(at), true};

  std::fill(at.begin(), at.end(), PinLookup::npos);
  byOldPin = lookupOfOldPins(replacements);
  const auto place = [&](const auto& list) {
    constexpr std::size_t kAhead = memory_ahead::kAhead;
    for (std::size_t k = 0; k < list.size(); ++k) {
      if (k + kAhead < list.size()) byOldPin.prefetch(list[k + kAhead].get());
      if (const std::uint32_t i = byOldPin.find(list[k].get()); i != PinLookup::npos && at[i] == PinLookup::npos)
        at[i] = static_cast<std::uint32_t>(k);
    }
  };
  place(contents);
  place(minis);
  return {std::move(at), false};
}

}  // namespace

MainCubit::MainCubit(Host* host)
    : background(std::make_shared<const Background>(1000, 1000, "")),
      contentsPinList(std::make_shared<ContentsPinList>()),
      miniMapPinList(std::make_shared<MiniMapPinList>()),
      selPinList(std::make_shared<PinList>()),
      mapOrgPt{0.0, 0.0},
      mapZoom(1.0),
      host_(host) {
  _reset(true);
  update(true);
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

MainState MainCubit::state() const {
  return MainState{filePath, background, contentsPinList, miniMapPinList, selPinList, mapOrgPt, mapZoom};
}

void MainCubit::_notify() {
  const MainState s = state();
  // A listener may subscribe or unsubscribe while being told; walk a copy.
  const auto listeners = listeners_;
  for (const auto& [id, listener] : listeners) listener(s);
}

// ---- pins, selection, view, background ----

void MainCubit::updateContentsPin(std::size_t position, ContentsPinPtr pin, bool isUpdate) {
  requirePin(pin);
  ContentsPinPtr& slot = contentsPinList->at(position);
  const Pin* old = slot.get();
  for (auto& s : *selPinList)
    if (s.get() == old) s = pin;
  slot = std::move(pin);
  if (isUpdate) update();
}

void MainCubit::updateMiniMapPin(std::size_t position, MiniMapPinPtr pin, bool isUpdate) {
  requirePin(pin);
  MiniMapPinPtr& slot = miniMapPinList->at(position);
  const Pin* old = slot.get();
  for (auto& s : *selPinList)
    if (s.get() == old) s = pin;
  slot = std::move(pin);
  if (isUpdate) update();
}

void MainCubit::updateContentsPinByPin(const ContentsPinPtr& oldPin, ContentsPinPtr newPin) {
  for (std::size_t i = 0; i < contentsPinList->size(); ++i) {
    if ((*contentsPinList)[i].get() == oldPin.get()) {
      updateContentsPin(i, std::move(newPin), false);
      return;
    }
  }
}

void MainCubit::updateMiniMapPinByPin(const MiniMapPinPtr& oldPin, MiniMapPinPtr newPin) {
  for (std::size_t i = 0; i < miniMapPinList->size(); ++i) {
    if ((*miniMapPinList)[i].get() == oldPin.get()) {
      updateMiniMapPin(i, std::move(newPin), false);
      return;
    }
  }
}

void MainCubit::setSelPin(PinPtr pin) {
  selPinList->clear();
  selPinList->push_back(std::move(pin));
  update();
}

void MainCubit::addSelPin(PinPtr pin) {
  selPinList->push_back(std::move(pin));
  update();
}

void MainCubit::removeSelPin(const PinPtr& pin) {
  auto it = std::find_if(selPinList->begin(), selPinList->end(), [&](const PinPtr& p) { return p.get() == pin.get(); });
  if (it != selPinList->end()) selPinList->erase(it);
  update();
}

void MainCubit::clearSelPin() { selPinList->clear(); }

PinList MainCubit::getPinList() const {
  PinList all;
  all.reserve(miniMapPinList->size() + contentsPinList->size());
  all.insert(all.end(), miniMapPinList->begin(), miniMapPinList->end());
  all.insert(all.end(), contentsPinList->begin(), contentsPinList->end());
  return all;
}

void MainCubit::deletePin() {
  std::unordered_set<const Pin*> selected;
  for (const auto& p : *selPinList) selected.insert(p.get());
  std::erase_if(*contentsPinList, [&](const ContentsPinPtr& p) { return selected.count(p.get()) != 0; });
  std::erase_if(*miniMapPinList, [&](const MiniMapPinPtr& p) { return selected.count(p.get()) != 0; });
  selPinList->clear();
  update();
}

void MainCubit::insertContentsPin(std::size_t position, ContentsPinPtr pin) {
  requirePin(pin);
  if (position > contentsPinList->size())
    throw std::out_of_range("insertContentsPin: position " + std::to_string(position) + " beyond " +
                            std::to_string(contentsPinList->size()));
  contentsPinList->insert(contentsPinList->begin() + static_cast<std::ptrdiff_t>(position), pin);
  selPinList->clear();
  selPinList->push_back(std::move(pin));
  update();
}

void MainCubit::reorderContentsPin(std::size_t oldPosition, std::size_t newPosition) {
  const std::size_t n = contentsPinList->size();
  if (oldPosition >= n || newPosition > n)
    throw std::out_of_range("reorderContentsPin: positions " + std::to_string(oldPosition) + ", " +
                            std::to_string(newPosition) + " outside " + std::to_string(n));
  ContentsPinPtr moved = (*contentsPinList)[oldPosition];
  contentsPinList->erase(contentsPinList->begin() + static_cast<std::ptrdiff_t>(oldPosition));
  // The new position counts the moved pin as still in place.
  if (newPosition > oldPosition) --newPosition;
  contentsPinList->insert(contentsPinList->begin() + static_cast<std::ptrdiff_t>(newPosition), moved);
  selPinList->clear();
  selPinList->push_back(std::move(moved));
  update();
}

void MainCubit::addMiniMapContentsPin(MiniMapPinPtr pin) {
  requirePin(pin);
  miniMapPinList->push_back(pin);
  selPinList->clear();
  selPinList->push_back(std::move(pin));
  update();
}

void MainCubit::addPins(const MiniMapPinList& miniMapPins, const ContentsPinList& contentsPins) {
  for (const auto& pin : miniMapPins) requirePin(pin);
  for (const auto& pin : contentsPins) requirePin(pin);
  miniMapPinList->insert(miniMapPinList->end(), miniMapPins.begin(), miniMapPins.end());
  contentsPinList->insert(contentsPinList->end(), contentsPins.begin(), contentsPins.end());
  selPinList->clear();
  selPinList->insert(selPinList->end(), miniMapPins.begin(), miniMapPins.end());
  selPinList->insert(selPinList->end(), contentsPins.begin(), contentsPins.end());
  update();
}

void MainCubit::replacePins(const std::vector<std::pair<PinPtr, PinPtr>>& replacements, bool isUpdate) {
  // The result is what swapping the pins one by one with updateContentsPinByPin /
  // updateMiniMapPinByPin gives, whatever the order of the replacements: an old pin is
  // replaced where it stands in its list, and in the selection (every place it holds) only
  // then; an old pin named twice takes its first replacement. It costs about one walk of
  // each list and of the selection, so that an edit of 150,000 pins stays quick.
  if (replacements.size() >= PinLookup::npos) throw std::length_error("too many replacements at once");
  for (const auto& [oldPin, newPin] : replacements) {
    requirePin(newPin);
    if (isContents(oldPin.get()) != isContents(newPin.get()))
      throw std::invalid_argument("a pin is replaced only by a pin of its kind");
  }
  PinLookup byOldPin;
  const auto [at, inOrder] = placesOf(replacements, *contentsPinList, *miniMapPinList, byOldPin);
  for (std::size_t i = 0; i < replacements.size(); ++i) {
    if (at[i] == PinLookup::npos) continue;
    const PinPtr& newPin = replacements[i].second;
    if (isContents(newPin.get()))
      (*contentsPinList)[at[i]] = std::static_pointer_cast<const ContentsPin>(newPin);
    else
      (*miniMapPinList)[at[i]] = std::static_pointer_cast<const MiniMapPin>(newPin);
  }
  PinList& sel = *selPinList;
  // Usually the selection is what was replaced, in the same order, every pin found.
  const bool sameAsSelection = inOrder && sel.size() == replacements.size() &&
                               std::equal(sel.begin(), sel.end(), replacements.begin(),
                                          [](const PinPtr& a, const auto& r) { return a.get() == r.first.get(); });
  if (sameAsSelection) {
    for (std::size_t i = 0; i < sel.size(); ++i) sel[i] = replacements[i].second;
  } else {
    if (inOrder) byOldPin = lookupOfOldPins(replacements);
    for (auto& pin : sel)
      if (const std::uint32_t i = byOldPin.find(pin.get()); i != PinLookup::npos && at[i] != PinLookup::npos)
        pin = replacements[i].second;
  }
  if (isUpdate) update();
}

void MainCubit::selectAll() {
  *selPinList = getPinList();
  update();
}

void MainCubit::moveSelPin(Point offset, bool isUpdate) {
  // Every new record first, then one swap of them all.
  std::vector<std::pair<PinPtr, PinPtr>> replacements;
  replacements.reserve(selPinList->size());
  for (const auto& pin : *selPinList) {
    if (isContents(pin.get())) {
      const auto& contents = static_cast<const ContentsPin&>(*pin);
      replacements.emplace_back(pin, contents.copyWith(contents.bound.translated(offset)));
    } else if (const auto* miniMap = dynamic_cast<const MiniMapPin*>(pin.get())) {
      replacements.emplace_back(pin, miniMap->copyWith(std::nullopt, miniMap->bound.translated(offset)));
    }
  }
  replacePins(replacements, isUpdate);
}

void MainCubit::updateMapZoom(double zoom, bool isUpdate) {
  mapZoom = zoom;
  if (isUpdate) update();
}

void MainCubit::updateMapOrgPt(Point pt, bool isUpdate) {
  mapOrgPt = pt;
  if (isUpdate) update();
}

void MainCubit::updateBackground(BackgroundPtr newBackground) {
  if (!newBackground) throw std::invalid_argument("a background is required");
  background = std::move(newBackground);
  update();
}

// ---- history ----

void MainCubit::update(bool initAction) {
  if (initAction) undoList.clear();
  // Written run by run against the text written last (the last entry's, or a save's since):
  // runs of pins it already holds are shared, not written again, and equal runs need no
  // comparison.
  const history::DocText* last = undoList.empty() ? nullptr : &undoList.back().docJson;
  history::DocText doc = _docText();
  // Only the document decides: selection and view changes ride along with the next edit,
  // and a no-op edit after undo keeps the way forward open.
  if (last != nullptr && *last == doc) {
    _notify();
    return;
  }
  redoList.clear();
  undoList.push_back(UpdateData{std::move(doc), _toExtraJson()});
  _notify();
}

namespace {

// Restores document, selection and view from one entry, all or nothing.
void restoreEntry(MainCubit& cubit, const UpdateData& entry) {
  history::DocText::Read doc = entry.docJson.read();
  ExtraRead extra = readExtra(entry.extraJson, doc.miniMapPins, doc.contentsPins);

  cubit.background = std::move(doc.background);
  *cubit.miniMapPinList = std::move(doc.miniMapPins);
  *cubit.contentsPinList = std::move(doc.contentsPins);
  *cubit.selPinList = std::move(extra.selection);
  cubit.mapOrgPt = extra.mapOrgPt;
  cubit.mapZoom = extra.mapZoom;
}

}  // namespace

void MainCubit::undo() {
  if (undoList.size() < 2) return;
  // Read before moving the entry, so that a damaged entry leaves history and document alone.
  restoreEntry(*this, undoList[undoList.size() - 2]);
  recentDoc_ = undoList[undoList.size() - 2].docJson;
  redoList.push_back(std::move(undoList.back()));
  undoList.pop_back();
  _notify();
  if (host_) host_->showToast("undo(" + std::to_string(undoCount()) + ")");
}

void MainCubit::redo() {
  if (redoList.empty()) return;
  restoreEntry(*this, redoList.back());
  recentDoc_ = redoList.back().docJson;
  undoList.push_back(std::move(redoList.back()));
  redoList.pop_back();
  _notify();
  if (host_) host_->showToast("redo(" + std::to_string(redoCount()) + ")");
}

// Compared run by run: asked on every snapshot, it must not write out a large document whole.
bool MainCubit::hasUnsavedChanges() const { return !_docText().equals(savedJson); }

// ---- JSON forms ----

Json MainCubit::_toJson() const {
  Json obj = Json::object();
  obj["background"] = background->toJson();
  obj["mini_map_pin_list"] = pinArray(*miniMapPinList);
  obj["contents_pin_list"] = pinArray(*contentsPinList);
  return obj;
}

std::string MainCubit::docJson() const { return _docText().str(); }

history::DocText MainCubit::_docText() const {
  // The same characters as writeJson(_toJson(), false). Runs of pins the last written text
  // holds are taken over from it, so that saving, the unsaved-changes test and recording
  // write only the pins that changed since.
  recentDoc_ = history::DocText::of(*background, *miniMapPinList, *contentsPinList, &recentDoc_);
  return recentDoc_;
}

std::string MainCubit::projectFileText() const {
  return project_text::projectFile(kProjectFormatTag, *background, *miniMapPinList, *contentsPinList);
}

void MainCubit::_fromJson(const std::string& text) { _fromJsonTree(parseJson(text)); }

void MainCubit::_fromJsonTree(const Json& root) {
  DocRead doc = readDoc(root, background);
  background = doc.background;
  if (doc.miniMapPins) *miniMapPinList = std::move(*doc.miniMapPins);
  if (doc.contentsPins) *contentsPinList = std::move(*doc.contentsPins);
  mapOrgPt = {static_cast<double>(background->width) / 2.0, static_cast<double>(background->height) / 2.0};
  mapZoom = 1.0;
}

std::string MainCubit::_toExtraJson() const {
  std::unordered_set<const Pin*> selected;
  for (const auto& p : *selPinList) selected.insert(p.get());
  Json obj = Json::object();
  obj["sel_mini_map_pin_list"] = selectedPositions(*miniMapPinList, selected);
  obj["sel_contents_pin_list"] = selectedPositions(*contentsPinList, selected);
  obj["map_org_pt"] = Json::object({{"x", mapOrgPt.x}, {"y", mapOrgPt.y}});
  obj["map_zoom"] = mapZoom;
  return writeJson(obj, false, /*nullForNonFinite=*/true);
}

void MainCubit::_fromExtraJson(const std::string& text) {
  ExtraRead extra = readExtra(text, *miniMapPinList, *contentsPinList);
  *selPinList = std::move(extra.selection);
  mapOrgPt = extra.mapOrgPt;
  mapZoom = extra.mapZoom;
}

bool MainCubit::_verifyFile(const std::string& path, const std::function<void(const Json&)>& check, Json* root) {
  if (host_ == nullptr) return false;
  const ReadResult file = host_->readFile(path);
  if (!file.ok) {
    host_->showErrorDlg(file.error);
    return false;
  }
  lastRead_ = file.identity;
  try {
    Json parsed = parseJson(file.data);
    check(parsed);
    if (root != nullptr) *root = std::move(parsed);
  } catch (const std::exception& e) {
    host_->showErrorDlg(describeFailure(e));
    return false;
  }
  return true;
}

bool MainCubit::_verifyLoad(const std::string& path, Json* parsed) {
  return _verifyFile(path, [&path](const Json& root) {
    requireObject(root, "the top level");
    auto tag = root.find("uuid");
    if (tag == root.end() || !tag->is_string() || tag->get_ref<const std::string&>() != kProjectFormatTag)
      throw FormatError("error: unknown format ('" + path_rules::fileName(path) +
                        "': pinmap 프로젝트 파일이 아닙니다.)");
  }, parsed);
}

void MainCubit::_reset(bool newBackground) {
  if (newBackground) background = std::make_shared<const Background>(1000, 1000, "");
  contentsPinList->clear();
  miniMapPinList->clear();
  selPinList->clear();
  mapOrgPt = {static_cast<double>(background->width) / 2.0, static_cast<double>(background->height) / 2.0};
  mapZoom = 1.0;
  savedJson = docJson();
}
