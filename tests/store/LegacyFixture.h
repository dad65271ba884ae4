/*
 * Composes a .NET binary serialization stream in memory and returns its bytes, so that a reader of
 * the old format can be tried on a known object graph. The root record comes first and mostly
 * holds references to ids, and the objects behind them follow later in the stream. The writer
 * appends what it is told, so the order of the calls is the format: values must follow their
 * class's member list exactly. Every referenced id must be defined once, before or after its use.
 * The options vary only the root's member names and sign-in strings.
 */
#pragma once
// Builds the legacy state record "AppData" as its old serializer laid it out:
// the four sign-in strings followed by lists of news and tickets (generic
// lists with their backing arrays), nested records, a dictionary, primitives
// and nulls, so a reader must walk the whole graph to get it right.

#include "NrbfWriter.h"

// The defaults give four separate strings under plain names. With aidRefersToSessionId the text in
// aid is not written, and with nullSessionIdTime the text in SessionIdTime is not written.
struct LegacyGraphOptions {
  QString LoginTel = QStringLiteral("09012345678");
  QString SessionId = QStringLiteral("legacy-session-4f1c");
  QString SessionIdTime = QStringLiteral("2019-05-01 09:30:00");
  QString aid = QStringLiteral("aid-legacy-77");
  bool backingFieldNames = false;     // "<LoginTel>k__BackingField" instead of "LoginTel"
  bool aidRefersToSessionId = false;  // the serializer writes a repeated string as a reference
  bool nullSessionIdTime = false;
};

inline QByteArray BuildLegacyAppData(const LegacyGraphOptions& o = {}) {
  using W = NrbfWriter;
  const QString lib =
      QStringLiteral("Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
  // Starts with a comma because it is put straight behind a type name such as System.String.
  const QString sys =
      QStringLiteral(", mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089");
  auto listOf = [&](const QString& t) {
    return QStringLiteral("System.Collections.Generic.List`1[[%1, %2]]").arg(t, lib);
  };
  // Used for the root's members alone; nested records keep plain names in both variants.
  auto name = [&](const char* n) {
    return o.backingFieldNames ? QStringLiteral("<%1>k__BackingField").arg(QLatin1String(n))
                               : QString::fromLatin1(n);
  };
  const QString dict1 =
      QStringLiteral("System.Collections.Generic.Dictionary`2[[System.String%1],[System.Boolean%1]]")
          .arg(sys);
  const QString dict2 =
      QStringLiteral("System.Collections.Generic.Dictionary`2[[System.Int32%1],[System.String%1]]").arg(sys);

  W w;
  // Names object 1 as the root, which is the AppData record below. Library id 2 is then repeated
  // by each class that belongs to the application's assembly.
  w.header(1);
  w.library(2, lib);
  // The values written after the class record must match this list one for one. Primitives go out
  // as bare bytes and all other members as records: a string, a reference, a null or a whole
  // object. One value too few or too many would shift everything behind it.
  const QList<W::Member> appData = {
      {name("LoginTel"), W::String},
      {name("SessionId"), W::String},
      {name("SessionIdTime"), W::String},
      {name("aid"), W::String},
      {name("News"), W::SystemClass, 0, listOf("API+ResponseNews")},
      {name("EntranceQueue"), W::SystemClass, 0, listOf("API+ResponseTicket")},
      {name("Tickets"), W::SystemClass, 0, listOf("API+ResponseTicket")},
      {name("CurrentTicket"), W::Class, 0, QStringLiteral("API+ResponseTicket"), 2},
      {name("TicketUsed"), W::Primitive, W::Boolean},
      {name("CurrentInvitation"), W::Class, 0, QStringLiteral("API+ResponseInvitation"), 2},
      {name("CurrentFellow"), W::Class, 0, QStringLiteral("API+ResponseFellow"), 2},
      {name("CurrentTicketInvitationIndex"), W::Primitive, W::Int32},
      {name("CurrentTicketFellowIndex"), W::Primitive, W::Int32},
      {name("EntranceAuth"), W::SystemClass, 0, dict1},
      {name("version"), W::Primitive, W::Single},
      {name("ErrorMessageTexts"), W::SystemClass, 0, dict2},
      {name("EntranceOfflineTickets"), W::SystemClass, 0, listOf("API+OfflineDat")},
      {name("BundleOfflineTickets"), W::SystemClass, 0, listOf("API+OfflineDat")},
      {name("CompletionImgDats"), W::SystemClass, 0, listOf("API+CompletionImgDat")},
  };
  w.classWithMembersAndTypes(1, QStringLiteral("AppData"), appData, 2);
  // Id 3 is used again by the first ticket, whose reservation_user_tell refers back to this
  // string.
  w.stringObject(3, o.LoginTel);
  w.stringObject(4, o.SessionId);
  if (o.nullSessionIdTime)
    w.null();
  else
    w.stringObject(5, o.SessionIdTime);
  // In the reference variant aid has no text of its own: a reader must resolve id 4 and, with the
  // defaults, get "legacy-session-4f1c". Id 6 is then left undefined, which is fine as nothing
  // refers to it.
  if (o.aidRefersToSessionId)
    w.reference(4);
  else
    w.stringObject(6, o.aid);
  // These point forward to objects not yet written, so a reader cannot resolve them on sight and
  // has to fill them in later.
  w.reference(10);  // News
  w.reference(20);  // EntranceQueue
  w.reference(30);  // Tickets
  w.null();         // CurrentTicket
  w.u8(1);          // TicketUsed
  // CurrentInvitation, written inline
  w.classWithMembersAndTypes(7, QStringLiteral("API+ResponseInvitation"),
                             {{QStringLiteral("invitation_reservation_no"), W::String},
                              {QStringLiteral("status"), W::Primitive, W::Int32},
                              {QStringLiteral("price"), W::Primitive, W::Int32}},
                             2);
  // The three values of the inline invitation must be complete before the root's own values go on
  // with CurrentFellow.
  w.stringObject(8, QStringLiteral("R0001002"));
  w.i32(0);
  w.i32(8800);
  w.null();         // CurrentFellow
  w.i32(2);         // CurrentTicketInvitationIndex
  w.i32(-1);        // CurrentTicketFellowIndex
  w.reference(50);  // EntranceAuth
  w.f32(4.2f);      // version
  w.null();         // ErrorMessageTexts
  w.reference(60);  // EntranceOfflineTickets
  w.reference(61);  // BundleOfflineTickets
  w.reference(70);  // CompletionImgDats

  // The three fields of a serialized generic list. The array's type name is left blank here and
  // filled in for each list.
  const QList<W::Member> listMembers = {{QStringLiteral("_items"), W::Class, 0, QString(), 2},
                                        {QStringLiteral("_size"), W::Primitive, W::Int32},
                                        {QStringLiteral("_version"), W::Primitive, W::Int32}};
  // Writes the list object only; the caller must write the array with itemsId itself. The size is
  // the number of items in use and may be smaller than the array, so a reader must go by _size and
  // not by the array's length.
  auto list = [&](int32_t id, const char* type, int32_t itemsId, int32_t size) {
    QList<W::Member> m = listMembers;
    m[0].className = QStringLiteral("API+%1[]").arg(QLatin1String(type));
    w.systemClassWithMembersAndTypes(id, listOf(QStringLiteral("API+%1").arg(QLatin1String(type))), m);
    w.reference(itemsId);
    w.i32(size);
    w.i32(size * 3);
  };

  // News: one item, links as an empty list, in a four-slot array.
  list(10, "ResponseNews", 11, 1);
  // One reference and a run of three nulls fill the four slots. As _size is 1, the nulls are spare
  // room and not news items.
  w.binaryArray(11, 4, {QString(), W::Class, 0, QStringLiteral("API+ResponseNews"), 2});
  w.reference(12);
  w.nulls256(3);
  w.classWithMembersAndTypes(12, QStringLiteral("API+ResponseNews"),
                             {{QStringLiteral("id"), W::Primitive, W::Int32},
                              {QStringLiteral("title"), W::String},
                              {QStringLiteral("text"), W::String},
                              {QStringLiteral("popup_display_flag"), W::String},
                              {QStringLiteral("links"), W::SystemClass, 0, listOf("API+ResponseNewsLink")},
                              {QStringLiteral("isOpened"), W::Primitive, W::Boolean}},
                             2);
  w.i32(5);
  w.stringObject(13, QStringLiteral("公演のお知らせ"));
  w.stringObject(14, QStringLiteral("本文"));
  w.stringObject(15, QStringLiteral("1"));
  w.null();
  w.u8(0);

  // EntranceQueue: empty, its array a plain object array.
  list(20, "ResponseTicket", 21, 0);
  w.arraySingleObject(21, 0);

  // Tickets: two tickets, the second reusing the first one's layout.
  list(30, "ResponseTicket", 31, 2);
  w.arraySingleObject(31, 2);
  w.reference(32);
  w.reference(33);
  // Mixes strings, 32-bit and 64-bit numbers, a date, arrays and an untyped member, so that one
  // ticket exercises many ways a value can be laid out.
  const QList<W::Member> ticket = {{QStringLiteral("reservation_no"), W::String},
                                   {QStringLiteral("performance_id"), W::Primitive, W::Int32},
                                   {QStringLiteral("performance_day"), W::Primitive, W::DateTime},
                                   {QStringLiteral("price"), W::Primitive, W::Int64},
                                   {QStringLiteral("passphrase_img"), W::StringArray},
                                   {QStringLiteral("thumbnail"), W::PrimitiveArray, W::Byte},
                                   {QStringLiteral("extra"), W::Object},
                                   {QStringLiteral("reservation_user_tell"), W::String}};
  w.classWithMembersAndTypes(32, QStringLiteral("API+ResponseTicket"), ticket, 2);
  w.stringObject(34, QStringLiteral("R0001"));
  w.i32(701);
  w.i64(0x08D6CE0F3C6A8000LL);
  w.i64(8800);
  // The elements are a new string, a null and a reference to the first, so the array reads as
  // "a.png", null, "a.png".
  w.arraySingleString(35, 3);
  w.stringObject(36, QStringLiteral("a.png"));
  w.null();
  w.reference(36);
  // Elements of a primitive array carry no records: the five bytes 0 to 4 follow the array's
  // header directly.
  w.arraySinglePrimitive(37, 5, W::Byte);
  for (int i = 0; i < 5; ++i) w.u8(uint8_t(i));
  // The member is declared as a plain object, so the number has to bring its type along, unlike
  // price, whose type stands in the class record.
  w.primitiveTypedInt32(42);
  w.reference(3);  // the holder's own number, already written
  // Object 33 takes names and types from object 32 and repeats neither. Its eight values must
  // therefore come in the order of the ticket list above.
  w.classWithId(33, 32);
  w.stringObject(38, QStringLiteral("R0002"));
  w.i32(702);
  w.i64(0);
  w.i64(0);
  w.null();
  w.null();
  w.null();
  w.stringObject(39, QStringLiteral("08098765432"));

  // EntranceAuth: a dictionary with its comparer and key-value pairs.
  w.systemClassWithMembersAndTypes(
      50, dict1,
      {{QStringLiteral("Version"), W::Primitive, W::Int32},
       {QStringLiteral("Comparer"), W::SystemClass, 0,
        QStringLiteral("System.Collections.Generic.GenericEqualityComparer`1[[System.String%1]]").arg(sys)},
       {QStringLiteral("HashSize"), W::Primitive, W::Int32},
       {QStringLiteral("KeyValuePairs"), W::SystemClass, 0,
        QStringLiteral("System.Collections.Generic.KeyValuePair`2[[System.String%1],[System.Boolean%1]][]")
            .arg(sys)}});
  w.i32(1);
  // The comparer has no members, so the next bytes already belong to the dictionary's HashSize.
  w.systemClassWithMembers(
      51, QStringLiteral("System.Collections.Generic.GenericEqualityComparer`1[[System.String]]"), {});
  w.i32(3);
  w.binaryArray(
      52, 1,
      {QString(), W::SystemClass, 0,
       QStringLiteral("System.Collections.Generic.KeyValuePair`2[[System.String%1],[System.Boolean%1]]")
           .arg(sys)});
  w.systemClassWithMembersAndTypes(
      53,
      QStringLiteral("System.Collections.Generic.KeyValuePair`2[[System.String%1],[System.Boolean%1]]")
          .arg(sys),
      {{QStringLiteral("key"), W::String}, {QStringLiteral("value"), W::Primitive, W::Boolean}});
  // The key is the first ticket's number, referred to by id, and the value is true: the dictionary
  // reads as R0001 mapped to true.
  w.reference(34);
  w.u8(1);

  // The two offline queues and the image index: empty lists.
  list(60, "OfflineDat", 62, 0);
  w.arraySingleObject(62, 0);
  list(61, "OfflineDat", 63, 0);
  // The list is empty although its array has 300 slots. A run of 300 nulls exceeds what the
  // one-byte count of the short null record can hold, so the reader also meets the form with a
  // wide count.
  w.arraySingleObject(63, 300);
  w.nulls(300);
  list(70, "CompletionImgDat", 71, 0);
  w.arraySingleObject(71, 0);
  // Writes the end mark and so must come after the last object.
  w.end();
  return w.bytes;
}
