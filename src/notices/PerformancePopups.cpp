/*
 * Opens the windows for a ticket's organiser, resale and news messages and carries out what
 * follows when they are confirmed or closed. PerformancePopupRules says which popups are due; this
 * code supplies the signed-in number and the time, fills a window, puts it on the stack and hangs
 * two handlers on it: primary for the confirming button and afterHide for the end. The handlers
 * can run long after the window was built, so they look the ticket and popup up again before
 * changing them, and save through AppInfo. Confirmations go to the server, or into the offline
 * list when no usable answer comes.
 */
#include "notices/PerformancePopups.h"

#include <QPointer>

#include <memory>

#include "core/Constants.h"
#include "core/LanguageContoller.h"
#include "core/PinoDateTime.h"
#include "core/PinoExtensions.h"
#include "core/PopupStack.h"
#include "core/ScreenController.h"
#include "core/ScreenDebugLog.h"
#include "core/TimeSource.h"
#include "net/API.h"
#include "notices/PerformancePopupRules.h"
#include "notices/ScreenNews.h"
#include "notices/ScreenPopupPerformance.h"
#include "platform/BindingAndroidIos.h"
#include "store/AppInfo.h"

namespace PerformancePopups {

namespace {

using Kind = PinoEnums::PerformancePopup;
using Count = PinoEnums::PerformancePopupCount;
namespace Rules = PerformancePopupRules;

constexpr int kValid = int(PinoEnums::APIStatus::Valid);
constexpr int kNoResponse = int(PinoEnums::APIStatus::NoResponse);
constexpr int kUnreadable = 1;  // not sent, or an answer that is not the service's (a captive page)

// Null while no ScreenController exists. Callers test it, and handlers that run later fetch it
// anew instead of keeping a pointer.
PopupStack* stack() {
  return ScreenController::exists() ? ScreenController::instance().popupStack : nullptr;
}

QString loginTel() {
  return AppInfo::instance().LoginTel;
}

void log(const QString& line) {
  ScreenDebugLog::instance().Write(line, ScreenController::UseScreenDebugLogNow());
}

// The ticket as the store holds it now: a refresh may have replaced the
// record the window was opened with, and the device fields live on the new one.
TicketPtr LiveTicket(const TicketPtr& shown) {
  if (!shown) return {};
  // If the store no longer holds the reservation, the record the window was opened with serves
  // instead.
  if (TicketPtr now = AppInfo::instance().FindTicket(shown->reservation_no)) return now;
  return shown;
}

// The id is tried first because a refresh may move popups: for a window opened on "b" at index 1,
// a new list of b, c has it at 0, and index 1 would hit c. The index is the fallback, used if
// still in range. The pointer leads into the ticket's list and holds until that list changes.
Wire::ResponsePopup* LivePopup(const TicketPtr& ticket, const QString& id, qsizetype index) {
  if (!ticket) return nullptr;
  for (auto& p : ticket->popup)
    if (p.id == id) return &p;
  return index >= 0 && index < ticket->popup.size() ? &ticket->popup[index] : nullptr;
}

QString resaleDay(const QDateTime& t) {
  return PinoExtensions::ToKanjiPattern(t, QStringLiteral("yyyy年MM月dd日(ddd)"));
}

// Callers may pass an empty callback for a side where nothing is to follow.
void run(const Callback& cb) {
  if (cb) cb();
}

}  // namespace

// AddPopupScreen for the moment the popups were asked for.
ScreenPopupPerformance* AddPopupScreenFor(const TicketPtr& ticket, qsizetype index, Callback positive,
                                          Callback negative, Hierarchy hierarchy, bool isPromptDist, Timing timing);

bool IsMyTicket(const TicketPtr& ticket) {
  return ticket && Rules::IsMyTicket(*ticket, loginTel());
}

// True also for a popup whose window opens later, so it does not mean that one can be shown at
// this moment.
bool WillShowPerformancePopup(const TicketPtr& ticket, Timing timing) {
  return ticket && Rules::WillShowPerformancePopup(*ticket, timing, loginTel(), PinoDateTime::Now());
}

// Queues the due popups in list order and hands each the same two callbacks, so with two due
// popups a callback can run once per window. Use ShowPopupOrChangeScene where the follow-up must
// hang on a single window.
bool ShowPerformancePopupScreen(const TicketPtr& ticket, Timing timing, Callback positive, Callback negative,
                                Hierarchy hierarchy, bool isPromptDist) {
  if (!ticket) return false;
  // The distribution prompt uses fixed texts instead of a popup record, so ownership and timing
  // are not tested and the index is -1.
  if (isPromptDist) {
    AddPopupScreen(ticket, -1, positive, negative, hierarchy, true);
    return true;
  }
  if (!Rules::TakesPart(*ticket, loginTel())) return false;
  const QDateTime now = PinoDateTime::Now();
  bool queued = false;
  for (qsizetype i = 0; i < ticket->popup.size(); ++i) {
    if (Rules::DistinguishPerformancePopupScreen(*ticket, i, timing, now) != Kind::TimeToShow) continue;
    AddPopupScreenFor(ticket, i, positive, negative, hierarchy, false, timing);
    queued = true;
  }
  return queued;
}

// Queues the due popups with the callbacks on just one of them, named by last, while the others
// get empty ones. This keeps the follow-up, such as a scene change, from being started by several
// windows.
bool ShowPopupOrChangeScene(const TicketPtr& ticket, Callback defaultAct, Callback positive, Callback negative,
                            Timing timing) {
  bool queued = false;
  if (ticket && Rules::TakesPart(*ticket, loginTel())) {
    const QDateTime now = PinoDateTime::Now();
    // Before entry, the highest due UntilConfirm popup is preferred as the carrier. With 0, 1 and
    // 2 due and just 1 of that kind, last is 1, and 2 and 0 open without callbacks. At other
    // moments, or if none is of that kind, it stays -1 for now.
    qsizetype last = timing == Timing::PreEnter
                         ? Rules::IndexOfPerformancePopupWithLimit(*ticket, Timing::PreEnter, loginTel(), now)
                         : -1;
    for (qsizetype i = ticket->popup.size() - 1; i >= 0; --i) {
      if (Rules::DistinguishPerformancePopupScreen(*ticket, i, timing, now) != Kind::TimeToShow) continue;
      // The loop runs downwards, so the first due popup met here is the highest one: with 0 and 2
      // due, last becomes 2.
      if (last == -1) last = i;
      if (i == last)
        AddPopupScreenFor(ticket, i, positive, negative, Hierarchy::LastPreEnter, false, timing);
      else
        AddPopupScreenFor(ticket, i, {}, {}, Hierarchy::PreEnter, false, timing);
      queued = true;
    }
  }
  if (queued) return true;
  // Reached when nothing is due, and for a null ticket or one that does not take part. defaultAct
  // therefore never runs beside a queued window.
  run(defaultAct);
  return false;
}

ScreenPopupPerformance* AddPopupScreen(const TicketPtr& ticket, qsizetype index, Callback positive,
                                       Callback negative, Hierarchy hierarchy, bool isPromptDist) {
  // The moment matters when an UntilConfirm popup is confirmed: it selects which other popups must
  // be confirmed too. Callers of this form get the PreEnter set.
  return AddPopupScreenFor(ticket, index, std::move(positive), std::move(negative), hierarchy, isPromptDist,
                           Timing::PreEnter);
}

ScreenPopupPerformance* AddPopupScreenFor(const TicketPtr& ticket, qsizetype index, Callback positive,
                                          Callback negative, Hierarchy hierarchy, bool isPromptDist, Timing timing) {
  PopupStack* s = stack();
  if (!s || !ticket) return nullptr;
  // The prompt is exempt because it reads no popup record.
  if (!isPromptDist && (index < 0 || index >= ticket->popup.size())) return nullptr;
  auto* window = s->CreatePopup<ScreenPopupPerformance>();
  window->ThisHierarchy = hierarchy;
  window->SetHeader(*ticket);
  window->actions.openLink = OpenOutsideLink;
  if (isPromptDist) {
    window->SetContent(ScreenPopupPerformance::Performance,
                       LanguageContoller::Get(QStringLiteral("PopUpPromptDistributionTitle")),
                       LanguageContoller::Get(QStringLiteral("PopUpPromptDistributionSentence")), {}, false, {},
                       false);
    // The prompt has nothing to mark or send, so the button used simply picks the callback.
    window->actions.afterHide = [positive, negative](bool byPrimary) { run(byPrimary ? positive : negative); };
  } else {
    const Wire::ResponsePopup& p = ticket->popup[index];
    QList<ScreenPopupPerformance::Link> links;
    for (const auto& l : p.links) links.append({l.link_text, l.link_url});
    window->SetContent(ScreenPopupPerformance::Performance, p.title, p.text, p.button_label, true, links,
                       Rules::NeedsScrollToEnd(p));
    // Whether confirming lets the caller go on: decided when the button is tapped.
    auto keepPositive = std::make_shared<bool>(true);
    // The handlers keep the id rather than the reference p, which belongs to a record that may
    // have been replaced by then.
    const QString popupId = p.id;
    // keepPositive is shared by both handlers: this one sets it and afterHide reads it. It starts
    // true, so for the other repetitions confirming lets the caller go on. If no popup is found,
    // nothing is marked or sent.
    window->actions.primary = [ticket, popupId, index, hierarchy, timing, keepPositive] {
      const TicketPtr live = LiveTicket(ticket);
      Wire::ResponsePopup* popup = LivePopup(live, popupId, index);
      if (!popup) return;
      if (Rules::CountType(*popup) == int(Count::UntilConfirm)) {
        // The mark must come before the AllLimitedPopupsChecked call below, or this popup would
        // itself count as unconfirmed. In a LastPreEnter window, confirming index 2 while index 0
        // is due and unconfirmed gives false, so positive is held back. In a window of another
        // hierarchy an UntilConfirm popup gives false in any case.
        popup->IsChecked = true;
        AppInfo::instance().Save();
        *keepPositive =
            hierarchy == Hierarchy::LastPreEnter &&
            Rules::AllLimitedPopupsChecked(*live, timing, PinoDateTime::Now());
      }
      // Sent for each kind of repetition, not just for UntilConfirm.
      SendConfirmation(live->reservation_no, popup->id);
    };
    window->actions.afterHide = [ticket, popupId, index, positive, negative, keepPositive](bool byPrimary) {
      // Looked up again, since a refresh may have come between the tap and the end of the hiding.
      const TicketPtr live = LiveTicket(ticket);
      if (Wire::ResponsePopup* popup = LivePopup(live, popupId, index)) {
        const int count = Rules::CountType(*popup);
        const QDateTime now = PinoDateTime::Now();
        // Being closed by either button uses up an Only1Time popup. UntilConfirm has no branch
        // here: closed without confirming, it stays unchecked and is due again.
        if (count == int(Count::Only1Time)) {
          popup->IsChecked = true;
          AppInfo::instance().Save();
        } else if (count == int(Count::OnceADay)) {
          // The first closing of the day sets the date and later ones leave it: closed at 09:00
          // and again at 15:00, it still reads 09:00. The once-a-day rule compares this value with
          // midnight.
          if (popup->LastDisplayedDate() < QDateTime(now.date(), QTime(0, 0))) popup->SetLastDisplayedDate(now);
          AppInfo::instance().Save();
        }
      }
      // There is a third outcome: confirmed with keepPositive false, where neither callback runs.
      if (!byPrimary)
        run(negative);
      else if (*keepPositive)
        run(positive);
    };
  }
  // Texts and handlers are in place before the window joins the stack and is shown.
  s->AddPopupScreen(window, hierarchy);
  window->Show();
  return window;
}

ScreenPopupPerformance* AddResalePopupScreen(const TicketPtr& ticket, qsizetype periodIndex,
                                             PinoEnums::ResalePopupType type, Callback positive,
                                             Callback negative, Hierarchy hierarchy) {
  PopupStack* s = stack();
  if (!s || !ticket || periodIndex < 0 || periodIndex >= ticket->resale_popup.size()) return nullptr;
  // Other types have no texts here, so no window is opened for them.
  if (type != PinoEnums::ResalePopupType::START && type != PinoEnums::ResalePopupType::ANNOUNCE) return nullptr;
  const bool announce = type == PinoEnums::ResalePopupType::ANNOUNCE;
  const Wire::ResalePeriods& period = ticket->resale_popup[periodIndex];
  auto text = [](const char* key) { return LanguageContoller::Get(QString::fromLatin1(key)); };
  const QString p0 = text(announce ? "PopUpResaleMessageAnnounce0" : "PopUpResaleMessagePeriod0");
  const QString p1 = text(announce ? "PopUpResaleMessageAnnounce1" : "PopUpResaleMessagePeriod1");
  // The text has three paragraphs: p0, then a line with the period's first and last day and a line
  // with the announcement day, then p1. Just p0 and p1 differ between the two types.
  const QString message = p0 + QStringLiteral("\n\n") + text("PopUpResalePeriod") + QStringLiteral("：") +
                          resaleDay(period.StartTime()) + QStringLiteral("〜") + resaleDay(period.EndTime()) +
                          QStringLiteral("\n") + text("PopUpResaleAnnounceDay") + QStringLiteral("：") +
                          resaleDay(period.AnnounceTime()) + QStringLiteral("\n\n") + p1;
  QList<ScreenPopupPerformance::Link> links;
  if (announce) links.append({text("PopUpResaleGuideLinkTitle"), Constants::PopUpResaleGuideUrlAnnounce()});
  auto* window = s->CreatePopup<ScreenPopupPerformance>();
  window->ThisHierarchy = hierarchy;
  window->SetHeader(*ticket);
  window->SetContent(announce ? ScreenPopupPerformance::ResaleAnnounce : ScreenPopupPerformance::ResaleStart,
                     text(announce ? "PopUpResaleTitle2" : "PopUpResaleTitle1"), message,
                     text(announce ? "PopUpResaleBtnTitle1" : "PopUpResaleBtnTitle0"), true, links, false);
  window->actions.openLink = OpenOutsideLink;
  // The announcement's button signs in to the resale site through ResaleOpen, while the start
  // popup's button opens a guide page. announce is captured by value because the tap comes after
  // this function has returned.
  window->actions.primary = [announce] {
    if (announce)
      ResaleOpen();
    else
      BindingAndroidIos::OpenURL(Constants::PopUpResaleGuideUrlPeriod());
  };
  window->actions.afterHide = [positive, negative](bool byPrimary) { run(byPrimary ? positive : negative); };
  s->AddPopupScreen(window, hierarchy);
  window->Show();
  return window;
}

void HideSPerformancePopupScreen(ScreenPopupPerformance* popupObj) {
  if (popupObj) popupObj->Close();
}

// This check and the two after it add the signed-in number and, where needed, the current time, so
// the rules themselves read no global state.
bool ResalePopupEnablility(const Wire::ResponseTicket& ticket) {
  return Rules::ResalePopupEnablility(ticket, loginTel());
}
bool ResaleEnablilityStart(const Wire::ResponseTicket& ticket) {
  return Rules::ResaleEnablilityStart(ticket, loginTel(), PinoDateTime::Now());
}
bool ResalePeriodEnablility(const Wire::ResponseTicket& ticket) {
  return Rules::ResalePeriodEnablility(ticket, loginTel(), PinoDateTime::Now());
}

// Asks the server for a token and opens the resale site with it. The loading screen stays up until
// the answer comes and is taken down before the status is looked at, so success and failure both
// clear it.
void ResaleOpen() {
  if (PopupStack* s = stack()) s->ShowLoadingScreen();
  const AppInfo& info = AppInfo::instance();
  API::instance().MakeTekkoAuth(info.aid, info.SessionId, [](const API::Response& answer) {
    PopupStack* s = stack();
    if (s) s->HideLoadingScreen();
    if (answer.status_cd != kValid) {
      if (s) s->ShowErrorScreen(answer.status_cd);
      return;
    }
    // The address carries the token: it is built, checked and opened, never written down.
    const auto url = Rules::ResaleLoginUrl(Constants::ResaleDomain(), AppInfo::instance().LoginTel,
                                           answer.data.token);
    if (!url) {
      log(QStringLiteral("ResaleOpen: the sign-in address could not be built"));
      return;
    }
    // FullyEncoded keeps the percent-encoding in the text that is handed to the platform.
    BindingAndroidIos::OpenURL(url->toString(QUrl::FullyEncoded));
  });
}

// The strings are captured by value because the answer may come after the caller's ticket has
// changed. An offline entry thus keeps the session id the request was sent with.
void SendConfirmation(const QString& reservationNo, const QString& popupId) {
  const QString sessionId = AppInfo::instance().SessionId;
  API::instance().PerformancePopupConfirm(
      sessionId, reservationNo, popupId, [sessionId, reservationNo, popupId](const API::Response& answer) {
        // No answer, or a page that is not the service's: the server has not
        // taken it, so it waits for the next upload.
        if (answer.status_cd != kNoResponse && answer.status_cd != kUnreadable) return;
        AppInfo& info = AppInfo::instance();
        info.AddPopupConfirmOfflineDats(sessionId, reservationNo, popupId);
        info.Save();
      });
}

// Covers popups that fall due while the entry screen is open. With a start of 18:00 and the screen
// opened at 17:50, the frames up to 18:00 find nothing due and do nothing, and the first frame
// from 18:00 on opens the windows.
void WatchPreEnterPopupsOnEntry(const TicketPtr& ticket, QObject* screen) {
  if (!screen || !WillShowPerformancePopup(ticket, Timing::PreEnter)) return;
  // The handler has to cut its own connection, which exists only after connect returns; the shared
  // holder lets it read the value later. As screen is the context object, destroying it ends the
  // watch as well.
  auto connection = std::make_shared<QMetaObject::Connection>();
  QPointer<QObject> guard(screen);
  *connection = QObject::connect(&TimeSource::instance(), &TimeSource::frame, screen, [ticket, connection, guard] {
    if (!guard || !ScreenController::exists()) return;
    ScreenController& sc = ScreenController::instance();
    // The watch waits, still connected, while a scene change is running or another scene is
    // current.
    if (ScreenController::SceneChanging || sc.CurrentScene() != MarouScene::Entry) return;
    // Default and positive are empty, so confirming leaves the user on the entry screen; the
    // negative side leads back to Top.
    const bool shown = ShowPopupOrChangeScene(ticket, {}, {}, [] {
      if (ScreenController::exists()) ScreenController::instance().ChangeSceneByMenu(MarouScene::Top);
    }, Timing::PreEnter);
    // Ends the watch once windows were queued, or when nothing is due now or later, for instance
    // because the display window has passed.
    if (shown || !WillShowPerformancePopup(ticket, Timing::PreEnter)) QObject::disconnect(*connection);
  });
}

// Unlike the popups above, the news window gets its content through Show, after it has joined the
// stack. Without a stack the result is null and closeCallback is not run.
ScreenNews* ShowNewsScreen(const QString& title, const QString& message,
                           const QList<Wire::ResponseNewsLink>& linkList, Callback closeCallback,
                           Hierarchy hierarchy) {
  PopupStack* s = stack();
  if (!s) return nullptr;
  auto* news = s->CreatePopup<ScreenNews>();
  news->openLink = OpenOutsideLink;
  s->AddPopupScreen(news, hierarchy);
  news->Show(title, message, linkList, std::move(closeCallback));
  return news;
}

void OpenOutsideLink(const QString& url) {
  BindingAndroidIos::OpenURL(url);
}

}  // namespace PerformancePopups
