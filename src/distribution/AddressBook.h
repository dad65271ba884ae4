#pragma once
// The phone's contacts, read once per process through the native plugin
// (on the desktop, from the device profile) and kept sorted by full name;
// each contact with a mobile number becomes one picker entry. A read that
// got nothing or an unreadable list leaves the book unready, and the next
// contact picker tries again.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One contact with one number, as the plugin's JSON names its fields.
struct AddressBookContact {
  QString displayName, givenName, middleName, familyName, phoneNum;
  // iOS: family + middle + given name; elsewhere the display name.
  QString fullName(bool isIos) const;
};

// The record the plugin's JSON array is read into, as {"root": answer}.
struct DummyAddressBookContact {
  std::optional<QList<AddressBookContact>> root;
  // False with a one-line reason when the text is no list of contacts.
  static bool FromJson(const QString& answer, DummyAddressBookContact* out, QString* error);
};

namespace AddressBook {

enum class ReadResult { Ready, NoAnswer, Unreadable };

// True once the contacts were read and sorted.
bool IsReady();
const std::optional<QList<AddressBookContact>>& Contacts();

// Reads the contacts unless they are read already. NoAnswer: the plugin
// answered nothing; Unreadable: the answer was no list of contacts (logged).
ReadResult ReadContactList();
// The picker entries of the contacts with a mobile number, in order:
// full name + "様\n" + the number ("+81" as "0", no spaces or hyphens).
QStringList GetFellowList();

// Forgets what was read (a fresh process, in tests).
void ResetForTest();

}  // namespace AddressBook
