/*
 * Tests the image cache that turns path texts into decoded pictures on worker threads. A request
 * for an unseen key returns null and starts one background load; the result, or the failure, is
 * stored under that exact text and announced by imageLoaded. Keys resolve against the folder of
 * the project file passed to setDir, and moving to another folder drops the cache and any load
 * still running. The fixture records every announcement, and the helpers drive the event loop
 * until loads finish. Later groups feed broken files, memory formats and the two cursors.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QtEndian>
#include <functional>

#include "canvas/center_resource.h"

namespace center_resource_test {

// Spins the event loop until done() holds; false on timeout.
bool waitFor(const std::function<bool()>& done, int timeoutMs = 120000) {
  // The condition is checked before the clock, so one that already holds returns true at once
  // whatever the timeout.
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > timeoutMs) return false;
    // Each pass handles events for at most 10 ms so that queued load results reach the signal
    // connection; the short sleep keeps the loop from spinning a core.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  return true;
}

// Lets every running load finish and delivers what it sends back.
void settle() {
  // Blocks until every pool thread is idle. The repeated passes then handle notifications posted
  // by the finished loads, including any posted while earlier ones are handled.
  QThreadPool::globalInstance()->waitForDone();
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

QString sharedDir() {
  const QByteArray env = qgetenv("PINMAP_SHARED_DIR");
  // An environment override wins; otherwise the folder is found relative to this source file.
  if (!env.isEmpty()) return QString::fromLocal8Bit(env);
  // Next to the repository, as laid out on the build machine.
  return QFileInfo(QStringLiteral(__FILE__)).absoluteDir().absoluteFilePath(QStringLiteral("../../../shared"));
}

std::string str(const QString& s) { return s.toStdString(); }

bool writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  // True only when the file opened and every byte was written; for empty bytes write returns 0,
  // which matches, so an empty file is created.
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QImage solidImage(int w, int h, QColor colour) {
  // RGB32 keeps pixels opaque, so pixel() compares exactly with qRgb values.
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

class CenterResourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    // Keeps each announced key in order, failures included, so tests can count loads as well as
    // wait on them.
    QObject::connect(&res, &CenterResource::imageLoaded, [this](const QString& p) { loaded << p; });
  }
  QString path(const QString& name) const { return tmp.filePath(name); }
  // Points the cache at the temporary folder, as if a project there were open.
  void openProjectIn(const QString& folder) { res.setDir(str(QDir(folder).filePath(QStringLiteral("p.json")))); }
  // The first lookup starts the load. isCached turns true for failures as well, so the second
  // lookup gives the image or null. The check is EXPECT, so a timeout is reported and the test
  // goes on.
  const QImage* loadAndWait(const std::string& key) {
    res.getImage(key);
    EXPECT_TRUE(waitFor([&] { return res.isCached(key); })) << key;
    return res.getImage(key);
  }

  QTemporaryDir tmp;
  CenterResource res;
  QStringList loaded;
};

TEST_F(CenterResourceTest, EmptyPathGivesNoneAndStartsNoLoad) {
  EXPECT_EQ(res.getImage(""), nullptr);
  settle();
  EXPECT_FALSE(res.isCached(""));
  EXPECT_TRUE(loaded.isEmpty());
}

TEST_F(CenterResourceTest, FirstRequestGivesNoneThenTheDecodedImageWithoutTouchingTheDiskAgain) {
  ASSERT_TRUE(solidImage(20, 10, QColor(200, 30, 40)).save(path("a.png")));
  openProjectIn(tmp.path());

  // The key reported is the text as requested, not a resolved path.
  EXPECT_EQ(res.getImage("a.png"), nullptr);
  ASSERT_TRUE(waitFor([&] { return !loaded.isEmpty(); }));
  EXPECT_EQ(loaded, QStringList{"a.png"});

  const QImage* image = res.getImage("a.png");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->size(), QSize(20, 10));
  EXPECT_EQ(image->pixel(5, 5), qRgb(200, 30, 40));

  // Gone from the disk, still served from the cache; same object, no new load.
  ASSERT_TRUE(QFile::remove(path("a.png")));
  // The file is gone, so an equal pointer can only come from memory.
  EXPECT_EQ(res.getImage("a.png"), image);
  settle();
  EXPECT_EQ(loaded.size(), 1);
}

TEST_F(CenterResourceTest, RequestsDuringALoadStartNoSecondLoad) {
  // 300 x 300 gives the load enough work that the twenty requests below overlap it.
  ASSERT_TRUE(solidImage(300, 300, Qt::green).save(path("b.png")));
  openProjectIn(tmp.path());
  for (int i = 0; i < 20; ++i) EXPECT_EQ(res.getImage("b.png"), nullptr);
  ASSERT_TRUE(waitFor([&] { return res.isCached("b.png"); }));
  settle();
  EXPECT_EQ(loaded, QStringList{"b.png"});
}

TEST_F(CenterResourceTest, KeysAreTheTextsAsWrittenAndAbsoluteTextsIgnoreTheFolder) {
  QTemporaryDir other;
  ASSERT_TRUE(solidImage(4, 4, Qt::blue).save(QDir(other.path()).filePath("c.png")));
  ASSERT_TRUE(QDir(tmp.path()).mkdir("sub"));
  ASSERT_TRUE(solidImage(6, 6, Qt::red).save(path("sub/d.png")));
  openProjectIn(tmp.path());

  const std::string absolute = str(QDir(other.path()).filePath("c.png"));
  // The blue picture lives outside the project folder, so only the absolute text itself can find
  // it.
  const QImage* a = loadAndWait(absolute);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->pixel(0, 0), qRgb(0, 0, 255));

  // Two texts naming one file are two entries.
  const QImage* d1 = loadAndWait("sub/d.png");
  const QImage* d2 = loadAndWait("./sub/d.png");
  ASSERT_NE(d1, nullptr);
  ASSERT_NE(d2, nullptr);
  EXPECT_NE(d1, d2);
}

TEST_F(CenterResourceTest, FailuresAreRememberedUntilTheFolderChanges) {
  openProjectIn(tmp.path());
  EXPECT_EQ(loadAndWait("late.png"), nullptr);
  // The failure is cached as well as announced, which is why loadAndWait returned.
  EXPECT_EQ(loaded.size(), 1);  // a failure is reported too, so the canvas repaints

  // The file appears, but the failed entry stays and nothing is read.
  ASSERT_TRUE(solidImage(3, 3, Qt::red).save(path("late.png")));
  EXPECT_EQ(res.getImage("late.png"), nullptr);
  settle();
  EXPECT_EQ(loaded.size(), 1);
  EXPECT_EQ(res.getImage("late.png"), nullptr);

  // Another project in the same folder keeps the cache, failed entries included.
  res.setDir(str(path("other.json")));
  EXPECT_TRUE(res.isCached("late.png"));

  // A project in another folder empties it, and the file is tried again there.
  QTemporaryDir other;
  ASSERT_TRUE(solidImage(3, 3, Qt::red).save(QDir(other.path()).filePath("late.png")));
  openProjectIn(other.path());
  EXPECT_FALSE(res.isCached("late.png"));
  EXPECT_NE(loadAndWait("late.png"), nullptr);
}

TEST_F(CenterResourceTest, SetDirTakesTheFolderOfTheProjectFile) {
  // Before any setDir the folder is empty text; an empty project path yields ".", the folder of a
  // bare name.
  EXPECT_EQ(res.dir(), "");
  res.setDir("");
  EXPECT_EQ(res.dir(), ".");

  openProjectIn(tmp.path());
  EXPECT_EQ(res.dir(), str(tmp.path()));
  ASSERT_TRUE(solidImage(2, 2, Qt::red).save(path("e.png")));
  ASSERT_NE(loadAndWait("e.png"), nullptr);

  res.setDir("");
  EXPECT_EQ(res.dir(), ".");
  // Going from the temporary folder to "." is a folder change, so the cached image is dropped.
  EXPECT_FALSE(res.isCached("e.png"));
}

TEST_F(CenterResourceTest, LoadStillRunningWhenTheFolderChangesIsDropped) {
  QTemporaryDir other;
  ASSERT_TRUE(solidImage(8, 8, Qt::red).save(path("m.png")));
  ASSERT_TRUE(solidImage(8, 8, Qt::blue).save(QDir(other.path()).filePath("m.png")));

  openProjectIn(tmp.path());
  EXPECT_EQ(res.getImage("m.png"), nullptr);  // the red one starts loading
  // Switching folders right away must discard the red result even if the thread finishes, which
  // settle below waits for.
  openProjectIn(other.path());                // before it can finish
  settle();
  EXPECT_FALSE(res.isCached("m.png"));
  EXPECT_TRUE(loaded.isEmpty());

  const QImage* image = loadAndWait("m.png");
  ASSERT_NE(image, nullptr);
  // Blue proves the second load read the file in the new folder.
  EXPECT_EQ(image->pixel(1, 1), qRgb(0, 0, 255));
}

// --- bad files ---

quint32 crc32(const QByteArray& data) {
  // Bitwise CRC-32 over type and payload, as PNG chunks need. 0u - (crc & 1u) is all ones when the
  // low bit is set and zero otherwise, so the polynomial is applied only on those steps; the
  // register starts all ones and is inverted at the end.
  quint32 crc = 0xffffffffu;
  for (const char ch : data) {
    crc ^= static_cast<quint8>(ch);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

QByteArray pngChunk(const char* type, const QByteArray& payload) {
  QByteArray body = QByteArray(type, 4) + payload;
  QByteArray out(4, '\0');
  // Chunk layout is a big-endian payload length, then the type and payload, then the CRC of type
  // plus payload.
  qToBigEndian<quint32>(static_cast<quint32>(payload.size()), out.data());
  out += body;
  QByteArray crc(4, '\0');
  qToBigEndian<quint32>(crc32(body), crc.data());
  return out + crc;
}

// A well-formed PNG header that claims width x height RGBA pixels, with a tiny image body.
QByteArray pngClaiming(quint32 width, quint32 height) {
  QByteArray ihdr(13, '\0');
  qToBigEndian<quint32>(width, ihdr.data());
  qToBigEndian<quint32>(height, ihdr.data() + 4);
  ihdr[8] = 8;                                                     // bit depth
  ihdr[9] = 6;                                                     // RGBA
  // qCompress puts a 4-byte length before the zlib data, and mid(4) strips it.
  const QByteArray idat = qCompress(QByteArray(64, '\0')).mid(4);  // bare zlib stream
  // Bytes 10 to 12 stay zero for the default compression, filter and interlace. With valid CRCs
  // only the size is wrong: 30000 x 30000 x 4 bytes is 3.6 GB, far more than the 64 bytes of pixel
  // data.
  return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr) + pngChunk("IDAT", idat) + pngChunk("IEND", {});
}

TEST_F(CenterResourceTest, BadFilesFailWithoutCrashing) {
  QByteArray goodPng;
  {
    QImage noisy(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) noisy.setPixel(x, y, qRgb(x * 4, y * 4, (x * y) & 255));
    ASSERT_TRUE(noisy.save(path("good.png")));
    QFile f(path("good.png"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    goodPng = f.readAll();
  }
  ASSERT_TRUE(writeFile(path("empty.png"), {}));
  ASSERT_TRUE(writeFile(path("text.png"), "this is not an image\n"));
  ASSERT_TRUE(writeFile(path("half.png"), goodPng.left(goodPng.size() / 2)));
  // 40 bytes hold the 8-byte signature and the 25-byte IHDR chunk (4 length, 4 type, 13 data, 4
  // CRC) and end inside the next chunk.
  ASSERT_TRUE(writeFile(path("header_only.png"), goodPng.left(40)));
  ASSERT_TRUE(writeFile(path("huge.png"), pngClaiming(30000, 30000)));
  // A folder with an image name must fail like a file that cannot be read.
  ASSERT_TRUE(QDir(tmp.path()).mkdir("folder.png"));
  openProjectIn(tmp.path());

  for (const char* name :
       {"missing.png", "empty.png", "text.png", "half.png", "header_only.png", "huge.png", "folder.png"}) {
    EXPECT_EQ(loadAndWait(name), nullptr) << name;
    EXPECT_TRUE(res.isCached(name)) << name;
  }
  // The fixture itself is fine: only the damage makes the others fail.
  EXPECT_NE(loadAndWait("good.png"), nullptr);
}

TEST_F(CenterResourceTest, PngConformanceSuiteDecodesValidAndRejectsCorruptFiles) {
  const QDir dir(sharedDir() + "/corpora/png/png");
  const QStringList files = dir.entryList({"*.png"}, QDir::Files, QDir::Name);
  if (files.isEmpty()) GTEST_SKIP() << "PNG corpus not found in " << str(dir.path());
  res.setDir(str(dir.filePath("p.json")));
  // Keys are bare names that resolve against the corpus folder, the folder of the p.json passed to
  // setDir.
  for (const QString& f : files) res.getImage(str(f));
  // Failures are announced too, so one announcement per file means every load has ended.
  ASSERT_TRUE(waitFor([&] { return loaded.size() == files.size(); }, 60000));
  int corrupt = 0;
  for (const QString& f : files) {
    // Names starting with 'x' are the ones the test requires to fail; exactly 14 are expected.
    const bool isCorrupt = f.startsWith('x');
    corrupt += isCorrupt;
    if (isCorrupt)
      EXPECT_EQ(res.getImage(str(f)), nullptr) << str(f);
    else
      EXPECT_NE(res.getImage(str(f)), nullptr) << str(f);
  }
  EXPECT_EQ(corrupt, 14);
}

TEST_F(CenterResourceTest, MalformedAndTruncatedJpegsEndCleanly) {
  const QString base = sharedDir() + "/corpora/jpeg";
  QStringList files;
  for (const char* sub : {"/crashtest", "/derived_truncated"}) {
    QDirIterator it(base + sub, {"*.jpg", "*.jpeg"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) files << it.next();
  }
  if (files.isEmpty()) GTEST_SKIP() << "JPEG corpus not found in " << str(base);
  // No setDir is needed, since absolute texts ignore the folder.
  for (const QString& f : files) res.getImage(str(f));  // absolute paths
  // Every file ends as an image or a failure within the time; none crashes or hangs.
  ASSERT_TRUE(waitFor([&] { return loaded.size() == files.size(); }, 120000))
      << loaded.size() << " of " << files.size();
  for (const QString& f : files) EXPECT_TRUE(res.isCached(str(f))) << str(f);
  // The ones without any picture data cannot yield an image.
  for (const char* f : {"/crashtest/empty.jpg", "/crashtest/missing-frame-image-1410.jpg",
                        "/derived_truncated/rgb_soi_only.jpg", "/derived_truncated/progressive3_soi_only.jpg"})
    EXPECT_EQ(res.getImage(str(base + f)), nullptr) << f;
}

// --- memory form of decoded maps ---

TEST_F(CenterResourceTest, LargeGreyPicturesAreKeptInEightBitsPixelForPixel) {
  // 2048 x 2048 is where storing a grey picture in 8 bits starts to pay.
  const int n = 2048;
  // Every pixel has equal red, green and blue, so the picture holds only grey values. At 2048 x
  // 2048 that is 16 MiB at 32 bits against 4 MiB at 8 bits.
  QImage greyRgb(n, n, QImage::Format_RGB32);
  for (int y = 0; y < n; ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(greyRgb.scanLine(y));
    for (int x = 0; x < n; ++x) line[x] = qRgb((x + y) & 255, (x + y) & 255, (x + y) & 255);
  }
  ASSERT_TRUE(greyRgb.save(path("grey_rgb.png")));
  QImage colour = greyRgb.copy();
  // Putting the only colour in the final pixel means a grey check has to scan the whole picture
  // before it may convert.
  colour.setPixel(n - 1, n - 1, qRgb(10, 11, 10));  // one off-grey pixel, the last one scanned
  ASSERT_TRUE(colour.save(path("colour.png")));
  QImage translucent = greyRgb.convertToFormat(QImage::Format_ARGB32);
  // One fully transparent pixel must keep the alpha channel, even though all colours are grey.
  translucent.setPixel(n - 1, n - 1, qRgba(0, 0, 0, 0));
  ASSERT_TRUE(translucent.save(path("translucent.png")));
  // 50 x 40 is far below the size at which conversion starts.
  const QImage smallGrey = greyRgb.copy(0, 0, 50, 40);
  ASSERT_TRUE(smallGrey.save(path("small_grey_rgb.png")));
  ASSERT_TRUE(smallGrey.convertToFormat(QImage::Format_Grayscale8).save(path("small_grey8.png")));
  openProjectIn(tmp.path());

  const QImage* g = loadAndWait("grey_rgb.png");
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->format(), QImage::Format_Grayscale8);
  for (const QPoint p : {QPoint(0, 0), QPoint(13, 7), QPoint(n - 1, n - 1), QPoint(1000, 77)})
    EXPECT_EQ(g->pixel(p), greyRgb.pixel(p));

  const QImage* c = loadAndWait("colour.png");
  ASSERT_NE(c, nullptr);
  EXPECT_NE(c->format(), QImage::Format_Grayscale8);
  EXPECT_EQ(c->pixel(n - 1, n - 1), qRgb(10, 11, 10));
  const QImage* t = loadAndWait("translucent.png");
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->hasAlphaChannel());
  EXPECT_EQ(qAlpha(t->pixel(n - 1, n - 1)), 0);

  // Small pictures stay as decoded: a grey PNG in 8 bits, an RGB one at 32.
  const QImage* s8 = loadAndWait("small_grey8.png");
  ASSERT_NE(s8, nullptr);
  EXPECT_EQ(s8->format(), QImage::Format_Grayscale8);
  const QImage* s32 = loadAndWait("small_grey_rgb.png");
  ASSERT_NE(s32, nullptr);
  EXPECT_NE(s32->format(), QImage::Format_Grayscale8);
  EXPECT_EQ(s32->pixel(13, 7), greyRgb.pixel(13, 7));
}

TEST_F(CenterResourceTest, MapLargerThanQtsDefaultLimitLoads) {
  // 10976 x 10976 RGB: 482 MB at 32 bits, beyond the 128 MB Qt accepts by default.
  const QString file = sharedDir() + "/maps/range_libc_gigantic/gigantic_map.png";
  if (!QFileInfo::exists(file)) GTEST_SKIP() << "map not found: " << str(file);
  // The absolute text is used, so no project folder is needed; the test is skipped when the map is
  // absent.
  const QImage* image = loadAndWait(str(file));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->size(), QSize(10976, 10976));
  EXPECT_EQ(image->format(), QImage::Format_Grayscale8);  // 120 MB instead of 482
}

// --- cursors ---

TEST_F(CenterResourceTest, CursorsAppearOnlyAfterLoadCursor) {
  EXPECT_FALSE(res.rotateCursor().has_value());
  EXPECT_FALSE(res.resizeCursor().has_value());
  res.loadCursor();
  ASSERT_TRUE(res.rotateCursor().has_value());
  ASSERT_TRUE(res.resizeCursor().has_value());

  // With no primary screen the expected ratio falls back to 1.
  const qreal dpr = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->devicePixelRatio() : 1.0;
  for (const QCursor* cursor : {&*res.rotateCursor(), &*res.resizeCursor()}) {
    EXPECT_EQ(cursor->shape(), Qt::BitmapCursor);
    // (12, 12) is the centre of the 24 x 24 logical pixmap.
    EXPECT_EQ(cursor->hotSpot(), QPoint(12, 12));
    const QPixmap pm = cursor->pixmap();
    EXPECT_EQ(pm.devicePixelRatio(), dpr);
    EXPECT_EQ(pm.deviceIndependentSize(), QSizeF(24, 24));
    // Opaque black ink of the glyph.
    const QImage image = pm.toImage().convertToFormat(QImage::Format_ARGB32);
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) ink += image.pixel(x, y) == qRgba(0, 0, 0, 255);
    EXPECT_GT(ink, 20);
  }
  // The two glyphs differ.
  EXPECT_NE(res.rotateCursor()->pixmap().toImage(), res.resizeCursor()->pixmap().toImage());
}

}  // namespace center_resource_test
