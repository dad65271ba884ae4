#pragma once
// What the popup stack needs from the rest of the application: texts, the
// stored sign-in, the error-log sender, scene navigation, the platform's URL
// opener and the contact-form cipher. PopupStack::Install (src/app) fills these
// with the real subsystems; tests replace single entries with fakes.

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// The sign-in values an authentication-error report is sent with.
struct SignInSnapshot {
  QString aid;
  QString sessionId;
  QString loginTel;
  QString sessionTime;
};

class PopupStack;

struct PopupServices {
  // Text table lookup by key (empty text for an unknown key).
  std::function<QString(const QString& key)> text;
  // The server's error texts, received at start-up; they win over the built-in ones.
  std::function<std::optional<QString>(int code)> serverErrorText;
  // Clears the stored login and ticket data and saves.
  std::function<void()> resetStoredData;
  std::function<SignInSnapshot()> storedSignIn;
  // Sends an error log with the given sign-in values and report text.
  std::function<void(const SignInSnapshot& signIn, const QString& report)> sendErrorLog;
  std::function<QString()> currentSceneName;
  std::function<bool()> isLoginSceneShown;
  // Returns to the login scene, dropping every other scene.
  std::function<void()> showOnlyLogin;
  // The "AID : " footer line a dialog shows inside the login scenes (empty elsewhere).
  std::function<QString()> popupFooterAid;
  std::function<QString()> deviceModel;
  std::function<QString()> operatingSystem;
  std::function<QString()> appVersion;
  std::function<void(const QUrl& url)> openUrl;
  // The contact-form cipher: Base64 text of the encrypted value (none by default).
  std::function<QString(const QString& plain)> contactEncrypt;
  // The on-screen debug log.
  std::function<void(const QString& line)> debugLog;
  // The general log (ignored taps, tap sinks).
  std::function<void(const QString& line)> log;
  std::function<QString()> storeLink;
  std::function<QString()> contactFormUrl;
  // The prompts before the customer-data modal and the contact form (nothing
  // is shown without them).
  using PromptShow = std::function<void(PopupStack* stack, std::function<void()> positive, std::function<void()> negative)>;
  PromptShow showCustomerDatAgreement;
  PromptShow showCustomerDatUpdate;
  PromptShow showContactAgreement;

  // The application's own subsystems where they exist; nothing stored or sent otherwise.
  static PopupServices Defaults();
};
