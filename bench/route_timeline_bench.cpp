// Cost of painting the walk's timeline for 2,000 fired pins: the whole picture into an image
// (--simulate --png) and a panel's view of it scrolled to the middle, which the window repaints
// while the playhead moves.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <string>

#include "canvas/route/timeline_picture.h"

namespace route_timeline_bench {

// Pins entered one after another every 0.15 s along a corridor, each playing 5 s, so each
// plays at the same time as some thirty others; every tenth pin entered twice.
route::WalkReport walk(std::size_t fired) {
  route::WalkReport report;
  report.pins.resize(fired + fired / 10);
  for (std::size_t i = 0; i < report.pins.size(); ++i) {
    route::PinReport& pin = report.pins[i];
    pin.number = i + 1;
    pin.name = "전시물 " + std::to_string(i + 1);
    if (i >= fired) continue;  // never reached
    const double enter = 0.15 * double(i);
    route::Entry e;
    e.enter = enter;
    e.leave = enter + 0.1;
    e.playsUntil = enter + 5.0;
    e.shortStay = true;
    for (std::size_t k = 1; k <= 30 && k <= i; ++k) e.playsWith.push_back(i + 1 - k);
    pin.entries.push_back(e);
    if (i % 10 == 0) {
      route::Entry again = e;
      again.enter = enter + 1.0;
      again.leave = enter + 1.5;
      again.fires = false;
      again.playsWith.clear();
      pin.entries.push_back(again);
    }
    report.duration = enter + 0.2;
  }
  return report;
}

void WholeImage(benchmark::State& state) {
  const TimelinePicture picture(walk(std::size_t(state.range(0))), QGuiApplication::font(), QStringLiteral("제목"));
  const double pps = picture.fitZoom(1200.0);
  for (auto _ : state) {
    QImage image = picture.image(pps);
    benchmark::DoNotOptimize(image.bits());
  }
}
BENCHMARK(WholeImage)->Arg(2000)->Unit(benchmark::kMillisecond);

void PanelView(benchmark::State& state) {
  const TimelinePicture picture(walk(std::size_t(state.range(0))), QGuiApplication::font());
  QImage panel(1200, 800, QImage::Format_RGB32);
  const TimelinePicture::View view{20.0, 2000.0, picture.rowHeight() * 1000.0, 160.0};
  for (auto _ : state) {
    QPainter p(&panel);
    picture.paint(p, QRectF(0, 0, 1200, 800), view);
    p.end();
    benchmark::DoNotOptimize(panel.bits());
  }
}
BENCHMARK(PanelView)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace route_timeline_bench
