// The reset of the stored data (sign-out with a 311, account deletion) as the
// running app has it wired: the completion images on disk go with their
// index, and the scene prepared from the old data is dropped.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "app/AppWiring.h"
#include "net/CompletionImageFiles.h"
#include "store/StoreSandbox.h"
#include "support/SceneHarness.h"

namespace {

Wire::CompletionImgDat imageEntry(const QString& fileName) {
  Wire::CompletionImgDat entry;
  entry.fileName = fileName;
  entry.lastUpdateStr = QStringLiteral("2026-12-01 10:00:00");
  entry.status = int(Wire::CompletionImgDat::DLTextureStatus::VALID);
  return entry;
}

void writeFile(const QString& path) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write("png");
}

}  // namespace

TEST(ResetWiring, AResetDeletesTheCompletionImagesAndDropsThePreparedScene) {
  StoreSandbox box;
  SceneHarness h(SceneHarness::SignedIn());
  AppWiring::Wire(h.sc(), DeviceProfile{});
  AppInfo& info = box.start();
  const QString dir = CompletionImageFiles::Dir(AppInfo::DataDir());
  writeFile(dir + "701_1.png");
  writeFile(dir + "702_1.png");
  // A file the index does not name, and one outside the folder an entry points at.
  writeFile(dir + "other.png");
  writeFile(box.rootPath() + "/outside.png");
  info.CompletionImgDats = {imageEntry("701_1.png"), imageEntry("702_1.png"), imageEntry("../../../outside.png"),
                            imageEntry("703_1.png")};
  info.Save();

  // Top -> Detail -> back leaves Detail prepared as the next scene.
  h.Start();
  h.sc().ChangeScene(MarouScene::Detail, false, true, true);
  h.Transition();
  h.sc().BackScene(true);
  h.Transition();
  ASSERT_TRUE(h.sc().SceneNextRT());

  info.ResetDatA();
  info.ResetDatB();
  EXPECT_FALSE(QFile::exists(dir + "701_1.png"));
  EXPECT_FALSE(QFile::exists(dir + "702_1.png"));
  EXPECT_TRUE(QFile::exists(dir + "other.png"));
  EXPECT_TRUE(QFile::exists(box.rootPath() + "/outside.png"));
  EXPECT_TRUE(info.CompletionImgDats.isEmpty());
  EXPECT_FALSE(h.sc().SceneNextRT());
  h.Flush();
}
