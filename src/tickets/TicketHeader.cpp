/*
 * Builds the header texts from the current ticket and, for the detail type, stacks the text
 * blocks. Layout fills the members, emits changed and then asks for a position pass, which is
 * deferred through TimeSource. The header's type decides where the times go: the entry type has a
 * separate line for them, while detail and allocation append them to the date. Becoming visible
 * starts the work again for the allocation and detail types.
 */
#include "tickets/TicketHeader.h"

#include "core/LanguageContoller.h"
#include "core/PinoExtensions.h"
#include "core/TimeSource.h"
#include "store/AppInfo.h"

namespace {

QString text(const char* key) {
  return LanguageContoller::Get(QString::fromLatin1(key));
}

// "{0}　{1}\n": label, one ideographic space, value and, but for the last
// line, a line break.
QString line(const char* key, const QString& value, bool last) {
  return text(key) + QChar(0x3000) + value + (last ? QString() : QStringLiteral("\n"));
}

}  // namespace

TicketHeader::TicketHeader(QQuickItem* parent) : QQuickItem(parent) {}

// Just notifies; the texts keep their old form until Layout runs again.
void TicketHeader::setMyType(int t) {
  if (int(MyType) == t) return;
  MyType = Type(t);
  Q_EMIT changed();
}

// The delimiter follows the first label alone; when both times exist, the start label is always
// followed by a plain space. Without a ticket, a standard performance or a time the result is
// empty.
QString TicketHeader::GetOpenAndStartTime(const QString& delimiter) {
  const auto& t = AppInfo::instance().CurrentTicket;
  if (!t || !t->IsPerformanceTypeStandard()) return {};
  const bool open = !t->open_time.isEmpty(), start = !t->start_time.isEmpty();
  if (open && start)
    return text("PerformaceOpenTime") + delimiter + t->open_time + QStringLiteral("  ") +
           text("PerformaceStartTime") + QLatin1Char(' ') + t->start_time;
  if (open) return text("PerformaceOpenTime") + delimiter + t->open_time;
  if (start) return text("PerformaceStartTime") + delimiter + t->start_time;
  return {};
}

void TicketHeader::Layout() {
  const auto ticket = AppInfo::instance().CurrentTicket;
  if (!ticket) return;
  const auto& t = *ticket;
  title = t.performance_name;
  location = t.place_name;

  // While the ticket is masked the text is a lone line break, with no name, number or phone in it.
  if (PinoExtensions::IsMaskPrivacyProtectionByDate(t)) {
    applicantInfo = QStringLiteral("\n");
  } else {
    // Name and phone lines appear just when the logged-in number is the buyer's; others see the
    // reservation number and, if present, the member number.
    const bool buyer = t.reservation_user_tell == AppInfo::instance().LoginTel;
    QString info;
    if (buyer)
      info += line(
          "ReservationName",
          t.reservation_user_name.isEmpty() ? QString() : t.reservation_user_name + QStringLiteral(" 様"),
          false);
    info += line("ReservationNumber", t.reservation_no, false);
    if (!t.member_no.isEmpty()) info += line("MemberNumber", t.member_no, false);
    if (buyer) info += line("ReservationPhoneNum", t.reservation_user_tell, true);
    applicantInfo = info;
  }

  const bool english = MyType == Type::Entry;
  if (t.IsPerformanceTypeStandard())
    dateText = PinoExtensions::ToHeaderPattern(t.PerformanceDate(), english);
  else
    dateText = PinoExtensions::ToHeaderPattern(t.PerformanceStartDate(), english) + QStringLiteral("〜") +
               PinoExtensions::ToHeaderPattern(t.PerformanceEndDate(), english);

  // Cleared first, so the types without a separate time line keep nothing from an earlier pass.
  timeText.clear();
  timeVisible = false;
  if (MyType == Type::Entry) {
    timeText = GetOpenAndStartTime(QStringLiteral(" "));
    timeVisible = !timeText.isEmpty();
  } else if ((MyType == Type::Detail || MyType == Type::Allocation) && t.IsPerformanceTypeStandard()) {
    const bool open = !t.open_time.isEmpty(), start = !t.start_time.isEmpty();
    QString times;
    if (open && start)
      times = text("PerformaceOpenTime") + QLatin1Char(' ') + t.open_time + QChar(0x3000) + QChar(0x3000) +
              text("PerformaceStartTime") + QLatin1Char(' ') + t.start_time;
    else if (open)
      times = text("PerformaceOpenTime") + QLatin1Char(' ') + t.open_time;
    else if (start)
      times = text("PerformaceStartTime") + QLatin1Char(' ') + t.start_time;
    // Joined by a line break, which accessibleName later turns into a separator.
    if (!times.isEmpty()) dateText += QLatin1Char('\n') + times;
  }

  tagVisible = !t.ticket_bar_color.isEmpty();
  if (tagVisible) tagColor = PinoExtensions::ColorWithHex(t.ticket_bar_color);
  Q_EMIT changed();
  if (MyType == Type::Detail) ScriptLayoutOnly();
}

void TicketHeader::ScriptLayoutOnly() {
  if (MyType != Type::Detail) return;
  // Each request takes a new number and only the newest one runs: after two quick calls pass_ is
  // 2, so the callback holding 1 does nothing.
  const quint64 pass = ++pass_;
  TimeSource::instance().after(0, this, [this, pass] {
    if (pass == pass_) positionBlocks();
  });
}

// Heights of 40, 60 and 20 give h = 15 + 110 + 44 + 120 = 289 and tops at 110, 172 and 254. A
// missing block is skipped, yet both gaps still count in the height.
void TicketHeader::positionBlocks() {
  QQuickItem* blocks[] = {titleBlock, dateBlock, locationBlock};
  double h = VLGPaddingBtm + VLGPaddingTop + 2 * VLGSpace;
  for (QQuickItem* b : blocks)
    if (b) h += b->height();
  setHeight(h);
  double y = VLGPaddingTop;
  for (QQuickItem* b : blocks) {
    if (!b) continue;
    b->setX(VLGPaddingLeft);
    b->setY(y);
    y += b->height() + VLGSpace;
  }
  // Qt's y grows downwards: the top edge sits h (plus the status bar) above.
  for (QQuickItem* item : {pinchMask.data(), scrollBar.data()})
    if (item) item->setY(h + statusBarHeight);
}

void TicketHeader::itemChange(ItemChange change, const ItemChangeData& data) {
  QQuickItem::itemChange(change, data);
  // Acts on becoming visible, not on hiding.
  if (change != ItemVisibleHasChanged || !data.boolValue) return;
  if (MyType == Type::Allocation) Layout();
  if (MyType == Type::Detail) ScriptLayoutOnly();
}

QString TicketHeader::accessibleName() const {
  QStringList parts{title, dateText, location};
  parts.removeAll(QString());
  return parts.join(QStringLiteral("、")).replace(QLatin1Char('\n'), QStringLiteral("、"));
}
