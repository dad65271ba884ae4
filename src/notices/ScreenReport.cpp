/*
 * Runs the report dialog as a question or as one of two notices, chosen by ShowReport. Choices and
 * answers leave through the seams, each of which may be unset. The question takes one answer per
 * showing and cannot be closed before it, while the notices can be closed at once.
 */
#include "notices/ScreenReport.h"

#include "core/PopupStack.h"

ScreenReport::ScreenReport(PopupStack* stack, Seams seams) : PopupOverlay(stack), seams_(std::move(seams)) {}

QUrl ScreenReport::templateUrl() const {
  return QUrl(QStringLiteral("qrc:/qml/notices/ScreenReport.qml"));
}

QString ScreenReport::title() const {
  return stack()->Text(QStringLiteral("ErrorLogTitle"));
}
QString ScreenReport::linkTitle() const {
  return stack()->Text(QStringLiteral("ErrorLogFAQLinkTitle"));
}
QString ScreenReport::checkTitle() const {
  return stack()->Text(QStringLiteral("ErrorLogSetting0"));
}
QString ScreenReport::primaryTitle() const {
  return stack()->Text(QStringLiteral("ErrorLogBtnTitle"));
}
QString ScreenReport::declineTitle() const {
  return stack()->Text(QStringLiteral("ErrorLogBtnTitleNoSend"));
}
QString ScreenReport::closeTitle() const {
  return stack()->Text(QStringLiteral("ModalBtnCloseTitle"));
}

void ScreenReport::ShowReport(int repMode) {
  mode_ = repMode;
  answered_ = false;
  closed_ = false;
  switch (repMode) {
    case WILL_SEND:
      message_ = stack()->Text(QStringLiteral("ErrorLogMessage0"));
      // The box starts from the stored choice, or unchecked when no seam supplies one.
      CheckFlag = seams_.permissionErrLog && seams_.permissionErrLog();
      break;
    case SENT:
      message_ = stack()->Text(QStringLiteral("ErrorLogMessage1"));
      break;
    default:
      // An unknown value such as 7 becomes OFFLINE, so the buttons derived from mode_ match the
      // message.
      mode_ = OFFLINE;
      message_ = stack()->Text(QStringLiteral("ErrorLogMessage2"));
      break;
  }
  Q_EMIT changed();
}

void ScreenReport::ToggleCheckBtns() {
  if (mode_ != WILL_SEND || answered_) return;
  CheckFlag = !CheckFlag;
  if (seams_.setPermissionErrLog) seams_.setPermissionErrLog(CheckFlag);
  Q_EMIT changed();
}

void ScreenReport::PrimaryTapped() {
  if (mode_ != WILL_SEND) return;
  if (answered_) {
    LogIgnoredTap("PrimaryTapped");
    return;
  }
  // This also makes the close button visible; the dialog stays open with the new message.
  answered_ = true;
  message_ = stack()->Text(QStringLiteral("ErrorLogMessage3"));
  // Stored again even if the box was never touched, so the choice on display is the one saved.
  if (seams_.setPermissionErrLog) seams_.setPermissionErrLog(CheckFlag);
  Q_EMIT changed();
  if (seams_.answered) seams_.answered(true);
}

void ScreenReport::DeclineTapped() {
  if (mode_ != WILL_SEND || answered_) {
    LogIgnoredTap("DeclineTapped");
    return;
  }
  // Must come before CloseTapped, which refuses to close an unanswered question.
  answered_ = true;
  if (seams_.answered) seams_.answered(false);
  CloseTapped();
}

void ScreenReport::CloseTapped() {
  if (!closeVisible() || closed_) return;
  closed_ = true;
  RemoveSelf();
}

void ScreenReport::LinkTapped() {
  if (seams_.openFaq) seams_.openFaq();
}

void ScreenReport::BackgroundTapped() {
  DoNothing();
}

bool ScreenReport::HistoryClose() {
  // An open question stays up, so going back cannot skip the answer.
  if (!closeVisible()) return false;
  CloseTapped();
  return true;
}
