#include "net/JsonFields.h"

#include "core/ScreenDebugLog.h"

namespace Json {
namespace {
IssueSink& Sink() {
  static IssueSink sink;
  return sink;
}
}  // namespace

void SetIssueSink(IssueSink sink) {
  Sink() = std::move(sink);
}

void ReportIssue(std::string_view record, std::string_view key, const char* problem) {
  const QString line =
      QStringLiteral("JSON %1.%2: %3")
          .arg(QLatin1String(record.data(), static_cast<qsizetype>(record.size())),
               QLatin1String(key.data(), static_cast<qsizetype>(key.size())), QLatin1String(problem));
  if (Sink()) {
    Sink()(line);
  } else {
    ScreenDebugLog::instance().Write(line);
  }
}

}  // namespace Json
