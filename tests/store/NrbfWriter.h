/*
 * Appends records to the public bytes buffer, from which the tests take the finished stream. A
 * record method writes a type byte and then its fields through the small number and string
 * helpers, and class records share classInfo and memberTypes. Nothing here checks ids, counts,
 * nesting or order, which lets a test build a broken stream on purpose. For a valid one the caller
 * starts with header, finishes with end and keeps ids unique.
 */
#pragma once
// Writes streams in the published MS-NRBF binary serialisation format, record
// by record, to build the legacy state fixtures. The caller writes a class's
// member values right after its record, in member order.

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <cstring>

class NrbfWriter {
 public:
  enum BinaryType : uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7
  };
  enum PrimitiveType : uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    StringPrimitive = 18
  };

  struct Member {
    QString name;
    // With String as the default, a test can describe a string member by its name alone.
    BinaryType type = String;
    uint8_t primitive = 0;  // Primitive, PrimitiveArray
    QString className;      // SystemClass, Class
    int32_t libraryId = 0;  // Class
  };

  QByteArray bytes;

  void u8(uint8_t v) { bytes.append(char(v)); }
  void i32(int32_t v) {
    // Writes the low byte first, so 7 becomes 07 00 00 00. Shifting the unsigned value keeps the
    // bit pattern of negatives: -1 becomes four FF bytes.
    for (int i = 0; i < 4; ++i) u8(uint8_t(uint32_t(v) >> (8 * i)));
  }
  void i64(int64_t v) {
    for (int i = 0; i < 8; ++i) u8(uint8_t(uint64_t(v) >> (8 * i)));
  }
  void f32(float v) {
    int32_t raw;
    std::memcpy(&raw, &v, 4);
    i32(raw);
  }
  void lps(const QString& s) {
    const QByteArray utf8 = s.toUtf8();
    uint32_t n = uint32_t(utf8.size());
    // The prefix counts UTF-8 bytes, not characters, in groups of seven bits with the lowest
    // first; the high bit says another group follows. A length of 200 becomes C8 01. The loop runs
    // at least once, so an empty string still gets its zero byte.
    do {
      uint8_t b = n & 0x7F;
      n >>= 7;
      if (n) b |= 0x80;
      u8(b);
    } while (n);
    bytes.append(utf8);
  }

  void header(int32_t rootId) {
    u8(0);
    i32(rootId);
    i32(-1);
    i32(1);
    i32(0);
  }
  void library(int32_t id, const QString& name) {
    u8(12);
    i32(id);
    lps(name);
  }
  void end() { u8(11); }

  void stringObject(int32_t id, const QString& value) {
    u8(6);
    i32(id);
    lps(value);
  }
  void reference(int32_t id) {
    u8(9);
    i32(id);
  }
  void null() { u8(10); }
  void nulls256(uint8_t n) {
    u8(13);
    u8(n);
  }
  void nulls(int32_t n) {
    u8(14);
    i32(n);
  }
  void primitiveTypedInt32(int32_t v) {
    u8(8);
    u8(Int32);
    i32(v);
  }

  void classWithMembersAndTypes(int32_t id, const QString& name, const QList<Member>& members,
                                int32_t library) {
    u8(5);
    classInfo(id, name, members);
    memberTypes(members);
    i32(library);
  }
  void systemClassWithMembersAndTypes(int32_t id, const QString& name, const QList<Member>& members) {
    u8(4);
    classInfo(id, name, members);
    memberTypes(members);
  }
  void systemClassWithMembers(int32_t id, const QString& name, const QList<Member>& members) {
    u8(2);
    // No member types are written, so each value that follows must be a record that states its own
    // type, such as primitiveTypedInt32.
    classInfo(id, name, members);
  }
  void classWithMembers(int32_t id, const QString& name, const QList<Member>& members, int32_t library) {
    u8(3);
    classInfo(id, name, members);
    i32(library);
  }
  void classWithId(int32_t id, int32_t metadataId) {
    u8(1);
    i32(id);
    // Names an earlier class record whose member layout this object shares, so that record must
    // already be in the stream. The member values follow as usual.
    i32(metadataId);
  }

  // A single-dimension BinaryArray; the caller writes `length` elements.
  void binaryArray(int32_t id, int32_t length, const Member& elementType) {
    u8(7);
    i32(id);
    u8(0);  // Single
    // One dimension, hence a single length after it.
    i32(1);
    i32(length);
    u8(elementType.type);
    additional(elementType);
  }
  void arraySingleObject(int32_t id, int32_t length) {
    u8(16);
    i32(id);
    i32(length);
  }
  void arraySingleString(int32_t id, int32_t length) {
    u8(17);
    i32(id);
    i32(length);
  }
  void arraySinglePrimitive(int32_t id, int32_t length, PrimitiveType type) {
    u8(15);
    i32(id);
    i32(length);
    u8(type);
  }

 private:
  void classInfo(int32_t id, const QString& name, const QList<Member>& members) {
    i32(id);
    lps(name);
    i32(int32_t(members.size()));
    for (const auto& m : members) lps(m.name);
  }
  void memberTypes(const QList<Member>& members) {
    // All type bytes come first and the extra details after them, in member order. Merging the two
    // loops would break the layout for any class with a detailed member before its last one.
    for (const auto& m : members) u8(m.type);
    for (const auto& m : members) additional(m);
  }
  void additional(const Member& m) {
    switch (m.type) {
      case Primitive:
      case PrimitiveArray:
        u8(m.primitive);
        break;
      case SystemClass:
        lps(m.className);
        break;
      case Class:
        lps(m.className);
        i32(m.libraryId);
        break;
      default:
        break;
    }
  }
};
