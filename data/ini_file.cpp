#include "data/ini_file.h"

#include "core/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace tarvand {

IniFile IniFile::load(const QString &path) {
  IniFile ini;
  QFile file(path);
  if (!file.exists()) return ini;
  if (!file.open(QIODevice::ReadOnly)) throw Error(file.errorString());
  QByteArray bytes = file.readAll();
  if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
  const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
  Section *current = nullptr;
  for (QString line : lines) {
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    const QString trimmed = line.trimmed();
    if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
      ini.mSections.append(Section{trimmed.mid(1, trimmed.size() - 2).trimmed(), {}, {}});
      current = &ini.mSections.last();
      continue;
    }
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (current && eq > 0 && !trimmed.startsWith(QLatin1Char(';'))) {
      current->entries.append(Entry{line.left(eq).trimmed(), line.mid(eq + 1)});
      continue;
    }
    if (current)
      current->trailing.append(line);
    else
      ini.mLeading.append(line);
  }
  // The split leaves one empty piece after the final newline.
  QStringList &last = ini.mSections.isEmpty() ? ini.mLeading : ini.mSections.last().trailing;
  if (!last.isEmpty() && last.last().isEmpty()) last.removeLast();
  return ini;
}

const IniFile::Entry *IniFile::find(const QString &section, const QString &key) const {
  for (const Section &s : mSections) {
    if (s.name.compare(section, Qt::CaseInsensitive) != 0) continue;
    for (const Entry &e : s.entries)
      if (e.key.compare(key, Qt::CaseInsensitive) == 0) return &e;
  }
  return nullptr;
}

bool IniFile::contains(const QString &section, const QString &key) const {
  return find(section, key) != nullptr;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const {
  const Entry *e = find(section, key);
  return e ? e->value : def;
}

qint64 IniFile::readInteger(const QString &section, const QString &key, qint64 def) const {
  const Entry *e = find(section, key);
  if (!e) return def;
  bool ok = false;
  const qint64 v = e->value.trimmed().toLongLong(&ok);
  return ok ? v : def;
}

bool IniFile::readBool(const QString &section, const QString &key, bool def) const {
  return readInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value) {
  Section *target = nullptr;
  for (Section &s : mSections) {
    if (s.name.compare(section, Qt::CaseInsensitive) != 0) continue;
    for (Entry &e : s.entries) {
      if (e.key.compare(key, Qt::CaseInsensitive) == 0) {
        e.value = value;
        return;
      }
    }
    if (!target) target = &s;
  }
  if (!target) {
    mSections.append(Section{section, {}, {}});
    target = &mSections.last();
  }
  target->entries.append(Entry{key, value});
}

void IniFile::writeInteger(const QString &section, const QString &key, qint64 value) {
  writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString &section, const QString &key, bool value) {
  writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QByteArray IniFile::toBytes() const {
  QString text;
  for (const QString &line : mLeading)
    text += line + QStringLiteral("\r\n");
  for (const Section &s : mSections) {
    text += QLatin1Char('[') + s.name + QStringLiteral("]\r\n");
    for (const Entry &e : s.entries)
      text += e.key + QLatin1Char('=') + e.value + QStringLiteral("\r\n");
    for (const QString &line : s.trailing)
      text += line + QStringLiteral("\r\n");
  }
  return text.toUtf8();
}

void IniFile::save(const QString &path) const {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) throw Error(file.errorString());
  const QByteArray bytes = toBytes();
  if (file.write(bytes) != bytes.size()) throw Error(file.errorString());
  if (!file.commit()) throw Error(file.errorString());
}

} // namespace tarvand
