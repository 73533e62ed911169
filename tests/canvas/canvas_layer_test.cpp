// Frames built from the cached layer against full paints of the same state, pixel for pixel:
// over previews, at several zooms and pixel ratios, and after each change of what the layer
// is painted from.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "canvas/canvas_layer.h"
#include "canvas/center_resource.h"
#include "canvas/maper.h"
#include "canvas/maper_navigate.h"
#include "canvas/obj.h"
#include "canvas/obj_manipulator.h"
#include "canvas/obj_painter.h"
#include "support/image_cache_wait.h"
#include "support/pin_fixtures.h"

namespace canvas_layer_test {

// The colour both frames start from: fullFrame fills the canvas with it before painting, and
// paintLayered is handed it, so any difference comes from what is drawn over it.
const QColor kBase(255, 255, 255);

// Where two frames first differ, or "" when they are the same.
std::string firstDifference(const QImage& a, const QImage& b) {
  // Pixel sizes include the device pixel ratio, so a layer built at the wrong ratio is reported
  // here rather than compared pixel by pixel.
  if (a.size() != b.size()) return "sizes differ";
  // Both are converted to RGB32 so pixel() compares colours alone, whatever format each frame was
  // painted in.
  const QImage ca = a.convertToFormat(QImage::Format_RGB32), cb = b.convertToFormat(QImage::Format_RGB32);
  int count = 0;
  QPoint first;
  for (int y = 0; y < ca.height(); ++y)
    for (int x = 0; x < ca.width(); ++x)
      if (ca.pixel(x, y) != cb.pixel(x, y) && count++ == 0) first = QPoint(x, y);
  if (count == 0) return "";
  return std::to_string(count) + " pixels differ, first at (" + std::to_string(first.x()) + ", " +
         std::to_string(first.y()) + ")";
}

class CanvasLayerTest : public ::testing::Test {
 public:  // the cases' tables change the fixture through a reference
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    // Image names are saved by cacheImage into this same temporary folder, which is where res is
    // pointed through the project path p.json.
    res.setDir(QDir(tmp.path()).filePath("p.json").toStdString());
    QImage map(700, 500, QImage::Format_RGB32);
    map.fill(QColor(205, 205, 205));
    {
      QPainter p(&map);
      // Dark and light blocks on a grey map, so a map drawn a pixel off shows as differing pixels
      // along their edges.
      p.fillRect(100, 80, 300, 200, QColor(60, 60, 60));
      p.fillRect(420, 300, 120, 90, QColor(250, 250, 250));
    }
    // Waiting until the image is cached means the first frame already shows it, and no load
    // finishes between a layered frame and its full paint.
    cacheImage(map, "map.png");
    QImage tile(64, 48, QImage::Format_RGB32);
    tile.fill(QColor(30, 160, 60));
    // The tile's top-left quarter is another colour, so a turned or misplaced tile image changes
    // pixels.
    QPainter(&tile).fillRect(0, 0, 32, 24, QColor(200, 40, 90));
    cacheImage(tile, "tile.png");
    background = std::make_shared<const Background>(650, 480, "map.png");

    // Overlapping pins of both kinds, some turned, with images; a few selected.
    for (int i = 0; i < 4; ++i)
      miniMaps.push_back(miniMapPin(Rect::fromLTWH(60 + i * 130, 90 + (i % 2) * 110, 150, 120), i * 27.5, "tile.png"));
    // Eight columns by five rows at fractional steps (75.3, 83.7), so edges fall between pixels;
    // every sixth pin (0, 6, … 36) is turned by i * 4 degrees, which is 0 for the first.
    for (int i = 0; i < 40; ++i)
      contents.push_back(contentsPin(Rect::fromLTWH(30 + (i % 8) * 75.3, 40 + (i / 8) * 83.7, 60 + i % 5 * 9, 44),
                                     i % 6 == 0 ? i * 4.0 : 0.0));
    // The painter reads objList, not the pin vectors, so every change to miniMaps or contents must
    // be followed by this.
    rebuildObjList();
    selPinList = {miniMaps[1], contents[3], contents[17], contents[30]};
    // {0, 0} picks the default centre (325, 240), the middle of the 650 x 480 background.
    showView(0.8, {0, 0});
  }

  // Each call makes new wrapper objects even for pins that did not change; one change case checks
  // that this alone does not repaint the layer.
  void rebuildObjList() {
    objList.clear();
    for (const auto& p : miniMaps) objList.push_back(std::make_shared<MiniMapObj>(p));
    for (const auto& p : contents) objList.push_back(std::make_shared<ContentsObj>(p));
  }

  // ASSERT inside a void helper returns only from the helper, so SetUp goes on after a failed save
  // or wait, but the test is still marked failed.
  void cacheImage(const QImage& image, const std::string& name) {
    ASSERT_TRUE(image.save(QDir(tmp.path()).filePath(QString::fromStdString(name))));
    waitCached(name);
  }
  void waitCached(const std::string& name) { ASSERT_TRUE(waitUntilCached(res, name)) << name; }

  // The map point `org` shown at the centre at this zoom.
  void showView(double zoom, Point org) {
    maper.zoom = zoom;
    // An origin of exactly (0, 0) cannot be asked for: it always means the default centre.
    maper.orgPt = org.x == 0 && org.y == 0 ? Point{325, 240} : org;
  }

  // Built anew for every frame from the fixture's current fields, so whatever a case's lambda
  // changed is what gets painted; found may be null.
  ObjPainter painter() {
    ObjPainter painter(res, background, objList, selPinList, maper, &navigator, &manipulator, showBackground, showGrid);
    painter.setFoundPins(found);
    return painter;
  }

  QImage target() const {
    // Pixels are the logical size times the ratio, rounded: 420 x 300 at 1.25 gives 525 x 375; the
    // ratio set on the image lets painting stay in logical units.
    QImage image(QSize(qRound(size.width() * ratio), qRound(size.height() * ratio)), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::black);  // whatever was there: both ways paint over all of it
    return image;
  }

  QImage fullFrame() {
    QImage image = target();
    QPainter p(&image);
    p.fillRect(QRectF(QPointF(0, 0), size), kBase);
    painter().paint(p, size);
    return image;
  }

  // No base fill here: paintLayered gets kBase and must cover the whole frame itself, over the
  // black of target().
  QImage layeredFrame() {
    QImage image = target();
    QPainter p(&image);
    painter().paintLayered(p, size, layer, kBase);
    return image;
  }

  // The layered frame equals the full paint; returns how often the layer was painted for it.
  int expectSameFrame(const std::string& what) {
    // The layer persists across frames of a test, so its count is cumulative and only the
    // difference is returned: 0 when the cached layer was reused, 1 when it was painted again.
    const int before = layer.paintCount();
    const QImage layered = layeredFrame();
    // The full paint does not touch the layer, so painting it second leaves the count measuring
    // only the layered frame.
    EXPECT_EQ(firstDifference(layered, fullFrame()), "") << what;
    return layer.paintCount() - before;
  }

  QTemporaryDir tmp;
  CenterResource res;
  BackgroundPtr background;
  std::vector<MiniMapPinPtr> miniMaps;
  std::vector<ContentsPinPtr> contents;
  ObjList objList;
  PinList selPinList;
  Maper maper;
  // Declared before navigator and manipulator, which are built from it; members are constructed in
  // declaration order, so moving it below them would hand them an unbuilt object.
  Gesture gesture;
  MaperNavigator navigator{gesture};
  ObjManipulator manipulator{gesture};
  bool showBackground = true;
  bool showGrid = true;
  QSizeF size{420, 300};
  qreal ratio = 1.0;
  CanvasLayer layer;
  // Null means nothing is found.
  std::shared_ptr<const PinLookup> found;
};

TEST_F(CanvasLayerTest, PreviewsOverTheLayerMatchAFullPaintAtEveryZoom) {
  struct Preview {
    const char* what;
    std::function<void(CanvasLayerTest&)> set;
  };
  const std::vector<Preview> previews = {
      {"nothing", [](CanvasLayerTest&) {}},
      {"hover outline",
       [](CanvasLayerTest& t) {
         t.manipulator.objOver =
             std::make_shared<ObjMoveOver>(Point{0, 0}, QCursor(), t.contents[9], ObjEditType::left);
       }},
      {"hover on a turned mini-map pin",
       [](CanvasLayerTest& t) {
         t.manipulator.objOver =
             std::make_shared<ObjMoveOver>(Point{0, 0}, QCursor(), t.miniMaps[2], ObjEditType::rotate);
       }},
      {"band",
       [](CanvasLayerTest& t) {
         // The hover from the earlier previews is cleared, so from here on each frame shows only
         // its gesture.
         t.manipulator.objOver.reset();
         t.gesture = BandGesture{{{80, 60}}, {{390, 330}}};
       }},
      {"move preview",
       [](CanvasLayerTest& t) {
         // A move by (63.5, -28.75), a fractional offset, from the same start as the rotate below.
         t.gesture = EditGesture{{ObjEditType::center, {200, 200}}, {ObjEditType::center, {263.5, 171.25}}};
       }},
      {"rotate preview",
       [](CanvasLayerTest& t) {
         t.gesture = EditGesture{{ObjEditType::rotate, {200, 200}}, {ObjEditType::rotate, {260, 290}}};
       }},
      {"pan preview",
       [](CanvasLayerTest& t) {
         t.gesture = PanGesture{{{300, 100}}, {{180, 240}}};
       }},
  };
  struct View {
    double zoom;
    Point org;
    qreal ratio;
  };
  // Zooms below and above 1, fractional origins, and a ratio of 2.
  const std::vector<View> views = {{0.37, {325, 240}, 1.0},
                                   {1.0, {200, 150}, 1.0},
                                   {2.5, {301.3, 257.9}, 1.0},
                                   {0.8, {325, 240}, 2.0},
                                   {1.7, {120, 90}, 2.0}};
  for (const auto& v : views) {
    showView(v.zoom, v.org);
    ratio = v.ratio;
    // Reset before each view, so the last preview of the previous view (the pan) and its hover do
    // not leak into this view's "nothing".
    gesture = NoGesture{};
    manipulator = ObjManipulator{gesture};
    int painted = 0;
    for (const auto& preview : previews) {
      preview.set(*this);
      painted += expectSameFrame(std::string(preview.what) + " at zoom " + std::to_string(v.zoom) + ", ratio " +
                                 std::to_string(v.ratio));
    }
    // One layer for the view; every preview was drawn over it.
    EXPECT_EQ(painted, 1) << "zoom " << v.zoom;
  }
}

TEST_F(CanvasLayerTest, EveryChangeOfWhatTheLayerShowsPaintsItAgain) {
  // Images that have not been asked for yet: their loads finish between two frames.
  QImage late(40, 40, QImage::Format_RGB32);
  late.fill(QColor(250, 120, 0));
  ASSERT_TRUE(late.save(QDir(tmp.path()).filePath("late.png")));

  struct Change {
    const char* what;
    std::function<void(CanvasLayerTest&)> apply;
    bool repaints;
  };
  // The changes are applied one after another without undoing, each followed by one compared frame
  // whose layer paints must be 1 or 0 as repaints says.
  const std::vector<Change> changes = {
      {"zoom", [](CanvasLayerTest& t) { t.maper.zoom *= 1.25; }, true},
      {"origin by a fraction of a pixel", [](CanvasLayerTest& t) { t.maper.orgPt.x += 0.3 / t.maper.zoom; }, true},
      {"canvas size", [](CanvasLayerTest& t) { t.size = QSizeF(400, 310); }, true},
      {"pixel ratio", [](CanvasLayerTest& t) { t.ratio = 2.0; }, true},
      {"background hidden", [](CanvasLayerTest& t) { t.showBackground = false; }, true},
      {"grid hidden", [](CanvasLayerTest& t) { t.showGrid = false; }, true},
      {"background record",
       [](CanvasLayerTest& t) { t.background = t.background->copyWith(560, std::nullopt, std::nullopt); }, true},
      {"one pin replaced",
       [](CanvasLayerTest& t) {
         t.contents[12] = t.contents[12]->copyWith(Rect::fromLTWH(250, 200, 90, 70));
         t.rebuildObjList();
       },
       true},
      {"pins reordered",
       [](CanvasLayerTest& t) {
         std::swap(t.miniMaps[0], t.miniMaps[1]);
         t.rebuildObjList();
       },
       true},
      {"pin removed",
       [](CanvasLayerTest& t) {
         t.contents.pop_back();
         t.rebuildObjList();
       },
       true},
      {"new wrappers around the same pins", [](CanvasLayerTest& t) { t.rebuildObjList(); }, false},
      {"selection",
       [](CanvasLayerTest& t) {
         // The selection is expected not to repaint the layer, so it is drawn over it each frame.
         t.selPinList = {t.contents[0], t.miniMaps[3]};
       },
       false},
      {"pins found (flat, turned, a mini-map pin)",
       [](CanvasLayerTest& t) {
         auto lit = std::make_shared<PinLookup>();
         // Cast to one pointer type so the braced list has a single element type for the range
         // loop.
         for (const Pin* pin :
              {static_cast<const Pin*>(t.contents[5].get()), static_cast<const Pin*>(t.contents[6].get()),
               static_cast<const Pin*>(t.miniMaps[2].get())})
           lit->insert(pin);
         t.found = lit;
       },
       true},
      {"other pins found",
       [](CanvasLayerTest& t) {
         auto lit = std::make_shared<PinLookup>();
         lit->insert(t.contents[7].get());
         t.found = lit;
       },
       true},
      {"nothing found", [](CanvasLayerTest& t) { t.found = nullptr; }, true},
      {"mini-map opacity", [](CanvasLayerTest&) { setMiniMapOpacity(80); }, true},
      {"a pin whose image is still loading",
       [](CanvasLayerTest& t) {
         t.miniMaps.push_back(miniMapPin(Rect::fromLTWH(380, 60, 100, 100), 10.0, "late.png"));
         t.rebuildObjList();
       },
       true},
      {"its image loaded", [](CanvasLayerTest& t) { t.waitCached("late.png"); }, true},
      {"nothing", [](CanvasLayerTest&) {}, false},
  };
  // The first frame has no layer yet, so it is painted exactly once.
  EXPECT_EQ(expectSameFrame("first frame"), 1);
  for (const auto& change : changes) {
    change.apply(*this);
    EXPECT_EQ(expectSameFrame(change.what), change.repaints ? 1 : 0) << change.what;
  }
  // The opacity is a setting shared beyond this fixture; it is set back to 50 so later tests start
  // from that value.
  setMiniMapOpacity(50);
}

// Here each change must paint the layer once but never as a full paint: only the places of changed
// pins are painted again.
TEST_F(CanvasLayerTest, ChangedPinsRepaintOnlyTheirPlacesAndMatchAFullPaint) {
  struct Change {
    const char* what;
    std::function<void(CanvasLayerTest&)> apply;
  };
  // Each change keeps the view; the pins overlap each other, the map, the grid and the ruler.
  const std::vector<Change> changes = {
      {"one pin moved by a fraction",
       [](CanvasLayerTest& t) {
         t.contents[9] = t.contents[9]->copyWith(t.contents[9]->bound.translated({0.37, 0.5}));
       }},
      {"a turned pin moved far",
       [](CanvasLayerTest& t) { t.contents[6] = t.contents[6]->copyWith(Rect::fromLTWH(300, 250, 70, 40)); }},
      {"a mini-map pin with its image turned",
       [](CanvasLayerTest& t) {
         t.miniMaps[2] = t.miniMaps[2]->copyWith(61.0, t.miniMaps[2]->bound.translated({12, -7}));
       }},
      {"a pin added on top",
       [](CanvasLayerTest& t) { t.contents.push_back(contentsPin(Rect::fromLTWH(120, 130, 90, 60), 15.0)); }},
      {"a pin added under the others",
       [](CanvasLayerTest& t) {
         t.miniMaps.insert(t.miniMaps.begin(), miniMapPin(Rect::fromLTWH(140, 100, 80, 90), 0, "tile.png"));
       }},
      {"a pin removed from the middle", [](CanvasLayerTest& t) { t.contents.erase(t.contents.begin() + 20); }},
      {"two overlapping pins swapped in the drawing order",
       [](CanvasLayerTest& t) { std::swap(t.contents[1], t.contents[2]); }},
      {"a pin brought to the front",
       [](CanvasLayerTest& t) {
         const auto pin = t.contents[25];
         t.contents.erase(t.contents.begin() + 25);
         t.contents.push_back(pin);
       }},
      {"pins at both edges of the canvas",
       [](CanvasLayerTest& t) {
         t.contents[0] = t.contents[0]->copyWith(t.contents[0]->bound.translated({-25, -20}));
         t.contents[39] = t.contents[39]->copyWith(t.contents[39]->bound.translated({30, 25}));
       }},
      {"three pins nudged together",
       [](CanvasLayerTest& t) {
         for (int i : {11, 12, 13}) t.contents[i] = t.contents[i]->copyWith(t.contents[i]->bound.translated({1, 0}));
       }},
      {"a pin moved off the canvas",
       [](CanvasLayerTest& t) { t.contents[14] = t.contents[14]->copyWith(Rect::fromLTWH(2000, 2000, 50, 50)); }},
  };
  struct View {
    double zoom;
    Point org;
    qreal ratio;
  };
  const std::vector<View> views = {
      {0.8, {325, 240}, 1.0}, {1.3, {301.3, 257.9}, 1.0}, {0.55, {330, 250}, 2.0}, {1.0, {250, 200}, 1.25}};
  // Copies of the pin pointers, restored for each view, so every view starts from the same pins;
  // within a view the changes accumulate.
  const auto original = std::make_pair(miniMaps, contents);
  for (const auto& v : views) {
    showView(v.zoom, v.org);
    ratio = v.ratio;
    std::tie(miniMaps, contents) = original;
    rebuildObjList();
    // The view changed, so this frame repaints the layer in full; its count is not checked and
    // only later changes are held to partial paints.
    expectSameFrame("first frame");
    for (const auto& change : changes) {
      const int fullBefore = layer.fullPaintCount();
      change.apply(*this);
      // The lambdas in this table change only the vectors; the wrappers are rebuilt here for each
      // of them.
      rebuildObjList();
      const std::string what =
          std::string(change.what) + " at zoom " + std::to_string(v.zoom) + ", ratio " + std::to_string(v.ratio);
      EXPECT_EQ(expectSameFrame(what), 1) << what;
      EXPECT_EQ(layer.fullPaintCount(), fullBefore) << what << ": only the changed places are painted";
    }
  }
}

TEST_F(CanvasLayerTest, ManyChangedPinsPaintEveryPinAgain) {
  expectSameFrame("first frame");
  const int fullBefore = layer.fullPaintCount();
  // Every one of the 40 contents pins moves, more changed places than the layer repaints one by
  // one, so exactly one full paint is expected.
  for (auto& pin : contents) pin = pin->copyWith(pin->bound.translated({3, 2}));
  rebuildObjList();
  EXPECT_EQ(expectSameFrame("every contents pin moved"), 1);
  EXPECT_EQ(layer.fullPaintCount(), fullBefore + 1);
}

}  // namespace canvas_layer_test
