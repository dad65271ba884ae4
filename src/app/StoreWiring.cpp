#include "app/StoreWiring.h"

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
}

}  // namespace StoreWiring
