// Config.ini: the settings file of the working folder, which users edit by
// hand and older versions wrote.

#include "core/error.h"
#include "data/ini_file.h"
#include "data/settings.h"
#include "fuzz/fuzz_support.h"
#include "platform/secret_box.h"

#include <cstdio>
#include <cstdlib>

using namespace tarvand;

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::start(false);
  // A key, so that protected values are really opened.
  (void)secrets::protect(QStringLiteral("seed"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > 64 * 1024) return 0;
  const QString path = fuzz::writeScratch(QStringLiteral("Config.ini"), fuzz::bytesOf(data, size));
  try {
    const Settings settings = Settings::load(path);
    (void)settings.sms.password();
    for (const char *key : {"After_Darvajh", "sh_chequ", "mtn_str", "End", "Position", "EndDash"})
      (void)settings.chap.value(QString::fromLatin1(key));

    // Saving what was read keeps everything else in the file, and reading the
    // saved file again gives the same file.
    IniFile ini = IniFile::load(path);
    settings.write(ini);
    const QByteArray once = ini.toBytes();
    const QString again = fuzz::writeScratch(QStringLiteral("Again.ini"), once);
    const QByteArray twice = IniFile::load(again).toBytes();
    if (twice != once) {
      std::fprintf(stderr, "a saved Config.ini reads back differently\n");
      std::abort();
    }
  } catch (const Error &) {
  }
  return 0;
}
