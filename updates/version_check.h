#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

namespace tarvand {

// The installed version as ver.ini records it: nullopt when the file is not
// there (the program never makes it; Downloader writes it), else [Version] Ver
// with "1.1.3.7" for a missing key.
inline const QString kDefaultInstalledVersion = QStringLiteral("1.1.3.7");
std::optional<QString> installedVersion(const QString &verIniPath);

// How many times `day_ad` opens the web address today: trimmed, each
// character of `dayWeek` in order counts when it is the digit of today's
// weekday (Saturday 1 .. Friday 7); the first character that is not a digit
// ends the count.
int day_ad_count(const QString &dayWeek, int todayWeekday);

// A web address the announcement may have the browser open: http or https
// only, anything else is treated like a failed announcement.
bool isBrowsableAddress(const QUrl &url);

// The version announcement and what follows from it. The window supplies the
// ways to fetch, to offer, to open the browser and to tell the user; this
// class decides when each happens.
class UpdateCheck final : public QObject {
  Q_OBJECT
public:
  // `fetch` runs info_velmira("1") and calls exactly one of its two functions.
  using Fetch =
      std::function<void(std::function<void(const QStringList &)> done, std::function<void()> failed)>;

  // `ifUpdateNeed` is the main window's flag, cleared when the announced
  // version is the installed one.
  UpdateCheck(bool &ifUpdateNeed, QObject *parent = nullptr);

  void setFetch(Fetch fetch) { mFetch = std::move(fetch); }
  void setVerIniPath(const QString &path) { mVerIni = path; }
  // Today's weekday, Saturday 1 .. Friday 7 (default: from the Solar calendar).
  void setToday(std::function<int()> weekday) { mToday = std::move(weekday); }

  // The announcement fetch (the timer after each showing): silent on failure.
  void fetchAnnouncement();
  // The manual check: as the fetch, then "up to date" when the installed
  // version is the announced one; nothing when ver.ini is absent or the
  // fetch failed.
  void manualCheck();

  // `new_ver` with the week-day digits and address of the last answer.
  void new_ver(const QString &announced);
  // Opens `website` as many times as day_ad_count() says for today.
  void day_ad(const QString &dayWeek, const QString &website);

  QString announcedVersion() const { return mVersion; }

Q_SIGNALS:
  // The one-shot timer is to stop (the first step of new_ver).
  void stopTimer();
  // The installed version differs from the announced one: offer the update.
  void offerUpdate(const QString &announced, const QString &installed);
  // Open this address in the browser without raising it.
  void openAddress(const QUrl &url);
  // The manual check found the installed version current.
  void upToDate();
  // A fetch is over, with or without a usable answer (after what it caused).
  void answered(bool usable);

private:
  void run(const std::function<void()> &afterwards);

  bool &mIfUpdateNeed;
  Fetch mFetch;
  QString mVerIni;
  std::function<int()> mToday;
  QString mVersion, mAddress, mWeekDays;
};

} // namespace tarvand
