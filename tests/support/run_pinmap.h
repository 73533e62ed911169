#pragma once
// The built program run as a child process, as the command-line tests run it.

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

struct Outcome {
  int status = -1;
  QString out;
  QString err;
};

// Runs the program with no display in reach: it must choose its platform by itself.
inline Outcome runPinmap(const QStringList& args, const QString& workDir, int timeoutMs = 60000) {
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
  process.setProcessEnvironment(env);
  process.setWorkingDirectory(workDir);
  process.start(QStringLiteral(PINMAP_EXECUTABLE), args);
  Outcome outcome;
  if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit) {
    process.kill();
    process.waitForFinished();
    return outcome;
  }
  outcome.status = process.exitCode();
  outcome.out = QString::fromUtf8(process.readAllStandardOutput());
  outcome.err = QString::fromUtf8(process.readAllStandardError());
#ifdef Q_OS_WIN
  // Text written to the standard streams on Windows ends its lines with CR LF.
  outcome.out.replace("\r\n", "\n");
  outcome.err.replace("\r\n", "\n");
#endif
  return outcome;
}

inline QByteArray readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeText(const QString& path, const QByteArray& text) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  file.write(text);
}
