// The floor of start-up timing: an empty Qt Quick window of the application's
// size, started the way tessera starts, ending at its first frame.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <cstdio>

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const QString platform = QGuiApplication::platformName();
  if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  QQmlApplicationEngine engine;
  engine.loadData("import QtQuick\nimport QtQuick.Window\nWindow { width: 390; height: 844; visible: true }");
  if (engine.rootObjects().isEmpty()) return 1;
  auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
  QObject::connect(
      window, &QQuickWindow::frameSwapped, window,
      [] {
        std::fputs("first frame\n", stdout);
        std::fflush(stdout);
        QCoreApplication::exit(0);
      },
      Qt::SingleShotConnection);
  return app.exec();
}
