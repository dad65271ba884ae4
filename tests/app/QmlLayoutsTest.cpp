// Every QML file compiled into the application (scene layouts, dialog
// templates, widgets) compiles with the types the application registers, so a
// typo in a layout fails here instead of in a holder's hands. New files are
// found in the resources; nothing needs listing.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QQmlComponent>
#include <QQmlEngine>

#include "app/AppWiring.h"

namespace {

QStringList CompiledInQmlFiles() {
  QStringList urls;
  QDirIterator it(QStringLiteral(":/qml"), {QStringLiteral("*.qml")}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) urls << QStringLiteral("qrc") + it.next();
  urls.sort();
  return urls;
}

TEST(QmlLayouts, EveryCompiledInFileCompilesWithTheRegisteredTypes) {
  AppWiring::RegisterScreens();
  const QStringList urls = CompiledInQmlFiles();
  for (const char* known :
       {"qrc:/qml/app/Main.qml", "qrc:/qml/core/SceneHeaderOnly.qml", "qrc:/qml/tickets/TopScreen.qml"})
    EXPECT_TRUE(urls.contains(QString::fromLatin1(known))) << known << " is not among the resources";
  QQmlEngine engine;
  QStringList broken;
  for (const QString& url : urls) {
    QQmlComponent component(&engine, QUrl(url), QQmlComponent::PreferSynchronous);
    if (component.isError()) broken << component.errorString().trimmed();
  }
  EXPECT_TRUE(broken.isEmpty()) << "QML files that do not compile (a new type is registered in "
                                   "AppWiring::RegisterScreens):\n"
                                << broken.join('\n').toStdString();
}

}  // namespace
