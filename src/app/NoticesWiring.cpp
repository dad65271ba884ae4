// The organisers' popups, the resale popups and the news popup reach the
// ticket, entry and shell screens through the scene controller's operations.
#include "app/NoticesWiring.h"

#include "core/ScreenController.h"
#include "notices/PerformancePopups.h"
#include "store/AppInfo.h"

namespace NoticesWiring {

// The functions assigned here capture nothing from sc, so they hold no pointer that could go
// stale. Assignment replaces whatever an operation held before.
void Install(ScreenController& sc) {
  auto& ops = sc.ops;
  ops.ShowPerformancePopupScreen = [](const Wire::TicketPtr& t, PinoEnums::PerformancePopupTiming timing,
                                      ScreenControllerOps::Cb positive, ScreenControllerOps::Cb negative,
                                      PinoEnums::PopupHierarchy hierarchy, bool isPromptDist) {
    return PerformancePopups::ShowPerformancePopupScreen(t, timing, std::move(positive), std::move(negative),
                                                         hierarchy, isPromptDist);
  };
  // The three callbacks share one type, so a swapped pair would still compile: the order is
  // default action, positive, negative, and the timing comes last here but second in
  // ShowPerformancePopupScreen.
  ops.ShowPopupOrChangeScene = [](const Wire::TicketPtr& t, ScreenControllerOps::Cb defualtAct,
                                  ScreenControllerOps::Cb positive, ScreenControllerOps::Cb negative,
                                  PinoEnums::PerformancePopupTiming timing) {
    return PerformancePopups::ShowPopupOrChangeScene(t, std::move(defualtAct), std::move(positive),
                                                     std::move(negative), timing);
  };
  ops.WillShowPerformancePopup = PerformancePopups::WillShowPerformancePopup;
  // Unlike the two operations that show performance popups, this one returns nothing, so the
  // caller learns the outcome only through the callbacks.
  ops.AddResalePopupScreen = [](const Wire::TicketPtr& t, qsizetype period, PinoEnums::ResalePopupType type,
                                ScreenControllerOps::Cb positive, ScreenControllerOps::Cb negative,
                                PinoEnums::PopupHierarchy hierarchy) {
    PerformancePopups::AddResalePopupScreen(t, period, type, std::move(positive), std::move(negative), hierarchy);
  };
  ops.ResalePopupEnablility = PerformancePopups::ResalePopupEnablility;
  ops.ResaleEnablilityStart = PerformancePopups::ResaleEnablilityStart;
  ops.ResalePeriodEnablility = PerformancePopups::ResalePeriodEnablility;
  ops.ResaleOpen = PerformancePopups::ResaleOpen;
  ops.ShowNewsScreen = [](const QString& title, const QString& message,
                          const QList<Wire::ResponseNewsLink>& links, ScreenControllerOps::Cb closeCallback,
                          PinoEnums::PopupHierarchy hierarchy) {
    PerformancePopups::ShowNewsScreen(title, message, links, std::move(closeCallback), hierarchy);
  };
  ops.WatchPreEnterPopupsOnEntry = PerformancePopups::WatchPreEnterPopupsOnEntry;
  // Back to the entry screen (back button, back drag) passes the current
  // ticket's pre-entry popups first.
  ops.RaisePreEnterPopups = [](std::function<void()> change) {
    // The ticket is read when the operation runs, not when it is installed, so the popups belong
    // to the ticket current at that moment. The scene change goes in as the positive callback; the
    // default action and the negative callback stay empty. A change passed in another position
    // would be tied to a different answer.
    return PerformancePopups::ShowPopupOrChangeScene(AppInfo::instance().CurrentTicket, {}, change, {},
                                                     PinoEnums::PerformancePopupTiming::PreEnter);
  };
}

}  // namespace NoticesWiring
