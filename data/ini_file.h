#pragma once

#include <QList>
#include <QString>

namespace tarvand {

// A Windows profile file as the program's settings use it: "[Section]" lines,
// "Key=Value" lines, section and key names matched without letter case, UTF-8.
// Values are read with the reader's default when missing; integers that do not
// parse read as the default; booleans are written "1"/"0" and read true for any
// non-zero integer. Unknown sections and keys survive a rewrite, in place; new
// keys go after the last key of their section, in the order they are written.
class IniFile final {
public:
  IniFile() = default;
  // A missing file is an empty file. A folder, a file that cannot be read, and
  // one that is not UTF-8 text throw Error naming the file and the reason.
  static IniFile load(const QString &path);

  QString readString(const QString &section, const QString &key, const QString &def) const;
  qint64 readInteger(const QString &section, const QString &key, qint64 def) const;
  bool readBool(const QString &section, const QString &key, bool def) const;
  bool contains(const QString &section, const QString &key) const;

  void writeString(const QString &section, const QString &key, const QString &value);
  void writeInteger(const QString &section, const QString &key, qint64 value);
  void writeBool(const QString &section, const QString &key, bool value);

  QByteArray toBytes() const;
  // Written in one go: a temporary file in the same folder renamed into place,
  // so a failure leaves the previous file whole. Throws Error on failure.
  void save(const QString &path) const;

private:
  struct Entry {
    QString key;
    QString value;
  };
  struct Section {
    QString name;
    QList<Entry> entries;
    QStringList trailing; // comments and blank lines kept as they were
  };
  const Entry *find(const QString &section, const QString &key) const;

  QStringList mLeading;
  QList<Section> mSections;
};

} // namespace tarvand
