#include "fuzz_harness.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/json_io.h"
#include "core/main_cubit.h"
#include "core/pin.h"
#include "support/fake_host.h"

namespace {

constexpr const char* kBeforePath = "/site/before.json";
constexpr const char* kInputPath = "/site/input.json";
// Where the first save of an imported file puts the project (the folder is the same, so no
// image path changes).
constexpr const char* kProjectPath = "/site/input-project.json";

[[noreturn]] void breach(const std::string& what, const std::string& detail = {}) {
  std::fprintf(stderr, "invariant broken: %s\n%s\n", what.c_str(), detail.c_str());
  std::fflush(stderr);
  std::abort();
}

void check(bool ok, const char* what, const std::string& detail = {}) {
  if (!ok) breach(what, detail);
}

// Everything a failed read must leave alone. Pins and the background are compared by
// identity: a failed read may not even swap in equal copies.
struct EditorFields {
  std::string filePath;
  std::string docJson;
  std::string savedJson;
  const Background* background = nullptr;
  std::vector<const Pin*> contents;
  std::vector<const Pin*> miniMaps;
  std::vector<const Pin*> selection;
  Point mapOrgPt;
  double mapZoom = 0.0;
  std::vector<std::string> undo;
  std::vector<std::string> redo;

  explicit EditorFields(const MainCubit& c)
      : filePath(c.filePath),
        docJson(c.docJson()),
        savedJson(c.savedJson),
        background(c.background.get()),
        mapOrgPt(c.mapOrgPt),
        mapZoom(c.mapZoom) {
    for (const auto& p : *c.contentsPinList) contents.push_back(p.get());
    for (const auto& p : *c.miniMapPinList) miniMaps.push_back(p.get());
    for (const auto& p : *c.selPinList) selection.push_back(p.get());
    for (const auto& e : c.undoList) undo.push_back(e.docJson.str() + '\n' + e.extraJson);
    for (const auto& e : c.redoList) redo.push_back(e.docJson.str() + '\n' + e.extraJson);
  }
};

void checkUnchanged(const EditorFields& before, const MainCubit& c) {
  const EditorFields after(c);
  check(after.filePath == before.filePath, "failed read changed the file path", after.filePath);
  check(after.docJson == before.docJson, "failed read changed the document", after.docJson);
  check(after.savedJson == before.savedJson, "failed read changed the saved text", after.savedJson);
  check(after.background == before.background, "failed read replaced the background");
  check(after.contents == before.contents, "failed read replaced contents pins");
  check(after.miniMaps == before.miniMaps, "failed read replaced mini-map pins");
  check(after.selection == before.selection, "failed read changed the selection");
  // Bit for bit, so that -0.0 and 0.0 count as different.
  check(std::signbit(after.mapOrgPt.x) == std::signbit(before.mapOrgPt.x) && after.mapOrgPt == before.mapOrgPt &&
            std::signbit(after.mapOrgPt.y) == std::signbit(before.mapOrgPt.y) && after.mapZoom == before.mapZoom,
        "failed read changed the view");
  check(after.undo == before.undo, "failed read changed the undo history");
  check(after.redo == before.redo, "failed read changed the redo history");
}

// An editor in the middle of work: a named project, saved once and edited since, a pin
// undone (so redo has an entry), two pins selected and the view zoomed and panned silently.
void prepare(FakeHost& host, MainCubit& cubit) {
  host.saveFileAnswers = {std::string(kBeforePath)};
  cubit.reset();
  cubit.updateBackground(cubit.background->copyWith(1200, 800, std::string("map.png")));
  auto first = std::make_shared<const ContentsPin>(Rect{10.0, 20.0, 110.0, 70.0}, 15.0,
                                                   std::vector<std::string>{"입구", "Entrance", "入口", "入口"},
                                                   "img/entrance.png", "B", 12);
  cubit.insertContentsPin(0, first);
  cubit.insertContentsPin(1, ContentsPin::create(Rect{300.5, 200.25, 340.0, 260.0}));
  auto tile = std::make_shared<const MiniMapPin>(Rect{0.0, 0.0, 64.0, 64.0}, -30.0, "tiles/a.png");
  cubit.addMiniMapContentsPin(tile);
  cubit.save();
  cubit.insertContentsPin(2, ContentsPin::create(Rect{500.0, 500.0, 520.0, 530.0}));
  cubit.insertContentsPin(3, ContentsPin::create(Rect{600.0, 500.0, 620.0, 530.0}));
  cubit.undo();
  cubit.setSelPin(tile);
  cubit.addSelPin((*cubit.contentsPinList)[1]);
  cubit.updateMapZoom(2.5);
  cubit.updateMapOrgPt({321.5, -12.25});
  host.shown.clear();
  host.toasts.clear();
  check(cubit.hasUnsavedChanges() && cubit.undoList.size() > 2 && cubit.redoList.size() == 1 &&
            cubit.selPinList->size() == 2,
        "the starting editor is not what the harness means to build");
}

void run(MainCubit& cubit, FuzzCommand command) {
  switch (command) {
    case FuzzCommand::openProject: cubit.load(); return;
    case FuzzCommand::importContents: cubit.importContents(); return;
    case FuzzCommand::importMiniMap: cubit.importMiniMap(); return;
  }
}

// The document text that opening a saved copy of `doc` must give. The file keeps every value
// but two number effects change some on the way back:
// - a real that is not finite (a sum that overflowed) has no JSON form and is written null,
//   which reads back as 0.0;
// - a bound is written as x, y, w, h but held as edges: reading sets right = x + w and the
//   next write takes w = right - x again, rounded. With a large x the sum loses the small w
//   (x 1e17, w 0.01 gives w 0.0), and a w of -0.0 comes back as 0.0 (0.0 + -0.0 is 0.0).
// The same for y and h. Everything else must come back character for character.
std::string expectedAfterReread(const std::string& doc) {
  Json root = parseJson(doc);
  const auto real = [](const Json& v) { return v.is_null() ? 0.0 : v.get<double>(); };
  const auto fixBound = [&](Json& pin) {
    if (!pin.contains("bound")) return;
    Json& b = pin["bound"];
    for (const auto& [edge, size] : {std::pair{"x", "w"}, std::pair{"y", "h"}}) {
      const double start = real(b[edge]);
      const double length = real(b[size]);
      b[edge] = start;
      b[size] = Pin::toFixedDouble((start + length) - start, 2);
    }
  };
  for (const char* list : {"mini_map_pin_list", "contents_pin_list"})
    for (Json& pin : root[list]) {
      fixBound(pin);
      if (pin["angle"].is_null()) pin["angle"] = 0.0;
    }
  return writeJson(root, false);
}

void checkFreshState(const MainCubit& c, FuzzCommand command, const EditorFields& before) {
  const std::string doc = c.docJson();
  check(c.filePath == kInputPath, "the read file is not the open project file", c.filePath);
  check(c.undoList.size() == 1 && c.redoList.empty() && c.undoList.front().docJson == doc,
        "the history did not restart at the read document");
  check(c.savedJson == doc, "the read document does not count as saved");
  check(c.selPinList->empty(), "something is selected after a read");
  check(c.mapZoom == 1.0 && c.mapOrgPt == Point{static_cast<double>(c.background->width) / 2.0,
                                                static_cast<double>(c.background->height) / 2.0},
        "the view is not centred after a read");
  if (command == FuzzCommand::importContents) {
    check(c.background.get() == before.background, "a contents import changed the background");
    check(c.miniMapPinList->empty(), "a contents import kept mini-map pins");
  }
  if (command == FuzzCommand::importMiniMap) {
    check(c.background.get() == before.background, "a mini-map import changed the background");
    check(c.contentsPinList->empty(), "a mini-map import kept contents pins");
  }
}

}  // namespace

void runFuzzInput(FuzzCommand command, const std::uint8_t* data, std::size_t size) {
  FakeHost host;
  MainCubit cubit(&host);
  prepare(host, cubit);
  const EditorFields before(cubit);

  // The open asks to save the edits first: "아니오" drops them and goes on.
  host.saveConfirmAnswers = {0};
  host.openFileAnswers = {std::string(kInputPath)};
  host.files[kInputPath] = std::string(reinterpret_cast<const char*>(data), size);
  run(cubit, command);

  if (!host.errors.empty()) {
    check(host.errors.size() == 1, "more than one error dialog for one read");
    checkUnchanged(before, cubit);
    return;
  }
  checkFreshState(cubit, command, before);

  // Save what was read, open the saved file in a fresh editor, compare. A project saves over
  // itself; an imported file is left as it is, the save asking for a project file beside it.
  const std::string doc = cubit.docJson();
  const std::string input = host.files[kInputPath];
  host.saveFileAnswers = {std::string(kProjectPath)};
  check(cubit.save(), "a document that was read cannot be saved",
        host.errors.empty() ? std::string() : host.errors.front());
  const std::string saved = cubit.filePath;
  if (command != FuzzCommand::openProject) {
    check(saved == kProjectPath, "an import was not saved as a project file of its own", saved);
    check(host.files[kInputPath] == input, "saving an import wrote over the imported file");
  }
  FakeHost again;
  MainCubit reread(&again);
  again.openFileAnswers = {saved};
  again.files[saved] = host.files[saved];
  reread.load();
  check(again.errors.empty(), "a saved document cannot be opened again",
        again.errors.empty() ? std::string() : again.errors.front() + "\n" + host.files[saved]);
  const std::string expected = expectedAfterReread(doc);
  check(reread.docJson() == expected, "saving and opening again changed the document",
        "read:     " + doc + "\nexpected: " + expected + "\nreopened: " + reread.docJson());
}
