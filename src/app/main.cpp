// tessera: the phone application, desktop build.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>

#include "core/TimeSource.h"

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  QGuiApplication::setOrganizationName(QStringLiteral("Tessera"));
  QGuiApplication::setApplicationName(QStringLiteral("tessera"));
  TimeSource::instance();

  QQmlApplicationEngine engine;
  engine.load(QUrl(QStringLiteral("qrc:/qml/app/Main.qml")));
  if (engine.rootObjects().isEmpty()) return 1;
  return app.exec();
}
