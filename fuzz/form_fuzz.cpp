// Any bytes as a request form (the development server reads every request
// body this way): decoding never fails, and what it yields encodes and
// decodes back to the same fields.
#include <cstdint>
#include <cstdlib>

#include "net/ApiForm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const FormArgs fields =
      ApiForm::Parse(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
  if (fields.empty()) return 0;
  const std::optional<QByteArray> body = ApiForm::Body(fields);
  if (!body) std::abort();  // every decoded field has a value
  const FormArgs again = ApiForm::Parse(*body);
  if (again.size() != fields.size()) std::abort();
  for (size_t i = 0; i < fields.size(); ++i)
    if (again[i].name != fields[i].name || again[i].value != fields[i].value) std::abort();
  return 0;
}
