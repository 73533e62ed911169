#pragma once
// The walks' report as a CSV table for a spreadsheet: UTF-8 with a byte-order mark, RFC 4180
// quoting, CR LF line ends, as the names table is written.
//
// One row per entry of the robot into a pin, by route, then pin number, then time; a pin a
// route never reached has one row of its own with its times empty. Columns:
//   경로, 번호, 이름, 들어감(초), 나옴(초), 재생 끝(초), 상태, 함께 재생된 콘텐츠
// 상태 lists the entry's marks ("짧게 머묾", "재진입", "동시 재생", or "도달하지 않음"),
// separated by ", "; 함께 재생된 콘텐츠 the numbers of the pins whose content played at the
// same time, separated by spaces ("…" after them when the list was cut). Times in seconds from
// the route's start, three decimals.

#include <string>
#include <vector>

#include "core/route/route_walk.h"

namespace route {

inline constexpr const char* kWalkCsvHeader = "경로,번호,이름,들어감(초),나옴(초),재생 끝(초),상태,함께 재생된 콘텐츠";

struct NamedWalk {
  std::string route;
  const WalkReport* report = nullptr;
};

std::string walkCsv(const std::vector<NamedWalk>& walks);

}  // namespace route
