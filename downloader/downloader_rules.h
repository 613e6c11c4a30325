#pragma once

#include <QString>

namespace tarvand {

// The version Downloader records in ver.ini once the advanced edition's
// installer has arrived and passed its check.
inline constexpr int kAdvancedVersion = 22;

// [Version] Ver := 22 in `verIniPath`, whatever it held; other entries stay.
// Throws Error when the file cannot be written.
void recordAdvancedVersion(const QString &verIniPath);

// The installer's name on the vendor's site (under Download/) and in the
// working folder, and the name its signed manifest bears (without the
// platform suffix).
QString installerFileName();
QString installerName();

// The slideshow: a counter that a one-second timer advances by 25; at 100
// the next of the pictures comes (after the last, the first) and the counter
// starts again, so a picture stays four ticks.
class Slideshow final {
public:
  static constexpr int kStep = 25;
  static constexpr int kFull = 100;

  explicit Slideshow(int pictures) : mPictures(pictures) {}
  // One tick; true when the picture changed.
  bool tick();
  int counter() const { return mCounter; }
  int picture() const { return mPicture; }

private:
  int mPictures;
  int mCounter = 0;
  int mPicture = 0;
};

} // namespace tarvand
