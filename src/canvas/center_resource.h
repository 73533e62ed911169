#pragma once
// What the canvas needs besides the document: decoded images keyed by their path text as
// written in the document, the folder they are resolved against, and the two custom cursors.

#include <QCursor>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>
#include <optional>
#include <string>

class CenterResource : public QObject {
  Q_OBJECT
 public:
  explicit CenterResource(QObject* parent = nullptr);
  ~CenterResource() override;

  // Folder of the project file ("." for an empty path). A different folder empties the cache.
  void setDir(const std::string& projectFilePath);
  const std::string& dir() const;

  // Empty text -> nullptr at once. Otherwise starts a load when the key is absent (never
  // touching the disk for a cached key) and answers what is cached now: the image, or
  // nullptr while loading or after a failure. The pointer stays valid until the cache
  // is emptied.
  const QImage* getImage(const std::string& path);
  // True when the key is present (with an image or as failed).
  bool isCached(const std::string& path) const;
  // Changes whenever getImage may answer differently for some key: a load stored its
  // result, or a new folder emptied the cache.
  quint64 version() const;

  // Builds rotateCursor (glyph rotate_right) and resizeCursor (glyph zoom_out_map).
  void loadCursor();
  const std::optional<QCursor>& rotateCursor() const;
  const std::optional<QCursor>& resizeCursor() const;

 signals:
  // A load finished and stored its result (image or failure): the canvas repaints.
  void imageLoaded(const QString& path);

 private:
  struct Impl;
  Impl* d;
};
