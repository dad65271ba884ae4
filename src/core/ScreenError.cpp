/*
 * Builds the content of an error dialog from a status code or ready texts and handles its single
 * OK button. A Show call fills title and message, and OnShown adds the footer text. Once OK is
 * visible, a background tap and the back key both end in OkTapped, which runs the callback and
 * then removes the dialog. For code 311 the sign-in is captured and cleared on show, then reported
 * on OK.
 */
#include "core/ScreenError.h"


#include "core/PopupStack.h"

namespace {
constexpr int kAuthError = 311;
constexpr int kListMessage = 357;
constexpr int kListedItems = 3;
}  // namespace

ScreenError::ScreenError(PopupStack* stack) : PopupOverlay(stack) {}

QUrl ScreenError::templateUrl() const {
  return QUrl(QStringLiteral("qrc:/qml/core/dialogs/ScreenError.qml"));
}

QString ScreenError::GetErrorTitleWithCodeNum(int code) const {
  return stack()->Text(QStringLiteral("TitleNetworkError")) + QStringLiteral("(コード：") +
         QString::number(code) + QStringLiteral(")");
}

// Texts passed in lines win; codes are looked up only when lines is empty. Empty texts are skipped
// and do not count towards the limit.
QString ScreenError::GetCodeAndCodesMessage(int code, const QList<int>& codes,
                                            const QStringList& lines) const {
  QString result = stack()->GetErrorText(code) + QStringLiteral("\n\n");
  QStringList items = lines;
  if (items.isEmpty())
    for (int c : codes) items << stack()->GetErrorText(c, QString());
  int appended = 0;
  for (int i = 0; i < items.size(); ++i) {
    if (items[i].isEmpty()) continue;
    // Tested before appending, so the marker needs a fourth non-empty text: A, B, C, D gives A, B,
    // C and その他, while A, B, C ends without it.
    if (appended == kListedItems) {
      result += QStringLiteral("\nその他");
      break;
    }
    if (i != 0) result += QLatin1Char('\n');
    result += items[i];
    ++appended;
  }
  return result;
}

void ScreenError::ShowCode(int code, const QList<int>& codes, Callback cb) {
  cb_ = std::move(cb);
  code_ = code;
  if (code == kAuthError) {
    title_ = stack()->Text(QStringLiteral("TitleNetworkError311"));
    auto& services = stack()->services;
    // Must run before resetStoredData, since OK later reports this copy and tests its aid to
    // decide on the login scene.
    if (services.storedSignIn) signInAtShow_ = services.storedSignIn();
    if (services.resetStoredData) services.resetStoredData();
  } else {
    title_ = GetErrorTitleWithCodeNum(code);
  }
  const QString text =
      code == kListMessage ? GetCodeAndCodesMessage(code, codes) : stack()->GetErrorText(code);
  message_ = text + QLatin1Char('\n');
  okVisible_ = true;
  Q_EMIT contentChanged();
}

void ScreenError::ShowTexts(const QString& title, const QString& message, Callback cb) {
  cb_ = std::move(cb);
  // Keeps OkTapped off the 311 path, so plain texts send no error log.
  code_ = -1;
  title_ = title;
  message_ = message + QLatin1Char('\n');
  okVisible_ = true;
  Q_EMIT contentChanged();
}

void ScreenError::OnShown() {
  const auto& services = stack()->services;
  aidText_ = services.popupFooterAid ? services.popupFooterAid() : QString();
  Q_EMIT contentChanged();
}

namespace {
// The report leaves the device as text: a secret keeps only its last four
// characters (enough to tell two apart), the rest is starred.
QString LastFour(const QString& value) {
  // Without this a short value would appear whole: "1234" becomes "****", while "abcdef" becomes
  // "**cdef".
  if (value.size() <= 4) return QString(value.size(), QLatin1Char('*'));
  return QString(value.size() - 4, QLatin1Char('*')) + value.right(4);
}
}  // namespace

// An unset service leaves its value blank, so the report still has all seven lines.
QString ScreenError::AuthErrorReport(const SignInSnapshot& signIn) const {
  const auto& services = stack()->services;
  const auto line = [](const QString& label, const QString& value) {
    return label + value + QLatin1Char('\n');
  };
  // The request carries the session id and number in their own fields; the
  // report's text never does.
  return line(QStringLiteral("AID : "), signIn.aid) + line(QStringLiteral("SessionID : "), LastFour(signIn.sessionId)) +
         line(QStringLiteral("SceenName : "),
              services.currentSceneName ? services.currentSceneName() : QString()) +
         line(QStringLiteral("Device : "), services.deviceModel ? services.deviceModel() : QString()) +
         line(QStringLiteral("TimeSessionID : "), signIn.sessionTime) +
         line(QStringLiteral("OS : "), services.operatingSystem ? services.operatingSystem() : QString()) +
         line(QStringLiteral("tel : "), LastFour(signIn.loginTel));
}

void ScreenError::SendAuthErrorLog() {
  auto& services = stack()->services;
  const SignInSnapshot signIn = signInAtShow_.value_or(SignInSnapshot{});
  if (services.sendErrorLog) services.sendErrorLog(signIn, AuthErrorReport(signIn));
  const bool loginShown = services.isLoginSceneShown && services.isLoginSceneShown();
  // The scene is left as it is only when an aid was captured and the login scene is already up;
  // otherwise showOnlyLogin is called, if set.
  if (signIn.aid.isEmpty() || !loginShown) {
    if (services.showOnlyLogin) services.showOnlyLogin();
  }
}

void ScreenError::OkTapped() {
  if (!okVisible_) return;
  if (okTapped_) {
    LogIgnoredTap("OkTapped");
    return;
  }
  // Set before the callback so that a tap arriving during it is ignored.
  okTapped_ = true;
  if (code_ == kAuthError) SendAuthErrorLog();
  if (cb_) cb_();
  RemoveSelf();
}

void ScreenError::BackgroundTapped() {
  if (okVisible_)
    OkTapped();
  else
    DoNothing();
}

bool ScreenError::HistoryClose() {
  // OK is hidden until a Show call, so closing is refused before that.
  if (!okVisible_) return false;
  OkTapped();
  return true;
}
