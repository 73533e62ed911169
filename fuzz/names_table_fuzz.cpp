// Fuzz target: the bytes are the table that "이름표 가져오기" reads, against a list of contents
// pins with awkward names. Whatever the bytes:
// - the reader answers (no crash, no endless loop) with either an import or a refusal that
//   names a row;
// - an accepted table changes only names, rank and time, of pins that are in the list, each at
//   most once; and writing the changed list and reading it back changes nothing more;
// - the raw CSV reader's records, written again and read again, are the same records.
// Any breach aborts, which the fuzzer records as a crash.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <variant>

#include "core/names_table/csv.h"
#include "core/names_table/names_table.h"

namespace {

void require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "names table invariant broken: %s\n", what);
  std::abort();
}

ContentsPinList samplePins() {
  const auto pin = [](std::vector<std::string> names, std::string rank, std::int64_t time) {
    return std::make_shared<const ContentsPin>(Rect{0, 0, 10, 10}, 30.0, std::move(names), "a.png", std::move(rank),
                                               time);
  };
  return {pin({"입구", "Entrance", "入口", "入口"}, "A", 5), pin({"a,\"b\"", "\r\n", "", ""}, "", -1),
          pin({"짧은"}, "B", 0), pin({}, "S", 9223372036854775807LL)};
}

void checkCsv(std::string_view text) {
  const auto parsed = csv::read(text);
  if (const auto* error = std::get_if<csv::Error>(&parsed)) {
    require(error->record >= 1 && !error->what.empty(), "a CSV error names a record");
    return;
  }
  const auto& records = std::get<std::vector<csv::Record>>(parsed);
  // Behind a byte-order mark, as the table is written: a mark that starts the first field
  // then stays in it.
  std::string again(csv::kBom);
  for (const auto& r : records) again += csv::record(r);
  const auto reparsed = csv::read(again);
  require(std::holds_alternative<std::vector<csv::Record>>(reparsed), "written records read back");
  require(std::get<std::vector<csv::Record>>(reparsed) == records, "written records read back the same");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  checkCsv(text);

  ContentsPinList pins = samplePins();
  const auto result = names_table::read(text, pins);
  if (const auto* refusal = std::get_if<names_table::Refusal>(&result)) {
    require(refusal->message.rfind("이름표 ", 0) == 0, "a refusal names its row");
    return 0;
  }
  const auto& import = std::get<names_table::Import>(result);
  std::set<const Pin*> replaced;
  for (const auto& [oldPin, newPin] : import.replacements) {
    require(replaced.insert(oldPin.get()).second, "each pin replaced at most once");
    bool listed = false;
    pins.replaceWhere([&](const ContentsPinPtr& p) -> ContentsPinPtr {
      if (p != oldPin) return nullptr;
      listed = true;
      return newPin;
    });
    require(listed, "only listed pins are replaced");
    require(newPin->bound.left == oldPin->bound.left && newPin->bound.bottom == oldPin->bound.bottom &&
                newPin->angle == oldPin->angle && newPin->imagePath == oldPin->imagePath,
            "only names, rank and time change");
  }
  const auto again = names_table::read(names_table::write(pins), pins);
  require(std::holds_alternative<names_table::Import>(again), "a written table reads back");
  require(std::get<names_table::Import>(again).replacements.empty(), "a written table reads back unchanged");
  require(std::get<names_table::Import>(again).changes.empty(), "a written table changes no cell");
  require(std::get<names_table::Import>(again).lostRows.empty() &&
              std::get<names_table::Import>(again).pinsWithoutRow.empty(),
          "a written table matches every pin");
  return 0;
}
