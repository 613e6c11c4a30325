#pragma once

#include <QString>

namespace tarvand {

class IniFile;

// [Chap]: the cheque print options of the cheque issue screen. An index of -1
// means that nothing is chosen in that list.
struct ChapOptions {
  int After_Darvajh = -1;
  bool mtn_Ch = false;
  bool behavale = false;
  bool DateChar = false;
  QString sh_chequ = QStringLiteral("0");
  QString mtn_str;
  bool P_mablagh = false;
  bool P_Date = false;
  bool P_posht = false;
  bool Prph = false;
  bool Negativ = false;
  bool Negativ_per = false;
  bool Moadel = false;
  bool Moadel_R = false;
  bool TLChap = false;
  bool Ryl = false;
  bool Chvaj = false;
  int End = -1;
  int chmablagh = 0;
  int Position = -1;
  int Position_UD = 0;
  int Position_LF = 0;
  int Before = -1;
  int EndDash = -1;

  void read(const IniFile &ini);
  void write(IniFile &ini) const;
  // One option by its key, with the value as the file holds it (tarvandctl --set).
  // Returns false for an unknown key or a value of the wrong type.
  bool set(const QString &key, const QString &value);
  // One option by its key, as the file holds it; empty for an unknown key.
  QString value(const QString &key) const;
};

// [sms]: cheque-message settings.
struct SmsOptions {
  bool mcheck = true;
  bool dcheck = true;
  bool darcheck = true;
  bool babatcheck = true;
  bool daycheck = false;
  QString day = QStringLiteral("2");
  QString hh = QStringLiteral("11");
  QString mm = QStringLiteral("30");
  QString tell;
  QString email;
  // The account password as the file keeps it: protected, or clear from an
  // older version. It is decoded only where it is used, so that reading and
  // writing the settings never needs the key file.
  QString storedPassword;
  bool ok_sendNumber = false;

  // Both throw Error when the key file is damaged or unreadable.
  QString password() const;
  void setPassword(const QString &clear);

  void read(const IniFile &ini);
  void write(IniFile &ini) const;
};

// [Database]: where the register is kept. Without the section (or with
// Engine=sqlite) it is the file of the working folder, as always; with
// Engine=postgresql it is that database on a PostgreSQL server, shared by the
// clerks of an office. The password is protected as the message password is.
struct DatabaseOptions {
  QString Engine; // "sqlite" or "postgresql"; empty when the file has no section
  QString Host;
  int Port = 5432;
  QString Database;
  QString User;
  QString storedPassword;

  bool usesServer() const;
  // The address Database::open takes: postgresql://user[:password]@host:port/name.
  // Without a password libpq reads PGPASSWORD or ~/.pgpass. Throws Error when
  // the key file is damaged.
  QString address() const;
  // Both throw Error when the key file is damaged or unreadable.
  QString password() const;
  void setPassword(const QString &clear);

  void read(const IniFile &ini);
  // Writes nothing while Engine is empty, so a file without the section stays so.
  void write(IniFile &ini) const;
};

// Everything Config.ini keeps. Screens read their part when they are made and
// hand their controls' state back before the exit dialog writes the file, so
// this is the one place that knows the keys, their defaults and their order.
struct Settings {
  QString BackFile;
  qint64 shsanad = 0;
  int Style = -1;
  int Alert = 1;
  int AlertIn = 2;
  ChapOptions chap;
  SmsOptions sms;
  int Update = 0;
  DatabaseOptions database;

  static Settings load(const QString &path);
  void read(const IniFile &ini);
  // Writes every key in the documented order into `ini` (other keys kept).
  void write(IniFile &ini) const;
  // Loads the file as it is now, writes every key, saves it in one go.
  void save(const QString &path) const;
};

// What start made of the settings file.
struct SettingsAtStart {
  Settings settings;
  // Empty when the file was read (or was not there); else the message for
  // the user, naming the file, the reason and where the settings go instead.
  QString message;
};

// Reads Config.ini at start. A file that cannot be read (a folder, no
// permission, not text) is never written over: from then on configPath()
// names a file beside it ("Config.ini.new"), so every later read and the exit
// write go there, and the settings start from that file when an earlier run
// left a good one, else from the defaults.
SettingsAtStart loadSettingsAtStart();

// The settings file of the working folder: Config.ini, or the file beside it
// that loadSettingsAtStart() chose when Config.ini could not be read.
QString configPath();

} // namespace tarvand
