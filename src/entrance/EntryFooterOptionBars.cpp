/*
 * Holds the state of the entry screen's footer: the fellow-approval bar with its switch, and the
 * bar that links to another app. Setters emit changed for the layout to read again, and Height
 * follows from which bars show. FellowApprovalCode separately checks a typed code against the
 * current time formatted by a pattern, with growing waits after wrong tries.
 */
#include "entrance/EntryFooterOptionBars.h"

#include <QUrl>

#include "BuildSettings.h"
#include "core/LanguageContoller.h"
#include "core/PinoDateTime.h"
#include "core/TimeSource.h"
#include "platform/PlatformBackend.h"
#include "ui/Buttons.h"

FellowApprovalCode::FellowApprovalCode(QString datePattern) : pattern_(std::move(datePattern)) {}
FellowApprovalCode::FellowApprovalCode() : FellowApprovalCode(QString::fromLatin1(BuildSettings::FellowApprovalPattern)) {}

qint64 FellowApprovalCode::WaitMs() const {
  return std::max<qint64>(0, nextAllowedMs_ - TimeSource::instance().runningMs());
}

FellowApprovalCode::Result FellowApprovalCode::Try(const QString& code) {
  if (WaitMs() > 0) return Result::TooSoon;
  const QByteArray expected = PinoDateTime::Now().toString(pattern_).toUtf8();
  const QByteArray given = code.trimmed().toUtf8();
  // Compared in full whatever the first difference, so timing tells nothing.
  unsigned diff = unsigned(expected.size() ^ given.size());
  // Missing characters count as 0, and the sizes are already mixed into diff, so a longer code
  // that merely begins with the expected one is refused.
  for (qsizetype i = 0; i < expected.size(); ++i)
    diff |= unsigned(uchar(expected[i]) ^ uchar(i < given.size() ? given[i] : 0));
  if (diff == 0 && !expected.isEmpty()) {
    wrong_ = 0;
    nextAllowedMs_ = 0;
    return Result::Accepted;
  }
  // The wait doubles with each wrong code: 1 s, 2 s, 4 s. The shift stops at 16, about 18 hours,
  // and an accepted code starts again at 1 s. A try made too soon does not count.
  nextAllowedMs_ = TimeSource::instance().runningMs() + (qint64(1000) << std::min(wrong_, 16));
  ++wrong_;
  return Result::Wrong;
}

EntryFooterOptionBars::EntryFooterOptionBars(QObject* parent) : QObject(parent) {}

QString EntryFooterOptionBars::fellowApprovalBarTitle() const {
  return LanguageContoller::Get(QStringLiteral("EntryFellowApprovalBarTitle"));
}

void EntryFooterOptionBars::SetTicket(const Wire::ResponseTicket& ticket) {
  exAppUrl_ = ticket.external_app_url;
  exAppBar_ = !exAppUrl_.isEmpty();
  exAppText_ = exAppBar_ ? ticket.ExAppShortName() + QStringLiteral("へ") : QString();
  Q_EMIT changed();
}

void EntryFooterOptionBars::ApprovalBtnOff() {
  // Set even if approvalOn_ is already false, so a switch showing otherwise is brought back in
  // line.
  if (switch_) switch_->SetStatus(false);
  if (!approvalOn_) return;
  approvalOn_ = false;
  Q_EMIT changed();
}

void EntryFooterOptionBars::ApprovalBtnOn() {
  if (switch_) switch_->SetStatus(true);
  if (approvalOn_) return;
  approvalOn_ = true;
  Q_EMIT changed();
}

QObject* EntryFooterOptionBars::approvalSwitch() const {
  return switch_;
}

void EntryFooterOptionBars::setApprovalSwitch(QObject* item) {
  // Another kind of item casts to null and leaves no switch. A new switch takes over the state
  // held here.
  switch_ = qobject_cast<ButtonSwitch*>(item);
  if (switch_) switch_->SetStatus(approvalOn_);
  Q_EMIT changed();
}

void EntryFooterOptionBars::FellowApprovalBarSetActive(bool active) {
  if (approvalBar_ == active) return;
  approvalBar_ = active;
  Q_EMIT changed();
}

void EntryFooterOptionBars::ExAppLinkBarSetActive(bool active) {
  if (exAppBar_ == active) return;
  exAppBar_ = active;
  Q_EMIT changed();
}

double EntryFooterOptionBars::Height() const {
  // With both bars showing this is 162 + 72 = 234.
  return (approvalBar_ ? 162 : 72) + (exAppBar_ ? 72 : 0);
}

bool EntryFooterOptionBars::MayOpen(const QString& url) {
  const QUrl parsed(url, QUrl::StrictMode);
  if (!parsed.isValid()) return false;
  const QString scheme = parsed.scheme().toLower();
  if (scheme == QLatin1String("https")) return !parsed.host().isEmpty();
  // Empty entries are skipped, as they would match an address without a scheme.
  for (const char* allowed : BuildSettings::ExternalAppSchemes)
    if (*allowed && scheme == QLatin1String(allowed)) return true;
  return false;
}

void EntryFooterOptionBars::OpenExApp() {
  // SetTicket shows the bar for any non-empty address, so the scheme is checked here, at the tap.
  if (!MayOpen(exAppUrl_)) return;
  PlatformBackend::instance().openUrl(QUrl(exAppUrl_, QUrl::StrictMode));
}
