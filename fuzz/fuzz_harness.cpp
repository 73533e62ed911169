#include "fuzz_harness.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/json_io.h"
#include "core/pin.h"
#include "core/project_io/exchange_files.h"
#include "core/project_io/project_file.h"

namespace {

constexpr const char* kFileName = "input.json";
// The background the exchange files are read on (the contents file counts from its bottom).
constexpr std::int64_t kWidth = 1200;
constexpr std::int64_t kHeight = 800;

[[noreturn]] void breach(const std::string& what, const std::string& detail = {}) {
  std::fprintf(stderr, "invariant broken: %s\n%s\n", what.c_str(), detail.c_str());
  std::fflush(stderr);
  std::abort();
}

void check(bool ok, const char* what, const std::string& detail = {}) {
  if (!ok) breach(what, detail);
}

// A reader's or writer's answer: a value, or a failure with a description.
template <typename T>
bool answered(const project_io::Outcome<T>& outcome, const char* what) {
  check(outcome.ok() || !outcome.error.empty(), what, "failed without a description");
  return outcome.ok();
}

// The compact document text, as the history and the unsaved-changes test compare it.
std::string docText(const Document& doc) { return writeJson(project_io::documentTree(doc), false, true); }

// The document text that reading a written copy of `doc` must give. The file keeps every value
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

// Written as a project file and read back: the same document.
void checkProjectRoundTrip(const Document& doc) {
  const project_io::Outcome<std::string> written = project_io::writeProject(doc);
  check(written.ok(), "a document that was read cannot be written as a project", written.error);
  const project_io::Outcome<Document> reread = project_io::readProject(*written.value, kFileName);
  check(reread.ok(), "a written project cannot be read again", reread.error + "\n" + *written.value);
  const std::string expected = expectedAfterReread(docText(doc));
  check(docText(*reread.value) == expected, "writing and reading again changed the document",
        "read:     " + docText(doc) + "\nexpected: " + expected + "\nreread:   " + docText(*reread.value));
}

// Exported and imported again on the same background: every pin back in its place, its
// corners within the rounding of the older tool's units, its angle at three decimals, its
// names and image; rank and time are the older tool's one value.
void checkContentsRoundTrip(const ContentsPinList& pins) {
  const double height = static_cast<double>(kHeight);
  const project_io::Outcome<std::string> written = project_io::writeContents(pins, height);
  // Pins whose circle or centre no number can hold (a width and a height near the largest
  // real) have no export; that is said, not written.
  if (!answered(written, "writing a contents file")) return;
  const project_io::Outcome<ContentsPinList> reread = project_io::readContents(*written.value, height, kFileName);
  check(reread.ok(), "a written contents file cannot be read again", reread.error);
  check(reread.value->size() == pins.size(), "reading a contents file again changed the number of pins");
  for (std::size_t i = 0; i < pins.size(); ++i) {
    const ContentsPin& before = *pins[i];
    const ContentsPin& after = *(*reread.value)[i];
    const auto near = [](double a, double b) {
      return std::fabs(a - b) <= 0.01 + 1e-12 * (std::fabs(a) + std::fabs(b) + kHeight);
    };
    const std::string which = "pin " + std::to_string(i + 1);
    check(near(before.bound.left, after.bound.left) && near(before.bound.top, after.bound.top) &&
              near(before.bound.right, after.bound.right) && near(before.bound.bottom, after.bound.bottom),
          "reading a contents file again moved a pin", which);
    check(after.angle == Pin::toFixedDouble(before.angle, 3), "reading a contents file again turned a pin", which);
    check(after.nameArr == before.nameArr && after.imagePath == before.imagePath,
          "reading a contents file again changed a name or an image", which);
    check(after.serviceRank == "A" && after.remainTime == 5, "the older tool's rank and time did not come back", which);
  }
}

Document onBackground(ContentsPinList contents, MiniMapPinList miniMaps) {
  return {std::make_shared<const Background>(kWidth, kHeight, "map.png"),
          std::make_shared<const ContentsPinList>(std::move(contents)),
          std::make_shared<const MiniMapPinList>(std::move(miniMaps))};
}

}  // namespace

void runFuzzInput(FuzzFormat format, const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  switch (format) {
    case FuzzFormat::project: {
      const project_io::Outcome<Document> read = project_io::readProject(text, kFileName);
      if (answered(read, "reading a project")) checkProjectRoundTrip(*read.value);
      return;
    }
    case FuzzFormat::contents: {
      const project_io::Outcome<ContentsPinList> read =
          project_io::readContents(text, static_cast<double>(kHeight), kFileName);
      if (!answered(read, "reading a contents file")) return;
      // What a save after the import writes.
      checkProjectRoundTrip(onBackground(*read.value, {}));
      checkContentsRoundTrip(*read.value);
      return;
    }
    case FuzzFormat::miniMap: {
      const project_io::Outcome<MiniMapPinList> read = project_io::readMiniMap(text, kFileName);
      if (!answered(read, "reading a mini-map file")) return;
      const Document doc = onBackground({}, *read.value);
      // The file holds the project's own objects: through itself as through a project.
      const project_io::Outcome<std::string> written = project_io::writeMiniMap(*read.value);
      check(written.ok(), "mini-map pins that were read cannot be written", written.error);
      const project_io::Outcome<MiniMapPinList> reread = project_io::readMiniMap(*written.value, kFileName);
      check(reread.ok(), "a written mini-map file cannot be read again", reread.error + "\n" + *written.value);
      const std::string expected = expectedAfterReread(docText(doc));
      const std::string again = docText(onBackground({}, *reread.value));
      check(again == expected, "writing and reading a mini-map file again changed the pins",
            "read:     " + docText(doc) + "\nexpected: " + expected + "\nreread:   " + again);
      checkProjectRoundTrip(doc);
      return;
    }
  }
}
