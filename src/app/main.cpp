// tessera: the phone application, desktop build.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLoggingCategory>
#include <QMetaEnum>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <unistd.h>

#include <cstdio>
#include <memory>

#include "BuildSettings.h"
#include "app/AppWiring.h"
#include "app/CommandLine.h"
#include "app/LinkForwarder.h"
#include "app/LoginWiring.h"
#include "app/StartupWarmUp.h"
#include "core/ScreenController.h"
#include "core/TimeSource.h"
#include "core/Tween.h"
#include "entrance/EntranceScenes.h"
#include "net/API.h"
#include "net/NetworkCheckController.h"
#include "platform/AppLifecycle.h"
#include "platform/DeviceProfile.h"
#include "platform/PlatformBackend.h"
#include "store/AppInfo.h"
#include "tickets/TicketScenes.h"
#if TESSERA_DEV_OPTIONS
#include "app/DevSignIn.h"
#include "app/FlowRunner.h"
#include "app/DemoServerProcess.h"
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

#if TESSERA_DEV_OPTIONS
// The development server program: beside the app when installed together,
// else where this build made it.
QString demoServerProgram() {
  const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/tessera-devserver");
  if (QFileInfo(beside).isExecutable()) return beside;
  return QStringLiteral(TESSERA_DEVSERVER_PROGRAM);
}
#endif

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

// A folder the run must write into: false with the reason when it cannot.
bool folderWritable(const QString& dir, QString* why) {
  if (!QDir().mkpath(dir)) {
    *why = QStringLiteral("cannot create %1").arg(dir);
    return false;
  }
  QTemporaryFile probe(QDir(dir).filePath(QStringLiteral(".write-check-XXXXXX")));
  if (!probe.open()) {
    *why = QStringLiteral("cannot write into %1 (%2)").arg(dir, probe.errorString());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // The command line is read before the GUI starts, so --help and option
  // errors work without a display.
  const auto parsed = ParseCommandLine(WithoutQtOptions(rawArguments(argc, argv)));
  if (!parsed.ok) return fail(parsed.error + QStringLiteral(" (see tessera --help)"));
  const CommandLineOptions& options = parsed.options;
  if (options.help) {
    std::fputs(qPrintable(CommandLineHelp()), stdout);
    return 0;
  }
  if (!options.screenshot.isEmpty()) {
    // Checked now rather than when the screenshot is due, seconds later.
    const QString folder = QFileInfo(options.screenshot).absolutePath();
    if (!QFileInfo(folder).isDir() || ::access(QFile::encodeName(folder).constData(), W_OK) != 0)
      return fail(QStringLiteral("--screenshot: the folder %1 does not exist or cannot be written").arg(folder));
  }
  // The scale factor must be known before the application object exists.
  if (options.scale != 1.0) qputenv("QT_SCALE_FACTOR", QByteArray::number(options.scale));

#if defined(NDEBUG) || !TESSERA_DEV_OPTIONS
  // Release and production runs print warnings and errors only; the app's
  // informational and debug lines come back with QT_LOGGING_RULES="tessera.*=true".
  QLoggingCategory::setFilterRules(QStringLiteral("tessera.*.debug=false\ntessera.*.info=false"));
#endif

  // Started before anything else so that it is done before the first text.
  StartupWarmUp warmUp;
  QGuiApplication app(argc, argv);
  QGuiApplication::setOrganizationName(QStringLiteral("Tessera"));
  QGuiApplication::setApplicationName(QStringLiteral("tessera"));

  CommandLineOptions::SetCurrent(options);
#if TESSERA_DEV_OPTIONS
  // A flow runs on a clock it can move forward; it is the time source of the
  // whole run, installed before anything reads the time.
  struct FlowClock {
    FlowTimeSource clock;
    // Back to the system clock while the application object still exists.
    ~FlowClock() { TimeSource::install(nullptr); }
  };
  std::unique_ptr<FlowClock> flowClock;
  QJsonArray flowSteps;
  QString flowError;
  int flowBadStep = -1;
  if (!options.flow.isEmpty()) {
    flowClock = std::make_unique<FlowClock>();
    TimeSource::install(&flowClock->clock);
    FlowRunner::Load(options.flow, &flowSteps, &flowError, &flowBadStep);
  }
#endif

  // Where the server client talks to: the build's endpoint, or for this run
  // the --server host (with --ca-cert trusted as well), or the development
  // server --demo starts beside the app (trusting only its CA).
  API::RunSettings serverSettings;
  {
    QString error;
    if (!API::RunSettingsFromOptions(options.server, options.caCert, &serverSettings, &error))
      return fail(error);
  }
#if TESSERA_DEV_OPTIONS
  DemoServerProcess demo;
  if (options.demo) {
    if (!options.server.isEmpty() || !options.caCert.isEmpty())
      return fail(QStringLiteral("--demo runs its own server; leave out --server and --ca-cert"));
    QString error;
    if (!demo.Start(demoServerProgram(), options.dataDir, &error))
      return fail(QStringLiteral("demo server: ") + error);
    serverSettings = API::RunSettings{};
    QString ignored;
    API::RunSettingsFromOptions(demo.baseUrl, demo.caCert, &serverSettings,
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
  // The store writes into its directory and (outside iOS) the folder "local"
  // beside it; a run that could save nothing is refused now, not discovered later.
  {
    QString why;
    if (!folderWritable(storeDir, &why) ||
        (!profile.isIos() && !folderWritable(QDir::cleanPath(storeDir + QStringLiteral("/../local")), &why)))
      return fail(QStringLiteral("the data directory cannot be used: %1").arg(why));
  }
  // The state is read and decrypted on a worker while the engine is made.
  AppInfo::ReadAhead();
#if TESSERA_DEV_OPTIONS
  // Against the development server the simulated device reaches it over a
  // simulated phone network: the demo holder signs in through the real login.
  if (options.demo || !options.server.isEmpty()) LoginWiring::InstallDevPhoneNetwork();
  if (!options.devSignIn.isEmpty()) {
    QString error;
    if (!DevSignIn::Run(API::instance(), options.devSignIn, &error)) {
      std::fprintf(stderr, "tessera: --dev-signin %s: %s\n", qPrintable(options.devSignIn), qPrintable(error));
      return 1;
    }
  }
#endif
  TimeSource::instance();
  // The first frame counts the network as there; the system is asked once it
  // is out, and the server's requests wait for it too.
  PlatformBackend::DeferNetworkInformation();
  API::instance().transport().Hold();

  AppWiring::RegisterScreens();  // before the controller takes the scene table
  ScreenController controller;
  QQmlApplicationEngine engine;
  const QUrl mainLayout(QStringLiteral("qrc:/qml/app/Main.qml"));
  AppWiring::PreloadFirstLayouts(engine, mainLayout);
  AppWiring::Wire(controller, profile);
  engine.load(mainLayout);
  if (engine.rootObjects().isEmpty()) return 1;
  auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
  if (!window) return 1;
  if (options.windowSize.isValid()) window->resize(options.windowSize);
  controller.AttachCanvas(window, &engine, window->findChild<QQuickItem*>(QStringLiteral("SceneParent")));
  AppWiring::WatchDesktopWindow(window);

  // Start-up proper runs before the first frame is drawn, so that frame
  // already shows the first scene.
  controller.Start();
  // What the first frame does not need: the listener for links handed over
  // by a second start, the system's network information (the bar shows at
  // once if there is no network) and the requests of the first scene; threads
  // started from then on get heaps of their own.
  controller.WhenFirstFrameShown([&links, &warmUp] {
    warmUp.FirstFrameShown();
    links.Listen();
    PlatformBackend::LoadNetworkInformation();
    NetworkCheckController::instance().Check();
    API::instance().transport().Release();
  });

#if TESSERA_DEV_OPTIONS
  FlowRunner* flow = nullptr;
  if (!options.flow.isEmpty()) {
    flow = new FlowRunner({window, &flowClock->clock, options.flowLog}, window);
    QObject::connect(flow, &FlowRunner::finished, &app, [](int code) { QCoreApplication::exit(code); });
    QObject::connect(
        window, &QQuickWindow::frameSwapped, flow,
        [flow, flowSteps, flowError, flowBadStep] { flow->Start(flowSteps, flowError, flowBadStep); },
        Qt::SingleShotConnection);
  }
#endif

  Screenshotter* screenshot =
      options.screenshot.isEmpty() ? nullptr : new Screenshotter(window, options.screenshot);
  const bool reportFirstFrame = qEnvironmentVariableIsSet("TESSERA_REPORT_FIRST_FRAME");
  QObject::connect(
      window, &QQuickWindow::frameSwapped, window,
      [screenshot, reportFirstFrame, &controller] {
        if (reportFirstFrame) {
          // Start-up timing (bench/): the process ends at its first frame,
          // named by the scene it shows.
          std::printf("first frame %s\n",
                      QMetaEnum::fromType<MarouScene>().valueToKey(int(controller.CurrentScene())));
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
