#pragma once
// What the review screenshot tools share: an offscreen, software-rendered
// application, the folder the images go to (the first argument, or
// build/screenshots), the two phone sizes, and writing a window's image under
// a name that says what it shows and how large it is.

#include <QDir>
#include <QQuickWindow>
#include <QSize>
#include <QString>

namespace screenshot {

// A large and a small phone.
inline const QSize kSizes[] = {QSize(390, 844), QSize(320, 568)};

// Offscreen and software-rendered; call before the application is made.
inline void RenderOffscreen() {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_QUICK_BACKEND", "software");
}

// The folder the images go to, made if it is missing.
inline QString OutputDir(int argc, char** argv) {
  const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("build/screenshots");
  QDir().mkpath(dir);
  return dir;
}

// Writes the window's image as <dir>/<tool>-<name>-<width>x<height>.png and
// says so. False (and said so) when it could not be written or the shot did
// not reach what it shows (`reached`).
inline bool Save(QQuickWindow* window, const QString& dir, const char* tool, const char* name, QSize size,
                 bool reached = true) {
  const QString file = QDir(dir).filePath(QStringLiteral("%1-%2-%3x%4.png")
                                              .arg(QString::fromLatin1(tool), QString::fromLatin1(name))
                                              .arg(size.width())
                                              .arg(size.height()));
  const bool ok = window && window->grabWindow().save(file) && reached;
  qInfo("%s %s", qPrintable(file), ok ? "written" : "FAILED");
  return ok;
}

}  // namespace screenshot
