/*
 * Tests the document checks, which turn a background, its contents pins and its mini-map pins into
 * rows of CheckProblem, and the file checks, which look at image paths. summary reduces each row
 * to "kind@who", so whole lists compare in one assertion. Disk-free checks go through
 * checkDocument. File checks go either through checkFiles with an ImageProbe, or through
 * fileProblems with answers already known, and mergeProblems joins the two lists. Large generated
 * layouts are checked against a brute-force test of every pair and against a plain map of first
 * holders.
 */
#include "core/checks/checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/host_path_key.h"

namespace checks_test {

// The name fills the first of four language slots, and the rank is always "A"; the image is empty
// unless given.
ContentsPinPtr contents(Rect bound, std::string name, double angle = 0.0, std::int64_t remainTime = 5,
                        std::string image = "") {
  return std::make_shared<const ContentsPin>(bound, angle, std::vector<std::string>{std::move(name), "", "", ""},
                                             std::move(image), "A", remainTime);
}

MiniMapPinPtr mini(Rect bound, std::string image = "tile.png", double angle = 0.0) {
  return std::make_shared<const MiniMapPin>(bound, angle, std::move(image));
}

// The default background is 1000 by 1000 with an image set, so a Doc without pins has no document
// problems.
struct Doc {
  BackgroundPtr background = std::make_shared<const Background>(1000, 1000, "map.png");
  ContentsPinList contents;
  MiniMapPinList minis;
  CheckInput input() const { return {*background, contents, minis}; }
};

// "kind@pin" for each problem, e.g. "overlap@c2", "image-not-set@m1", "background-...@bg".
std::vector<std::string> summary(const std::vector<CheckProblem>& problems) {
  std::vector<std::string> out;
  for (const CheckProblem& p : problems) {
    // Indices are shown one-based, so index 0 appears as c1 or m1; rows with pin kind none belong
    // to the background and appear as bg.
    std::string who = p.pinKind == CheckPinKind::none      ? "bg"
                      : p.pinKind == CheckPinKind::miniMap ? "m" + std::to_string(p.index + 1)
                                                           : "c" + std::to_string(p.index + 1);
    out.push_back(std::string(checkKindName(p.kind)) + "@" + who);
  }
  return out;
}

using Names = std::vector<std::string>;

// ---- disk-free checks: each with a document that triggers it and one that does not ----

struct DocCase {
  const char* what;
  Doc doc;
  Names expected;
};

Doc withContents(ContentsPinList pins) {
  Doc d;
  d.contents = std::move(pins);
  return d;
}
Doc withMinis(MiniMapPinList pins) {
  Doc d;
  d.minis = std::move(pins);
  return d;
}
// Replaces the default background, so a case can give a map without area or without an image.
Doc withBackground(std::int64_t w, std::int64_t h, std::string image, ContentsPinList pins = {}) {
  Doc d;
  d.background = std::make_shared<const Background>(w, h, std::move(image));
  d.contents = std::move(pins);
  return d;
}

TEST(Checks, EachDocumentCheckFiresOnItsFixtureAndNotOnItsNeighbour) {
  // Edge rules held by these cases: a box touching the map edge from outside is outside, but one
  // half over it is inside. Pins sharing an edge do not overlap. Turned pins are judged by their
  // outlines, not their boxes. A pin of non-positive size gets only the size row, and a map
  // without area gets only its size row. A difference in case makes names distinct, and blank
  // names count as empty, not as repeats.
  const std::vector<DocCase> cases = {
      {"a clean document", withContents({contents({10, 10, 50, 50}, "a"), contents({60, 10, 90, 50}, "b")}), {}},
      {"no background image", withBackground(1000, 1000, ""), {"background-image-not-set@bg"}},

      {"mini-map pin without image", withMinis({mini({0, 0, 10, 10}, "")}), {"image-not-set@m1"}},

      {"empty primary name", withContents({contents({10, 10, 20, 20}, "")}), {"name-empty@c1"}},
      {"blank primary name counts as empty", withContents({contents({10, 10, 20, 20}, " \t")}), {"name-empty@c1"}},
      {"names list without entries",
       withContents(
           {std::make_shared<const ContentsPin>(Rect{10, 10, 20, 20}, 0.0, std::vector<std::string>{}, "", "A", 5)}),
       {"name-empty@c1"}},
      {"duplicate name reported on the later pin",
       withContents({contents({0, 0, 10, 10}, "x"), contents({20, 0, 30, 10}, "y"), contents({40, 0, 50, 10}, "x")}),
       {"name-duplicate@c3"}},
      {"names that differ only in case are different",
       withContents({contents({0, 0, 10, 10}, "x"), contents({20, 0, 30, 10}, "X")}),
       {}},
      {"two empty names are not duplicates",
       withContents({contents({0, 0, 10, 10}, ""), contents({20, 0, 30, 10}, "")}),
       {"name-empty@c1", "name-empty@c2"}},

      {"pin wholly left of the map", withContents({contents({-50, 10, -10, 20}, "a")}), {"outside-background@c1"}},
      {"pin wholly below the map", withContents({contents({10, 1001, 20, 1020}, "a")}), {"outside-background@c1"}},
      {"pin touching the right edge from outside",
       withContents({contents({1000, 10, 1010, 20}, "a")}),
       {"outside-background@c1"}},
      {"pin half over the edge is inside", withContents({contents({990, 10, 1010, 20}, "a")}), {}},
      {"turned pin whose box reaches into the map but whose outline does not",
       // A 100 x 10 bar across the map's top-left corner, turned so that it runs from lower
       // left to upper right: its box covers the corner, the bar itself stays at x + y < 0.
       withContents({contents({-65, -20, 35, -10}, "a", -45.0)}),
       {"outside-background@c1"}},
      {"the same bar moved in reaches into the map", withContents({contents({-40, 5, 60, 15}, "a", -45.0)}), {}},
      {"mini-map pin outside", withMinis({mini({2000, 2000, 2100, 2100})}), {"outside-background@m1"}},
      {"a map without area: its size is the problem, no pin is outside it",
       withBackground(0, 1000, "map.png", {contents({5, 5, 9, 9}, "a")}),
       {"background-size@bg"}},

      {"zero width", withContents({contents({10, 10, 10, 20}, "a")}), {"size-not-positive@c1"}},
      {"negative height, and not also called outside or overlapping",
       withContents({contents({10, 10, 20, 20}, "a"), contents({-500, 30, -400, 5}, "b")}),
       {"size-not-positive@c2"}},
      {"mini-map pin with zero size", withMinis({mini({10, 10, 10, 10})}), {"size-not-positive@m1"}},

      {"two overlapping contents pins: one row on the later",
       withContents({contents({0, 0, 50, 50}, "a"), contents({40, 40, 90, 90}, "b")}),
       {"overlap@c2"}},
      {"pins sharing an edge do not overlap",
       withContents({contents({0, 0, 50, 50}, "a"), contents({50, 0, 100, 50}, "b")}),
       {}},
      {"one pin inside another overlaps",
       withContents({contents({0, 0, 100, 100}, "a"), contents({40, 40, 60, 60}, "b")}),
       {"overlap@c2"}},
      {"boxes overlap but turned outlines do not",
       // Two thin bars turned 45 degrees lying side by side along the diagonal.
       withContents({contents({100, 195, 300, 205}, "a", 45.0), contents({130, 165, 330, 175}, "b", 45.0)}),
       {}},
      {"turned pin crossing an upright one",
       withContents({contents({100, 195, 300, 205}, "a", 90.0), contents({150, 150, 250, 160}, "b")}),
       {"overlap@c2"}},
      {"mini-map pins never count as overlapping", withMinis({mini({0, 0, 50, 50}), mini({10, 10, 60, 60})}), {}},

      {"remain time 0", withContents({contents({0, 0, 10, 10}, "a", 0.0, 0)}), {"remain-time-not-positive@c1"}},
      {"remain time negative", withContents({contents({0, 0, 10, 10}, "a", 0.0, -3)}), {"remain-time-not-positive@c1"}},
      {"remain time 1 is fine", withContents({contents({0, 0, 10, 10}, "a", 0.0, 1)}), {}},
  };
  // Expected lists are compared in full and in order, so an extra or reordered row fails the case.
  for (const DocCase& c : cases) {
    EXPECT_EQ(summary(checkDocument(c.doc.input())), c.expected) << c.what;
  }
}

TEST(Checks, ProblemsNameTheEarlierPinAndComeInListOrder) {
  // The third pin repeats "hall", overlaps the first and has remain time 0; the fourth pin is
  // blank and lies left of the map. The expected order puts mini-map rows first, then each
  // contents pin in list order, with one pin's kinds in a fixed order.
  Doc d = withContents({contents({0, 0, 50, 50}, "hall"), contents({200, 0, 250, 50}, "door"),
                        contents({10, 10, 60, 60}, "hall", 0.0, 0), contents({-90, 0, -80, 10}, "")});
  d.minis = {mini({0, 0, 10, 10}, "")};
  const auto problems = checkDocument(d.input());
  EXPECT_EQ(summary(problems), (Names{"image-not-set@m1", "name-duplicate@c3", "overlap@c3",
                                      "remain-time-not-positive@c3", "name-empty@c4", "outside-background@c4"}));
  const CheckProblem& dup = problems[1];
  // otherIndex is zero-based and points at the first "hall"; the texts below show it one-based.
  EXPECT_EQ(dup.otherIndex, 0);
  EXPECT_EQ(dup.name, "hall");
  const CheckProblem& overlap = problems[2];
  EXPECT_EQ(overlap.otherIndex, 0);
  EXPECT_EQ(overlap.otherName, "hall");
  // The subject text gives the one-based number and the quoted name; a pin without a name, like
  // the fourth, gets only its number.
  EXPECT_EQ(checkSubjectText(overlap), "콘텐츠 3 'hall'");
  EXPECT_EQ(checkProblemText(overlap), "다른 콘텐츠와 겹칩니다. (콘텐츠 1 'hall')");
  EXPECT_EQ(checkSubjectText(problems[0]), "미니맵 1");
  EXPECT_EQ(checkSubjectText(problems[4]), "콘텐츠 4");
}

TEST(Checks, OverlapNamesTheEarliestOverlappingPinEvenWhenManyAreStacked) {
  // New pins land on the same spot; a stack must neither take quadratic work nor report
  // anything but one row per later pin, each naming the first pin.
  ContentsPinList pins;
  // The 3000 identical boxes each overlap every earlier one, so there are 2999 rows, all naming
  // index 0. The pin placed far off adds none.
  for (int i = 0; i < 3000; ++i) pins.push_back(contents({500, 500, 600, 560}, "p" + std::to_string(i)));
  pins.push_back(contents({0, 0, 20, 20}, "alone"));
  const auto problems = checkDocument(withContents(pins).input());
  ASSERT_EQ(problems.size(), 2999u);
  for (std::size_t i = 0; i < problems.size(); ++i) {
    EXPECT_EQ(problems[i].kind, CheckKind::overlap);
    EXPECT_EQ(problems[i].index, static_cast<int>(i + 1));
    EXPECT_EQ(problems[i].otherIndex, 0);
  }
}

// A fixed generator of whole numbers below `range`, so that a layout is the same every run.
struct Scatter {
  // A fixed seed gives the same sequence on every run.
  unsigned seed = 12345;
  int operator()(int range) {
    // Unsigned arithmetic wraps, so this step never overflows.
    seed = seed * 1103515245u + 12345u;
    // The low 8 bits are dropped first, since in such a generator they repeat over short cycles.
    // range must be at least 1, or the remainder divides by zero.
    return static_cast<int>((seed >> 8) % static_cast<unsigned>(range));
  }
};

TEST(Checks, GridFindsTheSameOverlapsAsTestingEveryPair) {
  // The grid must not miss a pair that sits across cell borders, nor invent one, nor take a
  // later pin than the earliest, however the pins lie: scattered in mixed sizes and angles;
  // a grid aligned to one column (the pins of a row on top of each other, the rows packed,
  // so that cells hold whole rows that do not touch); rows with some pins turned across
  // their neighbours.
  Scatter next;
  std::vector<ContentsPinPtr> scattered;
  for (int i = 0; i < 400; ++i) {
    const double x = next(2000), y = next(2000);
    // Every seventeenth pin may be up to 405 wide, so it can span many cells. About a quarter of
    // the pins get an angle from 0 to 359.
    const double w = 5 + next(i % 17 == 0 ? 400 : 60), h = 5 + next(60);
    scattered.push_back(contents({x, y, x + w, y + h}, "p" + std::to_string(i), next(4) == 0 ? next(360) : 0.0));
  }
  std::vector<ContentsPinPtr> alignedLeft;
  for (int i = 0; i < 400; ++i) {
    // Rows of 20 pins share one x and one y, so the pins of a row overlap. Rows are 10.25 apart
    // and 6.25 high, leaving gaps of 4 between them.
    const double y = (i / 20) * 10.25 + 1.0;
    alignedLeft.push_back(contents({1.0, y, 7.25 + (i % 3), y + 6.25}, "a" + std::to_string(i)));
  }
  std::vector<ContentsPinPtr> turnedRows;
  for (int i = 0; i < 400; ++i) {
    // Upright neighbours leave gaps of 1 across and 4 down. Every seventh pin is turned by 45 to
    // 134 degrees, so it can reach across those gaps.
    const double x = (i % 25) * 25.0, y = (i / 25) * 16.0;
    turnedRows.push_back(
        contents({x, y, x + 24.0, y + 12.0}, "t" + std::to_string(i), i % 7 == 0 ? 45.0 + next(90) : 0.0));
  }
  const std::pair<const char*, std::vector<ContentsPinPtr>> layouts[] = {
      {"scattered", scattered}, {"aligned left", alignedLeft}, {"turned rows", turnedRows}};

  for (const auto& [what, pins] : layouts) {
    SCOPED_TRACE(what);
    Doc d = withContents(ContentsPinList(pins));
    // The larger map holds the scattered pins, which reach to about 2404.
    d.background = std::make_shared<const Background>(3000, 3000, "map.png");
    // For each pin this records the earliest pin it overlaps, or -1 if none.
    std::vector<int> fromGrid(pins.size(), -1);
    for (const CheckProblem& p : checkDocument(d.input()))
      if (p.kind == CheckKind::overlap) fromGrid[p.index] = p.otherIndex;

    // Every pair, through the same check on a two-pin document.
    std::vector<int> fromPairs(pins.size(), -1);
    int overlapping = 0;
    for (std::size_t i = 0; i < pins.size(); ++i) {
      // j rises from 0 and stops at the first overlap, so each entry holds the earliest earlier
      // pin, which is what the grid must name. Each layout needs 79,800 two-pin runs.
      for (std::size_t j = 0; j < i; ++j) {
        Doc pair = withContents({pins[j], pins[i]});
        pair.background = d.background;
        const auto found = checkDocument(pair.input());
        if (std::any_of(found.begin(), found.end(),
                        [](const CheckProblem& p) { return p.kind == CheckKind::overlap; })) {
          fromPairs[i] = static_cast<int>(j);
          ++overlapping;
          break;
        }
      }
    }
    // Without enough overlaps, equal vectors full of -1 would prove little.
    EXPECT_GT(overlapping, 20);  // the layout really holds overlaps to find
    EXPECT_EQ(fromGrid, fromPairs);
  }
}

TEST(Checks, EveryRepeatedNameNamesItsFirstHolder) {
  // Many names, some of them repeated many times, blank ones among them: each repeat names
  // the first pin with that name, as a plain map of first holders tells.
  Scatter next;
  std::vector<ContentsPinPtr> pins;
  std::map<std::string, int> first;
  std::vector<std::pair<int, int>> expected;  // (pin, first holder)
  for (int i = 0; i < 3000; ++i) {
    const int k = next(700);
    // A k below 20 gives a name of 0, 1 or 2 spaces, which is blank. Otherwise the name is one of
    // 680 numbered names, so most of the 3000 names repeat.
    const std::string name = k < 20 ? std::string(static_cast<std::size_t>(k % 3), ' ') : "이름 " + std::to_string(k);
    // Pins 3 apart and 2 wide never overlap and stay inside the 10000 by 100 map, so only name
    // rows come from the layout.
    pins.push_back(contents({i * 3.0, 0, i * 3.0 + 2, 2}, name));
    if (k < 20) continue;  // blank: reported as empty, not as a repeat
    // emplace keeps the first index for a name and reports whether the name was new.
    const auto [it, isFirst] = first.emplace(name, i);
    if (!isFirst) expected.emplace_back(i, it->second);
  }
  Doc d = withContents(ContentsPinList(pins));
  d.background = std::make_shared<const Background>(10000, 100, "map.png");
  std::vector<std::pair<int, int>> found;
  for (const CheckProblem& p : checkDocument(d.input()))
    if (p.kind == CheckKind::nameDuplicate) found.emplace_back(p.index, p.otherIndex);
  EXPECT_GT(expected.size(), 2000u);
  EXPECT_EQ(found, expected);
}

// ---- file checks ----

class FakeProbe : public ImageProbe {
 public:
  std::map<std::string, FileState> files;  // absent = missing
  std::vector<std::string> asked;
  // Every request is recorded in its host key form, and stored paths are matched through the same
  // key. Paths that hostPathKey treats as one therefore find the same entry; any path not listed
  // is missing.
  FileState probe(const std::string& path) override {
    asked.push_back(hostPathKey(path));
    for (const auto& [key, state] : files)
      if (hostPathKey(key) == hostPathKey(path)) return state;
    return FileState::missing;
  }
};

// Relative paths resolve against the folder of /p/site.json, and an absolute path is probed as
// given. The repeated tiles/t.png is probed once and an empty path not at all. Probes run
// background first, then mini-map pins, then contents pins, yet both mini-map pins sharing the
// missing tile get a row.
TEST(Checks, FileChecksResolveAgainstTheProjectFolderAndProbeEachFileOnce) {
  Doc d;
  d.background = std::make_shared<const Background>(1000, 1000, "maps/site.png");
  d.minis = {mini({0, 0, 10, 10}, "tiles/t.png"), mini({0, 0, 10, 10}, ""), mini({0, 0, 10, 10}, "tiles/t.png")};
  d.contents = {contents({0, 0, 10, 10}, "a", 0.0, 5, "img/a.png"), contents({0, 0, 10, 10}, "b"),
                contents({0, 0, 10, 10}, "c", 0.0, 5, "img/broken.png"),
                contents({0, 0, 10, 10}, "d", 0.0, 5, "/elsewhere/d.png")};
  FakeProbe probe;
  probe.files = {{"/p/maps/site.png", FileState::ok},
                 {"/p/img/a.png", FileState::ok},
                 {"/p/img/broken.png", FileState::unreadable}};
  const auto problems = checkFiles(d.input(), "/p/site.json", probe);
  EXPECT_EQ(summary(problems),
            (Names{"image-missing@m1", "image-missing@m3", "image-unreadable@c3", "image-missing@c4"}));
  // The reported path is the one written in the document, not the resolved one.
  EXPECT_EQ(problems[0].path, "tiles/t.png");
  EXPECT_EQ(problems[3].path, "/elsewhere/d.png");
  EXPECT_EQ(problems[2].name, "c");
  // The message quotes the path as written.
  EXPECT_EQ(checkProblemText(problems[2]), "이미지 파일을 읽을 수 없습니다. ('img/broken.png')");
  EXPECT_EQ(probe.asked, hostPathKeys({"/p/maps/site.png", "/p/tiles/t.png", "/p/img/a.png", "/p/img/broken.png",
                                       "/elsewhere/d.png"}));
}

TEST(Checks, FileProblemsFromKnownAnswersTakeUnknownPathsAsFine) {
  Doc d;
  d.background = std::make_shared<const Background>(1000, 1000, "site.png");
  d.contents = {contents({0, 0, 10, 10}, "a", 0.0, 5, "img/a.png"), contents({0, 0, 10, 10}, "b", 0.0, 5, "new.png"),
                contents({0, 0, 10, 10}, "c", 0.0, 5, "img/a.png")};
  // Answers from an earlier probe that knew img/a.png only; new.png was added since.
  const FileStates known = {{"img/a.png", FileState::unreadable}, {"site.png", FileState::ok}};
  EXPECT_EQ(summary(fileProblems(d.input(), known)), (Names{"image-unreadable@c1", "image-unreadable@c3"}));
  EXPECT_TRUE(fileProblems(d.input(), {}).empty());
}

TEST(Checks, BackgroundFileProblems) {
  // With nullopt the file stays unlisted, and the probe answers missing. The default map.png
  // resolves under /p.
  for (const auto& [state, expected] : std::vector<std::pair<std::optional<FileState>, Names>>{
           {FileState::ok, {}},
           {std::nullopt, {"background-image-missing@bg"}},
           {FileState::unreadable, {"background-image-unreadable@bg"}}}) {
    Doc d;
    FakeProbe probe;
    if (state) probe.files["/p/map.png"] = *state;
    EXPECT_EQ(summary(checkFiles(d.input(), "/p/x.json", probe)), expected);
  }
  // No image named: nothing to probe (the document check reports it).
  Doc none = withBackground(1000, 1000, "");
  FakeProbe probe;
  EXPECT_TRUE(checkFiles(none.input(), "/p/x.json", probe).empty());
  // The probe is never asked, so an empty image name is not reported by the file checks as well.
  EXPECT_TRUE(probe.asked.empty());
}

TEST(Checks, MergedProblemsKeepTheDocumentOrder) {
  Doc d = withContents({contents({0, 0, 10, 10}, "", 0.0, 5, "gone.png"), contents({0, 20, 10, 30}, "b")});
  d.minis = {mini({0, 0, 10, 10}, "gone.png")};
  FakeProbe probe;
  // The empty probe makes every file missing, including map.png. The merged list puts the
  // background first, then mini-map pins, then contents pins. Within one pin, the file row comes
  // before its document row.
  const auto merged = mergeProblems(checkDocument(d.input()), checkFiles(d.input(), "/p/x.json", probe));
  EXPECT_EQ(summary(merged),
            (Names{"background-image-missing@bg", "image-missing@m1", "image-missing@c1", "name-empty@c1"}));
}

}  // namespace checks_test
