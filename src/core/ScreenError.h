#pragma once
// The error dialog: a title with the status code, the message for that code
// and one OK button. Code 311 (session no longer valid) signs the holder out.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "core/PopupOverlay.h"
#include "core/PopupServices.h"

class ScreenError : public PopupOverlay {
  Q_OBJECT
  Q_PROPERTY(QString title READ title NOTIFY contentChanged)
  Q_PROPERTY(QString message READ message NOTIFY contentChanged)
  Q_PROPERTY(QString aidText READ aidText NOTIFY contentChanged)
  Q_PROPERTY(bool okVisible READ okVisible NOTIFY contentChanged)

 public:
  using Callback = std::function<void()>;

  explicit ScreenError(PopupStack* stack);

  // Sets the dialog up for a status code (the communication and API errors
  // already mapped by the caller) and, for 311, clears the stored sign-in.
  void ShowCode(int code, const QList<int>& codes, Callback cb);
  void ShowTexts(const QString& title, const QString& message, Callback cb);

  QString GetErrorTitleWithCodeNum(int code) const;
  // The code's text followed by at most three item texts and "その他" when more follow.
  QString GetCodeAndCodesMessage(int code, const QList<int>& codes, const QStringList& lines = {}) const;
  // The report text sent with the error log of an authentication error.
  QString AuthErrorReport(const SignInSnapshot& signIn) const;

  QUrl templateUrl() const override;
  bool HistoryClose() override;
  Q_INVOKABLE void OkTapped();
  Q_INVOKABLE void BackgroundTapped() override;

  int code() const { return code_; }
  QString title() const { return title_; }
  QString message() const { return message_; }
  QString aidText() const { return aidText_; }
  bool okVisible() const { return okVisible_; }

 Q_SIGNALS:
  void contentChanged();

 protected:
  void OnShown() override;

 private:
  void SendAuthErrorLog();

  int code_ = -1;
  QString title_, message_, aidText_;
  bool okVisible_ = false;
  bool okTapped_ = false;
  Callback cb_;
  // The sign-in as it was when the authentication error was shown, before
  // the stored data was cleared; the error log on OK is sent with it.
  std::optional<SignInSnapshot> signInAtShow_;
};
