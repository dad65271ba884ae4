/*
 * Reads the phone's contacts from the plugin's JSON, sorts them by name and turns those with a
 * mobile number into picker entries. ReadContactList fills a process-wide cache that GetFellowList
 * and Contacts read, so it has to succeed before they have anything to give. A failed read leaves
 * the cache empty and can be repeated.
 */
#include "distribution/AddressBook.h"

#include <QCollator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

#include "core/Constants.h"
#include "core/ScreenController.h"
#include "distribution/CompanionRules.h"
#include "distribution/TelNumbers.h"
#include "platform/NativePlugin.h"
#include "platform/PhoneInfo.h"

QString AddressBookContact::fullName(bool isIos) const {
  // The parts are joined without a separator, so an empty middle name leaves no gap.
  if (isIos) return familyName + middleName + givenName;
  return displayName;
}

bool DummyAddressBookContact::FromJson(const QString& answer, DummyAddressBookContact* out, QString* error) {
  // The answer is read as the value of "root" on its own, so no text in it
  // can close the wrapper and add keys of its own.
  QJsonParseError parse{};
  const QJsonDocument doc = QJsonDocument::fromJson(answer.toUtf8(), &parse);
  auto fail = [error](const QString& why) {
    if (error) *error = why;
    return false;
  };
  // Cleared before the checks and set only after the whole list is read, so one bad entry leaves
  // no partial list behind.
  out->root.reset();
  if (parse.error != QJsonParseError::NoError) return fail(parse.errorString());
  if (!doc.isArray()) return fail(QStringLiteral("not a list"));
  const QJsonArray root = doc.array();
  QList<AddressBookContact> contacts;
  for (const QJsonValue& v : root) {
    if (!v.isObject()) return fail(QStringLiteral("an entry is not an object"));
    const QJsonObject o = v.toObject();
    // A missing key or a value that is not a string becomes an empty string and does not fail the
    // entry.
    auto field = [&o](const char* key) { return o.value(QLatin1String(key)).toString(); };
    contacts.append({field("displayName"), field("givenName"), field("middleName"), field("familyName"),
                     field("phoneNum")});
  }
  out->root = std::move(contacts);
  return true;
}

namespace AddressBook {

namespace {
bool g_ready = false;
std::optional<QList<AddressBookContact>>& contacts() {
  static std::optional<QList<AddressBookContact>> c;
  return c;
}
void log(const QString& line) {
  ScreenController::Log(line);
}
}  // namespace

bool IsReady() {
  return g_ready;
}

const std::optional<QList<AddressBookContact>>& Contacts() {
  return contacts();
}

ReadResult ReadContactList() {
  // An empty contact list still counts as read, because the optional then holds a list; the plugin
  // is not asked again.
  if (contacts() || g_ready) return g_ready ? ReadResult::Ready : ReadResult::Unreadable;
  const std::optional<QString> answer = NativePlugin::instance().GetPhoneNumberListJsonString();
  if (!answer) return ReadResult::NoAnswer;
  DummyAddressBookContact dummy;
  QString error;
  if (!DummyAddressBookContact::FromJson(*answer, &dummy, &error)) {
    log(QStringLiteral("AddressBook read failed: ") + error);
    return ReadResult::Unreadable;
  }
  if (!dummy.root) return ReadResult::Unreadable;
  const bool ios = PhoneInfo::IsIOS();
  QCollator collator;
  // Names compare by locale rules, not by code point, and contacts with equal names keep the
  // plugin's order.
  std::stable_sort(dummy.root->begin(), dummy.root->end(),
                   [&](const AddressBookContact& a, const AddressBookContact& b) {
                     return collator.compare(a.fullName(ios), b.fullName(ios)) < 0;
                   });
  contacts() = std::move(dummy.root);
  g_ready = true;
  return ReadResult::Ready;
}

QStringList GetFellowList() {
  QStringList out;
  if (!contacts()) return out;
  const bool ios = PhoneInfo::IsIOS();
  for (const AddressBookContact& c : *contacts()) {
    const QString tel = TelNumbers::Digits(c.phoneNum);
    // The number is normalised first: "+81 90-1234-5678" becomes "09012345678", and its first
    // three digits, "090", are looked up in the mobile prefixes. Numbers under 8 digits are
    // skipped.
    if (tel.size() < 8 || !Constants::TelPrefixes.contains(tel.left(3))) continue;
    out << CompanionRules::PickerEntry(c.fullName(ios), tel);
  }
  return out;
}

void ResetForTest() {
  // Both must be reset, since either one alone stops ReadContactList from reading again.
  g_ready = false;
  contacts().reset();
}

}  // namespace AddressBook
