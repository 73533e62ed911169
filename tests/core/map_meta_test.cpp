/*
 * Tests the reading of map description YAML text, the search for the description that belongs to a
 * map image, and the conversion of image points to metres. The lookups go through the MapFolder
 * interface. FakeFolder answers from an in-memory map of paths to text, so each case can set up
 * its own files. DiskFolder reads the real sample maps, and that test is skipped unless
 * PINMAP_SHARED_DIR points at a folder holding a maps subfolder.
 */
#include "core/map_meta/map_meta.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "core/path_rules/path_rules.h"
#include "support/host_path_key.h"

namespace map_meta_test {

// A folder tree in memory: path -> text.
class FakeFolder : public MapFolder {
 public:
  // Maps each full path to its file text. Lookups compare paths through hostPathKey, not byte for
  // byte, so a queried path only needs the same host key as a stored one.
  std::map<std::string, std::string> files;
  // Scans every entry and keeps those whose folder part has the same host key as the requested
  // folder, returning only the file-name part of each.
  std::vector<std::string> fileNames(const std::string& folder) override {
    std::vector<std::string> names;
    for (const auto& [path, text] : files)
      if (hostPathKey(path_rules::folderPart(path)) == hostPathKey(folder)) names.push_back(path_rules::fileName(path));
    return names;
  }
  // Returns the text of the first entry whose key matches, or nullopt when none does, just as an
  // unreadable file would.
  std::optional<std::string> readText(const std::string& path) override {
    for (const auto& [key, text] : files)
      if (hostPathKey(key) == hostPathKey(path)) return text;
    return std::nullopt;
  }
};

// The real disk, for the shared sample maps.
class DiskFolder : public MapFolder {
 public:
  // Lists regular files only, by bare name. directory_iterator throws if the folder cannot be
  // opened.
  std::vector<std::string> fileNames(const std::string& folder) override {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    return names;
  }
  // Binary mode passes the bytes through unaltered. Returns nullopt when the file cannot be
  // opened.
  std::optional<std::string> readText(const std::string& path) override {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

// Has image, resolution and origin but no mode line. The table below expects this text to yield a
// scale.
const char* kWillow =
    "image: willow-2010-02-18-0.10.pgm\nresolution: 0.100000\norigin: [0.000000, 0.000000, 0.000000]\n"
    "negate: 0\noccupied_thresh: 0.65\nfree_thresh: 0.196\n";

// Checks every field from one text: the origin's three numbers become originX, originY and
// originYaw, and "negate: 1" reads as true.
TEST(MapMeta, ReadsEveryFieldOfADescription) {
  const auto meta = parseMapMeta(
      "image: warehouse.pgm\nmode: trinary\nresolution: 0.03\norigin: [-15.1, -25, 0.5]\nnegate: 1\n"
      "occupied_thresh: 0.65\nfree_thresh: 0.1\n");
  ASSERT_TRUE(meta);
  EXPECT_EQ(meta->image, "warehouse.pgm");
  EXPECT_DOUBLE_EQ(meta->resolution, 0.03);
  EXPECT_DOUBLE_EQ(meta->originX, -15.1);
  EXPECT_DOUBLE_EQ(meta->originY, -25.0);
  EXPECT_DOUBLE_EQ(meta->originYaw, 0.5);
  EXPECT_EQ(meta->negate, true);
  EXPECT_EQ(meta->occupiedThresh, 0.65);
  EXPECT_EQ(meta->freeThresh, 0.1);
  EXPECT_EQ(meta->mode, "trinary");
}

// hasScale is whether parseMapMeta returns a value. Going by the cases, that needs a positive,
// finite, numeric resolution and an origin sequence of two or three numbers, in flow or block
// style, inside a top-level mapping. An image line is not required.
TEST(MapMeta, DescriptionsWithoutAUsableScaleAreIgnored) {
  struct Case {
    const char* what;
    const char* text;
    bool hasScale;
  };
  const Case cases[] = {
      {"willow as written", kWillow, true},
      {"origin without yaw", "resolution: 0.05\norigin: [1, 2]\n", true},
      {"block-style origin", "resolution: 0.05\norigin:\n  - 1\n  - 2\n  - 0\n", true},
      {"no image line still has a scale", "resolution: 1\norigin: [0, 0, 0]\n", true},
      {"negate as a word", "resolution: 1\norigin: [0, 0, 0]\nnegate: false\n", true},
      {"no resolution", "image: a.pgm\norigin: [0, 0, 0]\n", false},
      {"resolution 0", "resolution: 0\norigin: [0, 0, 0]\n", false},
      {"negative resolution", "resolution: -0.1\norigin: [0, 0, 0]\n", false},
      {"resolution not a number", "resolution: fine\norigin: [0, 0, 0]\n", false},
      {"resolution infinite", "resolution: .inf\norigin: [0, 0, 0]\n", false},
      {"no origin", "resolution: 0.1\n", false},
      {"origin of one number", "resolution: 0.1\norigin: [3]\n", false},
      {"origin of four numbers", "resolution: 0.1\norigin: [0, 0, 0, 0]\n", false},
      {"origin with text", "resolution: 0.1\norigin: [a, 0, 0]\n", false},
      {"origin as a scalar", "resolution: 0.1\norigin: 5\n", false},
      {"not a mapping", "- resolution: 0.1\n", false},
      {"empty text", "", false},
      {"broken YAML", "resolution: [0.1\norigin: {", false},
      {"binary bytes", "\x89PNG\r\n\x1a\n\0\0\0", false},
  };
  // The case name is streamed into the message so a failing row can be identified.
  for (const Case& c : cases) EXPECT_EQ(parseMapMeta(c.text).has_value(), c.hasScale) << c.what;
}

TEST(MapMeta, DeepNestingIsRefusedWithoutCrashing) {
  // Valid fields come first, then 200000 open brackets, so the only cause of failure is the
  // nesting depth. Both entry points must return nothing rather than crash.
  const std::string deep = "resolution: 0.1\norigin: [0, 0, 0]\nx: " + std::string(200000, '[');
  EXPECT_FALSE(parseMapMeta(deep));
  EXPECT_FALSE(mapMetaImage(deep));
}

// mapMetaImage needs no scale, but it refuses an empty name, a missing image line and a sequence
// in place of a name.
TEST(MapMeta, ImageOfADescriptionWithoutScale) {
  EXPECT_EQ(mapMetaImage("image: a.pgm\n"), "a.pgm");
  EXPECT_FALSE(mapMetaImage("image: \"\"\n"));
  EXPECT_FALSE(mapMetaImage("resolution: 1\n"));
  EXPECT_FALSE(mapMetaImage("image: [a, b]\n"));
}

// The second case shows the .yaml suffix matches regardless of letter case. A file named just
// "yaml" has no such extension.
TEST(MapMeta, IsMapMetaPath) {
  EXPECT_TRUE(isMapMetaPath("/m/site.yaml"));
  EXPECT_TRUE(isMapMetaPath("C:/m/SITE.YAML"));
  EXPECT_FALSE(isMapMetaPath("/m/site.yaml.png"));
  EXPECT_FALSE(isMapMetaPath("/m/yaml"));
}

// ---- finding the description of a map image ----

TEST(MapMeta, FindsTheDescriptionWithTheSameBaseNameFirst) {
  // a.yaml names site.png, while site.yaml names another image. Finding site.yaml, and so a
  // resolution of 1 rather than 2, shows that a matching base name wins over the image a
  // description names.
  FakeFolder f;
  f.files = {{"/m/site.png", ""},
             {"/m/a.yaml", "image: site.png\nresolution: 2\norigin: [0, 0, 0]\n"},
             {"/m/site.yaml", "image: other.pgm\nresolution: 1\norigin: [0, 0, 0]\n"}};
  const auto found = findMapMeta("/m/site.png", f);
  ASSERT_TRUE(found);
  EXPECT_EQ(hostPathKey(found->path), hostPathKey("/m/site.yaml"));
  EXPECT_EQ(found->meta.resolution, 1.0);
}

TEST(MapMeta, FindsADescriptionThatNamesTheImageOrItsConversion) {
  struct Case {
    const char* what;
    const char* image;  // what the only description, /m/desc.yaml, names
    bool found;
  };
  // Each case writes one description naming a different image. A match needs the same folder and
  // base name with a .png or .pgm extension.
  const Case cases[] = {
      {"names it", "site.png", true},
      {"names it with ./", "./site.png", true},
      {"names the PGM it was converted from", "site.pgm", true},
      {"names another map", "other.png", false},
      {"names a file of the same name in a subfolder", "sub/site.png", false},
      {"same base name, not an image", "site.txt", false},
  };
  for (const Case& c : cases) {
    FakeFolder f;
    f.files = {{"/m/site.png", ""},
               {"/m/desc.yaml", std::string("image: ") + c.image + "\nresolution: 0.5\norigin: [0, 0, 0]\n"}};
    const auto found = findMapMeta("/m/site.png", f);
    EXPECT_EQ(found.has_value(), c.found) << c.what;
    if (found) EXPECT_EQ(hostPathKey(found->path), hostPathKey("/m/desc.yaml")) << c.what;
  }
}

TEST(MapMeta, PassesOverDescriptionsWithoutScale) {
  FakeFolder f;
  f.files = {{"/m/site.png", ""},
             {"/m/site.yaml", "image: site.png\n"},  // no scale
             {"/m/b.yaml", "image: site.png\nresolution: 0.25\norigin: [1, 1, 0]\n"}};
  const auto found = findMapMeta("/m/site.png", f);
  ASSERT_TRUE(found);
  EXPECT_EQ(hostPathKey(found->path), hostPathKey("/m/b.yaml"));
  f.files.erase("/m/b.yaml");
  EXPECT_FALSE(findMapMeta("/m/site.png", f));
}

// The image path is resolved against the description's folder. While site.pgm is absent, the PNG
// of the same base name is returned; once site.pgm exists, it wins.
TEST(MapMeta, ImageNamedByADescriptionFallsBackToItsConversion) {
  FakeFolder f;
  f.files = {{"/m/site.yaml", "image: site.pgm\nresolution: 1\norigin: [0, 0, 0]\n"}, {"/m/site.png", ""}};
  const auto imageOf = [&f] {
    return hostPathKey(mapMetaImagePath("/m/site.yaml", f.files["/m/site.yaml"], f).value_or(""));
  };
  EXPECT_EQ(imageOf(), hostPathKey("/m/site.png"));
  f.files["/m/site.pgm"] = "";
  EXPECT_EQ(imageOf(), hostPathKey("/m/site.pgm"));
  // With no file present under either extension, the named path maps/site.pgm is still returned as
  // written.
  f.files = {{"/m/site.yaml", "image: maps/site.pgm\n"}};
  EXPECT_EQ(imageOf(), hostPathKey("/m/maps/site.pgm"));
  EXPECT_FALSE(mapMetaImagePath("/m/site.yaml", "resolution: 1\n", f));
}

// ---- metres on the real sample maps ----

TEST(MapMeta, RealMapsGiveMetresAsCalculatedByHand) {
  // Skips rather than fails when the variable is unset or empty, or the maps folder is missing.
  const char* shared = std::getenv("PINMAP_SHARED_DIR");
  if (!shared || !*shared || !std::filesystem::exists(std::string(shared) + "/maps"))
    GTEST_SKIP() << "sample maps not available";
  const std::string maps = std::string(shared) + "/maps/";

  struct Case {
    const char* image;
    double height;  // pixels
    Point mapPt;
    Point metres;
  };
  // x = origin x + x * resolution, y = origin y + (height - y) * resolution
  const Case cases[] = {
      // willow: resolution 0.1, origin (0, 0), 566 x 608
      {"willow_2010/willow-2010-02-18-0.10.png", 608, {0, 0}, {0.0, 60.8}},
      {"willow_2010/willow-2010-02-18-0.10.png", 608, {566, 608}, {56.6, 0.0}},
      {"willow_2010/willow-2010-02-18-0.10.png", 608, {123.4, 567.8}, {12.34, 4.02}},
      // warehouse: resolution 0.03, origin (-15.1, -25), 1006 x 1674
      {"nav2_warehouse/warehouse.png", 1674, {0, 0}, {-15.1, 25.22}},
      {"nav2_warehouse/warehouse.png", 1674, {1006, 1674}, {15.08, -25.0}},
      {"nav2_warehouse/warehouse.png", 1674, {500, 837}, {-0.1, 0.11}},
  };
  DiskFolder disk;
  for (const Case& c : cases) {
    const auto found = findMapMeta(maps + c.image, disk);
    ASSERT_TRUE(found) << c.image;
    // For willow at (123.4, 567.8): x = 0 + 123.4 × 0.1 = 12.34 and y = 0 + (608 − 567.8) × 0.1 =
    // 4.02. For warehouse at (500, 837): x = −15.1 + 500 × 0.03 = −0.1 and y = −25 + 837 × 0.03 =
    // 0.11.
    const Point m = mapPointToMetres(found->meta, c.mapPt, c.height);
    EXPECT_NEAR(m.x, c.metres.x, 1e-9) << c.image << " at " << c.mapPt.x << "," << c.mapPt.y;
    EXPECT_NEAR(m.y, c.metres.y, 1e-9) << c.image << " at " << c.mapPt.x << "," << c.mapPt.y;
  }
}

}  // namespace map_meta_test
