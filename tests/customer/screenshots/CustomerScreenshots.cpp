// Renders the customer-data modal offscreen against the development server
// on loopback and writes a PNG of every step as the holder meets it: the
// e-mail and passcode steps with the keyboard up and with their messages,
// the input step with the keyboard on a form near the top and near the end
// and with the list of what is missing, the review, the saved data, the
// identification with its mismatch dialog, and the menu; each at 390 x 844
// and 320 x 568. Where the desktop draws no keyboard, a grey stand-in shows
// the room a phone's keyboard takes (40 % of the window's height).
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include "app/AppWiring.h"
#include "core/PopupStack.h"
#include "customer/ModalCustomerDat.h"
#include "customer/PostalCodeTable.h"
#include "devserver/DevServer.h"
#include "entrance/EntranceScenes.h"
#include "net/API.h"
#include "net/NetTestSupport.h"
#include "platform/DeviceProfile.h"
#include "store/AppInfo.h"
#include "support/SceneHarness.h"
#include "tickets/TicketScenes.h"
#include "ui/SafeAreaEnvironment.h"

namespace {

using Step = ModalCustomerDat::Step;
const QString kTel = QString::fromLatin1(DevService::DemoTel);

// The step view in sight: the widest visible flickable at the modal's left edge.
QQuickItem* shownStepView(QQuickItem* item) {
  for (QQuickItem* child : item->childItems()) {
    if (!child->isVisible()) continue;
    if (child->inherits("QQuickFlickable") && qAbs(child->mapToScene(QPointF(0, 0)).x()) < 1 &&
        child->property("title").isValid())
      return child;
    if (QQuickItem* inner = shownStepView(child)) return inner;
  }
  return nullptr;
}

class Shooter {
 public:
  Shooter(QSize size, QString outDir) : size_(size), outDir_(std::move(outDir)) {}

  bool Run() {
    if (!dir_.isValid() || !startServer()) return false;
    SceneHarness::Options options = SceneHarness::SignedIn();
    options.withWindow = true;
    options.sessionId = AppInfo::instance().SessionId;
    harness_ = std::make_unique<SceneHarness>(options);
    AppWiring::Wire(harness_->sc(), DeviceProfile{});
    if (!harness_->window()) return false;
    harness_->window()->resize(size_);
    QCoreApplication::processEvents();
    harness_->clock().setNow(QDateTime::currentDateTime());
    harness_->Start();
    SafeAreaEnvironment::TakeInsetsFromPlatform(harness_->window()->contentItem());
    PostalCodeTable::instance().Load();
    harness_->Step(100);
    const bool ok = registration() && identification();
    harness_.reset();
    AppInfo::Unload();
    server_->Stop();
    return ok && ok_;
  }

 private:
  bool startServer() {
    DevServerOptions options;
    options.stateFile = dir_.filePath(QStringLiteral("server/state.json"));
    options.sample = true;
    server_ = std::make_unique<DevServer>(options);
    QString error;
    API::RunSettings settings;
    if (!server_->Start(&error) ||
        !API::RunSettingsFromOptions(server_->BaseUrl(), server_->Certs().caCert, &settings, &error)) {
      qWarning("devserver: %s", qPrintable(error));
      return false;
    }
    API::instance().configure(settings);
    AppInfo::Unload();
    AppInfo::SetDataDir(dir_.filePath(QStringLiteral("app")));
    AppInfo::instance().LoginTel = kTel;
    AppInfo::instance().SessionId = server_->Service().IssueSession(kTel);
    return true;
  }

  PopupStack& popups() { return *harness_->sc().popupStack; }

  bool settle(const std::function<bool()>& done) {
    const bool ok = nettest::RunUntil(done);
    harness_->Step(400);
    if (!ok) qWarning("%dx%d: a step never came", size_.width(), size_.height());
    return ok;
  }

  // Each grab lays the columns out; what moves after that (a step keeping
  // the edited form in sight) runs between grabs, as between frames.
  void frames() {
    for (int frame = 0; frame < 3; ++frame) {
      harness_->window()->grabWindow();
      QCoreApplication::processEvents();
    }
  }

  // `wait` lets a short message arrive (it comes after 0.6 s, in 0.4 s).
  void shoot(const char* name, qint64 wait = 400) {
    harness_->Step(wait);
    const QString file = QDir(outDir_).filePath(QStringLiteral("customer-%1-%2x%3.png")
                                                    .arg(QLatin1String(name))
                                                    .arg(size_.width())
                                                    .arg(size_.height()));
    frames();
    const bool saved = harness_->window()->grabWindow().save(file);
    qInfo("%s %s", qPrintable(file), saved ? "written" : "FAILED");
    ok_ = ok_ && saved;
  }

  // The keyboard opens on the form and the text is typed; it stays open.
  void typeOpen(ButtonCDForm* form, const QString& text) {
    form->ShowKeyboard();
    form->TextEdited(text);
    frames();
  }
  // Typed, then the keyboard closes (its message, if any, is shown).
  void type(ButtonCDForm* form, const QString& text) {
    typeOpen(form, text);
    form->KeyboardClosed();
  }
  void dropMessage() {
    harness_->Step(100);
    if (popups().currentShortMessageScreen()) popups().HideShortMessageScreen();
    harness_->Step(100);
  }
  // Scrolls the step in sight to the end of its content.
  void scrollToEnd() {
    QQuickItem* view = shownStepView(harness_->window()->contentItem());
    if (!view) return;
    const double end = view->property("contentHeight").toDouble() - view->height();
    view->setProperty("contentY", std::max(0.0, end));
  }

  bool registration() {
    auto* modal = new ModalCustomerDat(&popups());
    modal->Show(Step::Email);
    harness_->Step(600);

    typeOpen(modal->emailForm(), QStringLiteral("hanako@example.jp"));
    shoot("email-keyboard");
    modal->emailForm()->TextEdited(QStringLiteral("hanako @example.jp"));
    modal->emailForm()->KeyboardClosed();  // the space goes, and the holder is told
    shoot("email-message", 1200);
    dropMessage();
    type(modal->emailForm(), QStringLiteral("hanako@example.jp"));
    modal->PrimaryTapped();
    if (!settle([&] { return modal->StepNow == Step::Passcode; })) return false;

    typeOpen(modal->passcodeForm(), QStringLiteral("43"));
    shoot("passcode-keyboard");
    const QString code = server_->Service().MailCodeFor(kTel);
    type(modal->passcodeForm(),
         code == QStringLiteral("0000") ? QStringLiteral("1111") : QStringLiteral("0000"));
    modal->PrimaryTapped();
    shoot("passcode-mismatch");
    popups().HideErrorScreen();
    type(modal->passcodeForm(), code);
    modal->PrimaryTapped();
    harness_->Step(600);
    if (modal->StepNow != Step::Input) return false;

    typeOpen(modal->nameLastForm(), QStringLiteral("山田"));
    shoot("input-keyboard");
    modal->nameLastForm()->TextEdited(QString());
    modal->nameLastForm()->KeyboardClosed();
    dropMessage();
    modal->PrimaryTapped();  // disabled: everything missing is listed
    shoot("input-missing");
    popups().HideErrorScreen();
    harness_->Step(300);

    type(modal->nameLastForm(), QStringLiteral("山田"));
    type(modal->nameFirstForm(), QStringLiteral("花子"));
    type(modal->kanaLastForm(), QStringLiteral("ヤマダ"));
    type(modal->kanaFirstForm(), QStringLiteral("ハナコ"));
    modal->yearPicker()->setText(QStringLiteral("1990年"));
    modal->monthPicker()->setText(QStringLiteral("2月"));
    modal->dayPicker()->setText(QStringLiteral("3日"));
    modal->sexRadios()->OnTapped(1);
    type(modal->postalForm(), QStringLiteral("100000"));  // one digit short
    shoot("input-postal-message", 1200);
    dropMessage();
    type(modal->postalForm(), QStringLiteral("1000001"));
    modal->AddressTapped();
    typeOpen(modal->townForm(), QStringLiteral("千代田1-1"));
    shoot("input-keyboard-town");
    modal->townForm()->KeyboardClosed();
    typeOpen(modal->buildingForm(), QStringLiteral("テッセラハイツ101"));
    shoot("input-keyboard-building");
    modal->buildingForm()->KeyboardClosed();
    harness_->Step(300);
    shoot("input-filled");

    modal->PrimaryTapped();
    harness_->Step(600);
    if (modal->StepNow != Step::Verify) return false;
    shoot("verify");
    scrollToEnd();
    shoot("verify-end");
    modal->PrimaryTapped();
    if (!settle([&] { return modal->StepNow == Step::Done; })) return false;
    shoot("done");
    scrollToEnd();
    shoot("done-end");
    modal->Hide();
    harness_->Step(800);
    return true;
  }

  bool identification() {
    AppInfo::instance().CustomerDat = Wire::CustomerDat{};
    auto* modal = new ModalCustomerDat(&popups());
    modal->Show(Step::Identification);
    if (!settle([&] { return !AppInfo::instance().CustomerDat.birthday.isEmpty(); })) return false;
    harness_->Step(300);
    shoot("identification");
    modal->yearPicker()->setText(QStringLiteral("1991年"));
    modal->monthPicker()->setText(QStringLiteral("2月"));
    modal->dayPicker()->setText(QStringLiteral("3日"));
    modal->PrimaryTapped();
    shoot("identification-mismatch");
    popups().HideInfoScreen();
    modal->yearPicker()->setText(QStringLiteral("1990年"));
    modal->PrimaryTapped();
    if (modal->StepNow != Step::Menu) return false;
    AppInfo::instance().CustomerDat.last_name.clear();
    if (!settle([&] { return !AppInfo::instance().CustomerDat.last_name.isEmpty(); })) return false;
    harness_->Step(300);
    shoot("menu");
    scrollToEnd();
    shoot("menu-end");
    return true;
  }

  QSize size_;
  QString outDir_;
  QTemporaryDir dir_;
  std::unique_ptr<DevServer> server_;
  std::unique_ptr<SceneHarness> harness_;
  bool ok_ = true;
};

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_QUICK_BACKEND", "software");
  QGuiApplication app(argc, argv);
  AddTicketScenes();
  AddEntranceScenes();
  const QString outDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("build/screenshots");
  QDir().mkpath(outDir);
  bool ok = true;
  for (QSize size : {QSize(390, 844), QSize(320, 568)}) {
    Shooter shooter(size, outDir);
    if (!shooter.Run()) {
      qWarning("%dx%d: the screenshots stopped early", size.width(), size.height());
      ok = false;
    }
    SafeAreaEnvironment::ForgetInsets();
  }
  return ok ? 0 : 1;
}
