// The completion-image cache against the development server, through the
// client the application wires in: what is downloaded, what is kept when a
// download fails or does not match its digest, what is replaced and what is
// deleted.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>

#include <functional>

#include "NetTestSupport.h"
#include "app/ApiWiring.h"
#include "net/DLImageTexture.h"
#include "store/StoreSandbox.h"
#include "support/SceneHarness.h"

using nettest::RunUntil;

namespace {

using Status = DLImageTexture::Status;
const QString kToday = QStringLiteral("101_1.png");  // the sample's performance with doors open now

class CompletionImageCache : public nettest::DevServerTest {
 protected:
  void SetUp() override {
    DevServerTest::SetUp();
    harness_ = std::make_unique<SceneHarness>();
    ApiWiring::Install(harness_->sc(), *api_);
    api_->hooks.log = [this](API::LogLevel level, const QString& line) { logs_.push_back({level, line}); };
    AppInfo& info = store_.start();
    info.LoginTel = QString::fromLatin1(DevService::DemoTel);
    info.SessionId = DemoSession();
    FetchLists();
  }
  void TearDown() override {
    harness_.reset();
    DevServerTest::TearDown();
  }

  void FetchLists() {
    for (bool used : {false, true}) {
      int status = -1;
      api_->GetTicketData(used, [&](const API::Response& r) { status = r.status_cd; });
      ASSERT_TRUE(RunUntil([&] { return status != -1; }));
      ASSERT_EQ(status, 200);
    }
  }

  bool AnyLoading() const {
    for (const auto& d : AppInfo::instance().CompletionImgDats)
      if (d.status == qint32(Status::LOADING)) return true;
    return false;
  }

  // One full pass as the top screen runs it, until no download is under way.
  void Pass() {
    server_->ClearRequests();
    cache().DownloadAllCompletionImages(true);
    ASSERT_TRUE(RunUntil([&] { return !AnyLoading(); }));
  }

  int ImageRequests() const { return int(RequestedActions().count(QStringLiteral("ticket/completion_img"))); }

  const Wire::CompletionImgDat* Entry(const QString& name) const {
    for (const auto& d : AppInfo::instance().CompletionImgDats)
      if (d.fileName == name) return &d;
    return nullptr;
  }

  QString FilePath(const QString& name) const { return cache().CompletionImageDir() + name; }
  QByteArray FileBytes(const QString& name) const {
    QFile f(FilePath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  void SetVersion(const char* version) {
    ASSERT_GT(server_->Service().SetCompletionImageVersion(101, 1, QString::fromLatin1(version)), 0);
    FetchLists();
  }

  DLImageTexture& cache() const { return DLImageTexture::Instance(); }

  StoreSandbox store_;
  std::unique_ptr<SceneHarness> harness_;
};

TEST_F(CompletionImageCache, FirstPassFetchesEachPerformanceDateOnceVerifiedAndASecondPassNothing) {
  Pass();
  // The sample has images for two usable performance dates and one used one.
  EXPECT_EQ(ImageRequests(), 3);
  for (const char* name : {"101_1.png", "102_1.png", "105_1.png"}) {
    const auto* entry = Entry(QString::fromLatin1(name));
    ASSERT_TRUE(entry) << name;
    EXPECT_EQ(entry->status, qint32(Status::VALID)) << name;
    const QImage image = cache().loadPngTexture(FilePath(QString::fromLatin1(name)), QSize(720, 312));
    EXPECT_FALSE(image.isNull()) << name;
  }
  EXPECT_EQ(cache().ValidImagePath(101, 1), FilePath(kToday));
  EXPECT_TRUE(cache().ValidImagePath(104, 1).isEmpty());  // no image for that performance

  Pass();
  EXPECT_EQ(ImageRequests(), 0);
}

// After a first pass has a valid image of 101_1: what a change on the server
// (and a failing server) does to it, and what the pass after that brings.
struct Change {
  const char* name;
  const char* version;  // the new image version on the server (nullptr: unchanged)
  const char* fault;    // the completion-image action fails this way (nullptr: answers)
  bool brokenDigest;
  // After the pass with the change:
  bool fileChanged;     // the bytes differ from the first version
  bool fileKept;        // some verified file is there
  Status status;
  // After one more pass with the server healthy again:
  bool recoveredChanged;
};

void PrintTo(const Change& c, std::ostream* os) {
  *os << c.name;
}

class CompletionImageChange : public CompletionImageCache, public ::testing::WithParamInterface<Change> {};

TEST_P(CompletionImageChange, KeepsOnlyVerifiedImagesAndTheNewestVersionWins) {
  const Change& c = GetParam();
  Pass();
  const QByteArray first = FileBytes(kToday);
  ASSERT_FALSE(first.isEmpty());

  if (c.version) SetVersion(c.version);
  if (c.fault) {
    ASSERT_TRUE(server_->SetFault(QStringLiteral("ticket/completion_img"), QString::fromLatin1(c.fault)));
  }
  server_->Service().SetCompletionImageDigestBroken(c.brokenDigest);
  Pass();

  const auto* entry = Entry(kToday);
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->status, qint32(c.status));
  if (c.version && (c.fileChanged || c.status == Status::WAIT)) {
    EXPECT_EQ(entry->lastUpdateStr, QString::fromLatin1(c.version));
  }
  EXPECT_EQ(!cache().ValidImagePath(101, 1).isEmpty(), c.fileKept);
  const QByteArray now = FileBytes(kToday);
  EXPECT_EQ(now != first, c.fileChanged);
  if (!now.isEmpty()) {
    EXPECT_FALSE(cache().loadPngTexture(FilePath(kToday), QSize(720, 312)).isNull());
  }

  server_->ClearFaults();
  server_->Service().SetCompletionImageDigestBroken(false);
  Pass();
  EXPECT_EQ(Entry(kToday)->status, qint32(Status::VALID));
  EXPECT_EQ(FileBytes(kToday) != first, c.recoveredChanged);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CompletionImageChange,
    ::testing::Values(
        Change{"UnchangedVersion", nullptr, nullptr, false, false, true, Status::VALID, false},
        Change{"NewerVersionReplacesTheFile", "2099-01-01 10:00:00", nullptr, false, true, true, Status::VALID,
               true},
        Change{"FailedDownloadKeepsThePreviousImage", "2099-01-01 10:00:00", "drop", false, false, true,
               Status::WAIT, true},
        Change{"ServerErrorKeepsThePreviousImage", "2099-01-01 10:00:00", "status:500", false, false, true,
               Status::WAIT, true},
        Change{"BadDigestIsNeverWrittenAndRetriedNextPass", "2099-01-01 10:00:00", nullptr, true, false, true,
               Status::WAIT, true},
        Change{"OlderVersionIsNoUpdate", "2000-01-01 10:00:00", nullptr, false, false, true, Status::VALID,
               false}),
    [](const ::testing::TestParamInfo<Change>& info) { return std::string(info.param.name); });

TEST_F(CompletionImageCache, ImageWithABadDigestIsNeverShownAndTheNextPassFetchesItAgain) {
  server_->Service().SetCompletionImageDigestBroken(true);
  Pass();
  EXPECT_FALSE(QFile::exists(FilePath(kToday)));
  EXPECT_TRUE(cache().ValidImagePath(101, 1).isEmpty());
  ASSERT_TRUE(Entry(kToday));
  EXPECT_EQ(Entry(kToday)->status, qint32(Status::WAIT));

  server_->Service().SetCompletionImageDigestBroken(false);
  // The open ticket's check after a refresh (as the app wires it) is enough to retry.
  AppInfo::instance().CurrentTicket = AppInfo::instance().FindTicket(QStringLiteral("S1001"));
  ASSERT_TRUE(AppInfo::instance().CurrentTicket);
  server_->ClearRequests();
  ASSERT_TRUE(harness_->sc().ops.DownloadCurrentCompletionImage);
  harness_->sc().ops.DownloadCurrentCompletionImage();
  ASSERT_TRUE(RunUntil([&] { return !AnyLoading(); }));
  EXPECT_EQ(ImageRequests(), 1);
  EXPECT_EQ(cache().ValidImagePath(101, 1), FilePath(kToday));
}

TEST_F(CompletionImageCache, ImagesNoTicketRefersToAreDeletedButNothingOutsideTheFolder) {
  Pass();
  AppInfo& info = AppInfo::instance();
  // A stale image of a performance the holder no longer has, and an index
  // entry whose name (read back from the state) points outside the folder.
  const QString outside = store_.rootPath() + QStringLiteral("/keep.png");
  {
    QFile f(FilePath(QStringLiteral("999_1.png")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
    QFile g(outside);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write("keep");
  }
  const QString traversal = QDir(cache().CompletionImageDir()).relativeFilePath(outside);
  info.CompletionImgDats.append({QStringLiteral("999_1.png"), QStringLiteral("2024-05-01 10:00:00"),
                                 qint32(Status::VALID)});
  info.CompletionImgDats.append({traversal, QStringLiteral("2024-05-01 10:00:00"), qint32(Status::VALID)});
  // And the organiser withdraws the image of 101_1.
  SetVersion("");

  Pass();
  EXPECT_FALSE(Entry(QStringLiteral("999_1.png")));
  EXPECT_FALSE(QFile::exists(FilePath(QStringLiteral("999_1.png"))));
  EXPECT_FALSE(Entry(traversal));
  EXPECT_TRUE(QFile::exists(outside));
  EXPECT_FALSE(Entry(kToday));
  EXPECT_FALSE(QFile::exists(FilePath(kToday)));
  EXPECT_TRUE(cache().ValidImagePath(101, 1).isEmpty());
  EXPECT_TRUE(Entry(QStringLiteral("102_1.png")));  // still referred to
}

TEST_F(CompletionImageCache, WithBothListsEmptyAPassChangesNothing) {
  Pass();
  AppInfo& info = AppInfo::instance();
  const auto before = info.CompletionImgDats.size();
  info.AvailableTickets.clear();
  info.UsedTickets.clear();
  Pass();
  EXPECT_EQ(info.CompletionImgDats.size(), before);
  EXPECT_TRUE(QFile::exists(FilePath(kToday)));
}

TEST(CompletionImageLoad, RejectsAnImageOfAnotherSizeAndWhatIsNoPng) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString old = dir.filePath(QStringLiteral("old.png"));
  ASSERT_TRUE(QImage(720, 520, QImage::Format_RGB32).save(old, "PNG"));
  const QString text = dir.filePath(QStringLiteral("text.png"));
  {
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not an image at all, just some text");
  }
  DLImageTexture cache;
  cache.DebugCompleteImage = false;
  struct Row {
    QString path;
    QSize size;
    bool loads;
  };
  const Row rows[] = {
      {old, QSize(720, 312), false},
      {old, QSize(), true},
      {text, QSize(), false},
      {dir.filePath(QStringLiteral("missing.png")), QSize(), false},
  };
  for (const Row& r : rows)
    EXPECT_EQ(!cache.loadPngTexture(r.path, r.size).isNull(), r.loads) << r.path.toStdString();
}

}  // namespace
