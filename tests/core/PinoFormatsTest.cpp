// Dates, phone numbers and colours shared by every screen.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "core/Constants.h"
#include "core/Etc.h"
#include "core/MarouScene.h"
#include "core/PinoDateTime.h"
#include "core/PinoExtensions.h"
#include "core/ScreenDebugLog.h"
#include "support/ManualClock.h"

namespace {
// Builds an expected value in local time, which is what QDateTime assumes when no time zone is
// given. The time parts default to zero, so At(2024, 5, 1) is midnight of that day.
QDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}
}  // namespace

TEST(DateTimeParse, ReadsTheFormsTheServerAndTheAppWrite) {
  struct Case {
    const char* text;
    QDateTime expected;
  };
  // The cases cover both separators, months and hours of one digit, a "T" before the time, missing
  // seconds, a missing time and surrounding blanks. Years near the ends of the range collapse into
  // the sentinels: 0050 becomes MinValue and 9950 becomes MaxValue, while 0101 is still an
  // ordinary date.
  const Case cases[] = {
      {"2024-05-01 10:00:00", At(2024, 5, 1, 10)},
      {"2024/05/01 10:00:00", At(2024, 5, 1, 10)},
      {"2024-05-01", At(2024, 5, 1)},
      {"2024/5/1", At(2024, 5, 1)},
      {"2024-05-01 1:30", At(2024, 5, 1, 1, 30)},
      {" 2024-05-01 23:59:59 ", At(2024, 5, 1, 23, 59, 59)},
      {"2024-05-01T08:15:00", At(2024, 5, 1, 8, 15)},
      {"0050-01-01 00:00:00", PinoDateTime::MinValue()},
      {"9950-01-01 00:00:00", PinoDateTime::MaxValue()},
      {"0101-01-01 00:00:00", At(101, 1, 1)},
      {"2024/12/31", At(2024, 12, 31)},
      {"2024-12-31 07:05", At(2024, 12, 31, 7, 5)},
      {"2024-12-31T23:59:59", At(2024, 12, 31, 23, 59, 59)},
  };
  // The second argument is the field name used in the diagnostic line, which plays no part when
  // parsing succeeds.
  for (const auto& c : cases) EXPECT_EQ(Etc::DateTimeParse(c.text, "f"), c.expected) << c.text;
}

TEST(DateTimeParse, UnreadableTextIsTheMinimumDateWithADiagnosticLine) {
  // One bad part spoils the whole text: a good date with hour 24, minute 60 or second 60 gives the
  // minimum date, not midnight of that day. Days missing from the calendar, such as 30 February,
  // and mixed separators, such as "2024-05/01", are refused as well.
  for (const char* text : {"abcdef", "", "2024-13-01 00:00:00", "2024-02-30", "2024-05-01 24:00",
                           "2024-05-01 10:60", "2024-05/01", "20240501", "2024-02-30 10:00:00",
                           "2024-05-01 24:00:00", "2024-05-01 10:00:60", "2024-05/01 10:00:00",
                           "2024-05-01T10:00:0x", "2024-05-01 10:00-00", "2024-05-01 10-00",
                           "2024-05-01 25:00"}) {
    // A spy counts from its construction, so making one per text ties the expected count of 1 to
    // this single call.
    QSignalSpy lines(&ScreenDebugLog::instance(), &ScreenDebugLog::written);
    EXPECT_TRUE(PinoDateTime::IsMinValue(Etc::DateTimeParse(text, "open_time"))) << text;
    ASSERT_EQ(lines.count(), 1) << text;
    // The line names the field that was being read, not the text that could not be read.
    EXPECT_EQ(lines[0][0].toString(), "DateTimeParse Error0: open_time");
  }
}

TEST(DateTimeParseDay24h, TimesPastMidnightFallOnTheNextDays) {
  struct Case {
    const char* day;
    const char* time;
    QDateTime expected;
  };
  // Hours of 24 and more carry over into days: "49:05" is 2 × 24 + 1 hours, so 1 May becomes 3 May
  // 01:05. DateTimeParse refuses "24:00", so such times have to come through this function. An
  // empty time leaves midnight of the day, whereas a time with a colon but no readable hour gives
  // the minimum date.
  const Case cases[] = {
      {"2024-05-01", "25:30", At(2024, 5, 2, 1, 30)},
      {"2024-05-01", "24:00", At(2024, 5, 2)},
      {"2024-05-01", "49:05", At(2024, 5, 3, 1, 5)},
      {"2024-05-01", "18:00", At(2024, 5, 1, 18)},
      {"2024-05-01", "18:00:00", At(2024, 5, 1, 18)},
      {"2024-05-01", "", At(2024, 5, 1)},
      {"2024-05-01", "1800", At(2024, 5, 1)},                      // no ":" reads as no time
      {"2024-05-01 00:00:00", "10:00", PinoDateTime::MinValue()},  // a day with its own time is no day
      {"not a day", "25:30", PinoDateTime::MinValue()},
      {"2024-05-01", "xx:30", PinoDateTime::MinValue()},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Etc::DateTimeParseDay24h(c.day, c.time), c.expected) << c.day << " " << c.time;
}

TEST(DateFormats, SentinelsAndPatterns) {
  EXPECT_EQ(PinoExtensions::ToServerPattern(PinoDateTime::MinValue()), "0001-01-01 00:00:00");
  EXPECT_EQ(PinoExtensions::ToServerPattern(PinoDateTime::MaxValue()), "9999-12-31 23:59:59");
  EXPECT_EQ(PinoExtensions::ToServerPatternNoTime(PinoDateTime::MinValue()), "0001-01-01");
  EXPECT_EQ(PinoExtensions::ToServerPatternNoTime(PinoDateTime::MaxValue()), "9999-12-31");
  EXPECT_EQ(PinoExtensions::ToTicketPattern(PinoDateTime::MinValue()), "0001/01/01 00:00:00");
  EXPECT_EQ(PinoExtensions::ToTicketPattern(PinoDateTime::MaxValue()), "9999/12/31 23:59:59");
  // Hour, minute and second have one digit each, which shows that the patterns pad with zeros.
  EXPECT_EQ(PinoExtensions::ToServerPattern(At(2024, 5, 1, 9, 5, 7)), "2024-05-01 09:05:07");
  EXPECT_EQ(PinoExtensions::ToTicketPattern(At(2024, 5, 1, 9, 5, 7)), "2024/05/01 09:05:07");
  EXPECT_EQ(PinoExtensions::DayZero(At(2024, 5, 1, 9, 5, 7)), At(2024, 5, 1));
  // Cutting the time off the minimum date must leave it recognisable as the sentinel.
  EXPECT_TRUE(PinoDateTime::IsMinValue(PinoExtensions::DayZero(PinoDateTime::MinValue())));
  EXPECT_EQ(PinoExtensions::YearJapan(At(2024, 5, 1)), "2024");
}

TEST(DateFormats, JapaneseAndEnglishDayAbbreviations) {
  const char* ja[] = {"日", "月", "火", "水", "木", "金", "土"};
  const char* en[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  for (int i = 0; i < 7; ++i) {
    // The seven days from 5 to 11 May 2024 walk both arrays from Sunday to Saturday. Qt numbers
    // the days from Monday as 1 to Sunday as 7, so its number cannot serve directly as an index
    // into lists that begin with Sunday.
    const QDateTime day = At(2024, 5, 5 + i);  // 2024-05-05 is a Sunday
    EXPECT_EQ(PinoExtensions::ToHeaderPattern(day),
              day.toString("yyyy.MM.dd") + "(" + QString::fromUtf8(ja[i]) + ")");
    // The second argument switches to the English abbreviations; without it the header is
    // Japanese.
    EXPECT_EQ(PinoExtensions::ToHeaderPattern(day, true), day.toString("yyyy.MM.dd") + "(" + en[i] + ")");
  }
  // The two formats differ in more than their brackets: the first pads the month to "05", the
  // second writes "5" but still pads the day to "06", and it uses full-width parentheses.
  EXPECT_EQ(PinoExtensions::ToKanjiPattern(At(2024, 5, 5), Constants::DatTimeKanjiFormatDef),
            "2024年05月05日(日)");
  EXPECT_EQ(PinoExtensions::ToKanjiPattern(At(2024, 5, 6), Constants::DatTimeKanjiFormatB),
            "2024年5月06日（月）");
}

TEST(DateFormats, TodayIsMidnightOfTheDeviceClock) {
  // The clock stands one second before midnight. Today() has to move from the 23rd to the 24th
  // after the advance, so the day must be worked out from the clock at the time of the call.
  ManualClockScope clock(At(2026, 12, 23, 23, 59, 59));
  EXPECT_EQ(Etc::DateTimeToday(), At(2026, 12, 23));
  EXPECT_EQ(PinoDateTime::Now(), At(2026, 12, 23, 23, 59, 59));
  clock->advance(1000);
  EXPECT_EQ(PinoDateTime::Today(), At(2026, 12, 24));
}

TEST(PhoneNumbers, JapaneseMobileAndDataSimRules) {
  struct Case {
    const char* text;
    bool tel;
    bool dataSim;
  };
  // An accepted number has eleven digits with its leading 0, or +81 in place of that 0, so
  // 09012345678 and +819012345678 are equivalent. The prefix 020 counts as a data SIM and not as a
  // telephone, and no row is both.
  const Case cases[] = {
      {"09012345678", true, false},
      {"+819012345678", true, false},
      {"07012345678", true, false},
      {"08012345678", true, false},
      {"06012345678", true, false},
      {"02012345678", false, true},
      {"+812012345678", false, true},
      {"0901234567", false, false},              // ten digits
      {"+19012345678", false, false},            // another country
      {"090-1234-5678", false, false},           // hyphens
      {"05012345678", false, false},             // not a mobile prefix
      {"090123456789", false, false},            // twelve digits
      {"+81090123456789", false, false},         // too long
      {"０９０１２３４５６７８", false, false},  // full-width digits
      {"", false, false},
  };
  for (const auto& c : cases) {
    // The texts are decoded as UTF-8 because one row holds full-width digits, which look like a
    // number but must be refused.
    EXPECT_EQ(PinoExtensions::isTelNumJa(QString::fromUtf8(c.text)), c.tel) << c.text;
    EXPECT_EQ(PinoExtensions::isDataSIM(QString::fromUtf8(c.text)), c.dataSim) << c.text;
  }
  // Formatted input is refused by the checks above, so it has to be reduced to its digits here
  // before it can pass them.
  EXPECT_EQ(PinoExtensions::extractNumbers("090-1234 (5678)"), "09012345678");
}

TEST(HexColours, ReadsHtmlHexFormsAndFallsBack) {
  struct Case {
    const char* text;
    QColor expected;  // invalid: no colour
  };
  // Short forms double each digit, so "#0f08" reads as 00 ff 00 88. Alpha comes last, as in HTML,
  // whereas QColor's own eight-digit form puts it first: "#11223344" must give red 0x11 and alpha
  // 0x44. Five digits, letters beyond F and an empty text are no colour.
  const Case cases[] = {
      {"FF0000", QColor(255, 0, 0)},
      {"#FF0000", QColor(255, 0, 0)},
      {"#0f0", QColor(0, 255, 0)},
      {"#0f08", QColor(0, 255, 0, 0x88)},
      {"#11223344", QColor(0x11, 0x22, 0x33, 0x44)},
      {"#12345", QColor()},
      {"not a colour", QColor()},
      {"", QColor()},
      {"#GG0000", QColor()},
  };
  for (const auto& c : cases) {
    // The two functions differ on failure. ColorWithHex answers black, which a caller cannot tell
    // from a real "000000", while SetColorWithHex hands back the colour it was given.
    const QColor fallback(1, 2, 3);
    if (c.expected.isValid()) {
      EXPECT_EQ(PinoExtensions::ColorWithHex(c.text), c.expected) << c.text;
      EXPECT_EQ(PinoExtensions::SetColorWithHex(fallback, c.text), c.expected) << c.text;
    } else {
      EXPECT_EQ(PinoExtensions::ColorWithHex(c.text), QColor(0, 0, 0)) << c.text;
      EXPECT_EQ(PinoExtensions::SetColorWithHex(fallback, c.text), fallback) << c.text;
    }
  }
}

TEST(HexColours, ElementKeepsItsColourWhenTheTextIsNoColour) {
  QObject label;
  label.setProperty("color", QColor(Qt::blue));
  // This overload writes the object's "color" property. The unreadable text is tried first, while
  // the property still holds blue, so an unwanted write would show.
  PinoExtensions::SetColorWithHex(&label, "nonsense");
  EXPECT_EQ(label.property("color").value<QColor>(), QColor(Qt::blue));
  PinoExtensions::SetColorWithHex(&label, "00FF00");
  EXPECT_EQ(label.property("color").value<QColor>(), QColor(0, 255, 0));
}

TEST(ListStack, TopIsElementZeroAndPrintsForLogs) {
  QList<MarouScene> history;
  // Push inserts at the front, so the newest scene is element 0, and the log line reads from
  // newest to oldest with a blank after each name, including the last.
  PinoExtensions::Push(history, MarouScene::Top);
  PinoExtensions::Push(history, MarouScene::Used);
  EXPECT_EQ(PinoExtensions::Peek(history), MarouScene::Used);
  EXPECT_EQ(PinoExtensions::ToString1Line(history), "Used Top ");
  EXPECT_EQ(PinoExtensions::Pop(history), MarouScene::Used);
  EXPECT_EQ(history, QList<MarouScene>({MarouScene::Top}));
}
