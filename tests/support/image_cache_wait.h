#pragma once
// Waits for the image cache's decoding thread: asks for the image, then lets the event loop
// deliver the result until the cache holds it or the time is up. True when it is cached.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <string>

#include "canvas/center_resource.h"

inline bool waitUntilCached(CenterResource& res, const std::string& name, int timeoutMs = 20000) {
  res.getImage(name);
  QElapsedTimer t;
  t.start();
  while (!res.isCached(name) && t.elapsed() < timeoutMs) {
    QCoreApplication::processEvents();
    QThread::msleep(1);
  }
  return res.isCached(name);
}
