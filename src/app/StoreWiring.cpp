#include "app/StoreWiring.h"

#include <QGuiApplication>
#include <QPointer>

#include "core/ScreenController.h"
#include "net/CompletionImageFiles.h"
#include "store/AppInfo.h"

namespace StoreWiring {

void Install(ScreenController& sc) {
  auto& seams = AppInfo::seams();
  seams.deleteCompletionImagesAll = [] {
    const AppInfo& info = AppInfo::instance();
    CompletionImageFiles::DeleteAll(AppInfo::DataDir(), info.CompletionImgDats);
  };
  QPointer<ScreenController> controller(&sc);
  seams.discardPreparedScene = [controller] {
    if (controller) controller->DiscardSceneNext();
  };
  // Saves are written on the writer thread. A phone may end an app in the
  // background without a word, so what was saved is on disk before the app
  // leaves the foreground, and before it quits.
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    QObject::connect(app, &QGuiApplication::applicationStateChanged, &sc, [](Qt::ApplicationState state) {
      if (state != Qt::ApplicationActive) AppInfo::FlushSaves();
    });
    QObject::connect(app, &QCoreApplication::aboutToQuit, &sc, [] { AppInfo::FlushSaves(); });
  }
}

}  // namespace StoreWiring
