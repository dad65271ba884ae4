#pragma once
// The device facilities below the platform bindings: system settings and
// intents, the task, the window, insets, the domain-verification service.
// The desktop build runs DesktopPlatform (a simulator driven by a
// DeviceProfile); tests install a fake; a phone build installs its own.

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

#include "platform/DeviceProfile.h"

class PlatformBackend : public QObject {
  Q_OBJECT
 public:
  ~PlatformBackend() override;

  static PlatformBackend& instance();
  // Replaces the process-wide backend; no ownership. nullptr restores the
  // desktop simulator.
  static void install(PlatformBackend* backend);

  virtual bool isAndroid() const = 0;
  virtual bool isIos() const = 0;
  virtual int sdkLevel() const = 0;
  virtual QString packageName() const = 0;

  // Opens a URL with the system (browser or the application registered).
  virtual void openUrl(const QUrl& url) = 0;
  // Starts a system activity (settings page) for an intent action and data.
  virtual void startActivity(const QString& action, const QString& data) = 0;
  // Sends the application to the background.
  virtual void moveTaskToBack() = 0;

  // System settings ("screen_brightness", "screen_brightness_mode").
  virtual bool canWriteSystemSettings() const = 0;
  virtual int systemSettingInt(const QString& name) const = 0;
  virtual void putSystemSettingInt(const QString& name, int value) = 0;
  // Brightness of the application's window, 0..1.
  virtual void setWindowBrightness(float value) = 0;

  virtual float statusBarHeight() const = 0;
  virtual float safeAreaBottom() const = 0;
  // Window pixels the on-screen keyboard covers while it is open, for a
  // window `windowHeight` pixels high (the profile's value, or 40 % of it).
  virtual float keyboardHeight(float windowHeight) const {
    const float fixed = profile().keyboardHeight;
    return fixed > 0 ? fixed : windowHeight * 0.4f;
  }
  // Whether the system draws the keyboard; the desktop simulator does not,
  // and the screens show a stand-in of the room it takes.
  virtual bool drawsKeyboard() const { return false; }

  struct DomainVerificationState {
    bool linkHandlingAllowed = false;
    QMap<QString, int> hostStates;  // host -> 0 none, 1 selected, 2 verified
  };
  // nullopt when the device has no domain-verification service.
  virtual std::optional<DomainVerificationState> domainVerificationState() const = 0;

  // Whether any network is reachable, and of which kind.
  enum class Reachability { None, Carrier, Local };
  virtual Reachability networkReachability() const;
  // Qt's network information backend is loaded by the first question about
  // the network. After DeferNetworkInformation() questions count the network
  // as there, without loading it, until LoadNetworkInformation() (start-up:
  // the load costs milliseconds the first frame does not need).
  static void DeferNetworkInformation();
  static void LoadNetworkInformation();
  // Asks the store for its in-app review flow; a failure ends silently.
  virtual void requestStoreReview() {}

  // The simulated or real device profile (numbers, SIM, permissions ...).
  virtual const DeviceProfile& profile() const = 0;

  // Telephony: the own numbers as the OS reports them (line numbers, then
  // subscriptions; possibly with "+81", empty or repeated entries), the SIM
  // slots, the Android SIM state value and whether multi-SIM is allowed.
  virtual QStringList ownPhoneNumbers() const { return profile().phoneNumbers; }
  virtual int simSlotCount() const { return profile().simSlotCount; }
  virtual int simState() const { return profile().simState; }
  virtual bool multiSimSupported() const { return profile().multiSimSupported; }
  // Run-time permissions by name (READ_PHONE_NUMBERS ...); a missing name is granted.
  virtual bool hasPermission(const QString& name) const { return profile().permissions.value(name, true); }
  // Shows the system's permission prompt. The answer is not delivered; a real
  // prompt sends the application to the background and back.
  virtual void requestPermissions(const QStringList& names) { (void)names; }
  // Opens the telephone dialer on a number; false when there is no dialer.
  virtual bool openDialer(const QString& telNumber) { (void)telNumber; return false; }

 Q_SIGNALS:
  // The dialer was opened (the desktop simulator's phone network listens).
  void dialerOpened(const QString& telNumber);

 protected:
  PlatformBackend() = default;
};

// Desktop simulator: answers from a DeviceProfile; URLs open in the desktop
// browser (https only); settings pages and intents are logged; "back to the
// home screen" minimises the window.
class DesktopPlatform : public PlatformBackend {
  Q_OBJECT
 public:
  explicit DesktopPlatform(DeviceProfile profile = {});
  void setProfile(const DeviceProfile& profile) { profile_ = profile; }

  bool isAndroid() const override { return profile_.isAndroid(); }
  bool isIos() const override { return profile_.isIos(); }
  int sdkLevel() const override { return profile_.sdkLevel; }
  QString packageName() const override { return profile_.packageName; }
  void openUrl(const QUrl& url) override;
  void startActivity(const QString& action, const QString& data) override;
  void moveTaskToBack() override;
  bool canWriteSystemSettings() const override { return profile_.canWriteSettings; }
  int systemSettingInt(const QString& name) const override;
  void putSystemSettingInt(const QString& name, int value) override;
  void setWindowBrightness(float value) override { windowBrightness_ = value; }
  float statusBarHeight() const override { return profile_.statusBarHeight; }
  float safeAreaBottom() const override { return profile_.safeAreaBottom; }
  std::optional<DomainVerificationState> domainVerificationState() const override;
  const DeviceProfile& profile() const override { return profile_; }
  // The profile's simulated network, or the desktop's own ("system").
  Reachability networkReachability() const override;
  // The simulator has no store: it records the request.
  void requestStoreReview() override;

  void requestPermissions(const QStringList& names) override;
  bool openDialer(const QString& telNumber) override;

  float windowBrightness() const { return windowBrightness_; }
  int storeReviewRequests() const { return storeReviewRequests_; }
  // Every address handed to the system, in order (the simulator opens none offscreen).
  const QStringList& openedUrls() const { return openedUrls_; }
  // Prompts the simulator answered so far (tests).
  int permissionPrompts() const { return permissionPrompts_; }

  // How long the simulated permission prompt keeps the application in the
  // background.
  static constexpr qint64 PermissionPromptMs = 400;

 private:
  int storeReviewRequests_ = 0;
  DeviceProfile profile_;
  int permissionPrompts_ = 0;
  QStringList openedUrls_;
  float windowBrightness_ = -1;
};
