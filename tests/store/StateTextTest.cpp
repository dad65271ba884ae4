// The state's JSON text is written by the field tables' own writer. It must
// stay byte for byte the compact text RapidJSON's writer made before it, so
// a file written by one build is what any other build writes for the same
// state, and the buffers a save reuses must never leave anything of an
// earlier state in a later one.
#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <limits>

#include "StoreFixtures.h"
#include "store/StateWriter.h"

namespace {

// The text read by RapidJSON and written again by its compact writer.
QByteArray throughRapidJson(const QByteArray& text) {
  rapidjson::Document doc;
  doc.Parse<rapidjson::kParseValidateEncodingFlag>(text.constData(), size_t(text.size()));
  if (doc.HasParseError()) return QByteArrayLiteral("not JSON");
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  doc.Accept(writer);
  return QByteArray(buffer.GetString(), qsizetype(buffer.GetSize()));
}

// The golden state and many tickets with texts at the encoder's edges,
// numbers at the ends of their range, empty and long lists: well over the
// first room of a fresh buffer, so the writer grows it several times.
AppInfo richState(int tickets = 60) {
  AppInfo info = GoldenRecord();
  const QString texts[] = {
      QStringLiteral(""),
      QStringLiteral("R00000001"),
      QStringLiteral("冬の特別公演 〜二部構成〜 アリーナ A 12列 34番"),
      QStringLiteral("a\"b\\c/d\b\f\n\r\t"),
      QString(QChar(0x01)) + QChar(0x1F) + QChar(0x7F) + QStringLiteral("caf\u00E9 \u07FF"),
      QStringLiteral("🎫 ticket 𠮷 and a long run of plain ASCII that goes past sixteen units"),
      QString(QChar(0x2028)) + QChar(0xFEFF) + QChar(0xFFFF),
  };
  const qint32 numbers[] = {0, -1, 7, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()};
  for (int i = 0; i < tickets; ++i) {
    auto t = std::make_shared<Wire::ResponseTicket>();
    t->reservation_no = QStringLiteral("R%1").arg(i, 6, 10, QLatin1Char('0'));
    t->performance_name = texts[i % std::size(texts)];
    t->place_name = texts[(i + 3) % std::size(texts)];
    t->performance_id = numbers[i % std::size(numbers)];
    t->price = numbers[(i + 2) % std::size(numbers)];
    t->off_line = i % 2;
    for (int j = 0; j < i % 4; ++j) {
      auto inv = std::make_shared<Wire::ResponseInvitation>();
      inv->invitation_reservation_no = t->reservation_no + QString::number(j);
      inv->seat_no = texts[(i + j) % std::size(texts)];
      inv->price = numbers[j % std::size(numbers)];
      t->invitation << inv;
    }
    for (int j = 0; j < i % 3; ++j) {
      Wire::ResponsePopup p;
      p.id = QStringLiteral("p%1-%2").arg(i).arg(j);
      p.text = texts[(i * 2 + j) % std::size(texts)];
      p.IsChecked = j == 1;
      t->popup << p;
    }
    info.AvailableTickets << t;
  }
  info.UsedTickets = {info.AvailableTickets[5], info.AvailableTickets[6]};
  info.LastEnteredPerformanceID = std::numeric_limits<qint32>::min();
  return info;
}

}  // namespace

TEST(StateText, ARichStateIsTheCompactTextOfTheEarlierWriterAndReadsBackToTheSameBytes) {
  const AppInfo info = richState();
  const QByteArray text = info.ToJsonText();
  ASSERT_GT(text.size(), 64 * 1024);
  // The same spelling as RapidJSON's compact writer: separators, escapes,
  // UTF-8, numbers.
  EXPECT_EQ(throughRapidJson(text), text);
  // And the same values: read back, the state writes the same bytes.
  AppInfo back;
  QString error;
  ASSERT_TRUE(AppInfo::ReadJsonText(text, back, &error)) << error.toStdString();
  EXPECT_EQ(back.ToJsonText(), text);
  EXPECT_EQ(back.LastEnteredPerformanceID, std::numeric_limits<qint32>::min());
  ASSERT_EQ(back.AvailableTickets.size(), info.AvailableTickets.size());
  for (qsizetype i = 0; i < back.AvailableTickets.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(back.AvailableTickets[i]->performance_name, info.AvailableTickets[i]->performance_name);
    EXPECT_EQ(back.AvailableTickets[i]->price, info.AvailableTickets[i]->price);
    EXPECT_EQ(back.AvailableTickets[i]->invitation.size(), info.AvailableTickets[i]->invitation.size());
  }
}

TEST(StateText, ASmallerStateSavedAfterALargerOneIsWrittenWithNothingOfTheLarger) {
  // Saves reuse the buffers of earlier ones, made as large as the last
  // state: a state that shrank must come out whole and alone, and so must
  // one that grew again. The first save of each round finds the writer idle,
  // so it is encrypted piece by piece while it is serialised (and a state
  // that grew outgrows its buffer meanwhile); the others wait whole.
  ManualClockScope clock;
  StoreSandbox box;
  AppInfo& info = box.start();
  for (const int tickets : {400, 1, 0, 400, 3}) {
    SCOPED_TRACE(tickets);
    info = richState(400);
    info.AvailableTickets.resize(tickets);
    info.UsedTickets.clear();
    AppInfo::FlushSaves();
    for (int round = 0; round < 3; ++round) info.Save();
    const QByteArray expected = info.ToJsonText();
    if (tickets == 400) {
      ASSERT_GT(expected.size(), qsizetype(5 * StateWriter::PieceBytes));
    }
    EXPECT_EQ(box.plaintext(), expected);
    EXPECT_EQ(throughRapidJson(expected), expected);
  }
}
