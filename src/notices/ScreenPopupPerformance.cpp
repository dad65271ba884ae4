/*
 * Holds what a performance or resale popup displays and decides when its primary button may be
 * tapped. The owner fills actions, the header and the content, then calls Show. Scroll reports
 * from the layout are stored and, once armed, checked against the end of the text. A primary tap
 * runs its action and closes the window, and afterHide then learns which way it was closed.
 */
#include "notices/ScreenPopupPerformance.h"

#include <QVariantMap>

#include "core/LanguageContoller.h"
#include "core/PinoExtensions.h"
#include "core/TimeSource.h"

namespace {
constexpr qint64 kFrameMs = 17;
}

ScreenPopupPerformance::ScreenPopupPerformance(PopupStack* stack) : PopupScreen(stack) {}

QUrl ScreenPopupPerformance::templateUrl() const {
  return QUrl(QStringLiteral("qrc:/qml/notices/ScreenPopupPerformance.qml"));
}

QString ScreenPopupPerformance::DayText(const Wire::ResponseTicket& t) {
  const QString format = QStringLiteral("yyyy年M月dd日（ddd）");
  if (!t.IsPerformanceTypeStandard())
    return PinoExtensions::ToKanjiPattern(t.PerformanceStartDate(), format) + QStringLiteral("〜") +
           PinoExtensions::ToKanjiPattern(t.PerformanceEndDate(), format);
  return PinoExtensions::ToKanjiPattern(t.PerformanceDate(), format);
}

QString ScreenPopupPerformance::TimeText(const Wire::ResponseTicket& t) {
  if (!t.IsPerformanceTypeStandard()) return {};
  QString row;
  if (!t.open_time.isEmpty())
    row += LanguageContoller::Get(QStringLiteral("PerformaceOpenTime")) + QLatin1Char(' ') + t.open_time +
           QStringLiteral("　");
  if (!t.start_time.isEmpty())
    row += LanguageContoller::Get(QStringLiteral("PerformaceStartTime")) + QLatin1Char(' ') + t.start_time;
  // Trimming also removes the full-width space left behind when there is an opening time but no
  // start time.
  return row.trimmed();
}

void ScreenPopupPerformance::SetHeader(const Wire::ResponseTicket& ticket) {
  performanceName_ = ticket.performance_name;
  dayText_ = DayText(ticket);
  timeText_ = TimeText(ticket);
  placeName_ = ticket.place_name;
  Q_EMIT contentChanged();
}

void ScreenPopupPerformance::SetContent(PopupType type, const QString& messageTitle, const QString& message,
                                        const QString& primaryTitle, bool primaryVisible, const QList<Link>& links,
                                        bool checkScrolledEnd) {
  ThisPopupType = type;
  messageTitle_ = messageTitle;
  message_ = message;
  primaryTitle_ = primaryTitle;
  primaryVisible_ = primaryVisible;
  links_ = links;
  // Without a primary button there is nothing to hold back, so the scroll rule is dropped.
  CheckScrolledEnd = checkScrolledEnd && primaryVisible;
  SetPrimaryEnabled(!CheckScrolledEnd);
  Q_EMIT contentChanged();
}

void ScreenPopupPerformance::Show() {
  btn0Tapped = false;
  byPrimary_ = false;
  scrollArmed_ = false;
  // One frame after showing: a text that fits without scrolling enables the button at once.
  TimeSource::instance().after(kFrameMs, this, [this] {
    scrollArmed_ = true;
    CheckScrollEnd();
  });
  PopupScreen::Show([this] {
    // byPrimary_ is read when the window has hidden, not when Show is called, so it carries the
    // result of the tap.
    if (actions.afterHide) actions.afterHide(byPrimary_);
  });
}

QVariantList ScreenPopupPerformance::links() const {
  QVariantList out;
  for (const Link& l : links_) out << QVariantMap{{QStringLiteral("title"), l.title}};
  return out;
}

void ScreenPopupPerformance::ScrollChanged(double contentHeight, double scrollPosition, double viewportHeight) {
  // Stored without its sign, so a negative value can only be the initial -1, meaning no report
  // yet.
  lastContent_ = std::abs(contentHeight);
  lastPosition_ = scrollPosition;
  lastViewport_ = viewportHeight;
  if (scrollArmed_) CheckScrollEnd();
}

void ScreenPopupPerformance::CheckScrollEnd() {
  if (!CheckScrolledEnd || lastViewport_ <= 0 || lastContent_ < 0) return;
  // Less than 3 units from the end counts as read: with content 1000 and viewport 600, position
  // 398 leaves 2 and enables the button, while 397 leaves 3 and does not.
  if (lastContent_ <= lastViewport_ || lastContent_ - lastViewport_ - lastPosition_ < 3) {
    // Clearing the flag makes this final: scrolling back up does not disable the button again.
    CheckScrolledEnd = false;
    SetPrimaryEnabled(true);
  }
}

void ScreenPopupPerformance::PrimaryTapped() {
  if (!primaryVisible_ || !primaryEnabled_ || isClosing()) return;
  if (btn0Tapped) {
    LogIgnoredTap("ScreenPopupPerformance.PrimaryTapped");
    return;
  }
  // Both flags are set before the action and Close, so a tap arriving during the action is ignored
  // and afterHide gets true.
  btn0Tapped = true;
  byPrimary_ = true;
  if (actions.primary) actions.primary();
  Close();
}

void ScreenPopupPerformance::LinkTapped(int index) {
  if (index < 0 || index >= links_.size() || isClosing()) return;
  if (actions.openLink) actions.openLink(links_[index].url);
}

void ScreenPopupPerformance::SetPrimaryEnabled(bool enabled) {
  if (primaryEnabled_ == enabled) return;
  primaryEnabled_ = enabled;
  Q_EMIT primaryEnabledChanged();
}
