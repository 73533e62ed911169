// Robot map images (PGM, 8 and 16 bit) shown as backgrounds, and the image probe of the file
// checks, which must agree with what the canvas can show.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>

#include "canvas/center_resource.h"
#include "canvas/qt_image_probe.h"
#include "canvas/qt_map_folder.h"

namespace robot_map_image_test {

// Returns true only when the file opens and every byte is written, so a setup ASSERT stops the
// test on a partial write.
bool writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A 4 x 3 grey PGM as map servers write it: 0 occupied, 254 free, 205 unknown.
QByteArray pgm8() {
  QByteArray bytes("P5\n# CREATOR: test\n4 3\n255\n");
  const unsigned char px[] = {0, 254, 205, 254, 254, 254, 0, 205, 205, 205, 205, 0};
  bytes.append(reinterpret_cast<const char*>(px), sizeof px);
  return bytes;
}

// The same picture with 16-bit samples (big-endian, maxval 65535).
QByteArray pgm16() {
  QByteArray bytes("P5\n4 3\n65535\n");
  const unsigned char px[] = {0, 254, 205, 254, 254, 254, 0, 205, 205, 205, 205, 0};
  // v * 257 is v * 256 + v, so each 16-bit sample is the byte v written twice, high byte first.
  // For example, 205 becomes 52685, written as two bytes of 205, and 255 would become the maxval
  // 65535.
  for (unsigned char v : px) {
    const int sample = v * 257;  // 254 -> 65278
    bytes.append(char(sample >> 8));
    bytes.append(char(sample & 0xff));
  }
  return bytes;
}

// getImage is called and events are processed each round until isCached reports the path or 10 s
// pass. The final getImage result can still be null on timeout, which the caller's ASSERT catches.
const QImage* waitImage(CenterResource& resource, const std::string& path) {
  QElapsedTimer timer;
  timer.start();
  while (!resource.isCached(path) && timer.elapsed() < 10000) {
    resource.getImage(path);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  return resource.getImage(path);
}

TEST(RobotMapImage, PgmMapsDecodeAsTheCanvasShowsThem) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_TRUE(writeFile(dir.filePath("map8.pgm"), pgm8()));
  ASSERT_TRUE(writeFile(dir.filePath("map16.pgm"), pgm16()));
  CenterResource resource;
  // setDir receives a file inside the temporary folder, and the plain names below rely on being
  // found next to it.
  resource.setDir(dir.filePath("project.json").toStdString());
  for (const char* name : {"map8.pgm", "map16.pgm"}) {
    SCOPED_TRACE(name);
    const QImage* image = waitImage(resource, name);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->size(), QSize(4, 3));
    // The 8-bit and 16-bit files must decode to the same greys. A difference of 1 is allowed
    // except at pure black.
    EXPECT_EQ(qGray(image->pixel(0, 0)), 0);
    EXPECT_NEAR(qGray(image->pixel(1, 0)), 254, 1);
    EXPECT_NEAR(qGray(image->pixel(2, 0)), 205, 1);
    EXPECT_NEAR(qGray(image->pixel(3, 2)), 0, 1);
  }
}

TEST(RobotMapImage, ProbeTellsMissingFromUndecodable) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QImage png(64, 48, QImage::Format_RGB32);
  png.fill(Qt::gray);
  QByteArray pngBytes;
  QBuffer buffer(&pngBytes);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(png.save(&buffer, "PNG"));
  ASSERT_TRUE(writeFile(dir.filePath("good.png"), pngBytes));
  // Only the first half of the PNG's bytes is written, so the header is present but the data is
  // cut short.
  ASSERT_TRUE(writeFile(dir.filePath("truncated.png"), pngBytes.left(pngBytes.size() / 2)));
  ASSERT_TRUE(writeFile(dir.filePath("text.png"), "not an image at all"));
  ASSERT_TRUE(writeFile(dir.filePath("empty.png"), ""));
  ASSERT_TRUE(writeFile(dir.filePath("png-named.jpg"), pngBytes));  // decided by content, as the canvas does
  ASSERT_TRUE(writeFile(dir.filePath("map.pgm"), pgm8()));
  // A folder with an image name exists on disk, yet it must be reported as unreadable, not
  // missing.
  ASSERT_TRUE(QDir(dir.path()).mkdir("folder.png"));

  struct Case {
    const char* name;
    FileState expected;
  };
  const Case cases[] = {
      {"good.png", FileState::ok},
      {"map.pgm", FileState::ok},
      {"png-named.jpg", FileState::ok},
      {"absent.png", FileState::missing},
      {"truncated.png", FileState::unreadable},
      {"text.png", FileState::unreadable},
      {"empty.png", FileState::unreadable},
      {"folder.png", FileState::unreadable},
  };
  QtImageProbe probe;
  for (const Case& c : cases) EXPECT_EQ(probe.probe(dir.filePath(c.name).toStdString()), c.expected) << c.name;

  // A file mended on disk is probed anew, not answered from memory.
  ASSERT_TRUE(QFile::remove(dir.filePath("text.png")));
  ASSERT_TRUE(writeFile(dir.filePath("text.png"), pngBytes));
  EXPECT_EQ(probe.probe(dir.filePath("text.png").toStdString()), FileState::ok);
}

TEST(RobotMapImage, MapFolderListsFilesAndReadsOnlySmallOnes) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_TRUE(writeFile(dir.filePath("b.yaml"), "resolution: 1\n"));
  ASSERT_TRUE(writeFile(dir.filePath("a.png"), "x"));
  // This 200 KiB text file is expected to be listed but refused by readText, unlike the small
  // yaml.
  ASSERT_TRUE(writeFile(dir.filePath("huge.yaml"), QByteArray(200 * 1024, '#')));
  ASSERT_TRUE(QDir(dir.path()).mkdir("sub.yaml"));
  QtMapFolder folder;
  // The listing holds files only, in name order; the sub.yaml folder is left out.
  EXPECT_EQ(folder.fileNames(dir.path().toStdString()), (std::vector<std::string>{"a.png", "b.yaml", "huge.yaml"}));
  EXPECT_EQ(folder.readText(dir.filePath("b.yaml").toStdString()), "resolution: 1\n");
  EXPECT_FALSE(folder.readText(dir.filePath("huge.yaml").toStdString()));
  EXPECT_FALSE(folder.readText(dir.filePath("sub.yaml").toStdString()));
  EXPECT_FALSE(folder.readText(dir.filePath("absent.yaml").toStdString()));
  // A folder that does not exist gives an empty list rather than a failure.
  EXPECT_TRUE(folder.fileNames(dir.filePath("absent").toStdString()).empty());
}

}  // namespace robot_map_image_test
