// Whole frames of the map canvas, checked as pixels of a painted image.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "canvas/center_resource.h"
#include "canvas/maper.h"
#include "canvas/maper_navigate.h"
#include "canvas/obj.h"
#include "canvas/obj_manipulator.h"
#include "canvas/obj_painter.h"
#include "support/image_cache_wait.h"
#include "support/pin_fixtures.h"

namespace obj_painter_test {

const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kRed = qRgb(255, 82, 82);
const QRgb kCyan = qRgb(0, 188, 212);
const QRgb kRulerGrey = qRgb(117, 117, 117);
const QRgb kFineGrey = qRgb(224, 224, 224);

// Everything a frame is painted from, with the map origin (0, 0) shown at display (150, 150)
// unless the test moves the view.
class PainterTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(tmp.isValid()); }

  void showMapOriginAt(double zoom, QSize canvas, QPointF display = {150, 150}) {
    maper.zoom = zoom;
    maper.orgPt = {(canvas.width() / 2.0 - display.x()) / zoom, (canvas.height() / 2.0 - display.y()) / zoom};
    maper.viewSize = {static_cast<double>(canvas.width()), static_cast<double>(canvas.height())};
  }

  // Paints a frame of the given size into the top-left corner of an image, which may be larger.
  QImage paint(QSize size, QSize imageSize = {}) {
    QImage image(imageSize.isEmpty() ? size : imageSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    ObjPainter painter(res, background, objList, selPinList, maper, navigator, manipulator, showBackground, showGrid);
    painter.setFoundPins(found);
    painter.paint(p, QSizeF(size));
    p.end();
    return image;
  }

  // Saves the image into the project folder and waits until the cache holds it.
  void cacheImage(const QImage& image, const std::string& name) {
    ASSERT_TRUE(image.save(QDir(tmp.path()).filePath(QString::fromStdString(name))));
    res.setDir(QDir(tmp.path()).filePath("p.json").toStdString());
    waitUntilCached(res, name);
    ASSERT_NE(res.getImage(name), nullptr) << name;
  }

  QPoint dp(double x, double y) const {
    const Point d = maper.lpToDp({x, y});
    return QPoint(static_cast<int>(std::floor(d.x)), static_cast<int>(std::floor(d.y)));
  }

  QTemporaryDir tmp;
  CenterResource res;
  BackgroundPtr background = std::make_shared<const Background>(1000, 800, "");
  ObjList objList;
  PinList selPinList;
  Maper maper;
  const MaperNavigator* navigator = nullptr;
  const ObjManipulator* manipulator = nullptr;
  bool showBackground = true;
  bool showGrid = false;
  std::shared_ptr<const PinLookup> found;
};

int countInRow(const QImage& img, int y, int x0, int x1, QRgb c) {
  int n = 0;
  for (int x = std::max(0, x0); x <= std::min(img.width() - 1, x1); ++x) n += img.pixel(x, y) == c;
  return n;
}
int countInColumn(const QImage& img, int x, int y0, int y1, QRgb c) {
  int n = 0;
  for (int y = std::max(0, y0); y <= std::min(img.height() - 1, y1); ++y) n += img.pixel(x, y) == c;
  return n;
}
int countColour(const QImage& img, QRgb c) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y) n += countInRow(img, y, 0, img.width() - 1, c);
  return n;
}

// Bounding box of the dark (text) pixels inside a box; empty when there are none.
QRect inkIn(const QImage& img, QRect box) {
  QRect ink;
  box = box.intersected(img.rect());
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x)
      if (qGray(img.pixel(x, y)) < 100) ink = ink.united(QRect(x, y, 1, 1));
  return ink;
}

// Found pins in amber, flat or turned, contents or mini-map (with its diagonals); a found pin
// that is also selected is red, with no amber left beside it.
TEST_F(PainterTest, FoundPinsAreAmberAndSelectionDrawsOverThem) {
  const QRgb amber = kFoundColor.rgb();
  const auto flat = contentsPin(Rect{0, 0, 100, 60});
  const auto other = contentsPin(Rect{200, 0, 300, 60});
  const auto turned = contentsPin(Rect{50, 150, 150, 210}, 90.0);  // stands 60 wide, 100 high
  const auto tile = miniMapPin(Rect{200, 150, 300, 250}, 0.0, "");
  const auto chosen = contentsPin(Rect{400, 0, 500, 60});
  objList = {std::make_shared<MiniMapObj>(tile), std::make_shared<ContentsObj>(flat),
             std::make_shared<ContentsObj>(other), std::make_shared<ContentsObj>(turned),
             std::make_shared<ContentsObj>(chosen)};
  auto lit = std::make_shared<PinLookup>();
  for (const Pin* pin : {static_cast<const Pin*>(flat.get()), static_cast<const Pin*>(turned.get()),
                         static_cast<const Pin*>(tile.get()), static_cast<const Pin*>(chosen.get())})
    lit->insert(pin);
  found = lit;
  selPinList = {chosen};
  const QSize canvas(700, 500);
  showMapOriginAt(1.0, canvas);
  const QImage img = paint(canvas);

  const int row = dp(0, 30).y();
  EXPECT_EQ(countInRow(img, row, dp(-10, 0).x(), dp(10, 0).x(), amber), 2);
  EXPECT_EQ(countInRow(img, row, dp(190, 0).x(), dp(210, 0).x(), kBlack), 2);
  EXPECT_EQ(countInRow(img, row, dp(190, 0).x(), dp(210, 0).x(), amber), 0);
  EXPECT_EQ(img.pixel(dp(70, 180)), amber);   // the turned pin's left side
  EXPECT_EQ(img.pixel(dp(50, 180)), kWhite);  // where it would stand unturned
  EXPECT_EQ(img.pixel(dp(200, 200)), amber);  // the tile's edge
  EXPECT_EQ(img.pixel(dp(250, 200)), amber);  // and its diagonals' crossing
  EXPECT_EQ(img.pixel(dp(400, 30)), kRed);
  EXPECT_EQ(countInRow(img, row, dp(390, 0).x(), dp(410, 0).x(), amber), 0);

  // Without the set every outline is black again.
  found = nullptr;
  const QImage plain = paint(canvas);
  EXPECT_EQ(countColour(plain, amber), 0);
  EXPECT_EQ(plain.pixel(dp(0, 30)), kBlack);
}

TEST_F(PainterTest, PaintStoresTheCanvasSizeForThePointerCode) {
  maper.viewSize = {1, 1};
  paint(QSize(321, 123));
  EXPECT_EQ(maper.viewSize, (Size{321, 123}));
}

TEST_F(PainterTest, RulerLabelsAndLinesEndAtTheBackgroundSize) {
  const QSize canvas(1300, 1100);
  showMapOriginAt(1.0, canvas);
  const QImage img = paint(canvas);

  // Hairline rows at y = 0..800 and columns at x = 0..1000, nothing at the next hundred.
  EXPECT_EQ(countInColumn(img, dp(50, 0).x(), 0, 1099, kRulerGrey), 9);
  EXPECT_EQ(countInRow(img, dp(0, 50).y(), 0, 1299, kRulerGrey), 11);
  for (int y = 0; y <= 800; y += 100)
    EXPECT_EQ(countInColumn(img, 200, dp(0, y).y() - 3, dp(0, y).y() + 3, kRulerGrey), 1) << y;
  for (int x = 0; x <= 1000; x += 100)
    EXPECT_EQ(countInRow(img, 200, dp(x, 0).x() - 3, dp(x, 0).x() + 3, kRulerGrey), 1) << x;

  // Column labels "100".."1000" centred over their lines above the map; none for 0 or 1100.
  for (int x = 100; x <= 1000; x += 100) {
    const QRect ink = inkIn(img, QRect(dp(x, 0).x() - 45, dp(0, -40).y(), 90, 38));
    ASSERT_FALSE(ink.isEmpty()) << x;
    EXPECT_NEAR(ink.center().x(), dp(x, 0).x(), 2) << x;
    EXPECT_GE(ink.top(), dp(0, -30).y()) << x;
  }
  EXPECT_TRUE(inkIn(img, QRect(dp(0, 0).x() - 20, dp(0, -40).y(), 40, 38)).isEmpty());
  EXPECT_TRUE(inkIn(img, QRect(dp(1100, 0).x() - 45, dp(0, -40).y(), 90, 38)).isEmpty());
  // Row labels "100".."800" centred on (-25, y); none for 900.
  for (int y = 100; y <= 800; y += 100) {
    const QRect ink = inkIn(img, QRect(dp(-60, 0).x(), dp(0, y).y() - 20, 60, 40));
    ASSERT_FALSE(ink.isEmpty()) << y;
    EXPECT_NEAR(ink.center().x(), dp(-25, 0).x(), 2) << y;
    EXPECT_NEAR(ink.center().y(), dp(0, y).y(), 4) << y;
  }
  EXPECT_TRUE(inkIn(img, QRect(dp(-60, 0).x(), dp(0, 900).y() - 20, 60, 40)).isEmpty());
  // Four digits are wider than three.
  EXPECT_GT(inkIn(img, QRect(dp(1000, 0).x() - 45, dp(0, -40).y(), 90, 38)).width(),
            inkIn(img, QRect(dp(900, 0).x() - 45, dp(0, -40).y(), 90, 38)).width());
}

TEST_F(PainterTest, RulerLabelsAreSizedInMapUnits) {
  const QSize canvas(600, 400);
  showMapOriginAt(1.0, canvas);
  const QRect small = inkIn(paint(canvas), QRect(dp(100, 0).x() - 45, dp(0, -40).y(), 90, 38));
  showMapOriginAt(3.0, canvas);
  const QRect large = inkIn(paint(canvas), QRect(dp(100, 0).x() - 135, dp(0, -40).y(), 270, 114));
  ASSERT_FALSE(small.isEmpty());
  ASSERT_FALSE(large.isEmpty());
  EXPECT_NEAR(large.height(), 3 * small.height(), 3);
  EXPECT_NEAR(large.width(), 3 * small.width(), 4);
  // The ruler lines stay one pixel at any zoom.
  EXPECT_EQ(countInRow(paint(canvas), dp(0, 10).y(), dp(100, 0).x() - 3, dp(100, 0).x() + 3, kRulerGrey), 1);
}

TEST_F(PainterTest, AnUnevenWidthEndsRulerAtTheLastHundredAndFineGridAtTheEdge) {
  background = std::make_shared<const Background>(950, 800, "");
  showGrid = true;
  const QSize canvas(1300, 1100);
  showMapOriginAt(1.0, canvas);
  const QImage img = paint(canvas);
  const int row = dp(0, 55).y();  // between horizontal lines
  // Coarse lines at 0..900 (10), fine lines at every other ten up to 950 (96 - 10).
  EXPECT_EQ(countInRow(img, row, 0, 1299, kRulerGrey), 10);
  EXPECT_EQ(countInRow(img, row, 0, 1299, kFineGrey), 86);
  EXPECT_EQ(countInRow(img, row, dp(950, 0).x() - 2, dp(950, 0).x() + 2, kFineGrey), 1);
  EXPECT_EQ(countInRow(img, row, dp(950, 0).x() - 2, 1299, kRulerGrey), 0);
  // Last column label is "900".
  EXPECT_FALSE(inkIn(img, QRect(dp(900, 0).x() - 45, dp(0, -40).y(), 90, 38)).isEmpty());
  EXPECT_TRUE(inkIn(img, QRect(dp(950, 0).x() - 20, dp(0, -40).y(), 80, 38)).isEmpty());
}

// The ruler and grid lines are one device pixel wide, laid exactly where Qt's own cosmetic
// pen puts a line, at any zoom, offset and device pixel ratio.
TEST_F(PainterTest, GridAndRulerLinesMatchQtsHairlinesPixelForPixel) {
  background = std::make_shared<const Background>(730, 455, "");
  showGrid = true;
  struct Case {
    double zoom;
    Point org;
    double dpr;
  };
  const Case cases[] = {{1.0, {365, 227.5}, 1.0},
                        {0.37, {401.3, 250.7}, 1.0},
                        {2.6, {120.2, 80.9}, 1.0},
                        {0.37, {401.3, 250.7}, 2.0},
                        {1.3, {300.1, 200.3}, 1.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.zoom) + " dpr " + std::to_string(c.dpr));
    const QSize size(500, 360);
    maper.zoom = c.zoom;
    maper.orgPt = c.org;
    QImage actual(size * c.dpr, QImage::Format_RGB32);
    actual.setDevicePixelRatio(c.dpr);
    actual.fill(Qt::white);
    QImage reference = actual.copy();
    {
      QPainter p(&actual);
      ObjPainter(res, background, objList, selPinList, maper, nullptr, nullptr, true, true).paint(p, QSizeF(size));
    }
    {
      QPainter p(&reference);
      p.translate(size.width() / 2.0, size.height() / 2.0);
      p.scale(c.zoom, c.zoom);
      p.translate(-c.org.x, -c.org.y);
      for (const auto& [colour, step] : {std::pair{kRulerGrey, 100}, {kFineGrey, 10}, {kRulerGrey, 100}}) {
        p.setPen(QPen(QColor(colour), 0));
        for (int y = 0; y <= 455; y += step) p.drawLine(QLineF(0, y, 730, y));
        for (int x = 0; x <= 730; x += step) p.drawLine(QLineF(x, 0, x, 455));
      }
    }
    // Over the map itself (the labels lie outside it).
    const QRect mapArea =
        QRectF(
            QPointF((0 - c.org.x) * c.zoom + size.width() / 2.0, (0 - c.org.y) * c.zoom + size.height() / 2.0) * c.dpr,
            QPointF((730 - c.org.x) * c.zoom + size.width() / 2.0, (455 - c.org.y) * c.zoom + size.height() / 2.0) *
                c.dpr)
            .toAlignedRect()
            .adjusted(-1, -1, 1, 1)
            .intersected(actual.rect());
    int differ = 0, lines = 0;
    for (int y = mapArea.top(); y <= mapArea.bottom(); ++y)
      for (int x = mapArea.left(); x <= mapArea.right(); ++x) {
        differ += actual.pixel(x, y) != reference.pixel(x, y);
        lines += reference.pixel(x, y) != kWhite;
      }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(lines, 1000);
  }
}

TEST_F(PainterTest, BackgroundImageCoversTheRulerLinesAndTheGridLiesOverIt) {
  // Larger than the 1000 x 800 background: drawn in full all the same.
  QImage map(1200, 900, QImage::Format_RGB32);
  map.fill(QColor(40, 90, 160));
  cacheImage(map, "map.png");
  background = std::make_shared<const Background>(1000, 800, "map.png");
  const QSize canvas(1400, 1100);
  showMapOriginAt(1.0, canvas);
  const QRgb mapColour = qRgb(40, 90, 160);

  struct Case {
    bool showBackground, showGrid;
    QRgb onCoarseLine, onFineLine, beyondTheBackground;
  };
  const Case cases[] = {
      {true, false, mapColour, mapColour, mapColour},  // ruler hidden under the image
      {true, true, kRulerGrey, kFineGrey, mapColour},  // grid over the image
      {false, false, kRulerGrey, kWhite, kWhite},      // image hidden: ruler shows
      {false, true, kRulerGrey, kFineGrey, kWhite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.showBackground) + std::to_string(c.showGrid));
    showBackground = c.showBackground;
    showGrid = c.showGrid;
    const QImage img = paint(canvas);
    const int row = dp(0, 55).y();
    EXPECT_EQ(countInRow(img, row, dp(100, 0).x() - 2, dp(100, 0).x() + 2, c.onCoarseLine),
              c.onCoarseLine == mapColour ? 5 : 1);
    EXPECT_EQ(countInRow(img, row, dp(10, 0).x() - 2, dp(10, 0).x() + 2, c.onFineLine),
              c.onFineLine == kFineGrey ? 1 : 5);
    EXPECT_EQ(img.pixel(dp(1150, 850)), c.beyondTheBackground);
    EXPECT_EQ(img.pixel(dp(55, 55)), c.showBackground ? mapColour : kWhite);
  }
}

TEST_F(PainterTest, BackgroundImageIsUnscaledOneMapUnitPerPixel) {
  // A grey pattern (kept as 8-bit grey by the cache) with detail in every pixel.
  QImage map(300, 200, QImage::Format_RGB32);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x) {
      const int g = (x * 7 + y * 13 + (x * y) % 5) & 255;
      map.setPixel(x, y, qRgb(g, g, g));
    }
  cacheImage(map, "pattern.png");
  background = std::make_shared<const Background>(100, 100, "pattern.png");  // smaller than the image

  const QSize canvas(800, 600);
  for (const int zoom : {1, 2}) {
    SCOPED_TRACE(zoom);
    showMapOriginAt(zoom, canvas);
    const QImage img = paint(canvas);
    int mismatches = 0;
    for (int y = 0; y < 200; y += 3)
      for (int x = 0; x < 300; x += 3)
        for (int i = 0; i < zoom; ++i)
          for (int j = 0; j < zoom; ++j)
            mismatches += img.pixel(150 + zoom * x + i, 150 + zoom * y + j) != map.pixel(x, y);
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(img.pixel(150 + zoom * 300 + 1, 150 + zoom * 100), kWhite);  // nothing past the image
  }
}

// The background shows exactly what Qt's own unsmoothed drawing of the image gives, for
// every kind of image and view, on the first frame of a view and on the frames after it.
TEST_F(PainterTest, BackgroundMatchesQtsOwnImageDrawingInEveryView) {
  QImage grey(300, 200, QImage::Format_Grayscale8);
  QImage colour(300, 200, QImage::Format_RGB32);
  QImage translucent(300, 200, QImage::Format_ARGB32);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x) {
      const int v = (x * 7 + y * 13 + (x * y) % 5) & 255;
      grey.setPixel(x, y, v);
      colour.setPixel(x, y, qRgb(v, (x * 3) & 255, (y * 5) & 255));
      translucent.setPixel(x, y, qRgba(v, 40, 200, x < 10 ? 255 : (x * y) & 255));
    }
  cacheImage(grey, "grey.png");
  cacheImage(colour, "colour.png");
  cacheImage(translucent, "translucent.png");
  ASSERT_EQ(res.getImage("grey.png")->format(), QImage::Format_Grayscale8);

  struct View {
    double zoom;
    Point org;
    double dpr;
  };
  // Among them pans by whole display pixels, which keep the image over the whole canvas or
  // keep the zoom below 100 %.
  const View views[] = {{1.0, {150.3, 100.7}, 1.0},
                        {0.37, {200.1, 120.2}, 1.0},
                        {0.37, {200.1 + 50 / 0.37, 120.2 - 20 / 0.37}, 1.0},
                        {2.6, {120.2, 80.9}, 1.0},
                        {2.6, {127.5, 84.0}, 1.0},
                        {1.0, {150.3, 100.7}, 1.5},
                        {0.5, {151.0, 99.9}, 2.0},
                        {3.0, {10.2, 190.4}, 1.0},
                        // Unscaled at whole device pixels, the map partly beyond each edge.
                        {1.0, {150.0, 100.0}, 1.0},
                        {1.0, {300.0, 250.0}, 1.0},
                        {1.0, {-20.0, -40.0}, 1.0},
                        {0.5, {150.0, 100.0}, 2.0},
                        {0.3, {200.1, 120.2}, 2.0}};
  const QSize size(400, 300);
  for (const char* name : {"grey.png", "colour.png", "translucent.png"}) {
    const QImage& source = *res.getImage(name);
    background = std::make_shared<const Background>(0, 0, name);  // no ruler over the map
    for (const View& v : views) {
      SCOPED_TRACE(std::string(name) + " zoom " + std::to_string(v.zoom) + " dpr " + std::to_string(v.dpr));
      maper.zoom = v.zoom;
      maper.orgPt = v.org;
      QImage reference(size * v.dpr, QImage::Format_ARGB32_Premultiplied);
      reference.setDevicePixelRatio(v.dpr);
      reference.fill(Qt::white);
      {
        QPainter p(&reference);
        p.translate(size.width() / 2.0, size.height() / 2.0);
        p.scale(v.zoom, v.zoom);
        p.translate(-v.org.x, -v.org.y);
        p.drawImage(QPointF(0, 0), source);
      }
      for (int frame = 0; frame < 2; ++frame) {
        QImage actual(size * v.dpr, QImage::Format_ARGB32_Premultiplied);
        actual.setDevicePixelRatio(v.dpr);
        actual.fill(Qt::white);
        {
          QPainter p(&actual);
          ObjPainter(res, background, objList, selPinList, maper, nullptr, nullptr, true, false).paint(p, QSizeF(size));
        }
        // The zero-sized background still marks its origin with a ruler dot.
        const QPoint origin((size.width() / 2.0 - v.org.x * v.zoom) * v.dpr,
                            (size.height() / 2.0 - v.org.y * v.zoom) * v.dpr);
        int differ = 0;
        for (int y = 0; y < actual.height(); ++y)
          for (int x = 0; x < actual.width(); ++x) {
            if (QPoint(x, y) == origin) continue;
            const QRgb a = actual.pixel(x, y), b = reference.pixel(x, y);
            // Translucent pixels may round differently by one level.
            differ += std::abs(qRed(a) - qRed(b)) > 1 || std::abs(qGreen(a) - qGreen(b)) > 1 ||
                      std::abs(qBlue(a) - qBlue(b)) > 1;
          }
        EXPECT_EQ(differ, 0) << "frame " << frame;
      }
    }
  }
}

// Panning across a grey map much larger than the canvas at 100 %: the part kept converted is
// left behind in both directions and rebuilt, and every frame still matches Qt's drawing.
TEST_F(PainterTest, PanningAcrossALargeGreyMapKeepsMatchingQtsDrawing) {
  QImage grey(1400, 1000, QImage::Format_Grayscale8);
  for (int y = 0; y < grey.height(); ++y)
    for (int x = 0; x < grey.width(); ++x) grey.setPixel(x, y, (x * 5 + y * 3 + (x ^ y)) & 255);
  cacheImage(grey, "large_grey.png");
  ASSERT_EQ(res.getImage("large_grey.png")->format(), QImage::Format_Grayscale8);
  const QImage& source = *res.getImage("large_grey.png");
  background = std::make_shared<const Background>(0, 0, "large_grey.png");
  maper.zoom = 1.0;
  const QSize size(200, 150);
  const Point path[] = {{300, 200},  {301, 200}, {300, 199}, {650, 480}, {1300, 930},
                        {1320, 960}, {120, 90},  {90, 60},   {700, 500}, {702, 501}};
  for (const Point& org : path) {
    SCOPED_TRACE(std::to_string(org.x) + "," + std::to_string(org.y));
    maper.orgPt = org;
    QImage reference(size, QImage::Format_ARGB32_Premultiplied);
    reference.fill(Qt::white);
    {
      QPainter p(&reference);
      p.translate(size.width() / 2.0 - org.x, size.height() / 2.0 - org.y);
      p.drawImage(QPointF(0, 0), source);
    }
    QImage actual(size, QImage::Format_ARGB32_Premultiplied);
    actual.fill(Qt::white);
    {
      QPainter p(&actual);
      ObjPainter(res, background, objList, selPinList, maper, nullptr, nullptr, true, false).paint(p, QSizeF(size));
    }
    // The zero-sized background still marks its origin with a ruler dot, off the canvas here
    // except near the map's top-left corner.
    const QPoint origin(size.width() / 2 - static_cast<int>(org.x), size.height() / 2 - static_cast<int>(org.y));
    int differ = 0;
    for (int y = 0; y < size.height(); ++y)
      for (int x = 0; x < size.width(); ++x)
        differ += QPoint(x, y) != origin && actual.pixel(x, y) != reference.pixel(x, y);
    EXPECT_EQ(differ, 0);
  }
}

// A paint device drawn through another at an offset, as a widget is drawn into its window's
// backing store: the painter's device transformation then holds the offset too.
class OffsetDevice : public QPaintDevice {
 public:
  OffsetDevice(QImage& target, QPoint at, QSize logicalSize) : target_(target), at_(at), size_(logicalSize) {}
  QPaintEngine* paintEngine() const override { return target_.paintEngine(); }

 protected:
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
      case PdmWidth: return size_.width();
      case PdmHeight: return size_.height();
      case PdmWidthMM: return size_.width() * 254 / 960;
      case PdmHeightMM: return size_.height() * 254 / 960;
      case PdmNumColors: return target_.colorCount();
      case PdmDepth: return target_.depth();
      case PdmDpiX:
      case PdmPhysicalDpiX: return target_.logicalDpiX();
      case PdmDpiY:
      case PdmPhysicalDpiY: return target_.logicalDpiY();
      case PdmDevicePixelRatio: return static_cast<int>(target_.devicePixelRatio());
      case PdmDevicePixelRatioScaled: return static_cast<int>(target_.devicePixelRatio() * devicePixelRatioFScale());
    }
    return 0;
  }
  QPaintDevice* redirected(QPoint* offset) const override {
    *offset = -at_;
    return &target_;
  }

 private:
  QImage& target_;
  QPoint at_;
  QSize size_;
};

TEST_F(PainterTest, FrameLandsWhereThePainterPutsItsOrigin) {
  QImage map(120, 90, QImage::Format_RGB32);
  map.fill(QColor(40, 90, 160));
  cacheImage(map, "offset_map.png");
  background = std::make_shared<const Background>(300, 200, "offset_map.png");
  showGrid = true;
  objList = {std::make_shared<ContentsObj>(contentsPin({20, 30, 140, 110}))};
  selPinList = {objList[0]->getPin()};
  const QSize size(260, 180);
  maper.zoom = 0.8;
  maper.orgPt = {150.2, 100.3};

  for (const int dpr : {1, 2}) {
    SCOPED_TRACE(dpr);
    QImage expected(size * dpr, QImage::Format_RGB32);
    expected.setDevicePixelRatio(dpr);
    expected.fill(Qt::white);
    {
      QPainter p(&expected);
      ObjPainter(res, background, objList, selPinList, maper, nullptr, nullptr, true, true).paint(p, QSizeF(size));
    }
    QImage window((size + QSize(70, 50)) * dpr, QImage::Format_RGB32);
    window.setDevicePixelRatio(dpr);
    window.fill(Qt::white);
    const QPoint at(37, 23);  // logical, as a widget's position
    OffsetDevice device(window, at, size);
    {
      QPainter p(&device);
      ObjPainter(res, background, objList, selPinList, maper, nullptr, nullptr, true, true).paint(p, QSizeF(size));
    }
    QImage placed = window.copy(QRect(at * dpr, size * dpr));
    placed.setDevicePixelRatio(dpr);
    EXPECT_TRUE(placed == expected);
    EXPECT_EQ(window.pixel(at.x() * dpr - 1, (at.y() + 50) * dpr), kWhite);  // nothing outside the canvas
  }
}

TEST_F(PainterTest, SelectedPinsAreDrawnOverAllOthersAndFoundByIdentity) {
  const MiniMapPinPtr under = miniMapPin({200, 200, 400, 400});
  const ContentsPinPtr over = contentsPin({350, 250, 550, 450});
  objList = {std::make_shared<MiniMapObj>(under), std::make_shared<ContentsObj>(over)};
  const QSize canvas(800, 700);
  showMapOriginAt(1.0, canvas);
  const QPoint crossing = dp(350, 400);  // the contents pin's left edge over the mini-map's bottom edge

  selPinList = {};
  EXPECT_EQ(paint(canvas).pixel(crossing), kBlack);

  selPinList = {under};
  QImage img = paint(canvas);
  EXPECT_EQ(img.pixel(crossing), kRed);
  EXPECT_EQ(img.pixel(dp(350, 430)), kBlack);  // the unselected pin elsewhere
  EXPECT_EQ(img.pixel(dp(300, 300)), kRed);    // centre handle

  // An equal copy of the pin is not the pin.
  selPinList = {miniMapPin(under->bound, under->angle, under->imagePath)};
  img = paint(canvas);
  EXPECT_EQ(img.pixel(crossing), kBlack);
  EXPECT_EQ(countColour(img, kRed), 0);
}

TEST_F(PainterTest, GesturePreviewsAreDrawnLastWhenGiven) {
  const MiniMapPinPtr pin = miniMapPin({200, 200, 400, 400});
  objList = {std::make_shared<MiniMapObj>(pin)};
  selPinList = {pin};
  const QSize canvas(800, 700);
  showMapOriginAt(1.0, canvas);
  EXPECT_EQ(countColour(paint(canvas), kCyan), 0);

  Gesture gesture = PanGesture{{{600, 100}}, {{650, 150}}};
  MaperNavigator nav{gesture};
  navigator = &nav;
  EXPECT_GT(countColour(paint(canvas), kCyan), 20);
  navigator = nullptr;

  ObjManipulator man{gesture};
  gesture = BandGesture{{{250, 100}}, {{300, 500}}};
  manipulator = &man;
  const QImage img = paint(canvas);
  // The band's edge crosses the selected pin's red outline and lies on top.
  EXPECT_EQ(img.pixel(dp(250, 300)), kCyan);
}

// Pins, labels and lines beyond the canvas edge are skipped; that must not change what is
// seen. The reference is the same frame painted larger, with exactly the same transformation,
// into an image of the same size. Qt itself rasterises a stroke or a smoothed image pixel
// crossing the clip edge a little differently from one that does not, so up to a few pixels
// may differ; anything skipped by mistake shows as many more.
TEST_F(PainterTest, SkippingWhatLiesBeyondTheEdgeChangesNothingSeen) {
  QImage tile(64, 48, QImage::Format_RGB32);
  tile.fill(QColor(30, 160, 60));
  for (int x = 0; x < 32; ++x)
    for (int y = 0; y < 48; ++y) tile.setPixel(x, y, qRgb(200, 120, 20));
  cacheImage(tile, "tile.png");
  showGrid = true;
  setMiniMapOpacity(50);
  for (int i = 0; i < 12; ++i) {
    const MiniMapPinPtr pin =
        miniMapPin(Rect::fromLTWH((i * 173) % 1000 - 60, (i * 311) % 800 - 40, 80 + (i % 3) * 40, 60 + (i % 4) * 20),
                   i * 37.3 + 11.0, "tile.png");
    objList.push_back(std::make_shared<MiniMapObj>(pin));
    if (i % 3 == 0) selPinList.push_back(pin);
  }
  for (int i = 0; i < 80; ++i) {
    const ContentsPinPtr pin =
        contentsPin(Rect::fromLTWH((i * 137) % 1050 - 40, (i * 251) % 850 - 40, 20 + (i % 5) * 30, 15 + (i % 7) * 20),
                    i % 4 == 0 ? i * 7.3 + 3.0 : 0.0);
    objList.push_back(std::make_shared<ContentsObj>(pin));
    if (i % 5 == 0) selPinList.push_back(pin);
  }
  const size_t baseObjs = objList.size();
  const size_t baseSel = selPinList.size();

  const QSize part(300, 220);
  const QSize whole(part.width() + 400, part.height() + 300);
  // Where the part's right and bottom edges fall on the map: through the row labels, the
  // column labels, and places full of pins and grid lines.
  const QPointF edges[] = {{-20, 300}, {400, -22}, {333, 217}, {610, 455}, {905, 612}, {700, 790}};
  int compared = 0;
  for (const double zoom : {0.5, 1.0, 2.0}) {
    for (const QPointF edge : edges) {
      SCOPED_TRACE(std::to_string(zoom) + " edge at " + std::to_string(edge.x()) + "," + std::to_string(edge.y()));
      maper.zoom = zoom;
      // Both canvases get the very same transformation (all values exact in binary).
      const Point orgPart{edge.x() - part.width() / 2.0 / zoom, edge.y() - part.height() / 2.0 / zoom};
      maper.orgPt = orgPart;
      maper.viewSize = {static_cast<double>(part.width()), static_cast<double>(part.height())};
      // Two selected mini-map pins wholly beyond the edges whose rotation circles reach in:
      // one turned round beyond the right edge, one turned up below the bottom edge.
      const auto mapRect = [&](double l, double t, double r, double b) {
        const Point a = maper.dpToLp({l, t});
        const Point c = maper.dpToLp({r, b});
        return Rect{a.x, a.y, c.x, c.y};
      };
      const double w = part.width(), h = part.height();
      const MiniMapPinPtr turnedRound = miniMapPin(mapRect(w + 22, 80, w + 82, 140), 180);
      const MiniMapPinPtr turnedUp = miniMapPin(mapRect(120, h + 32, 180, h + 72), -90);
      objList.resize(baseObjs);
      selPinList.resize(baseSel);
      for (const MiniMapPinPtr& pin : {turnedRound, turnedUp}) {
        objList.push_back(std::make_shared<MiniMapObj>(pin));
        selPinList.push_back(pin);
      }

      const QImage piece = paint(part, whole);
      maper.orgPt = {orgPart.x + (whole.width() - part.width()) / 2.0 / zoom,
                     orgPart.y + (whole.height() - part.height()) / 2.0 / zoom};
      const QImage expected = paint(whole);
      int differ = 0;
      for (int y = 0; y < part.height(); ++y)
        for (int x = 0; x < part.width(); ++x) differ += piece.pixel(x, y) != expected.pixel(x, y);
      EXPECT_LE(differ, 4);
      EXPECT_EQ(piece.pixel(part.width(), 5), kWhite);  // the part really was clipped
      // The reaching circles are there to be seen.
      int red = 0;
      for (int y = 100; y <= 120; ++y) red += countInRow(expected, y, part.width() - 10, part.width() - 1, kRed);
      for (int x = 140; x <= 160; ++x) red += countInColumn(expected, x, part.height() - 10, part.height() - 1, kRed);
      EXPECT_GT(red, 150);
      ++compared;
    }
  }
  EXPECT_EQ(compared, 18);
}

}  // namespace obj_painter_test
