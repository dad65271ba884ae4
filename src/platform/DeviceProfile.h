#pragma once
// The desktop simulator's device: platform, SDK level, own phone numbers, SIM
// state, permission answers, contacts, display insets and app-link state.
// Read from the JSON file given with --platform-profile; the built-in default
// is a recent Android phone with one number and everything allowed.

#include <QJsonArray>
#include <QMap>
#include <QString>
#include <QStringList>

struct DeviceProfile {
  QString platform = QStringLiteral("android");  // "android" or "ios"
  int sdkLevel = 34;
  QString model = QStringLiteral("Pixel 8");  // the device model the error report names
  QString packageName = QStringLiteral("jp.tessera.ticket");
  QStringList phoneNumbers{QStringLiteral("+819012345678")};
  int simSlotCount = 1;
  int simState = 5;  // the Android SIM state value; 5 is ready
  // Permission name (READ_PHONE_NUMBERS, READ_PHONE_STATE, READ_CONTACTS,
  // SEND_SMS) -> granted. A missing name is granted.
  QMap<QString, bool> permissions;
  // What the holder answers when the system asks for a permission: "grant"
  // (the default), "refuse" (every time), "refuseOnce" (then grant) or
  // "never" (refused for good: no prompt appears).
  QMap<QString, QString> permissionPrompt;
  bool multiSimSupported = true;  // the OS allows several active SIMs
  bool hasDialer = true;
  QJsonArray contacts;  // the plugin's contacts JSON objects
  bool contactsReadable = true;
  float statusBarHeight = 47;  // a notched phone in portrait
  float safeAreaBottom = 34;
  // Window pixels the open on-screen keyboard covers, from the bottom edge;
  // 0: 40 % of the window's height, as a phone's keyboard takes in portrait.
  float keyboardHeight = 0;
  bool linkHandlingAllowed = true;
  bool hasDomainVerificationService = true;
  QMap<QString, int> linkHosts;  // host -> 0 none, 1 selected, 2 verified
  bool canWriteSettings = true;
  int screenBrightness = 128;    // 0..255
  int screenBrightnessMode = 0;  // 1 = automatic
  bool captured = false;         // the screen is being recorded or mirrored
  // Text of the verification SMS the simulated retriever receives after
  // listening starts; empty: it never arrives.
  QString smsMessage;
  // Network reachability: "system" reads the desktop's own network state;
  // "none", "carrier" or "local" simulate that state (flows switch it).
  QString network = QStringLiteral("system");

  bool isAndroid() const { return platform == QLatin1String("android"); }
  bool isIos() const { return platform == QLatin1String("ios"); }

  // Parses a profile; fields left out keep their defaults. On failure returns
  // false with a one-line reason in *error.
  static bool FromJson(const QByteArray& json, DeviceProfile* profile, QString* error);
  // "FILE#NAME" reads FILE and then applies its entry NAME of "profiles"
  // (an object of named variants, each overriding the file's own fields).
  static bool Load(const QString& path, DeviceProfile* profile, QString* error);
};
