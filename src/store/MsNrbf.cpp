/*
 * Walks a serialised object graph once, front to back, and keeps only its strings, class layouts
 * and member values. ReadAppData runs a fresh Reader over the bytes: read() takes the header, then
 * records up to the end mark, and only then lets extract() pick the fields, because a member may
 * refer to a string that comes later. The reading methods share one position and must each consume
 * exactly their own bytes, or everything after them is misread. Bad input throws Failure, which
 * ReadAppData turns into an error text.
 */
#include "store/MsNrbf.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>

#include <cstdint>
#include <cstring>

namespace MsNrbf {
namespace {

// The values are the type bytes found in the stream, so they must not be renumbered.
enum Record : uint8_t {
  SerializedStreamHeader = 0,
  ClassWithId = 1,
  SystemClassWithMembers = 2,
  ClassWithMembers = 3,
  SystemClassWithMembersAndTypes = 4,
  ClassWithMembersAndTypes = 5,
  BinaryObjectString = 6,
  BinaryArray = 7,
  MemberPrimitiveTyped = 8,
  MemberReference = 9,
  ObjectNull = 10,
  MessageEnd = 11,
  BinaryLibrary = 12,
  ObjectNullMultiple256 = 13,
  ObjectNullMultiple = 14,
  ArraySinglePrimitive = 15,
  ArraySingleObject = 16,
  ArraySingleString = 17,
};

// Tells how a member is stored: BtPrimitive values lie bare in the stream, while the others come
// as records with their own type byte.
enum BinaryType : uint8_t {
  BtPrimitive = 0,
  BtString = 1,
  BtObject = 2,
  BtSystemClass = 3,
  BtClass = 4,
  BtObjectArray = 5,
  BtStringArray = 6,
  BtPrimitiveArray = 7,
};

// The format leaves 4 unused, so the checks below refuse 0, 4 and anything above PtString.
enum Primitive : uint8_t {
  PtBoolean = 1,
  PtByte = 2,
  PtChar = 3,
  PtDecimal = 5,
  PtDouble = 6,
  PtInt16 = 7,
  PtInt32 = 8,
  PtInt64 = 9,
  PtSByte = 10,
  PtSingle = 11,
  PtTimeSpan = 12,
  PtDateTime = 13,
  PtUInt16 = 14,
  PtUInt32 = 15,
  PtUInt64 = 16,
  PtNull = 17,
  PtString = 18,
};

// Records nest by recursion, so this bounds the call stack. Depth 64 is still read; 65 fails.
constexpr int MaxDepth = 64;

struct Failure {
  QString message;
};

// The member layout of a class record, kept for the ClassWithId records that reuse it.
struct ClassMeta {
  QString name;
  QStringList members;
  // False for the two record types that list names without types. The type lists are then empty,
  // and each member is read as a record.
  bool typed = false;
  QList<uint8_t> binaryTypes;
  QList<uint8_t> primitiveTypes;  // per member, for BtPrimitive
};

// What a member holds, as far as the reader cares: nothing, a primitive it
// skipped, or an object by id (strings included).
struct Value {
  enum Kind { Null, Skipped, Object } kind = Null;
  // Set for Object only. It may name an object that has not been read yet.
  int32_t id = 0;
};

// values[i] belongs to members[i] of the layout under metaId; extract relies on the two having the
// same order and length.
struct ClassObject {
  int32_t metaId = 0;
  QList<Value> values;
};

class Reader {
 public:
  // The bytes are viewed, not copied, so they must outlive the Reader. An input of 100 bytes gets
  // a budget of 4496.
  explicit Reader(QByteArrayView bytes) : data_(bytes) {
    // Every member value costs input bytes except zero-width ones reused
    // through ClassWithId; this budget keeps hostile graphs from blowing up.
    budget_ = qint64(bytes.size()) * 4 + 4096;
  }

  LegacyAppData read() {
    if (u8() != SerializedStreamHeader) fail("the stream does not begin with a header record");
    rootId_ = i32();
    i32();  // header id
    const int32_t major = i32();
    const int32_t minor = i32();
    if (major != 1 || minor != 0) fail(QStringLiteral("unknown format version %1.%2").arg(major).arg(minor));
    for (;;) {
      const uint8_t type = u8();
      if (type == MessageEnd) break;
      readRecord(type, 0);
    }
    return extract();
  }

 private:
  // Being noreturn, this may end a function that returns a value without a return statement after
  // it.
  [[noreturn]] void fail(const QString& message) { throw Failure{message}; }
  [[noreturn]] void fail(const char* message) { fail(QString::fromLatin1(message)); }

  // Compares n with what is left instead of adding it to the position, so a huge n cannot
  // overflow.
  void need(qint64 n) {
    if (n < 0 || n > data_.size() - pos_) fail("unexpected end of the stream");
  }
  uint8_t u8() {
    need(1);
    return uint8_t(data_[pos_++]);
  }
  // Reads little-endian whatever the machine: bytes 01 02 00 00 give 513. The value is built
  // unsigned, so a set top bit is not shifted into a sign.
  int32_t i32() {
    need(4);
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(uint8_t(data_[pos_ + i])) << (8 * i);
    pos_ += 4;
    return int32_t(v);
  }
  void skip(qint64 n) {
    need(n);
    pos_ += n;
  }
  int32_t count() {
    const int32_t n = i32();
    if (n < 0) fail("negative count");
    return n;
  }
  // Charged for members before memory is reserved for them, and once per step through an array.
  void spend(qint64 n) {
    budget_ -= n;
    if (budget_ < 0) fail("the graph is larger than its stream allows");
  }

  // LengthPrefixedString: a 7-bit encoded length, then UTF-8 bytes.
  QString lps() {
    // Each byte gives seven bits, lowest first, and its top bit says that another follows: 0x85
    // 0x01 is 5 + 128 = 133. At most five bytes are accepted.
    uint32_t length = 0;
    for (int shift = 0;; shift += 7) {
      if (shift > 28) fail("string length too long");
      const uint8_t b = u8();
      length |= uint32_t(b & 0x7F) << shift;
      if (!(b & 0x80)) break;
    }
    if (length > 0x7FFFFFFF) fail("string length too long");
    need(length);
    const QString s = QString::fromUtf8(data_.data() + pos_, qsizetype(length));
    pos_ += length;
    return s;
  }

  // Moves past a value without decoding it. Decimals are stored as length-prefixed text, hence
  // they share the string case.
  void skipPrimitive(uint8_t type) {
    switch (type) {
      case PtBoolean:
      case PtByte:
      case PtSByte:
        skip(1);
        return;
      case PtInt16:
      case PtUInt16:
        skip(2);
        return;
      case PtInt32:
      case PtUInt32:
      case PtSingle:
        skip(4);
        return;
      case PtInt64:
      case PtUInt64:
      case PtDouble:
      case PtTimeSpan:
      case PtDateTime:
        skip(8);
        return;
      case PtNull:
        return;
      case PtDecimal:
      case PtString:
        lps();
        return;
      case PtChar: {
        const uint8_t lead = u8();
        // The lead byte tells how many bytes follow: 0xE3 has the high half 0xE, so two more. A
        // continuation byte such as 0x80 cannot begin a character and gives -1.
        const int more = lead < 0x80           ? 0
                         : (lead >> 5) == 0x6  ? 1
                         : (lead >> 4) == 0xE  ? 2
                         : (lead >> 3) == 0x1E ? 3
                                               : -1;
        if (more < 0) fail("bad UTF-8 char");
        skip(more);
        return;
      }
      default:
        fail(QStringLiteral("unknown primitive type %1").arg(type));
    }
  }

  // Skips n primitives of one type, without a loop for fixed-size ones.
  void skipPrimitives(uint8_t type, qint64 n) {
    qint64 width = 0;
    switch (type) {
      case PtBoolean:
      case PtByte:
      case PtSByte:
        width = 1;
        break;
      case PtInt16:
      case PtUInt16:
        width = 2;
        break;
      case PtInt32:
      case PtUInt32:
      case PtSingle:
        width = 4;
        break;
      case PtInt64:
      case PtUInt64:
      case PtDouble:
      case PtTimeSpan:
      case PtDateTime:
        width = 8;
        break;
      case PtNull:
        // Null elements take no bytes, so the input would put no bound on their number.
        fail("an array of the null type");
      default:
        // Variable width: each takes at least one byte, so the loop is bounded by the input.
        for (qint64 i = 0; i < n; ++i) skipPrimitive(type);
        return;
    }
    // With 10 bytes left and a width of 4, at most 2 elements pass. The product below is then
    // known to fit.
    if (n > (data_.size() - pos_) / width) fail("unexpected end of the stream");
    skip(n * width);
  }

  void classInfo(int32_t* id, ClassMeta& meta) {
    *id = i32();
    meta.name = lps();
    const int32_t n = count();
    need(n);  // each name takes at least one byte
    // Comes after the check above, so a false count in a short stream fails before memory is asked
    // for.
    meta.members.reserve(n);
    for (int32_t i = 0; i < n; ++i) meta.members << lps();
  }

  // The stream holds all the type bytes first and then, in the same order, the extra data of those
  // types that have some; hence two loops.
  void memberTypeInfo(ClassMeta& meta) {
    const qsizetype n = meta.members.size();
    need(n);
    meta.typed = true;
    meta.binaryTypes.resize(n);
    meta.primitiveTypes.fill(0, n);
    for (qsizetype i = 0; i < n; ++i) meta.binaryTypes[i] = u8();
    for (qsizetype i = 0; i < n; ++i) additionalInfo(meta.binaryTypes[i], &meta.primitiveTypes[i]);
  }

  // The extra data must be consumed even where it is not kept, such as class names and library
  // ids. Types without any leave the position alone.
  void additionalInfo(uint8_t binaryType, uint8_t* primitive) {
    switch (binaryType) {
      case BtPrimitive:
      case BtPrimitiveArray: {
        const uint8_t p = u8();
        if (p == 0 || p == 4 || p > PtString) fail(QStringLiteral("unknown primitive type %1").arg(p));
        if (primitive) *primitive = p;
        return;
      }
      case BtSystemClass:
        lps();
        return;
      case BtClass:
        lps();
        i32();  // library id
        return;
      case BtString:
      case BtObject:
      case BtObjectArray:
      case BtStringArray:
        return;
      default:
        fail(QStringLiteral("unknown binary type %1").arg(binaryType));
    }
  }

  // Ids must be unique, or a later object could replace a string or class that a member refers to.
  // Zero is kept for records that define no object.
  void defineObject(int32_t id) {
    if (id == 0 || seen_.contains(id)) fail(QStringLiteral("object id %1 defined twice or zero").arg(id));
    seen_.insert(id);
  }

  // Reads a class record (after its type byte) and the values of its members.
  int32_t readClass(uint8_t type, int depth) {
    int32_t id = 0;
    int32_t metaId = 0;
    // This short form carries no layout, only the id of an earlier object with the same one: after
    // object 5 defined its class, object 9 can name 5 and go straight to its values.
    if (type == ClassWithId) {
      id = i32();
      metaId = i32();
      if (!metas_.contains(metaId)) fail(QStringLiteral("class id %1 refers to no class").arg(metaId));
    } else {
      ClassMeta meta;
      classInfo(&id, meta);
      if (type == SystemClassWithMembersAndTypes || type == ClassWithMembersAndTypes) memberTypeInfo(meta);
      if (type == ClassWithMembers || type == ClassWithMembersAndTypes) i32();  // library id
      metaId = id;
      // Stored before the members are read, because a nested object may already reuse this layout.
      metas_.insert(id, meta);
    }
    defineObject(id);
    // A copy: nested records may grow the table while the members are read.
    const ClassMeta meta = metas_.value(metaId);
    ClassObject object;
    object.metaId = metaId;
    const qsizetype n = meta.members.size();
    spend(n);
    object.values.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
      // A typed primitive has no record byte in front of it, so readValue would take its first
      // byte for a record type.
      if (meta.typed && meta.binaryTypes[i] == BtPrimitive) {
        skipPrimitive(meta.primitiveTypes[i]);
        object.values << Value{Value::Skipped, 0};
      } else {
        object.values << readValue(depth + 1);
      }
    }
    // Stored only when complete. Cycles do no harm, since references stay as ids and are not
    // followed while reading.
    classes_.insert(id, std::move(object));
    return id;
  }

  // A member or element that is a record; null-multiple records are only
  // valid inside arrays and are rejected here.
  Value readValue(int depth) {
    uint8_t type = u8();
    // Library records may stand before the real value and do not count as one.
    while (type == BinaryLibrary) {
      readLibrary();
      type = u8();
    }
    switch (type) {
      case ObjectNull:
        return {Value::Null, 0};
      case MemberReference:
        // Not checked here, as the target may come later; stringOf looks it up after the whole
        // graph is read.
        return {Value::Object, i32()};
      case MemberPrimitiveTyped:
        skipPrimitive(u8());
        return {Value::Skipped, 0};
      case ObjectNullMultiple256:
      case ObjectNullMultiple:
        fail("a run of nulls outside an array");
      default:
        return {Value::Object, readRecord(type, depth)};
    }
  }

  void readLibrary() {
    i32();
    lps();
  }

  // Array elements that are records; runs of nulls count for several elements.
  void readElements(qint64 n, int depth) {
    // n counts the elements still due. For 5 elements, a run of 3 nulls, a string and a single
    // null make 3 + 1 + 1.
    while (n > 0) {
      uint8_t type = u8();
      while (type == BinaryLibrary) {
        readLibrary();
        type = u8();
      }
      qint64 nulls = 0;
      if (type == ObjectNullMultiple256) {
        nulls = u8();
      } else if (type == ObjectNullMultiple) {
        nulls = count();
      } else if (type == ObjectNull) {
        nulls = 1;
      } else if (type == MemberReference) {
        i32();
        nulls = 1;
      } else if (type == MemberPrimitiveTyped) {
        skipPrimitive(u8());
        nulls = 1;
      } else {
        // The element is dropped from the array, but a string or class in it is still stored under
        // its id, so a member can refer to it.
        readRecord(type, depth);
        nulls = 1;
      }
      // Also refuses a run of zero, which would fill no element.
      if (nulls < 1 || nulls > n) fail("a run of nulls runs past the end of its array");
      n -= nulls;
      // Charged per record, not per element, so a long run of nulls costs no more than a single
      // one.
      spend(1);
    }
  }

  int32_t readBinaryArray(int depth) {
    const int32_t id = i32();
    defineObject(id);
    const uint8_t kind = u8();
    if (kind > 5) fail(QStringLiteral("unknown array kind %1").arg(kind));
    const int32_t rank = count();
    if (rank < 1 || rank > 32) fail("array rank out of range");
    qint64 total = 1;
    for (int32_t r = 0; r < rank; ++r) {
      // Checked after each dimension: both factors stay below 2^31, so the product fits in 64
      // bits. A dimension of zero gives an array without elements.
      total *= count();
      if (total > 0x7FFFFFFF) fail("array too large");
    }
    // Only these kinds store a lower bound for each dimension; it must be read to reach the
    // element type.
    if (kind >= 3)
      for (int32_t r = 0; r < rank; ++r) i32();  // lower bounds
    const uint8_t elementType = u8();
    uint8_t primitive = 0;
    additionalInfo(elementType, &primitive);
    if (elementType == BtPrimitive)
      skipPrimitives(primitive, total);
    else
      readElements(total, depth + 1);
    return id;
  }

  // Reads one record after its type byte; returns the id of the object it defines.
  int32_t readRecord(uint8_t type, int depth) {
    if (depth > MaxDepth) fail("the graph nests too deeply");
    switch (type) {
      case ClassWithId:
      case SystemClassWithMembers:
      case ClassWithMembers:
      case SystemClassWithMembersAndTypes:
      case ClassWithMembersAndTypes:
        return readClass(type, depth);
      case BinaryObjectString: {
        const int32_t id = i32();
        defineObject(id);
        strings_.insert(id, lps());
        return id;
      }
      case BinaryArray:
        return readBinaryArray(depth);
      case ArraySinglePrimitive: {
        const int32_t id = i32();
        defineObject(id);
        const int32_t n = count();
        const uint8_t p = u8();
        if (p == 0 || p == 4 || p > PtString) fail(QStringLiteral("unknown primitive type %1").arg(p));
        skipPrimitives(p, n);
        return id;
      }
      case ArraySingleObject:
      case ArraySingleString: {
        const int32_t id = i32();
        defineObject(id);
        readElements(count(), depth + 1);
        return id;
      }
      case BinaryLibrary:
        readLibrary();
        // Zero says that no object was defined; defineObject keeps real ids from being zero.
        return 0;
      case MemberPrimitiveTyped:
        skipPrimitive(u8());
        return 0;
      case ObjectNull:
      case MemberReference:
      case ObjectNullMultiple256:
      case ObjectNullMultiple:
        // readValue and readElements handle these types themselves, so they arrive here only from
        // the top level, where they have no place.
        fail(QStringLiteral("record type %1 outside a member or an array").arg(type));
      default:
        fail(QStringLiteral("unsupported record type %1").arg(type));
    }
  }

  // Accepts the bare name, one in a namespace ("X.AppData") and a nested class ("X+AppData"), but
  // not a longer name such as "MyAppData".
  static bool isAppData(const QString& className) {
    return className == QLatin1String("AppData") || className.endsWith(QLatin1String(".AppData")) ||
           className.endsWith(QLatin1String("+AppData"));
  }

  // Members may carry an auto-property's compiler name "<Name>k__BackingField".
  static QString memberName(const QString& raw) {
    // "<aid>k__BackingField" has 20 characters; less the leading '<' and the 16 of the ending, 3
    // remain: "aid".
    if (raw.startsWith(QLatin1Char('<')) && raw.endsWith(QLatin1String(">k__BackingField")))
      return raw.mid(1, raw.size() - 1 - int(sizeof(">k__BackingField") - 1));
    return raw;
  }

  // Null gives a null string. A skipped primitive, an object that is not a string and an id that
  // was never defined all fail.
  QString stringOf(const Value& v, const QString& member) {
    if (v.kind == Value::Null) return {};
    if (v.kind == Value::Object && strings_.contains(v.id)) return strings_.value(v.id);
    fail(QStringLiteral("member %1 of AppData is not a string").arg(member));
  }

  LegacyAppData extract() {
    // The root must be a class: a string or an array under that id is not in classes_ and fails
    // here.
    const auto root = classes_.constFind(rootId_);
    if (root == classes_.constEnd()) fail("the root object is missing or is not a class");
    const ClassMeta& meta = metas_[root->metaId];
    if (!isAppData(meta.name)) fail(QStringLiteral("the root object is %1, not AppData").arg(meta.name));
    LegacyAppData out;
    for (qsizetype i = 0; i < meta.members.size(); ++i) {
      const QString name = memberName(meta.members[i]);
      QString* field = name == QLatin1String("LoginTel")        ? &out.LoginTel
                       : name == QLatin1String("SessionId")     ? &out.SessionId
                       : name == QLatin1String("SessionIdTime") ? &out.SessionIdTime
                       : name == QLatin1String("aid")           ? &out.aid
                                                                : nullptr;
      // Other members are passed over whatever they hold. A wanted one that the class lacks leaves
      // its field null.
      if (field) *field = stringOf(root->values[i], name);
    }
    return out;
  }

  QByteArrayView data_;
  qint64 pos_ = 0;
  qint64 budget_ = 0;
  int32_t rootId_ = 0;
  QHash<int32_t, ClassMeta> metas_;
  QHash<int32_t, ClassObject> classes_;
  QHash<int32_t, QString> strings_;
  // Holds array ids too, which are kept nowhere else.
  QSet<int32_t> seen_;
};

}  // namespace

// error may be null. It is written only on failure, so a caller should go by the returned value
// and not by the text.
std::optional<LegacyAppData> ReadAppData(QByteArrayView bytes, QString* error) {
  try {
    return Reader(bytes).read();
  } catch (const Failure& f) {
    if (error) *error = QStringLiteral("SerializationException: ") + f.message;
    return std::nullopt;
  }
}

}  // namespace MsNrbf
