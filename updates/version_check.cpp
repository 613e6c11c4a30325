/*
 * Compares the announced version with ver.ini and acts on the answer. run is the one path for both
 * the timed fetch and the manual check: it calls the injected fetch, stores the version, address
 * and weekday digits, and calls new_ver. new_ver stops the timer, offers the update or clears the
 * shared flag, then opens the address. The afterwards callback runs only after new_ver, and
 * answered is emitted last.
 */
#include "updates/version_check.h"

#include "data/ini_file.h"
#include "platform/app_paths.h"
#include "text/solar_calendar.h"

#include <QDate>
#include <QFileInfo>

namespace tarvand {

std::optional<QString> installedVersion(const QString &verIniPath) {
  // With no ver.ini there is neither an offer nor an up-to-date message.
  if (!QFileInfo(verIniPath).isFile()) return std::nullopt;
  const IniFile ini = IniFile::load(verIniPath);
  return ini.readString(QStringLiteral("Version"), QStringLiteral("Ver"), kDefaultInstalledVersion);
}

int day_ad_count(const QString &dayWeek, int todayWeekday) {
  int count = 0;
  for (const QChar c : dayWeek.trimmed()) {
    // For "113a1" with today 1, the two leading ones count and 'a' stops the loop, giving 2.
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) break;
    if (c.digitValue() == todayWeekday) ++count;
  }
  return count;
}

bool isBrowsableAddress(const QUrl &url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && !url.host().isEmpty() &&
         (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

UpdateCheck::UpdateCheck(bool &ifUpdateNeed, QObject *parent)
    : QObject(parent), mIfUpdateNeed(ifUpdateNeed),
      mVerIni(paths::inWorkingFolder(QStringLiteral("ver.ini"))),
      mToday([] { return solar::weekdayNumber(solar::solarToday()); }) {}

void UpdateCheck::run(const std::function<void()> &afterwards) {
  // With no fetch set, nothing happens and answered is not emitted.
  if (!mFetch) return;
  mFetch(
      [this, afterwards](const QStringList &values) {
        // Any values after the third are ignored.
        if (values.size() < 3) {
          Q_EMIT answered(false);
          return;
        }
        mVersion = values.at(0);
        mAddress = values.at(1);
        mWeekDays = values.at(2);
        try {
          new_ver(mVersion);
        } catch (const std::exception &) {
          // An unreadable ver.ini is a failed check: nothing is shown.
          Q_EMIT answered(false);
          return;
        }
        if (afterwards) afterwards();
        Q_EMIT answered(true);
      },
      [this] { Q_EMIT answered(false); });
}

void UpdateCheck::fetchAnnouncement() {
  run({});
}

void UpdateCheck::manualCheck() {
  // The flag is set first, so only new_ver finding equal versions can clear it before the callback
  // reads it; afterwards it is set back to true.
  mIfUpdateNeed = true;
  run([this] {
    if (!mIfUpdateNeed) Q_EMIT upToDate();
    mIfUpdateNeed = true;
  });
}

void UpdateCheck::new_ver(const QString &announced) {
  Q_EMIT stopTimer();
  const std::optional<QString> installed = installedVersion(mVerIni);
  if (installed) {
    // This is plain string inequality: "1.2" and "1.2.0" differ, and an older announcement is
    // offered too.
    if (announced != *installed)
      Q_EMIT offerUpdate(announced, *installed);
    else
      mIfUpdateNeed = false;
  }
  day_ad(mWeekDays, mAddress);
}

void UpdateCheck::day_ad(const QString &dayWeek, const QString &website) {
  const QUrl url(website.trimmed(), QUrl::StrictMode);
  if (!isBrowsableAddress(url)) return;
  const int times = day_ad_count(dayWeek, mToday());
  // One signal is emitted for each counted digit.
  for (int i = 0; i < times; ++i)
    Q_EMIT openAddress(url);
}

} // namespace tarvand
