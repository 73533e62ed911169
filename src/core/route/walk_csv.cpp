/*
 * Turns each named walk's report into CSV text: a byte-order mark and the header ending in CR LF,
 * then, walk by walk in the order given and pin by pin as the report lists them, one record per
 * entry, or one record with only route, number, name and the not-reached mark for a pin the walk
 * never reached. Each record's quoting and line end come from csv::record.
 */
#include "core/route/walk_csv.h"

#include "core/names_table/csv.h"
#include "core/text_number.h"

namespace route {

namespace {

std::string seconds(double t) { return formatFixed(t, 3); }

std::string marks(const Entry& e) {
  std::string out;
  const auto add = [&](std::string_view mark) {
    if (!out.empty()) out += ", ";
    out += mark;
  };
  if (e.shortStay) add(kShortStayText);
  if (!e.fires) add(kReentryText);
  if (!e.playsWith.empty()) add(kOverlapText);
  return out;
}

std::string numbers(const Entry& e) {
  std::string out;
  for (std::size_t n : e.playsWith) {
    if (!out.empty()) out += ' ';
    out += std::to_string(n);
  }
  // The ellipsis follows the last number after a space: pins 3 and 7 with a cut list give "3 7 …".
  if (e.playsWithCut) out += " …";
  return out;
}

}  // namespace

std::string walkCsv(const std::vector<NamedWalk>& walks) {
  std::string out(csv::kBom);
  out += kWalkCsvHeader;
  out += "\r\n";
  for (const NamedWalk& walk : walks) {
    for (const PinReport& pin : walk.report->pins) {
      const std::string number = std::to_string(pin.number);
      if (!pin.reached()) {
        out += csv::record({walk.route, number, pin.name, "", "", "", std::string(kNotReachedText), ""});
        continue;
      }
      for (const Entry& e : pin.entries)
        out += csv::record({walk.route, number, pin.name, seconds(e.enter), seconds(e.leave), seconds(e.playsUntil),
                            marks(e), numbers(e)});
    }
  }
  return out;
}

}  // namespace route
