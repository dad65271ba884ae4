// tessera: the phone application, desktop build.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>

#include <cstdio>

#include "BuildSettings.h"
#include "app/AppWiring.h"
#include "tickets/TicketsTypes.h"
#include "app/CommandLine.h"
#include "app/LinkForwarder.h"
#include "app/LoginWiring.h"
#include "core/ScreenController.h"
#include "core/TimeSource.h"
#include "core/Tween.h"
#include "net/API.h"
#include "platform/AppLifecycle.h"
#include "platform/DeviceProfile.h"
#include "platform/PlatformBackend.h"
#include "store/AppInfo.h"
#if TESSERA_DEV_OPTIONS
#include "devserver/DemoServer.h"
#endif

namespace {

// Start-up has settled when no scene transition, tween or animation has run
// for a few frames; a screenshot waits for that, at most kSettleCapMs.
constexpr int kSettledFrames = 3;
constexpr qint64 kSettleCapMs = 8000;

int fail(const QString& message) {
  std::fprintf(stderr, "tessera: %s\n", qPrintable(message));
  return 2;
}

QStringList rawArguments(int argc, char** argv) {
  QStringList args;
  for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  return args;
}

bool isHeadless() {
  const QString name = QGuiApplication::platformName();
  return name == QLatin1String("offscreen") || name == QLatin1String("minimal");
}

// Writes the window's PNG once start-up has settled (or when asked to now).
class Screenshotter : public QObject {
 public:
  Screenshotter(QQuickWindow* window, QString path)
      : QObject(window), window_(window), path_(std::move(path)) {}

  void Arm() {
    startMs_ = TimeSource::instance().runningMs();
    connect(&TimeSource::instance(), &TimeSource::frame, this, [this](qint64 now) {
      if (done_) return;
      const bool busy =
          ScreenController::SceneChanging || Tween::RunningCount() > 0 || TimeSource::AnimationsRunning();
      quietFrames_ = busy ? 0 : quietFrames_ + 1;
      if (quietFrames_ >= kSettledFrames || now - startMs_ >= kSettleCapMs) TakeNow();
    });
  }

  void TakeNow() {
    if (done_) return;
    done_ = true;
    const QImage image = window_->grabWindow();
    if (image.isNull() || !image.save(path_, "PNG")) {
      std::fprintf(stderr, "tessera: cannot write the screenshot %s\n", qPrintable(path_));
      ok_ = false;
      return;
    }
    std::fprintf(stderr, "tessera: screenshot %s (%dx%d)\n", qPrintable(path_), image.width(),
                 image.height());
  }

  bool ok() const { return ok_; }

 private:
  QQuickWindow* window_;
  QString path_;
  qint64 startMs_ = 0;
  int quietFrames_ = 0;
  bool done_ = false;
  bool ok_ = true;
};

}  // namespace

int main(int argc, char** argv) {
  // The scale factor must be known before the application object exists.
  if (const auto early = ParseCommandLine(rawArguments(argc, argv)); early.ok && early.options.scale != 1.0)
    qputenv("QT_SCALE_FACTOR", QByteArray::number(early.options.scale));

  QGuiApplication app(argc, argv);
  QGuiApplication::setOrganizationName(QStringLiteral("Tessera"));
  QGuiApplication::setApplicationName(QStringLiteral("tessera"));

  const auto parsed = ParseCommandLine(app.arguments().mid(1));
  if (!parsed.ok) return fail(parsed.error + QStringLiteral(" (see tessera --help)"));
  const CommandLineOptions& options = parsed.options;
  if (options.help) {
    std::fputs(qPrintable(CommandLineHelp()), stdout);
    return 0;
  }
  CommandLineOptions::SetCurrent(options);

  // Where the server client talks to: the build's endpoint, or for this run
  // the --server host (with --ca-cert trusted as well), or the in-process
  // development server of --demo (trusting only its CA).
  API::RunSettings serverSettings;
  {
    QString error;
    if (!API::RunSettingsFromOptions(options.server, options.caCert, &serverSettings, &error))
      return fail(error);
  }
#if TESSERA_DEV_OPTIONS
  DemoServer demo;
  if (options.demo) {
    if (!options.server.isEmpty() || !options.caCert.isEmpty())
      return fail(QStringLiteral("--demo runs its own server; leave out --server and --ca-cert"));
    QString error;
    if (!demo.Start(options.dataDir, &error)) return fail(QStringLiteral("demo server: ") + error);
    serverSettings = API::RunSettings{};
    QString ignored;
    API::RunSettingsFromOptions(demo.server->BaseUrl(), demo.server->Certs().caCert, &serverSettings,
                                &ignored);
    serverSettings.trust.onlyExtra = true;
  }
  const QString demoDataDir = options.demo ? demo.appDataDir : QString();
#else
  const QString demoDataDir;
#endif
  API::instance().configure(serverSettings);

  const QString dataDir = !demoDataDir.isEmpty() ? demoDataDir
                          : options.dataDir.isEmpty()
                              ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                              : options.dataDir;
  if (!QDir().mkpath(dataDir)) return fail(QStringLiteral("cannot use the data directory %1").arg(dataDir));

  DeviceProfile profile;
  if (!options.platformProfile.isEmpty()) {
    QString error;
    if (!DeviceProfile::Load(options.platformProfile, &profile, &error)) return fail(error);
  }

  LinkForwarder links(dataDir);
  if (!options.link.isEmpty() && links.HandOver(options.link)) return 0;
  links.Listen();

  if (isHeadless()) QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);

  DesktopPlatform platform(profile);
  PlatformBackend::install(&platform);
  AppLifecycle::instance().setLaunchUrl(options.link);
  // The store keeps its key and data files in the folder "local" beside its
  // data directory. A directory named on the command line (or the demo's) must
  // hold all of a run's state, so the store's directory is DIR/files there and
  // its files land in DIR/local rather than in a folder shared by DIR's siblings.
  const bool ownDataDir = !demoDataDir.isEmpty() || !options.dataDir.isEmpty();
  const QString storeDir = ownDataDir ? QDir(dataDir).filePath(QStringLiteral("files")) : dataDir;
  if (!QDir().mkpath(storeDir)) return fail(QStringLiteral("cannot use the data directory %1").arg(storeDir));
  AppInfo::SetDataDir(storeDir);
#if TESSERA_DEV_OPTIONS
  // Against the development server the simulated device reaches it over a
  // simulated phone network: the demo holder signs in through the real login.
  if (options.demo || !options.server.isEmpty()) LoginWiring::InstallDevPhoneNetwork();
#endif
  TimeSource::instance();

  RegisterTicketTypes();  // the Top and Used scenes, before the controller takes the scene table
  ScreenController controller;
  AppWiring::Wire(controller, profile);

  QQmlApplicationEngine engine;
  engine.load(QUrl(QStringLiteral("qrc:/qml/app/Main.qml")));
  if (engine.rootObjects().isEmpty()) return 1;
  auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
  if (!window) return 1;
  controller.AttachCanvas(window, &engine, window->findChild<QQuickItem*>(QStringLiteral("SceneParent")));
  AppWiring::WatchDesktopWindow(window);

  // Start-up proper runs before the first frame is drawn, so that frame
  // already shows the first scene.
  controller.Start();

  Screenshotter* screenshot =
      options.screenshot.isEmpty() ? nullptr : new Screenshotter(window, options.screenshot);
  const bool reportFirstFrame = qEnvironmentVariableIsSet("TESSERA_REPORT_FIRST_FRAME");
  QObject::connect(
      window, &QQuickWindow::frameSwapped, window,
      [screenshot, reportFirstFrame] {
        if (reportFirstFrame) {
          // Start-up timing (bench/): the process ends at its first frame.
          std::fputs("first frame\n", stdout);
          std::fflush(stdout);
          QCoreApplication::exit(0);
          return;
        }
        if (screenshot) screenshot->Arm();
      },
      Qt::SingleShotConnection);

  int exitCode = 0;
  if (options.exitAfterSeconds) {
    TimeSource::instance().after(qint64(*options.exitAfterSeconds * 1000), &app, [screenshot, &exitCode] {
      if (screenshot) {
        screenshot->TakeNow();
        if (!screenshot->ok()) exitCode = 1;
      }
      QCoreApplication::exit(exitCode);
    });
  }
  const int rc = app.exec();
  if (screenshot && !screenshot->ok()) return 1;
  return rc != 0 ? rc : exitCode;
}
