#include "data/settings.h"

#include "data/ini_file.h"
#include "platform/app_paths.h"
#include "platform/secret_box.h"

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
  visitChap(const_cast<ChapOptions &>(*this), Writer{ini, kChap});
}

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
  password = secrets::unprotect(ini.readString(kSms, QStringLiteral("password"), password));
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
  w(QStringLiteral("password"), password.isEmpty() ? QString() : secrets::protect(password));
  w(QStringLiteral("ok_sendNumber"), ok_sendNumber);
}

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
}

void Settings::save(const QString &path) const {
  IniFile ini = IniFile::load(path);
  write(ini);
  ini.save(path);
}

QString configPath() {
  return paths::inWorkingFolder(QStringLiteral("Config.ini"));
}

} // namespace tarvand
