// The outlines of a frame's pins filled straight into the image against each pin drawn on its
// own through QPainter, pixel for pixel: fractional, negative, thin and far-off rectangles,
// turned pins and mini-map images in between, at several zooms, offsets and pixel ratios, on
// both image formats the canvas paints into, and under a clip.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "canvas/center_resource.h"
#include "canvas/maper.h"
#include "canvas/obj.h"
#include "canvas/obj_painter.h"
#include "support/image_cache_wait.h"
#include "support/pin_fixtures.h"

namespace obj_outline_fill_test {

int differingPixels(const QImage& a, const QImage& b, QPoint& first) {
  int count = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y) && count++ == 0) first = QPoint(x, y);
  return count;
}

TEST(ObjOutlineFillTest, FilledOutlinesMatchEachPinDrawnThroughThePainter) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  CenterResource res;
  res.setDir(QDir(tmp.path()).filePath("p.json").toStdString());
  QImage tile(32, 24, QImage::Format_RGB32);
  tile.fill(QColor(30, 160, 60));
  ASSERT_TRUE(tile.save(QDir(tmp.path()).filePath("tile.png")));
  ASSERT_TRUE(waitUntilCached(res, "tile.png"));

  // Mini-map pins (with an image, drawn under a turned painter) come between contents pins
  // here, so a fill out of turn would show.
  ObjList objList;
  QRandomGenerator rng(5);
  for (int i = 0; i < 300; ++i) {
    const double x = rng.generateDouble() * 900 - 50, y = rng.generateDouble() * 700 - 50;
    double w = rng.generateDouble() * 120, h = rng.generateDouble() * 90;
    if (i % 7 == 0) w = -w;                         // typed with its corners swapped
    if (i % 11 == 0) h = rng.generateDouble() * 2;  // thinner than its stroke
    const double angle = i % 9 == 0 ? rng.bounded(360) : 0.0;
    if (i % 25 == 0)
      objList.push_back(std::make_shared<MiniMapObj>(miniMapPin(Rect::fromLTWH(x, y, 80, 60), angle, "tile.png")));
    else
      objList.push_back(std::make_shared<ContentsObj>(contentsPin(Rect::fromLTWH(x, y, w, h), angle)));
  }
  // Far beyond the canvas on one side while crossing it.
  objList.push_back(std::make_shared<ContentsObj>(contentsPin(Rect{-1e7, 100, 1e7, 180})));
  objList.push_back(std::make_shared<ContentsObj>(contentsPin(Rect{420.25, -1e8, 480.75, 1e8})));

  struct View {
    double zoom;
    Point org;
    qreal ratio;
    QImage::Format format;
    bool clipped;
  };
  const std::vector<View> views = {
      {0.098, {400, 300}, 1.0, QImage::Format_ARGB32_Premultiplied, false},
      {0.37, {410.3, 287.9}, 1.0, QImage::Format_RGB32, false},
      {1.0, {400, 300}, 1.0, QImage::Format_ARGB32_Premultiplied, false},
      {1.0, {400.5, 299.5}, 1.0, QImage::Format_RGB32, true},
      {2.75, {250.13, 190.77}, 1.0, QImage::Format_ARGB32_Premultiplied, true},
      {0.8, {400, 300}, 2.0, QImage::Format_ARGB32_Premultiplied, false},
      {1.3, {377.7, 311.1}, 1.25, QImage::Format_RGB32, false},
      {7.5, {433.3, 120.4}, 1.0, QImage::Format_ARGB32_Premultiplied, false},
  };
  const QSizeF size(640, 480);
  PinList noSelection;
  for (const View& v : views) {
    Maper maper;
    maper.zoom = v.zoom;
    maper.orgPt = v.org;
    const auto frame = [&](bool batched) {
      QImage image(QSize(qRound(size.width() * v.ratio), qRound(size.height() * v.ratio)), v.format);
      image.setDevicePixelRatio(v.ratio);
      image.fill(QColor(205, 205, 205));
      QPainter p(&image);
      p.setClipRect(v.clipped ? QRectF(37, 21, 500, 400) : QRectF(QPointF(0, 0), size));
      p.translate(size.width() / 2.0, size.height() / 2.0);
      p.scale(maper.zoom, maper.zoom);
      p.translate(-maper.orgPt.x, -maper.orgPt.y);
      if (batched) {
        ObjPainter(res, nullptr, objList, noSelection, maper, nullptr, nullptr, false, false).drawAllObj(p);
      } else {
        for (const ObjPtr& obj : objList) obj->draw(p, res, maper);
      }
      return image;
    };
    QPoint first;
    const int count = differingPixels(frame(true), frame(false), first);
    EXPECT_EQ(count, 0) << "zoom " << v.zoom << ", ratio " << v.ratio << ": first at (" << first.x() << ", "
                        << first.y() << ")";
  }
}

}  // namespace obj_outline_fill_test
