// Any bytes as a server answer: either the text is no JSON object (the client
// turns that into status 1) or it reads into a record, which then writes and
// reads back to the same text. Never a crash, never unbounded memory.
#include <cstdint>
#include <cstdlib>

#include "net/API.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Json::SetIssueSink([](const QString&) {});  // keep the fuzzer's output quiet
  API::Response answer;
  if (!Json::Parse(reinterpret_cast<const char*>(data), size, answer)) return 0;

  const QByteArray written = Json::ToJson(answer);
  API::Response back;
  if (!Json::Parse(written, back) || Json::ToJson(back) != written) std::abort();
  return 0;
}
