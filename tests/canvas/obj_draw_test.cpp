// The three looks of contents and mini-map pins, checked as pixels of a painted image.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <string>
#include <vector>

#include "canvas/center_resource.h"
#include "canvas/maper.h"
#include "canvas/obj.h"
#include "support/image_cache_wait.h"
#include "support/pin_fixtures.h"

namespace obj_draw_test {

const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kRed = qRgb(255, 82, 82);
const QRgb kCyan = qRgb(0, 188, 212);

constexpr int kViewSize = 400;

Maper maperAt(double zoom) {
  Maper m;
  m.viewSize = {kViewSize, kViewSize};
  m.zoom = zoom;
  return m;
}

// The map rectangle that the maper shows at the given display rectangle.
Rect mapRectAt(const Maper& m, double left, double top, double right, double bottom) {
  const Point a = m.dpToLp({left, top});
  const Point b = m.dpToLp({right, bottom});
  return {a.x, a.y, b.x, b.y};
}

// Paints on white under the map-to-display transformation, as the canvas painter does.
QImage render(const Maper& m, const std::function<void(QPainter&)>& draw) {
  QImage image(kViewSize, kViewSize, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.translate(m.viewSize.width / 2.0, m.viewSize.height / 2.0);
  p.scale(m.zoom, m.zoom);
  p.translate(-m.orgPt.x, -m.orgPt.y);
  draw(p);
  p.end();
  return image;
}

// Pixels of a colour in a row or column segment: the drawn width of a stroke across it.
int countInRow(const QImage& img, int y, int x0, int x1, QRgb c) {
  int n = 0;
  for (int x = x0; x <= x1; ++x) n += img.pixel(x, y) == c;
  return n;
}
int countInColumn(const QImage& img, int x, int y0, int y1, QRgb c) {
  int n = 0;
  for (int y = y0; y <= y1; ++y) n += img.pixel(x, y) == c;
  return n;
}

QSet<QRgb> coloursOf(const QImage& img) {
  QSet<QRgb> set;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) set.insert(img.pixel(x, y));
  return set;
}

// Pin shown at display (100, 100)-(300, 260): centre (200, 180).
struct Look {
  const char* name;
  bool ghost;     // drawGhost instead of drawSel
  bool selected;  // drawSel or drawGhost instead of draw
  QRgb colour;
  int strokePx;
};

const Look kLooks[] = {
    {"unselected", false, false, kBlack, 2},
    {"selected", false, true, kRed, 3},
    {"ghost", true, true, kCyan, 3},
};

void drawLook(QPainter& p, const Obj& obj, const Look& look, const Rect& rect, CenterResource& res, const Maper& m) {
  if (look.ghost)
    obj.drawGhost(p, rect, obj.getPin()->angle, m);
  else if (look.selected)
    obj.drawSel(p, m);
  else
    obj.draw(p, res, m);
}

TEST(ObjDrawTest, ContentsLooksKeepTheirDisplaySizesAtEveryZoom) {
  CenterResource res;
  for (const double zoom : {0.5, 1.0, 4.0}) {
    const Maper m = maperAt(zoom);
    const Rect rect = mapRectAt(m, 100, 100, 300, 260);
    const ContentsObj obj(contentsPin(rect));
    for (const Look& look : kLooks) {
      SCOPED_TRACE(std::string(look.name) + " at zoom " + std::to_string(zoom));
      const QImage img = render(m, [&](QPainter& p) { drawLook(p, obj, look, rect, res, m); });
      // Stroke widths across each edge, away from the handles.
      EXPECT_EQ(countInRow(img, 130, 90, 110, look.colour), look.strokePx);      // left edge
      EXPECT_EQ(countInRow(img, 130, 290, 310, look.colour), look.strokePx);     // right edge
      EXPECT_EQ(countInColumn(img, 130, 90, 110, look.colour), look.strokePx);   // top edge
      EXPECT_EQ(countInColumn(img, 130, 250, 270, look.colour), look.strokePx);  // bottom edge
      // No line art is smoothed: only the look's colour on white.
      EXPECT_EQ(coloursOf(img), (QSet<QRgb>{kWhite, look.colour}));
      if (!look.selected) {
        EXPECT_EQ(img.pixel(200, 180), kWhite);  // no handles, no fill
        continue;
      }
      // Nine 10 px squares: centre, edge middles and corners.
      EXPECT_EQ(countInRow(img, 180, 180, 220, look.colour), 10);
      EXPECT_EQ(countInColumn(img, 200, 160, 200, look.colour), 10);
      for (const QPoint p : {QPoint(100, 100), QPoint(300, 100), QPoint(100, 260), QPoint(300, 260), QPoint(200, 100),
                             QPoint(200, 260), QPoint(100, 180), QPoint(300, 180)}) {
        EXPECT_EQ(img.pixel(p + QPoint(-4, -4)), look.colour) << p.x() << "," << p.y();
        EXPECT_EQ(img.pixel(p + QPoint(4, 4)), look.colour) << p.x() << "," << p.y();
        EXPECT_EQ(img.pixel(p + QPoint(-7, -7)), kWhite) << p.x() << "," << p.y();
      }
      EXPECT_EQ(img.pixel(150, 140), kWhite);  // the inside stays open
      EXPECT_EQ(img.pixel(330, 180), kWhite);  // contents pins have no rotation circle
    }
  }
}

// Widths and heights typed in as negative numbers are kept; such a pin shows the same
// outline and handles as its sorted rectangle.
TEST(ObjDrawTest, RectangleWithNegativeSizeShowsItsEdges) {
  CenterResource res;
  const Maper m = maperAt(1.0);
  const Rect sorted = mapRectAt(m, 100, 100, 300, 260);
  const Rect inverted{sorted.right, sorted.bottom, sorted.left, sorted.top};
  for (const Look& look : kLooks) {
    SCOPED_TRACE(look.name);
    const ContentsObj a(contentsPin(sorted));
    const ContentsObj b(contentsPin(inverted));
    const QImage expected = render(m, [&](QPainter& p) { drawLook(p, a, look, sorted, res, m); });
    const QImage actual = render(m, [&](QPainter& p) { drawLook(p, b, look, inverted, res, m); });
    EXPECT_EQ(countInRow(actual, 130, 90, 110, look.colour), look.strokePx);
    EXPECT_TRUE(actual == expected);
  }
}

TEST(ObjDrawTest, MiniMapLooksAddDiagonalsAndARotationCircle) {
  CenterResource res;
  const Maper m = maperAt(2.0);
  const Rect rect = mapRectAt(m, 100, 100, 300, 260);
  const MiniMapObj obj(miniMapPin(rect));
  for (const Look& look : kLooks) {
    SCOPED_TRACE(look.name);
    const QImage img = render(m, [&](QPainter& p) { drawLook(p, obj, look, rect, res, m); });
    EXPECT_EQ(countInRow(img, 130, 90, 110, look.colour), look.strokePx);
    // Both diagonals: through a quarter point of each, and crossing at the centre (where
    // the selected looks put their centre handle anyway).
    EXPECT_EQ(img.pixel(150, 140), look.colour);  // top-left to bottom-right
    EXPECT_EQ(img.pixel(250, 140), look.colour);  // top-right to bottom-left
    EXPECT_EQ(img.pixel(200, 180), look.colour);
    EXPECT_EQ(img.pixel(200, 140), kWhite);  // between them, no image: open
    EXPECT_EQ(coloursOf(img), (QSet<QRgb>{kWhite, look.colour}));
    // Rotation circle of radius 10 centred 20 px right of the right edge's middle.
    if (look.selected) {
      EXPECT_EQ(countInRow(img, 180, 305, 340, look.colour), 20);
      EXPECT_NEAR(countInColumn(img, 320, 165, 195, look.colour), 20, 1);
    } else {
      EXPECT_EQ(countInRow(img, 180, 306, 340, look.colour), 0);
    }
  }
}

TEST(ObjDrawTest, TurnedPinsTurnClockwiseAboutTheirCentreInEveryLook) {
  CenterResource res;
  const Maper m = maperAt(1.0);
  // 200 x 100 shown at (100, 130)-(300, 230), centre (200, 180); turned by 90 degrees it
  // covers (150, 80)-(250, 280) and its own x axis points down the screen.
  const Rect rect = mapRectAt(m, 100, 130, 300, 230);
  const ContentsObj contents(contentsPin(rect, 90));
  const MiniMapObj miniMap(miniMapPin(rect, 90));
  for (const Obj* obj : {static_cast<const Obj*>(&contents), static_cast<const Obj*>(&miniMap)}) {
    for (const Look& look : kLooks) {
      SCOPED_TRACE(std::string(look.name) + (obj == &contents ? " contents" : " mini-map"));
      const QImage img = render(m, [&](QPainter& p) { drawLook(p, *obj, look, rect, res, m); });
      EXPECT_EQ(countInColumn(img, 170, 70, 90, look.colour), look.strokePx);  // now the top edge
      EXPECT_EQ(countInRow(img, 120, 140, 160, look.colour), look.strokePx);   // now the left edge
      EXPECT_EQ(img.pixel(100, 150), kWhite);                                  // the unturned outline is not drawn
      EXPECT_EQ(img.pixel(200, 130), kWhite);
      const bool hasCircle = look.selected && obj == &miniMap;
      // The rotation circle sits below the pin, 20 px beyond its far end.
      EXPECT_EQ(img.pixel(200, 300), hasCircle ? look.colour : kWhite);
      EXPECT_EQ(img.pixel(320, 180), kWhite);
    }
  }
  // The ghost of an edit turns by the pending angle, not the pin's own.
  const ContentsObj straight(contentsPin(rect, 0));
  const QImage img = render(m, [&](QPainter& p) { straight.drawGhost(p, rect, 90, m); });
  EXPECT_EQ(countInColumn(img, 170, 70, 90, kCyan), 3);
}

TEST(ObjDrawTest, GhostUsesThePendingRectangle) {
  CenterResource res;
  const Maper m = maperAt(1.0);
  const MiniMapObj obj(miniMapPin(mapRectAt(m, 20, 20, 80, 80)));
  const Rect pending = mapRectAt(m, 200, 200, 300, 300);
  const QImage img = render(m, [&](QPainter& p) { obj.drawGhost(p, pending, 0, m); });
  EXPECT_EQ(countInRow(img, 220, 190, 210, kCyan), 3);
  EXPECT_EQ(img.pixel(250, 250), kCyan);             // centre handle
  EXPECT_EQ(countInRow(img, 40, 0, 100, kCyan), 0);  // nothing at the stored bound
}

// --- the mini-map image ---

class MiniMapImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    // Left half red, right half blue, so that turning and stretching show.
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 0));
    for (int y = 0; y < 20; ++y)
      for (int x = 20; x < 40; ++x) image.setPixel(x, y, qRgb(0, 0, 255));
    ASSERT_TRUE(image.save(tmp.filePath("tile.png")));
    res.setDir(QDir(tmp.path()).filePath("p.json").toStdString());
    waitUntilCached(res, "tile.png");
    ASSERT_NE(res.getImage("tile.png"), nullptr);
    saved = miniMapOpacity();
  }
  void TearDown() override { setMiniMapOpacity(saved); }

  QTemporaryDir tmp;
  CenterResource res;
  std::int64_t saved = 50;
};

TEST_F(MiniMapImageTest, StartsAtHalfOpacity) { EXPECT_EQ(saved, 50); }

TEST_F(MiniMapImageTest, ImageIsStretchedIntoThePinAtTheSharedOpacity) {
  const Maper m = maperAt(1.0);
  // 200 x 200 pin: the 40 x 20 image is stretched to its shape.
  const MiniMapObj obj(miniMapPin(mapRectAt(m, 100, 100, 300, 300), 0, "tile.png"));
  struct Case {
    std::int64_t opacity;
    int blueSideRed;  // red channel of the blue half over white: 255 - alpha
  };
  // alpha = opacity * 255 / 100 truncated: 0, 127, 255; outside 0..100 held to the range,
  // beyond 32 bits as well.
  const Case cases[] = {{0, 255}, {50, 128}, {100, 0}, {150, 0}, {-10, 255}, {99999999999, 0}, {-99999999999, 255}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opacity);
    setMiniMapOpacity(c.opacity);
    const QImage img = render(m, [&](QPainter& p) { obj.draw(p, res, m); });
    const QRgb right = img.pixel(260, 120);  // clear of the diagonals
    const QRgb left = img.pixel(130, 210);
    EXPECT_NEAR(qRed(right), c.blueSideRed, 2);
    EXPECT_NEAR(qGreen(right), c.blueSideRed, 2);
    EXPECT_EQ(qBlue(right), 255);
    EXPECT_EQ(qRed(left), 255);
    EXPECT_NEAR(qBlue(left), c.blueSideRed, 2);
    // Outline and diagonals stay opaque black over the image.
    EXPECT_EQ(img.pixel(100, 150), kBlack);
    EXPECT_EQ(img.pixel(200, 200), kBlack);
  }
}

TEST_F(MiniMapImageTest, ImageTurnsWithThePin) {
  setMiniMapOpacity(100);
  const Maper m = maperAt(1.0);
  const MiniMapObj obj(miniMapPin(mapRectAt(m, 100, 150, 300, 250), 90, "tile.png"));
  const QImage img = render(m, [&](QPainter& p) { obj.draw(p, res, m); });
  // Turned clockwise: the image's left (red) half is now on top, its right (blue) half below.
  EXPECT_EQ(img.pixel(180, 120), qRgb(255, 0, 0));
  EXPECT_EQ(img.pixel(200, 260), qRgb(0, 0, 255));
  EXPECT_EQ(img.pixel(120, 200), kWhite);  // the unturned area beside it stays empty
}

// A paint device that draws nothing and notes, for every drawing call, whether it came with
// antialiasing: smoothing shows in the pixels only at edges that the outline then covers.
class HintRecorder : public QPaintDevice, public QPaintEngine {
 public:
  HintRecorder() : QPaintEngine(QPaintEngine::AllFeatures) {}
  ~HintRecorder() override = default;

  std::vector<bool> imageAntialiased;
  std::vector<bool> lineArtAntialiased;

  QPaintEngine* paintEngine() const override { return const_cast<HintRecorder*>(this); }
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  Type type() const override { return QPaintEngine::User; }
  void updateState(const QPaintEngineState& state) override {
    if (state.state() & QPaintEngine::DirtyHints) hints_ = state.renderHints();
  }
  void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {
    imageAntialiased.push_back(hints_.testFlag(QPainter::Antialiasing));
  }
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {
    imageAntialiased.push_back(hints_.testFlag(QPainter::Antialiasing));
  }
  void drawRects(const QRectF*, int) override { lineArt(); }
  void drawLines(const QLineF*, int) override { lineArt(); }
  void drawPath(const QPainterPath&) override { lineArt(); }
  void drawPolygon(const QPointF*, int, PolygonDrawMode) override { lineArt(); }
  void drawEllipse(const QRectF&) override { lineArt(); }

 protected:
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      case PdmWidth:
      case PdmHeight: return kViewSize;
      case PdmWidthMM:
      case PdmHeightMM: return kViewSize * 254 / 960;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY: return 96;
      case PdmDepth: return 32;
      case PdmNumColors: return 0;
      case PdmDevicePixelRatio: return 1;
      case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
      default: return 0;
    }
  }

 private:
  void lineArt() { lineArtAntialiased.push_back(hints_.testFlag(QPainter::Antialiasing)); }
  QPainter::RenderHints hints_;
};

TEST_F(MiniMapImageTest, ImageIsSmoothedAndLineArtIsNot) {
  setMiniMapOpacity(100);
  const Maper m = maperAt(1.0);
  // Whatever the painter it is given starts with, in both the upright and the turned frame.
  const struct {
    bool startSmoothed;
    double angle;
  } cases[] = {{false, 0.0}, {false, 30.0}, {true, 0.0}, {true, 30.0}};
  for (const auto& [startSmoothed, angle] : cases) {
    SCOPED_TRACE(testing::Message() << "angle " << angle << ", smoothed " << startSmoothed);
    const MiniMapObj obj(miniMapPin(mapRectAt(m, 100, 100, 300, 300), angle, "tile.png"));
    HintRecorder device;
    {
      QPainter p(&device);
      p.setRenderHint(QPainter::Antialiasing, startSmoothed);
      obj.draw(p, res, m);
    }
    ASSERT_EQ(device.imageAntialiased.size(), 1u);
    EXPECT_TRUE(device.imageAntialiased[0]);
    ASSERT_FALSE(device.lineArtAntialiased.empty());
    for (const bool smoothed : device.lineArtAntialiased) EXPECT_FALSE(smoothed);
  }
}

TEST_F(MiniMapImageTest, MissingImageLeavesOnlyOutlineAndDiagonals) {
  setMiniMapOpacity(100);
  const Maper m = maperAt(1.0);
  for (const char* path : {"", "absent.png"}) {
    SCOPED_TRACE(path);
    const MiniMapObj obj(miniMapPin(mapRectAt(m, 100, 100, 300, 300), 0, path));
    QImage img = render(m, [&](QPainter& p) { obj.draw(p, res, m); });
    QElapsedTimer t;
    t.start();
    while (*path && !res.isCached(path) && t.elapsed() < 20000) QCoreApplication::processEvents();
    img = render(m, [&](QPainter& p) { obj.draw(p, res, m); });  // after the failed load
    EXPECT_EQ(img.pixel(260, 120), kWhite);
    EXPECT_EQ(img.pixel(100, 150), kBlack);
    EXPECT_EQ(img.pixel(150, 150), kBlack);
  }
}

}  // namespace obj_draw_test
