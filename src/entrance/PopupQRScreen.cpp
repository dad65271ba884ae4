/*
 * Builds all the fixed texts and the QR picture once in the constructor, from AppInfo's current
 * ticket and the texts handed in. After that each clock frame only recomputes the growing logos
 * and emits tick, which also makes the layout read the device time again. ShowQRScreen keeps a
 * single popup open through g_current, and Close is the one way out that runs the close callback.
 */
#include "entrance/PopupQRScreen.h"

#include <QBuffer>
#include <QEasingCurve>
#include <QPointer>

#include "core/LanguageContoller.h"
#include "core/PinoColors.h"
#include "core/PinoDateTime.h"
#include "core/PinoExtensions.h"
#include "core/PopupStack.h"
#include "core/TimeSource.h"
#include "entrance/QRCode.h"
#include "store/AppInfo.h"

namespace {

// Does not own the popup, and turns null by itself if the stack deletes it without Close.
QPointer<PopupQRScreen> g_current;

QString dayOf(const QDateTime& d) {
  return PinoExtensions::ToKanjiPattern(d, QStringLiteral("yyyy年MM月dd日(ddd)"));
}

// Gives for example "開場 : 17:00 / 開演 : 18:00", one half when only one time is known, and an empty
// string for neither, in which case the message gets no line.
QString openAndStart(const Wire::ResponseTicket& t) {
  QStringList parts;
  if (!t.open_time.isEmpty()) parts << QStringLiteral("開場 : ") + t.open_time;
  if (!t.start_time.isEmpty()) parts << QStringLiteral("開演 : ") + t.start_time;
  return parts.join(QStringLiteral(" / "));
}

}  // namespace

PopupQRScreen::PopupQRScreen(PopupStack* stack, const Texts& texts, std::function<void()> closeCallback)
    : PopupOverlay(stack), qrText_(texts.qrString), close_(std::move(closeCallback)) {
  const auto ticket = AppInfo::instance().CurrentTicket;
  QStringList lines;
  if (ticket) {
    title_ = ticket->performance_name;
    const QString day = ticket->IsPerformanceTypeStandard()
                            ? dayOf(ticket->PerformanceDate())
                            : dayOf(ticket->PerformanceStartDate()) + QStringLiteral("～") +
                                  dayOf(ticket->PerformanceEndDate());
    lines << LanguageContoller::Get(QStringLiteral("EntryQRPopupPerformaceDay")) + QStringLiteral(" : ") + day;
    const QString times = openAndStart(*ticket);
    if (!times.isEmpty()) lines << times;
    logoColor_ = PinoExtensions::SetColorWithHex(PinoColors::Primary, ticket->background_color);
  } else {
    logoColor_ = PinoColors::Primary;
  }
  if (!texts.zashu.isEmpty()) lines << texts.zashu;
  if (!texts.gateText.isEmpty()) lines << texts.gateText;
  message_ = lines.join(QLatin1Char('\n'));
  seat_ = texts.seatNum;
  QStringList second;
  for (const QString& s : {texts.userName, texts.userTel, texts.priceText})
    if (!s.isEmpty()) second << s;
  second_ = second.join(QLatin1Char('\n'));
  const QImage qr = QRCode::EncodeShown(texts.qrString);
  // Text that cannot be encoded leaves qrUrl_ empty and qrModules_ without entries.
  if (!qr.isNull()) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    qr.save(&buffer, "PNG");
    qrUrl_ = QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
  }
  std::vector<bool> dark;
  if (QRCode::Modules(texts.qrString, &qrWidth_, &dark))
    for (bool d : dark) qrModules_ << d;
  startMs_ = TimeSource::instance().runningMs();
  connect(&TimeSource::instance(), &TimeSource::frame, this, &PopupQRScreen::frame);
  // Fills logos_ at once, so the first copy is there before the first clock tick.
  frame(startMs_);
}

PopupQRScreen::~PopupQRScreen() = default;

PopupQRScreen* PopupQRScreen::current() {
  return g_current;
}

PopupQRScreen* PopupQRScreen::ShowQRScreen(PopupStack& stack, const Texts& texts, std::function<void()> reselect,
                                           std::function<void()> closeCallback) {
  if (g_current) {
    // Must come before the new popup is stored, because Close clears g_current.
    g_current->Close();
    if (reselect) reselect();
  }
  auto* popup = stack.CreatePopup<PopupQRScreen>(texts, std::move(closeCallback));
  g_current = popup;
  stack.AddPopupScreen(popup, PinoEnums::PopupHierarchy::Default);
  return popup;
}

QString PopupQRScreen::caution() const {
  return LanguageContoller::Get(QStringLiteral("EntryQRPopupCaution"));
}

QString PopupQRScreen::deviceTime() const {
  return PinoDateTime::Now().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
}

void PopupQRScreen::frame(qint64 runningMs) {
  // Two copies, the second a second behind, each growing 0.02 -> 1.5 in 2 s.
  QVariantList out;
  const qint64 cycle = qint64(AnimeDuration * 1000);
  for (int k = 0; k < 2; ++k) {
    const qint64 age = runningMs - startMs_ - k * 1000;
    if (age < 0) continue;
    // After 2500 ms the first copy is at 500 / 2000 = 0.25 and the second, aged 1500 ms, at 0.75;
    // the easing turns 0.25 into 0.4375 and so a scale of about 0.67.
    const double p = double(age % cycle) / double(cycle);
    out << 0.02 + (1.5 - 0.02) * QEasingCurve(QEasingCurve::OutQuad).valueForProgress(p);
  }
  logos_ = out;
  Q_EMIT tick();
}

bool PopupQRScreen::HistoryClose() {
  Close();
  return true;
}

void PopupQRScreen::Close() {
  if (closed_) return;
  closed_ = true;
  disconnect(&TimeSource::instance(), nullptr, this, nullptr);
  if (g_current == this) g_current = nullptr;
  // Moved into a local so that the callback can still run after RemoveSelf without touching this
  // object; closed_ keeps a second call from running it again.
  auto close = std::move(close_);
  RemoveSelf();
  if (close) close();
}
