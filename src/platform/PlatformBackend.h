#pragma once
// The device facilities below the platform bindings: system settings and
// intents, the task, the window, insets, the domain-verification service.
// The desktop build runs DesktopPlatform (a simulator driven by a
// DeviceProfile); tests install a fake; a phone build installs its own.

#include <QMap>
#include <QObject>
#include <QString>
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

  struct DomainVerificationState {
    bool linkHandlingAllowed = false;
    QMap<QString, int> hostStates;  // host -> 0 none, 1 selected, 2 verified
  };
  // nullopt when the device has no domain-verification service.
  virtual std::optional<DomainVerificationState> domainVerificationState() const = 0;

  // Whether any network is reachable, and of which kind.
  enum class Reachability { None, Carrier, Local };
  virtual Reachability networkReachability() const;
  // Asks the store for its in-app review flow; a failure ends silently.
  virtual void requestStoreReview() {}

  // The simulated or real device profile (numbers, SIM, permissions ...).
  virtual const DeviceProfile& profile() const = 0;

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

  float windowBrightness() const { return windowBrightness_; }
  int storeReviewRequests() const { return storeReviewRequests_; }

 private:
  int storeReviewRequests_ = 0;
  DeviceProfile profile_;
  float windowBrightness_ = -1;
};
