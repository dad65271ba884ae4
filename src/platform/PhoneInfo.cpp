/*
 * Answers questions about the phone's numbers, SIM, SDK level and permissions by asking the
 * platform backend and applying the rules of each Android version. GetPhoneNumberList fills the
 * shared Nums and SimSlotCount, which keep their values between calls. The SMS retriever goes
 * through the native plugin, while permission prompts and the dialer go to the backend.
 */
#include "platform/PhoneInfo.h"

#include <QLoggingCategory>
#include <QRegularExpression>

#include "platform/NativePlugin.h"
#include "platform/PlatformBackend.h"

Q_LOGGING_CATEGORY(lcPhone, "tessera.phone", QtInfoMsg)

namespace PhoneInfo {

// Stays -1 until a read yields a count.
int SimSlotCount = -1;
QStringList Nums;

// Gives the short name that the backend is asked with; GetPerimssionConstant adds the Android
// prefix.
QString PermissionName(AndroidPermission perm) {
  switch (perm) {
    case AndroidPermission::SEND_SMS: return QStringLiteral("SEND_SMS");
    case AndroidPermission::READ_CONTACTS: return QStringLiteral("READ_CONTACTS");
    case AndroidPermission::READ_PHONE_STATE: return QStringLiteral("READ_PHONE_STATE");
    case AndroidPermission::READ_PHONE_NUMBERS: return QStringLiteral("READ_PHONE_NUMBERS");
  }
  return {};
}

int GetSDKLevel() {
  return PlatformBackend::instance().sdkLevel();
}

bool Android15Api35AndAbove() {
  // The platform is tested too, so a level number reported on iOS does not count.
  return IsAndroid() && GetSDKLevel() > Android14Api34;
}

bool IsAndroid() {
  return PlatformBackend::instance().isAndroid();
}

bool IsIOS() {
  return PlatformBackend::instance().isIos();
}

// Brings Japanese numbers to the domestic form and keeps their order: "+819012345678" and
// "819012345678" both become "09012345678" and so count once.
QStringList NormalisePhoneNumbers(const QStringList& reported) {
  QStringList out;
  for (QString n : reported) {
    n = n.trimmed();
    if (n.startsWith(QLatin1String("+81"))) {
      n = QLatin1Char('0') + n.mid(3);
    } else if (n.startsWith(QLatin1String("81"))) {
      // A bare country code holds no number; it would otherwise turn into "0".
      if (n.size() == 2) continue;
      n = QLatin1Char('0') + n.mid(2);
    }
    // An empty or repeated entry would count as a SIM of its own.
    if (n.isEmpty() || out.contains(n)) continue;
    out << n;
  }
  return out;
}

std::optional<QStringList> GetPhoneNumberList() {
  const auto& backend = PlatformBackend::instance();
  const int sdk = GetSDKLevel();
  const QStringList reported = NormalisePhoneNumbers(backend.ownPhoneNumbers());
  // Below SDK 33 each read replaces the list. From 33 on new numbers are added to those already
  // known, so a read that reports fewer does not lose any: A, then B, gives A and B.
  if (sdk < Android13Api33) {
    Nums = reported;
  } else {
    for (const QString& n : reported)
      if (!Nums.contains(n)) Nums << n;
  }
  // Before SDK 23 the numbers stand in for the slots; if there are none, the earlier count stays.
  if (sdk >= Android6Api23)
    SimSlotCount = backend.simSlotCount();
  else if (!Nums.isEmpty())
    SimSlotCount = int(Nums.size());
  // Only counts are logged, not the numbers themselves.
  qCInfo(lcPhone).noquote() << "numbers read:" << Nums.size() << "slots:" << SimSlotCount;
  if (Nums.isEmpty()) return std::nullopt;
  return Nums;
}

// State 5, ready, is the one success code. A state outside 0 to 9 keeps its value in the code: 12
// gives "s-350-12".
QString SimStateCode(int simState) {
  switch (simState) {
    case 5: return QStringLiteral("s-200");
    case 0: return QStringLiteral("s-311");
    case 1: return QStringLiteral("s-312");
    case 2: return QStringLiteral("s-313");
    case 3: return QStringLiteral("s-314");
    case 4: return QStringLiteral("s-315");
    case 6: return QStringLiteral("s-316");
    case 7: return QStringLiteral("s-317");
    case 8: return QStringLiteral("s-318");
    case 9: return QStringLiteral("s-319");
    default: return QStringLiteral("s-350-") + QString::number(simState);
  }
}

QString SIMCardStatusAndroid() {
  return SimStateCode(PlatformBackend::instance().simState());
}

bool CanMultiSIM() {
  return GetSDKLevel() >= Android10Api29 && PlatformBackend::instance().multiSimSupported();
}

// Android 11 is where reading the own number moved from the phone state permission to one of its
// own.
AndroidPermission GetPhoneNumPermissionTitle() {
  return GetSDKLevel() >= Android11Api30 ? AndroidPermission::READ_PHONE_NUMBERS
                                         : AndroidPermission::READ_PHONE_STATE;
}

QString GetPerimssionConstant(const QString& name) {
  return QStringLiteral("android.permission.") + name;
}

bool HasPermission(AndroidPermission perm) {
  // Before Android 6 permissions were granted at installation, so there is nothing to ask.
  if (GetSDKLevel() < Android6Api23) return true;
  return PlatformBackend::instance().hasPermission(PermissionName(perm));
}

void StartSmsRetriever() {
  NativePlugin::instance().launchSmsBroadcastActivityLaunch();
}

void StopSmsRetriever() {
  NativePlugin::instance().callUnregisterReceiver();
}

void ResetForTest() {
  SimSlotCount = -1;
  Nums.clear();
}

}  // namespace PhoneInfo

namespace RuntimePermissionHelper {

// Does nothing below SDK 23, in step with HasPermission, which already answers true there.
void RequestPermission(const QStringList& permissions) {
  if (PhoneInfo::GetSDKLevel() < PhoneInfo::Android6Api23) return;
  qCInfo(lcPhone).noquote() << "request permissions" << permissions.join(QLatin1Char(','));
  PlatformBackend::instance().requestPermissions(permissions);
}

}  // namespace RuntimePermissionHelper

namespace Phone {

// "+8190" and "110" pass; an empty text, "03-1234" or a plus further in does not, so separators
// must be removed beforehand.
bool IsDialableNumber(const QString& telNumber) {
  static const QRegularExpression dialable(QStringLiteral("^\\+?[0-9]+$"));
  return dialable.match(telNumber).hasMatch();
}

// The callback may be empty. Otherwise it runs once, before this returns, with false for a refused
// number or the backend's own result.
void ShowDialer(const QString& telNumber, const std::function<void(bool)>& success) {
  // The number itself is never logged: it is the verification line.
  if (!IsDialableNumber(telNumber)) {
    qCInfo(lcPhone) << "dialer refused: not a phone number";
    if (success) success(false);
    return;
  }
  const bool opened = PlatformBackend::instance().openDialer(telNumber);
  qCInfo(lcPhone) << "dialer opened:" << opened;
  if (success) success(opened);
}

}  // namespace Phone
