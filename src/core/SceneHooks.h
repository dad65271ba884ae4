#pragma once
// What the scene controller asks of the screen in a scene panel. A screen
// implements the hooks it supports with `override`; the defaults do nothing,
// so a misspelt hook fails to compile instead of being skipped at run time.

class SceneHooks {
 public:
  virtual ~SceneHooks() = default;

  // Shows the title of `scene` (a MarouScene) in the screen's header, once its layout is made.
  virtual void SetTitle(int scene) { (void)scene; }
  // Refreshes the screen's ticket data after a transition.
  virtual void UpdateTicketDat() {}
  // Rebuilds the screen's list from the stored data.
  virtual void ReList() {}
  // Reloads from the server (true: the usable list, false: both lists).
  virtual void Reload(bool loadAvailable) { (void)loadAvailable; }
  // Lays the screen out for the safe area and hands over its bars.
  virtual void SetupSafeAreaLayout() {}
  // Entry screen: leaves fellow-approval mode.
  virtual void FellowApprovalOff() {}
  virtual bool IsFellowApprovalMode() const { return false; }
  // Entry screen: hides the fellow-approval bar (a ticket switched to outage mode).
  virtual void FellowApprovalBarHide() {}
  // The application went to the background (true) or returned (false).
  virtual void OnApplicationPause(bool paused) { (void)paused; }
  // Entry screen: covers / uncovers the ticket while the screen is recorded.
  virtual void ShowNoCaptureView() {}
  virtual void HideNoCaptureView() {}
};
