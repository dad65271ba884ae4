#pragma once
// Device facts the scene controller and the login need: the platform and the
// Android SDK level with the API levels used as thresholds, the device's own
// numbers and SIM slots, the SIM state code, run-time permissions and the
// telephone dialer.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace PhoneInfo {

inline constexpr int Android5Api21 = 21;
inline constexpr int Android5Mr1Api22 = 22;
inline constexpr int Android6Api23 = 23;
inline constexpr int Android7Api24 = 24;
inline constexpr int Android10Api29 = 29;
inline constexpr int Android11Api30 = 30;
inline constexpr int Android12Api31 = 31;
inline constexpr int Android12LApi32 = 32;
inline constexpr int Android13Api33 = 33;
inline constexpr int Android14Api34 = 34;
inline constexpr int Android15Api35 = 35;

// The member names are the permission field names the platform knows.
enum class AndroidPermission { SEND_SMS = 0, READ_CONTACTS = 1, READ_PHONE_STATE = 2, READ_PHONE_NUMBERS = 3 };
QString PermissionName(AndroidPermission perm);

// SIM slots of the last number reading; −1 until a reading set it.
extern int SimSlotCount;
// The numbers of the last reading (cleaned, see GetPhoneNumberList).
extern QStringList Nums;

int GetSDKLevel();
bool Android15Api35AndAbove();
bool IsAndroid();
bool IsIOS();

// The device's own numbers: "+81…" and "81…" become "0…", a bare "81", empty
// entries and repeats are dropped. Below SDK 33 each reading replaces the
// list; from 33 a reading only adds to what earlier readings found. nullopt
// when no number is known.
std::optional<QStringList> GetPhoneNumberList();
// Cleans a list as the OS reported it (order kept, first occurrence wins).
QStringList NormalisePhoneNumbers(const QStringList& reported);

// "s-200" for a ready SIM, "s-311" … "s-319" for the known other states,
// "s-350-<value>" for any other value.
QString SIMCardStatusAndroid();
QString SimStateCode(int simState);
bool CanMultiSIM();
AndroidPermission GetPhoneNumPermissionTitle();
QString GetPerimssionConstant(const QString& name);
bool HasPermission(AndroidPermission perm);

// Start / stop the SMS plugin's listener.
void StartSmsRetriever();
void StopSmsRetriever();

// Forgets the readings of this process (tests start from a fresh process).
void ResetForTest();

}  // namespace PhoneInfo

namespace RuntimePermissionHelper {
// Asks the holder (SDK 23 and above; below nothing happens). The answer is
// not delivered: callers check HasPermission when the application returns.
void RequestPermission(const QStringList& permissions);
}  // namespace RuntimePermissionHelper

namespace Phone {
// True for digits with an optional leading "+", the only numbers the dialer
// is opened with.
bool IsDialableNumber(const QString& telNumber);
// Opens the dialer on telNumber; success(false) when no dialer exists or the
// number is not dialable.
void ShowDialer(const QString& telNumber, const std::function<void(bool)>& success);
}  // namespace Phone
