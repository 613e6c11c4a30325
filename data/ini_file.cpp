#include "data/ini_file.h"

#include "core/error.h"
#include "platform/app_paths.h"
#include "platform/atomic_file.h"
#include "platform/bounded_file.h"
#include "platform/file_texts.h"

#include <QFileInfo>
#include <QStringDecoder>

#include <cerrno>

namespace tarvand {

namespace {

Error unreadable(const QString &path, const QString &reason) {
  return Error(QStringLiteral("فايل %1 خوانده نمي شود: %2.").arg(paths::quoted(path), reason));
}

// Text of ours is UTF-8 without control characters other than tabs and line
// ends; anything else is a damaged or foreign file, not settings to guess at.
bool isSettingsText(const QByteArray &bytes, QString &text) {
  QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  text = decode(bytes);
  if (decode.hasError()) return false;
  for (const QChar c : std::as_const(text)) {
    const char16_t u = c.unicode();
    if ((u < 0x20 && u != u'\t' && u != u'\r' && u != u'\n') || u == 0x7F) return false;
  }
  return true;
}

} // namespace

IniFile IniFile::load(const QString &path) {
  IniFile ini;
  const QFileInfo info(path);
  if (!info.exists() && !info.isSymLink()) return ini;
  platform::BoundedFile file = platform::readBoundedFile(path, platform::ReadKind::Settings);
  switch (file.outcome) {
  case platform::BoundedRead::Read:
    break;
  case platform::BoundedRead::Folder:
    throw unreadable(path, QStringLiteral("به جاي فايل يک پوشه است"));
  case platform::BoundedRead::NotAFile:
    throw unreadable(path, QStringLiteral("يک فايل معمولي نيست"));
  case platform::BoundedRead::TooLarge:
    throw unreadable(path, QStringLiteral("بيش از اندازه بزرگ است (بيشترين اندازه مجاز %1)")
                               .arg(filetexts::sizeText(file.limit)));
  case platform::BoundedRead::Missing:
  case platform::BoundedRead::Failed:
    throw unreadable(path, file.systemError == EACCES ? QStringLiteral("اجازه خواندن آن نيست")
                                                      : QStringLiteral("باز نمي شود (%1)").arg(file.error));
  }
  QByteArray bytes = std::move(file.bytes);
  // Every mark, not only the first: a second one would otherwise hide the
  // first section name, and go at the next save, changing the file again.
  while (bytes.startsWith("\xEF\xBB\xBF"))
    bytes.remove(0, 3);
  QString text;
  if (!isSettingsText(bytes, text)) throw unreadable(path, QStringLiteral("متن تنظيمات نيست و خراب است"));
  const QStringList lines = text.split(QLatin1Char('\n'));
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
    // A name of blanks only is no key: it would be written back as "=value",
    // which reads as a plain line, so the file would change at every save.
    const QString key = eq > 0 ? line.left(eq).trimmed() : QString();
    if (current && !key.isEmpty() && !trimmed.startsWith(QLatin1Char(';'))) {
      current->entries.append(Entry{key, line.mid(eq + 1)});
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
  // Settings hold the message account; a new file is its owner's alone. A
  // file that is there keeps the permissions it was given.
  platform::writeFileAtomically(path, toBytes(), platform::FileAccess::OwnerOnlyWhenNew);
}

} // namespace tarvand
