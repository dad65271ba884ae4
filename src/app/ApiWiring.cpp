/*
 * Joins the server client to the scene controller, the popup stack and the stored state by filling
 * their callback slots. Requests flow from the controller's operations and the store's seams to
 * the client; answers come back mostly as a bare status code, while dialogs, server time and
 * deep-link verdicts travel through the client's hooks. The callbacks hold the controller and the
 * client by QPointer and test it on each call, because the slots can outlast either object.
 */
#include "app/ApiWiring.h"

#include <QPointer>

#include "core/LanguageContoller.h"
#include "core/PopupStack.h"
#include "core/ScreenController.h"
#include "core/ServerClock.h"
#include "net/API.h"
#include "net/DLImageTexture.h"
#include "store/AppInfo.h"

namespace ApiWiring {

void LoadErrorMessageTexts(API& api, AppInfo& info) {
  // info is captured by reference and used when the answer arrives, so it must outlive the
  // request; Install passes the AppInfo singleton.
  api.ErrorMsgs([&info](const API::Response& answer) {
    if (answer.status_cd != 200 || !answer.data.version) return;
    // Texts are merged by code: a code the answer does not list keeps the text it had.
    for (const API::ErrorMessage& m : answer.data.version->error_msg)
      info.ErrorMessageTexts[m.code] = m.message;
    info.Save();
  });
}

namespace {

void installServerClock(ScreenController& sc) {
  // The clock is created once, as a child of the controller; a second call keeps it and only sets
  // its services again.
  if (!sc.serverClock) sc.serverClock = new ServerClock(&sc);
  QPointer<ScreenController> controller(&sc);
  sc.serverClock->services.showInfo = [controller](const ClockDialog& d) {
    if (!controller || !controller->popupStack) return;
    controller->popupStack->ShowInfoScreen(
        d.title, d.message, d.closeOnly ? ScreenInfo::CLOSE_ONLY : ScreenInfo::ONE_AND_CLOSE, d.primary,
        d.close, true, {}, d.primaryTitle, PinoEnums::PopupHierarchy::Default);
  };
  sc.serverClock->services.currentTicketInAccident = [] {
    const auto& ticket = AppInfo::instance().CurrentTicket;
    return ticket && ticket->IsInAccident;
  };
}

void installClientHooks(ScreenController& sc, API& api) {
  QPointer<ScreenController> controller(&sc);
  api.hooks.hideLoading = [controller] {
    if (controller && controller->popupStack) controller->popupStack->HideLoadingScreen();
  };
  api.hooks.showVersionDialog = [controller](const QString& title, const QString& message, int status) {
    if (controller && controller->popupStack)
      controller->popupStack->ShowNewVersionScreen(title, message, status);
  };
  // The clock is looked up when a time arrives, not when the hook is set, so a time that comes
  // while there is no clock is dropped.
  api.hooks.serverTimeReceived = [controller](const QString& current_datetime) {
    if (controller && controller->serverClock) controller->serverClock->SetServerTime(current_datetime);
  };
  // The ticket refresh reads the deep link's code and leaves its verdict and
  // the fresh-list mark with the controller (the top screen and deep links read them).
  api.hooks.externalAppCode = [controller] {
    return controller ? controller->UnivLinksExAppCode : QString();
  };
  api.hooks.externalAppVerdict = [controller](PinoEnums::ExAppCode verdict) {
    if (controller) controller->UnivLinksExAppCodeRes = verdict;
  };
  api.hooks.availableTicketsLoaded = [controller] {
    if (controller) controller->AvailableTicketLoaded = true;
  };
}

}  // namespace

void InstallStoreSeams(API& api) {
  QPointer<API> client(&api);
  AppInfo::seams().deleteUserInfo = [client](const QString& aid, const QString& sessionId,
                                             std::function<void(int)> answer) {
    // The answer is given even when the client is gone, with 501 in place of a server status, so a
    // caller waiting on it to go on is not left hanging.
    if (!client) {
      answer(501);
      return;
    }
    client->DeleteAccount(aid, sessionId, [answer](const API::Response& r) { answer(r.status_cd); });
  };
}

namespace {

// Account deletion: confirmation, loading overlay, the server request, the
// error dialog and the way back to the SMS login scene.
void installAccountDeletion(ScreenController& sc) {
  QPointer<ScreenController> controller(&sc);
  auto& seams = AppInfo::seams();
  // Only shows the question: onConfirm is handed to the popup as the action of its main button,
  // and nothing is deleted here. Without a popup stack the call returns without running onConfirm,
  // so an account is not deleted unasked.
  seams.confirmDeleteAccount = [controller](std::function<void()> onConfirm) {
    if (!controller || !controller->popupStack) return;
    controller->popupStack->ShowInfoScreen(
        LanguageContoller::Get(QStringLiteral("MenuDelAccountPopupTitle")),
        LanguageContoller::Get(QStringLiteral("MenuDelAccountPopupSentence")), ScreenInfo::ONE_AND_CLOSE,
        std::move(onConfirm), {}, true, {},
        LanguageContoller::Get(QStringLiteral("MenuDelAccountPopupBtnTitle")),
        PinoEnums::PopupHierarchy::Default);
  };
  seams.showLoading = [controller] {
    if (controller && controller->popupStack) controller->popupStack->ShowLoadingScreen();
  };
  seams.hideLoading = [controller] {
    if (controller && controller->popupStack) controller->popupStack->HideLoadingScreen();
  };
  seams.showError = [controller](int statusCd) {
    if (controller && controller->popupStack) controller->popupStack->ShowErrorScreen(statusCd);
  };
  seams.changeToSmsLogin = [controller] {
    if (controller) controller->ShowOnlyLogin();
  };
}

}  // namespace

// The order of the four steps is free as far as their callbacks go, since these look up the clock
// and the popup stack when they run. The operations assigned afterwards replace any set earlier on
// the same controller.
void Install(ScreenController& sc, API& api) {
  installServerClock(sc);
  installAccountDeletion(sc);
  installClientHooks(sc, api);
  InstallStoreSeams(api);
  QPointer<API> client(&api);
  sc.ops.FetchErrorMessages = [client] {
    if (client) LoadErrorMessageTexts(*client, AppInfo::instance());
  };
  sc.ops.IsProductionEndpoint = [] { return API::InProduction(); };
  // The scene controller's own refreshes (UpdateData, UpdateTicketData) fetch
  // the ticket lists through the client.
  sc.ops.GetTicketData = [client](bool isUsed, std::function<void(int)> cb) {
    // A missing client still reports through cb, as 501, so that the refresh behind it gets its
    // one answer.
    if (!client) return cb(501);
    // Only the status code is passed on; the controller does not see the ticket lists in the
    // answer.
    client->GetTicketData(isUsed, [cb](const API::Response& r) { cb(r.status_cd); });
  };
  sc.ops.GetAvailableTicketData = [client](std::function<void(int)> cb) {
    if (!client) return cb(501);
    client->GetAvailableTicketData([cb](const API::Response& r) { cb(r.status_cd); });
  };
  sc.ops.HasCurrentTicket = [] { return AppInfo::instance().CurrentTicket != nullptr; };
  DLImageTexture::Install(api);
  // After a refresh the open ticket's completion image is brought up to date.
  sc.ops.DownloadCurrentCompletionImage = [] {
    // The current ticket is read when the operation runs, so a ticket changed by the refresh is
    // the one used; with no ticket open nothing is downloaded.
    if (const auto ticket = AppInfo::instance().CurrentTicket)
      DLImageTexture::Instance().DownloadCompletionImage(*ticket, -1, true);
  };
  // Queued offline work goes up before every refresh of the lists.
  sc.ops.OfflineProcess = [client](std::function<void(int)> cb) {
    if (!client) return cb(501);
    client->OfflineProcess(std::move(cb));
  };
}

}  // namespace ApiWiring
