#pragma once
// The walk: a robot follows a route placed on the map, and the contents pins it passes play
// their content. What the operator learns from it, per pin: when the robot entered and left,
// how long it was inside, whether it left before the content ended, whether other pins'
// content played at the same time, whether it came back while the content still played, and
// which pins it never reached.
//
// Rules:
//  - The robot is in a pin while its position lies in the pin's turned outline, edge included.
//    Enter and leave times are where the route's straight legs cross the outline, not only at
//    the route's samples. A touch that lasts no time (a leg grazing a corner) is no entry.
//  - Entering fires the pin: its content plays from the entry for the pin's remain time
//    (a remain time below 0 counts as 0).
//  - Coming back while the content still plays does not start it again: the entry is a
//    re-entry ("재진입") and shares the playing content's end. Coming back at or after that
//    end fires the pin anew.
//  - An entry is short ("짧게 머묾") when the robot leaves before the content it shares ends.
//    A route that ends with the robot inside is no leaving: the robot stays there.
//  - Two pins play at once ("동시 재생") when their contents' playing times overlap for any
//    time at all; content that ends exactly when the other's starts does not.
//  - A pin the robot never enters is not reached ("도달하지 않음").
//  - Mini-map pins do not fire: only contents pins are walked.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/main_state.h"
#include "core/route/map_path.h"
#include "core/route/pin_index.h"

namespace route {

inline constexpr std::string_view kShortStayText = "짧게 머묾";
inline constexpr std::string_view kOverlapText = "동시 재생";
inline constexpr std::string_view kReentryText = "재진입";
inline constexpr std::string_view kNotReachedText = "도달하지 않음";

struct Entry {
  double enter = 0.0;       // seconds from the route's start
  double leave = 0.0;       // the route's end when the robot is still inside there
  double playsUntil = 0.0;  // when the content playing in the pin during this entry ends
  bool fires = true;        // false: a re-entry while the content still played
  bool shortStay = false;   // left before playsUntil
  bool endsInside = false;  // the route ended with the robot inside
  // For an entry that fires: the numbers of the other pins whose content played at the same
  // time as this one's, ascending. When very many did, only the first kMaxPlaysWith found are
  // listed and playsWithCut is set: the list stays small when every content overlaps.
  std::vector<std::size_t> playsWith;
  bool playsWithCut = false;
};

inline constexpr std::size_t kMaxPlaysWith = 64;

struct PinReport {
  std::size_t number = 0;      // in the contents pin list, 1 for the first
  std::string name;            // the primary name, "" when the pin has none
  std::vector<Entry> entries;  // in time order
  double timeInside = 0.0;     // seconds, over all entries

  bool reached() const { return !entries.empty(); }
  bool shortStay() const;
  bool reentry() const;
  bool overlap() const;
  // The numbers of every pin listed as playing at the same time as this pin's content, ascending.
  std::vector<std::size_t> playsWith() const;
};

struct WalkReport {
  double duration = 0.0;        // of the route, seconds
  std::vector<PinReport> pins;  // every contents pin, in list order

  struct Counts {
    std::size_t reached = 0, shortStay = 0, overlap = 0, reentry = 0, notReached = 0;
  };
  // How many pins carry each mark.
  Counts counts() const;
};

// Walks the route over the contents pins. `index` must have been built over these very pins
// (one over a list of another length is not used).
WalkReport walk(const MapPath& path, const ContentsPinList& pins, const PinIndex& index);
// The same, building the index first.
WalkReport walk(const MapPath& path, const ContentsPinList& pins);

// The walk in one line for the operator (the command line's summary, the panel's title):
// "경로 '복도' 50.0초: 콘텐츠 5개 중 4개 도달, 짧게 머묾 1개, 동시 재생 0개, 재진입 0개,
// 도달하지 않음 1개".
std::string summaryLine(std::string_view routeName, const WalkReport& report);

// The numbers of the pins that none of the walks reached (none when there are no walks).
// Every report must cover the same pin list.
std::vector<std::size_t> reachedByNone(const std::vector<const WalkReport*>& reports);

}  // namespace route
