/*
 * Builds the two version windows. The values they show are read once, in the constructors, so a
 * later change of the stored sign-in does not reach an open window. The modal turns them into rows
 * with tap handlers, the popup into a single text. Handlers that lead on to another step close
 * their own window first, and take what they still need from it before that.
 */
#include "notices/ModalVersion.h"

#include <QPointer>

#include "BuildSettings.h"
#include "core/PopupStack.h"
#include "core/ScreenController.h"
#include "store/AppInfo.h"

namespace {
// Without a controller there is no scene to test: the answer is false and the deletion rows are
// built.
bool onLoginScene() {
  return ScreenController::exists() && IsLoginScene(ScreenController::instance().CurrentScene());
}
QString appVersion() {
  return QString::fromLatin1(BuildSettings::AppVersion);
}
}  // namespace

ModalVersion::ModalVersion(PopupStack* stack) : RowsModal(stack) {
  title_ = stack->Text(QStringLiteral("VersionAndDelAccountTitle"));
  Build();
}

void ModalVersion::Build() {
  PopupStack* s = stack();
  const auto t = [s](const char* key) { return s->Text(QLatin1String(key)); };
  const AppInfo& info = AppInfo::instance();
  rows_.Header(t("VersionAndDelAccountGroup0HeaderTitle"));
  rows_.Value(t("VersionAndDelAccountGroup0label0"), appVersion());
  rows_.Value(t("VersionAndDelAccountGroup0label1"), info.aid);
  rows_.Value(t("VersionAndDelAccountGroup0label2"), info.LoginTel);

  rows_.Header(t("VersionAndDelAccountGroup1HeaderTitle"), t("VersionAndDelAccountGroup1Sentence"));
  // The outer info is const, so the handler fetches AppInfo again. It saves at once, so the choice
  // does not wait for another save.
  rows_.Switch(t("VersionAndDelAccountGroup1label0"), info.PermissionErrLog, [](bool on) {
    AppInfo& info = AppInfo::instance();
    info.PermissionErrLog = on;
    info.Save();
  });

  // Becomes null once the modal is destroyed, so a late tap on a row does nothing.
  QPointer<ModalVersion> self(this);
  if (!onLoginScene()) {
    rows_.Header(t("VersionAndDelAccountGroup2HeaderTitle"));
    // Deletion asks once more (AppInfo::DeleteAccount's confirmation) before anything is sent.
    rows_.Button(t("VersionAndDelAccountGroup2label0"), t("VersionAndDelAccountGroup2BtnTitle"), [self] {
      // Without the isHiding test a second tap during the hiding would start the deletion again.
      if (!self || self->isHiding()) return;
      self->Hide();
      AppInfo::instance().DeleteAccount();
    }, false);
  }

  rows_.Header(t("VersionAndDelAccountGroup3HeaderTitle"));
  rows_.Button(t("VersionAndDelAccountGroup3label0"), t("VersionAndDelAccountGroup3BtnTitle"), [self] {
    if (!self || self->isHiding()) return;
    PopupStack* stack = self->stack();
    self->Hide();
    stack->ShowLicenseScreen();
  });
  Q_EMIT rowsChanged();
}

ScreenVersion::ScreenVersion(PopupStack* stack) : PopupOverlay(stack) {
  const auto& services = stack->services;
  // Either service may be unset: the sign-in values are then blank and the version is the built-in
  // one.
  const SignInSnapshot signIn = services.storedSignIn ? services.storedSignIn() : SignInSnapshot{};
  const QString version = services.appVersion ? services.appVersion() : appVersion();
  text_ = QStringLiteral(": ") + version + QStringLiteral("\n: ") + signIn.aid + QStringLiteral("\n: ") +
          signIn.loginTel + QLatin1Char('\n');
}

QUrl ScreenVersion::templateUrl() const {
  return QUrl(QStringLiteral("qrc:/qml/notices/ScreenVersion.qml"));
}

QString ScreenVersion::title() const {
  return stack()->Text(QStringLiteral("VersionPopupTitle"));
}

void ScreenVersion::OK() {
  if (done_) return;
  // Set before the removal, so a repeated tap, or the licence button after it, has no effect.
  done_ = true;
  RemoveSelf();
}

void ScreenVersion::BackgroundClose() {
  OK();
}

void ScreenVersion::ShowLicense() {
  if (done_) return;
  done_ = true;
  // Read before RemoveSelf, after which this object is no longer used.
  PopupStack* s = stack();
  RemoveSelf();
  if (s) s->ShowLicenseScreen();
}

bool ScreenVersion::HistoryClose() {
  OK();
  return true;
}
