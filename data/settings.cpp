/*
 * Reads and writes the program's settings as sections of an INI file: backup, document number,
 * style and alerts, print options ([Chap]), messaging ([sms]), the upgrade flag and the database
 * connection. The print options list their keys once in visitChap, and that one list drives
 * reading, writing, setting by name and reading back by name. Passwords stay in their protected
 * form in memory and in the file, and are unprotected only on demand. At start the settings come
 * from Config.ini in the working folder or, when it cannot be read, from a numbered file beside
 * it. configPath then points later saves at that file.
 */
#include "data/settings.h"

#include "core/error.h"
#include "data/ini_file.h"
#include "platform/app_paths.h"
#include "platform/secret_box.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace tarvand {

namespace {

const QString kChap = QStringLiteral("Chap");
const QString kSms = QStringLiteral("sms");

// Lists the [Chap] keys once, in the order of writing, for read, write and set.
template <typename Visitor> void visitChap(ChapOptions &o, Visitor &&v) {
  v(QStringLiteral("After_Darvajh"), o.After_Darvajh);
  v(QStringLiteral("mtn_Ch"), o.mtn_Ch);
  v(QStringLiteral("behavale"), o.behavale);
  v(QStringLiteral("DateChar"), o.DateChar);
  v(QStringLiteral("sh_chequ"), o.sh_chequ);
  v(QStringLiteral("mtn_str"), o.mtn_str);
  v(QStringLiteral("P-mablagh"), o.P_mablagh);
  v(QStringLiteral("P-Date"), o.P_Date);
  v(QStringLiteral("P-posht"), o.P_posht);
  v(QStringLiteral("Prph"), o.Prph);
  v(QStringLiteral("Negativ"), o.Negativ);
  v(QStringLiteral("Negativ_per"), o.Negativ_per);
  v(QStringLiteral("Moadel"), o.Moadel);
  v(QStringLiteral("Moadel_R"), o.Moadel_R);
  v(QStringLiteral("TLChap"), o.TLChap);
  v(QStringLiteral("Ryl"), o.Ryl);
  v(QStringLiteral("Chvaj"), o.Chvaj);
  v(QStringLiteral("End"), o.End);
  v(QStringLiteral("chmablagh"), o.chmablagh);
  v(QStringLiteral("Position"), o.Position);
  v(QStringLiteral("Position-UD"), o.Position_UD);
  v(QStringLiteral("Position-LF"), o.Position_LF);
  v(QStringLiteral("Before"), o.Before);
  v(QStringLiteral("EndDash"), o.EndDash);
}

// Passes each field's current value as the default, so a key the file lacks leaves the field as it
// was.
struct Reader {
  const IniFile &ini;
  const QString &section;
  void operator()(const QString &key, int &v) const { v = int(ini.readInteger(section, key, v)); }
  void operator()(const QString &key, bool &v) const { v = ini.readBool(section, key, v); }
  void operator()(const QString &key, QString &v) const { v = ini.readString(section, key, v); }
};

struct Writer {
  IniFile &ini;
  const QString &section;
  void operator()(const QString &key, int v) const { ini.writeInteger(section, key, v); }
  void operator()(const QString &key, bool v) const { ini.writeBool(section, key, v); }
  void operator()(const QString &key, const QString &v) const { ini.writeString(section, key, v); }
};

} // namespace

void ChapOptions::read(const IniFile &ini) {
  visitChap(*this, Reader{ini, kChap});
}

void ChapOptions::write(IniFile &ini) const {
  // visitChap takes a non-const object, but Writer takes every field by value or const reference,
  // so nothing is changed.
  visitChap(const_cast<ChapOptions &>(*this), Writer{ini, kChap});
}

// Matches the key without case and stops at the first match. Text fields take the value as given.
// Number and flag fields take the trimmed decimal: " 12 " sets 12, and a flag takes "2" as true.
// "abc" changes nothing and returns false, as does an unknown key.
bool ChapOptions::set(const QString &key, const QString &value) {
  bool known = false;
  bool valid = false;
  visitChap(*this, [&](const QString &name, auto &field) {
    if (known || name.compare(key, Qt::CaseInsensitive) != 0) return;
    known = true;
    using T = std::decay_t<decltype(field)>;
    if constexpr (std::is_same_v<T, QString>) {
      field = value;
      valid = true;
    } else {
      bool ok = false;
      const int v = value.trimmed().toInt(&ok);
      if (ok) {
        if constexpr (std::is_same_v<T, bool>)
          field = v != 0;
        else
          field = v;
      }
      valid = ok;
    }
  });
  return known && valid;
}

// Flags come back as "1" or "0". An unknown key gives an empty string, the same as an empty text
// field.
QString ChapOptions::value(const QString &key) const {
  QString result;
  visitChap(const_cast<ChapOptions &>(*this), [&](const QString &name, const auto &field) {
    if (name.compare(key, Qt::CaseInsensitive) != 0) return;
    using T = std::decay_t<decltype(field)>;
    if constexpr (std::is_same_v<T, QString>)
      result = field;
    else if constexpr (std::is_same_v<T, bool>)
      result = field ? QStringLiteral("1") : QStringLiteral("0");
    else
      result = QString::number(field);
  });
  return result;
}

void SmsOptions::read(const IniFile &ini) {
  const Reader r{ini, kSms};
  r(QStringLiteral("mcheck"), mcheck);
  r(QStringLiteral("dcheck"), dcheck);
  r(QStringLiteral("darcheck"), darcheck);
  r(QStringLiteral("babatcheck"), babatcheck);
  r(QStringLiteral("daycheck"), daycheck);
  r(QStringLiteral("day"), day);
  r(QStringLiteral("hh"), hh);
  r(QStringLiteral("mm"), mm);
  r(QStringLiteral("tell"), tell);
  r(QStringLiteral("email"), email);
  r(QStringLiteral("password"), storedPassword);
  r(QStringLiteral("ok_sendNumber"), ok_sendNumber);
}

void SmsOptions::write(IniFile &ini) const {
  const Writer w{ini, kSms};
  w(QStringLiteral("mcheck"), mcheck);
  w(QStringLiteral("dcheck"), dcheck);
  w(QStringLiteral("darcheck"), darcheck);
  w(QStringLiteral("babatcheck"), babatcheck);
  w(QStringLiteral("daycheck"), daycheck);
  w(QStringLiteral("day"), day);
  w(QStringLiteral("hh"), hh);
  w(QStringLiteral("mm"), mm);
  w(QStringLiteral("tell"), tell);
  w(QStringLiteral("email"), email);
  // A stored value that is not yet protected is an older clear one; only non-empty values are
  // protected.
  QString stored = storedPassword;
  if (!stored.isEmpty() && !secrets::isProtected(stored)) {
    // An older version's clear value is protected on this write; with a key
    // file that cannot serve it stays as it was rather than being lost.
    try {
      stored = secrets::protect(stored);
    } catch (const Error &) {
    }
  }
  w(QStringLiteral("password"), stored);
  w(QStringLiteral("ok_sendNumber"), ok_sendNumber);
}

// The member holds the protected form, so each call unprotects it again.
QString SmsOptions::password() const {
  return secrets::unprotect(storedPassword);
}

// An empty password is stored empty, not protected, so write keeps it empty in the file.
void SmsOptions::setPassword(const QString &clear) {
  storedPassword = clear.isEmpty() ? QString() : secrets::protect(clear);
}

// Only "postgresql", in any case, means a server; an empty or other engine means a file.
bool DatabaseOptions::usesServer() const {
  return Engine.compare(QLatin1String("postgresql"), Qt::CaseInsensitive) == 0;
}

QString DatabaseOptions::password() const {
  return secrets::unprotect(storedPassword);
}

void DatabaseOptions::setPassword(const QString &clear) {
  storedPassword = clear.isEmpty() ? QString() : secrets::protect(clear);
}

QString DatabaseOptions::address() const {
  QUrl url;
  url.setScheme(QStringLiteral("postgresql"));
  url.setHost(Host.trimmed().isEmpty() ? QStringLiteral("localhost") : Host.trimmed());
  url.setPort(Port > 0 ? Port : 5432);
  url.setPath(QLatin1Char('/') + Database, QUrl::DecodedMode);
  // User and password are encoded whole (a ':' included), so no reader can
  // split them anywhere but at our own separator.
  QString userInfo = QString::fromLatin1(QUrl::toPercentEncoding(User));
  const QString clear = password();
  if (!clear.isEmpty()) userInfo += QLatin1Char(':') + QString::fromLatin1(QUrl::toPercentEncoding(clear));
  QString text = url.toString(QUrl::FullyEncoded);
  // The first "//" is the scheme's, so the user part lands right before the host.
  if (!userInfo.isEmpty()) text.insert(text.indexOf(QLatin1String("//")) + 2, userInfo + QLatin1Char('@'));
  return text;
}

void DatabaseOptions::read(const IniFile &ini) {
  const QString section = QStringLiteral("Database");
  Engine = ini.readString(section, QStringLiteral("Engine"), Engine);
  Host = ini.readString(section, QStringLiteral("Host"), Host);
  Port = int(ini.readInteger(section, QStringLiteral("Port"), Port));
  Database = ini.readString(section, QStringLiteral("Database"), Database);
  User = ini.readString(section, QStringLiteral("User"), User);
  storedPassword = ini.readString(section, QStringLiteral("Password"), storedPassword);
}

void DatabaseOptions::write(IniFile &ini) const {
  // With no engine chosen, no [Database] keys are written, and the file keeps whatever it had.
  if (Engine.isEmpty()) return;
  const QString section = QStringLiteral("Database");
  ini.writeString(section, QStringLiteral("Engine"), Engine);
  ini.writeString(section, QStringLiteral("Host"), Host);
  ini.writeInteger(section, QStringLiteral("Port"), Port);
  ini.writeString(section, QStringLiteral("Database"), Database);
  ini.writeString(section, QStringLiteral("User"), User);
  ini.writeString(section, QStringLiteral("Password"), storedPassword);
}

// Starts from the members' initial values; keys absent from the file keep them.
Settings Settings::load(const QString &path) {
  Settings s;
  s.read(IniFile::load(path));
  return s;
}

void Settings::read(const IniFile &ini) {
  BackFile = ini.readString(QStringLiteral("Backup"), QStringLiteral("BackFile"), BackFile);
  shsanad = ini.readInteger(QStringLiteral("Setting-sanad"), QStringLiteral("shsanad"), shsanad);
  Style = int(ini.readInteger(QStringLiteral("Setting"), QStringLiteral("Style"), Style));
  Alert = int(ini.readInteger(QStringLiteral("Setting"), QStringLiteral("Alert"), Alert));
  AlertIn = int(ini.readInteger(QStringLiteral("Setting"), QStringLiteral("Alert-In"), AlertIn));
  chap.read(ini);
  sms.read(ini);
  Update = int(ini.readInteger(QStringLiteral("Update"), QStringLiteral("Update"), Update));
  database.read(ini);
}

void Settings::write(IniFile &ini) const {
  ini.writeString(QStringLiteral("Backup"), QStringLiteral("BackFile"), BackFile);
  ini.writeInteger(QStringLiteral("Setting-sanad"), QStringLiteral("shsanad"), shsanad);
  ini.writeInteger(QStringLiteral("Setting"), QStringLiteral("Style"), Style);
  ini.writeInteger(QStringLiteral("Setting"), QStringLiteral("Alert"), Alert);
  ini.writeInteger(QStringLiteral("Setting"), QStringLiteral("Alert-In"), AlertIn);
  chap.write(ini);
  sms.write(ini);
  ini.writeInteger(QStringLiteral("Update"), QStringLiteral("Update"), Update);
  database.write(ini);
}

// Loads the file's current contents first and writes the known keys over them before saving.
void Settings::save(const QString &path) const {
  IniFile ini = IniFile::load(path);
  write(ini);
  ini.save(path);
}

namespace {

// The file that stands in for an unreadable Config.ini, with the Config.ini
// it stands in for: another working folder (a test's) has its own.
struct Redirect {
  // The standard Config.ini path that this redirect applies to.
  QString original;
  // The file to save to instead; empty means the settings of this run are not saved anywhere.
  QString replacement;
};
// One per process. loadSettingsAtStart resets it each time, so only the latest start counts.
Redirect &redirect() {
  static Redirect r;
  return r;
}

QString standardConfigPath() {
  return paths::inWorkingFolder(QStringLiteral("Config.ini"));
}

} // namespace

// Tries Config.ini, then Config.ini.new, Config.ini.new2 and on up to Config.ini.new9, and keeps
// the first that loads. A file that loads is recorded in the redirect. When none loads, the
// defaults are used, the redirect's replacement is empty, and result.message tells the user why.
SettingsAtStart loadSettingsAtStart() {
  const QString path = standardConfigPath();
  redirect() = Redirect{};
  SettingsAtStart result;
  QString reason;
  try {
    result.settings.read(IniFile::load(path));
    return result;
  } catch (const Error &e) {
    reason = e.message();
  }
  // The first name beside it that is free, or that an earlier run of this
  // kind left readable.
  for (int n = 1; n <= 9; ++n) {
    const QString candidate = path + QStringLiteral(".new") + (n > 1 ? QString::number(n) : QString());
    // Checked before loading. It tells a file left by an earlier run apart from a free name, and
    // only the message differs.
    const bool earlier = QFileInfo::exists(candidate);
    try {
      // Read into its own object, so a candidate that fails partway leaves result.settings at the
      // defaults for the next try.
      Settings kept;
      kept.read(IniFile::load(candidate));
      result.settings = kept;
    } catch (const Error &) {
      continue;
    }
    redirect() = Redirect{path, candidate};
    result.message =
        reason + QLatin1Char(' ') +
        (earlier
             ? QStringLiteral("برنامه با تنظيماتي که در %1 مانده است باز شد").arg(paths::quoted(candidate))
             : QStringLiteral("برنامه با تنظيمات پيش فرض باز شد")) +
        QStringLiteral("؛ آن فايل دست نمي خورد و تنظيمات در %1 ذخيره مي شود.").arg(paths::quoted(candidate));
    return result;
  }
  result.message = reason + QLatin1Char(' ') +
                   QStringLiteral("برنامه با تنظيمات پيش فرض باز شد؛ آن فايل دست نمي خورد و "
                                  "تنظيمات اين بار ذخيره نمي شود.");
  redirect() = Redirect{path, QString()};
  return result;
}

// The redirect is used only while the working folder's Config.ini is the one it was made for; any
// other folder gets its own standard path. An empty replacement yields an empty path.
QString configPath() {
  const QString path = standardConfigPath();
  const Redirect &r = redirect();
  return r.original == path ? r.replacement : path;
}

} // namespace tarvand
