// The contacts: read once through the plugin, sorted by full name, offered
// as picker entries only with a mobile number written the domestic way; an
// answer of nothing or an unreadable list leaves the book unread.
#include <gtest/gtest.h>

#include "distribution/AddressBook.h"
#include "support/FakePlatform.h"

namespace {

// The book is static and kept for the whole process, so it is reset both before and after each
// test. Otherwise a list read by one test would be handed to the next, and the result would depend
// on their order.
class AddressBookTest : public testing::Test {
 protected:
  void SetUp() override { AddressBook::ResetForTest(); }
  void TearDown() override { AddressBook::ResetForTest(); }
  static DeviceProfile platformOf(const char* name) {
    DeviceProfile p;
    p.platform = QString::fromLatin1(name);
    return p;
  }
  // Stands in for the device's contacts: a test sets contactsJson before it calls
  // ReadContactList().
  FakeNativePlugin plugin_;
};

// Each contact is a case of its own: a number with a country code, a landline, one with spaces
// around and inside it, an empty display name, a number that is too short and a 020 number. Some
// leave out name fields altogether.
const char* kAddressBook = R"([
  {"displayName": "山田 花子", "givenName": "花子", "middleName": "", "familyName": "山田", "phoneNum": "+81 90-1234-5678"},
  {"displayName": "事務所", "givenName": "", "middleName": "", "familyName": "", "phoneNum": "03-1234-5678"},
  {"displayName": "佐藤 健", "givenName": "健", "familyName": "佐藤", "phoneNum": " 080 1111 2222 "},
  {"displayName": "", "givenName": "Ken", "middleName": "J", "familyName": "Aoki", "phoneNum": "070-3333-4444"},
  {"displayName": "短い", "phoneNum": "090-12"},
  {"displayName": "データ", "phoneNum": "020-1234-5678"}
])";

TEST_F(AddressBookTest, ContactsWithAMobileNumberBecomeEntriesInDomesticDigits) {
  FakePlatform android(platformOf("android"));
  plugin_.contactsJson = QString::fromUtf8(kAddressBook);
  ASSERT_EQ(AddressBook::ReadContactList(), AddressBook::ReadResult::Ready);
  EXPECT_TRUE(AddressBook::IsReady());
  const QStringList entries = AddressBook::GetFellowList();
  // Landline, too short and data-only numbers are not offered. Elsewhere than
  // iOS the full name is the display name, so Aoki's is empty.
  EXPECT_EQ(entries.size(), 3);
  // An entry is the full name with 様, a line break and the digits. In +81 90-1234-5678 the country
  // code gives way to a leading 0 and the separators go, which makes 09012345678.
  EXPECT_TRUE(entries.contains(QStringLiteral("山田 花子様\n09012345678")));
  EXPECT_TRUE(entries.contains(QStringLiteral("佐藤 健様\n08011112222")));
  EXPECT_TRUE(entries.contains(QStringLiteral("様\n07033334444")));
  for (const QString& e : entries) EXPECT_FALSE(e.contains(QStringLiteral("0312345678"))) << e.toStdString();
}

TEST_F(AddressBookTest, OnIosTheFullNameIsFamilyMiddleAndGivenName) {
  FakePlatform ios(platformOf("ios"));
  plugin_.contactsJson = QString::fromUtf8(kAddressBook);
  ASSERT_EQ(AddressBook::ReadContactList(), AddressBook::ReadResult::Ready);
  const QStringList entries = AddressBook::GetFellowList();
  // The parts are joined without a space, Aoki + J + Ken, and the empty display name plays no role
  // here.
  EXPECT_TRUE(entries.contains(QStringLiteral("AokiJKen様\n07033334444")));
  EXPECT_TRUE(entries.contains(QStringLiteral("山田花子様\n09012345678")));
  EXPECT_TRUE(entries.contains(QStringLiteral("佐藤健様\n08011112222"))) << "a missing middle name counts as empty";
}

TEST_F(AddressBookTest, ContactsAreSortedByFullNameAndReadOnce) {
  FakePlatform android(platformOf("android"));
  // Given in the order c, a, b, so a list merely passed through unsorted would fail.
  plugin_.contactsJson = QStringLiteral(R"([{"displayName": "c", "phoneNum": "09000000003"},
                                            {"displayName": "a", "phoneNum": "09000000001"},
                                            {"displayName": "b", "phoneNum": "09000000002"}])");
  ASSERT_EQ(AddressBook::ReadContactList(), AddressBook::ReadResult::Ready);
  EXPECT_EQ(AddressBook::GetFellowList(),
            QStringList({QStringLiteral("a様\n09000000001"), QStringLiteral("b様\n09000000002"),
                         QStringLiteral("c様\n09000000003")}));
  // The plugin would now answer with an empty list. The second read still reports Ready and the
  // three contacts stay, so the new answer was not taken over.
  plugin_.contactsJson = QStringLiteral("[]");
  EXPECT_EQ(AddressBook::ReadContactList(), AddressBook::ReadResult::Ready);
  EXPECT_EQ(AddressBook::GetFellowList().size(), 3) << "kept for the process";
}

TEST_F(AddressBookTest, NoAnswerOrAnUnreadableListLeavesTheBookUnreadAndTheNextReadTriesAgain) {
  FakePlatform android(platformOf("android"));
  // nullopt is a plugin that gives no answer, which is told apart from an answer that cannot be
  // used. Unreadable are text that is not JSON, an object or null in place of the array, an array
  // whose elements are not objects, and a complete array followed by further text.
  struct Case {
    std::optional<QString> answer;
    AddressBook::ReadResult result;
  } cases[] = {
      {std::nullopt, AddressBook::ReadResult::NoAnswer},
      {QStringLiteral("not json"), AddressBook::ReadResult::Unreadable},
      {QStringLiteral("{\"displayName\": \"x\"}"), AddressBook::ReadResult::Unreadable},
      {QStringLiteral("[1, 2]"), AddressBook::ReadResult::Unreadable},
      {QStringLiteral("null"), AddressBook::ReadResult::Unreadable},
      {QStringLiteral("[{\"displayName\": \"x\"}]}, {\"root\": ["), AddressBook::ReadResult::Unreadable},
  };
  // The book is not reset between the cases, so each read also shows that the failure before it
  // did not mark the book as read. The valid list after the loop is then accepted.
  for (const auto& c : cases) {
    plugin_.contactsJson = c.answer;
    EXPECT_EQ(AddressBook::ReadContactList(), c.result) << c.answer.value_or("(none)").toStdString();
    EXPECT_FALSE(AddressBook::IsReady());
    EXPECT_TRUE(AddressBook::GetFellowList().isEmpty());
  }
  plugin_.contactsJson = QStringLiteral("[]");
  EXPECT_EQ(AddressBook::ReadContactList(), AddressBook::ReadResult::Ready) << "an empty book is read";
  EXPECT_TRUE(AddressBook::GetFellowList().isEmpty());
}

}  // namespace
