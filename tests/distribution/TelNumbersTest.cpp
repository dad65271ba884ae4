// Numbers as typed or read from the contacts become the digits they are
// compared and sent as; only domestic mobile numbers count as mobile.
#include <gtest/gtest.h>

#include "distribution/TelNumbers.h"

TEST(TelNumbers, TypedAndContactNumbersBecomeDigits) {
  struct Case {
    const char* typed;
    const char* digits;
  } cases[] = {
      {"+81 90-1234-5678", "09012345678"},
      {"+819012345678", "09012345678"},
      {" 090-1234-5678 ", "09012345678"},
      {"(080) 1111 2222", "08011112222"},
      {"\xEF\xBC\x90\xEF\xBC\x99\xEF\xBC\x90-1234-5678", "09012345678"},  // full-width "０９０"
      {"\xEF\xBC\x8B" "81 90 1234 5678", "09012345678"},                   // full-width "＋"
      {"+44 20 7946 0018", "+442079460018"},
      {"+", ""},
      {"tel:abc", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(TelNumbers::Digits(QString::fromUtf8(c.typed)), QString::fromUtf8(c.digits));
  }
}

TEST(TelNumbers, OnlyElevenDigitMobileNumbersAreMobile) {
  struct Case {
    const char* digits;
    bool mobile;
  } cases[] = {
      {"09012345678", true},  {"08011112222", true}, {"07033334444", true}, {"06012345678", true},
      {"0312345678", false},  // a Tokyo landline
      {"03123456789", false}, {"02012345678", false},  // data-only SIM prefix
      {"0901234567", false},  {"090123456789", false}, {"+819012345678", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.digits);
    EXPECT_EQ(TelNumbers::IsMobile(QString::fromLatin1(c.digits)), c.mobile);
  }
}
