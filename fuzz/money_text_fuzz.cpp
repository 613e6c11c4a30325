// Money texts: what is typed or pasted into an amount field, and amounts from
// the command line and batch files, regrouped and spelled in words.

#include "fuzz/fuzz_support.h"
#include "text/add2harf.h"
#include "text/money_text.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace tarvand;

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::start(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1 || size > 256) return 0;
  // The first byte places the caret (past the end too); the rest is the text.
  const int caret = data[0] % 64;
  const QString text = QString::fromUtf8(fuzz::bytesOf(data + 1, size - 1));
  for (const QChar c : text)
    (void)money::acceptsTypedCharacter(c);
  const money::Reformat r = money::reformat(text, caret);
  const QString digits = money::plainDigits(r.ok ? r.text : text);

  bool isNumber = false;
  const qint64 value = digits.toLongLong(&isNumber);
  if (!isNumber) return 0;
  // Exactly the values with words are spelled, and their words fit the
  // buffer batch work writes them into.
  std::vector<char16_t> buffer(kAdd2HarfMaxLength);
  const qsizetype length = Add2HarfInto(value, buffer.data());
  const QString words = Add2Harf(value);
  if (words.isEmpty() == hasHarf(value) || length != words.size() ||
      QString::fromUtf16(buffer.data(), length) != words) {
    std::fprintf(stderr, "words of %lld disagree\n", static_cast<long long>(value));
    std::abort();
  }
  return 0;
}
