/*
 * Turns a JSON text into a device profile, checking types field by field and stopping at the first
 * error. FromJson overlays the given profile with the fields it finds, working on a copy so that a
 * failure leaves the caller's profile as it was. Load builds on this by applying FromJson once for
 * the whole file and, when a variant is named, a second time for that variant on top of the
 * result. The error pointer is written without a null check, so callers must pass a real string.
 */
#include "platform/DeviceProfile.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace {

// The read helpers share one contract: a missing key succeeds and leaves *out alone, while a key
// of the wrong type fails with a reason. An explicit JSON null is not missing, so it fails.
bool readString(const QJsonObject& o, const char* key, QString* out, QString* error) {
  const auto v = o.value(QLatin1String(key));
  if (v.isUndefined()) return true;
  if (!v.isString()) {
    *error = QStringLiteral("\"%1\" must be a string").arg(QLatin1String(key));
    return false;
  }
  *out = v.toString();
  return true;
}

bool readInt(const QJsonObject& o, const char* key, int* out, QString* error) {
  const auto v = o.value(QLatin1String(key));
  if (v.isUndefined()) return true;
  // A value that is not a number gives 0 here, which would pass the range and whole-number tests;
  // only isDouble() exposes it.
  const double d = v.toDouble();
  // In range first: converting an out-of-range double to int is undefined.
  if (!v.isDouble() || !(d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max()) ||
      d != std::floor(d)) {
    *error = QStringLiteral("\"%1\" must be an integer").arg(QLatin1String(key));
    return false;
  }
  *out = int(d);
  return true;
}

bool readFloat(const QJsonObject& o, const char* key, float* out, QString* error) {
  const auto v = o.value(QLatin1String(key));
  if (v.isUndefined()) return true;
  if (!v.isDouble()) {
    *error = QStringLiteral("\"%1\" must be a number").arg(QLatin1String(key));
    return false;
  }
  *out = float(v.toDouble());
  return true;
}

bool readBool(const QJsonObject& o, const char* key, bool* out, QString* error) {
  const auto v = o.value(QLatin1String(key));
  if (v.isUndefined()) return true;
  if (!v.isBool()) {
    *error = QStringLiteral("\"%1\" must be true or false").arg(QLatin1String(key));
    return false;
  }
  *out = v.toBool();
  return true;
}

}  // namespace

// Keys that are not looked up here are ignored, which is why a file may carry its "profiles"
// object through this same function.
bool DeviceProfile::FromJson(const QByteArray& json, DeviceProfile* p, QString* error) {
  QJsonParseError parseError{};
  const auto doc = QJsonDocument::fromJson(json, &parseError);
  // Text that does not parse leaves a null document and gets the parser's reason; valid JSON with
  // an array at the top gets the second message.
  if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
    *error = doc.isNull() ? QStringLiteral("not JSON: ") + parseError.errorString()
                          : QStringLiteral("the profile must be a JSON object");
    return false;
  }
  const QJsonObject o = doc.object();
  // The fields start from the caller's values, not from the built-in defaults, and this is what
  // lets a variant override only what it names.
  DeviceProfile r = *p;
  // The || chain ends at the first field that fails, so *error describes that one and later fields
  // are not read.
  if (!readString(o, "platform", &r.platform, error) || !readInt(o, "sdkLevel", &r.sdkLevel, error) ||
      !readString(o, "model", &r.model, error) ||
      !readString(o, "packageName", &r.packageName, error) ||
      !readInt(o, "simSlotCount", &r.simSlotCount, error) || !readInt(o, "simState", &r.simState, error) ||
      !readBool(o, "contactsReadable", &r.contactsReadable, error) ||
      !readFloat(o, "statusBarHeight", &r.statusBarHeight, error) ||
      !readFloat(o, "safeAreaBottom", &r.safeAreaBottom, error) ||
      !readFloat(o, "keyboardHeight", &r.keyboardHeight, error) ||
      !readBool(o, "linkHandlingAllowed", &r.linkHandlingAllowed, error) ||
      !readBool(o, "hasDomainVerificationService", &r.hasDomainVerificationService, error) ||
      !readBool(o, "canWriteSettings", &r.canWriteSettings, error) ||
      !readInt(o, "screenBrightness", &r.screenBrightness, error) ||
      !readInt(o, "screenBrightnessMode", &r.screenBrightnessMode, error) ||
      !readBool(o, "captured", &r.captured, error) || !readString(o, "smsMessage", &r.smsMessage, error) ||
      !readString(o, "network", &r.network, error) ||
      !readBool(o, "multiSimSupported", &r.multiSimSupported, error) ||
      !readBool(o, "hasDialer", &r.hasDialer, error))
    return false;
  // The check runs on the merged result and is case-sensitive: "Carrier" is refused.
  if (!QStringList{QStringLiteral("system"), QStringLiteral("none"), QStringLiteral("carrier"),
                   QStringLiteral("local")}
           .contains(r.network)) {
    *error = QStringLiteral("\"network\" must be \"system\", \"none\", \"carrier\" or \"local\"");
    return false;
  }
  if (r.platform != QLatin1String("android") && r.platform != QLatin1String("ios")) {
    *error = QStringLiteral("\"platform\" must be \"android\" or \"ios\"");
    return false;
  }
  if (o.contains(QLatin1String("phoneNumbers"))) {
    const auto v = o.value(QLatin1String("phoneNumbers"));
    if (!v.isArray()) {
      *error = QStringLiteral("\"phoneNumbers\" must be a list of strings");
      return false;
    }
    // A given list replaces the earlier numbers instead of adding to them, so an empty list means
    // a phone that reports no number.
    r.phoneNumbers.clear();
    for (const auto& n : v.toArray()) {
      if (!n.isString()) {
        *error = QStringLiteral("\"phoneNumbers\" must be a list of strings");
        return false;
      }
      r.phoneNumbers << n.toString();
    }
  }
  if (o.contains(QLatin1String("permissions"))) {
    const auto v = o.value(QLatin1String("permissions"));
    if (!v.isObject()) {
      *error = QStringLiteral("\"permissions\" must map permission names to true or false");
      return false;
    }
    const auto perms = v.toObject();
    for (auto it = perms.begin(); it != perms.end(); ++it) {
      if (!it.value().isBool()) {
        *error = QStringLiteral("\"permissions\" must map permission names to true or false");
        return false;
      }
      // Merged name by name: if the file refuses READ_CONTACTS and a variant refuses only
      // SEND_SMS, both end up refused. To undo a refusal a variant must set that name to true.
      r.permissions[it.key()] = it.value().toBool();
    }
  }
  if (o.contains(QLatin1String("permissionPrompt"))) {
    const auto v = o.value(QLatin1String("permissionPrompt"));
    static const QStringList answers{QStringLiteral("grant"), QStringLiteral("refuse"),
                                     QStringLiteral("refuseOnce"), QStringLiteral("never")};
    const QString why = QStringLiteral(
        "\"permissionPrompt\" must map permission names to \"grant\", \"refuse\", \"refuseOnce\" or \"never\"");
    if (!v.isObject()) {
      *error = why;
      return false;
    }
    const auto prompts = v.toObject();
    for (auto it = prompts.begin(); it != prompts.end(); ++it) {
      if (!it.value().isString() || !answers.contains(it.value().toString())) {
        *error = why;
        return false;
      }
      // Merged like the permissions, so names that are left out keep the answer they had.
      r.permissionPrompt[it.key()] = it.value().toString();
    }
  }
  if (o.contains(QLatin1String("contacts"))) {
    const auto v = o.value(QLatin1String("contacts"));
    if (!v.isArray()) {
      *error = QStringLiteral("\"contacts\" must be a list of objects");
      return false;
    }
    // Only the outer shape is checked; the fields inside each contact object are passed on
    // unexamined.
    for (const auto& c : v.toArray()) {
      if (!c.isObject()) {
        *error = QStringLiteral("\"contacts\" must be a list of objects");
        return false;
      }
    }
    // Contacts are replaced as a whole, unlike the maps, which are merged.
    r.contacts = v.toArray();
  }
  if (o.contains(QLatin1String("linkHosts"))) {
    const auto v = o.value(QLatin1String("linkHosts"));
    if (!v.isObject()) {
      *error = QStringLiteral("\"linkHosts\" must map host names to 0, 1 or 2");
      return false;
    }
    const auto hosts = v.toObject();
    for (auto it = hosts.begin(); it != hosts.end(); ++it) {
      if (!it.value().isDouble()) {
        *error = QStringLiteral("\"linkHosts\" must map host names to 0, 1 or 2");
        return false;
      }
      // Merged by host, so a variant adds or changes hosts but cannot remove one the file lists.
      r.linkHosts[it.key()] = it.value().toInt();  // Qt converts out-of-range values safely
    }
  }
  *p = r;
  return true;
}

bool DeviceProfile::Load(const QString& pathAndName, DeviceProfile* profile, QString* error) {
  QString path = pathAndName, name;
  const auto hash = pathAndName.lastIndexOf(QLatin1Char('#'));
  // An existing file whose own name contains '#' is taken whole. Otherwise the last '#' splits:
  // "phone.json#old" gives the file phone.json and the variant old. A '#' in first place leaves no
  // file name, so it does not split.
  if (hash > 0 && !QFile::exists(pathAndName)) {
    path = pathAndName.left(hash);
    name = pathAndName.mid(hash + 1);
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
    return false;
  }
  const QByteArray json = file.readAll();
  // Both passes work on this copy, so a faulty variant does not leave the file's own fields behind
  // in the caller's profile.
  DeviceProfile p = *profile;
  QString why;
  if (!FromJson(json, &p, &why)) {
    *error = path + QStringLiteral(": ") + why;
    return false;
  }
  // A path ending in '#' has an empty name and loads just the file's own fields.
  if (!name.isEmpty()) {
    // A missing "profiles" or one of the wrong type becomes an empty object here, so it ends in
    // the same "no profile" error as an unknown name.
    const auto variant =
        QJsonDocument::fromJson(json).object().value(QLatin1String("profiles")).toObject().value(name);
    if (!variant.isObject()) {
      *error = path + QStringLiteral(": no profile \"%1\" under \"profiles\"").arg(name);
      return false;
    }
    // The variant is turned back into text because FromJson takes bytes; it then overlays the
    // file's fields already in p.
    if (!FromJson(QJsonDocument(variant.toObject()).toJson(), &p, &why)) {
      *error = path + QStringLiteral("#") + name + QStringLiteral(": ") + why;
      return false;
    }
  }
  *profile = p;
  return true;
}
