/*
 * Drives DownloaderWindow against a fake web server and a temporary home folder. A fresh key pair
 * is made for each test, and its public key goes into Install.ini, so only manifests signed here
 * can pass. The window's message, URL-opening and connection-check hooks are replaced with lambdas
 * that record into mTold and mOpened and read mConnection, so outcomes are seen without dialogs or
 * a network. QtTest runs init before and cleanup after every slot. The slots cover cancelling and
 * restarting, ver.ini recording, each refusal of a served installer, a missing connection, and the
 * slideshow.
 */
#include "downloader/downloader_window.h"
#include "tests/messages/fake_web_server.h"
#include "tests/test_support.h"
#include "tests/updates/download_refusals.h"
#include "tests/updates/signed_manifest.h"
#include "updates/signature.h"
#include "updates/signed_download.h"
#include "widgets/icon_theme.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace tarvand;
using namespace tarvand::test;
using tarvand::test::FakeWebServer;
using Delivery = FakeWebServer::FileDelivery;

namespace {

// These are the captions the tests expect on the download button and the slide switch in each
// state.
const QString kDownload = QStringLiteral("دانلود نرم افزار پيشرفته");
const QString kCancel = QStringLiteral("انصراف");
const QString kOn = QStringLiteral("شروع");
const QString kOff = QStringLiteral("توقف");

} // namespace

class DownloaderWindowTest final : public QObject {
  Q_OBJECT
private slots:
  void init() {
    mHome = std::make_unique<test::TempHome>();
    mServer = std::make_unique<FakeWebServer>();
    mKeys = signature::generateKeyPair();
    // Host points at the fake server, and PublicKey carries the encoded key that signedManifest's
    // signatures are checked against.
    mHome->write(QStringLiteral("Install.ini"), "[Update]\nHost=" + mServer->root().toUtf8() +
                                                    "\nPublicKey=" + signature::encode(mKeys.publicKey) +
                                                    "\n");
    mProgram = markerProgram();
    // markerProgram returns empty bytes if the built program is missing, and this check catches
    // that. It also keeps byte 7, which one refusal row alters, within range.
    QVERIFY(mProgram.size() > 1000);
    mWindow = std::make_unique<DownloaderWindow>();
    mTold.clear();
    mOpened.clear();
    mConnection = true;
    // The lambdas capture this, and cleanup destroys the window before the test object's other
    // state goes.
    mWindow->setInform([this](const QString &text) { mTold << text; });
    mWindow->setOpenUrl([this](const QUrl &url) { mOpened << url; });
    mWindow->setConnectionCheck([this] { return mConnection; });
    mWindow->show();
  }
  void cleanup() {
    // The window goes first, before the server and the home folder it was set up with.
    mWindow.reset();
    mServer.reset();
    mHome.reset();
  }

  void texts() {
    QCOMPARE(mWindow->windowTitle(), QStringLiteral("Downloader"));
    QCOMPARE(mWindow->downloadButton()->text(), kDownload);
    QCOMPARE(mWindow->slideSwitch()->text(), kOn);
    QVERIFY(mWindow->downloadButton()->toolTip().contains(
        QStringLiteral("کاربر گرامي توجه فرماييد : ").toHtmlEscaped()));
    QVERIFY(!mWindow->pictureArea()->pixmap().isNull());
    QVERIFY(mWindow->ready());
  }

  void startCancelStartAgain() {
    // Slow delivery keeps the download running, so the second click lands mid-transfer.
    serveInstaller(Delivery::Slow);
    QPushButton *button = mWindow->downloadButton();
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(!mWindow->ready());
    QCOMPARE(button->text(), kCancel);
    QVERIFY(mWindow->progressBar()->isVisible());
    QTRY_VERIFY(mWindow->progressBar()->value() > 0); // bytes are arriving
    if (!qEnvironmentVariableIsEmpty("TARVAND_SHOTS"))
      mWindow->grab().save(qEnvironmentVariable("TARVAND_SHOTS") +
                           QStringLiteral("/downloader-downloading.png"));
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(mWindow->ready());
    QCOMPARE(button->text(), kDownload);
    QVERIFY(!mWindow->download()->isRunning());
    // Cancelling must leave no partial file in the home folder.
    QCOMPARE(leftovers(), QStringList());

    // A third press starts again, and this time the whole installer comes.
    serveInstaller(Delivery::Whole);
    // After the installer starts, the window is ready again, and the marker program's note in
    // started.txt shows that it really ran.
    QSignalSpy started(mWindow.get(), &DownloaderWindow::installerStarted);
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(!mWindow->ready());
    QTRY_COMPARE(started.size(), 1);
    QVERIFY(mWindow->ready());
    QTRY_COMPARE(mHome->read(QStringLiteral("started.txt")), QByteArray("Check-ZarvelP\n"));
  }

  // The installer signed as version 22, and ver.ini before it: none, older,
  // or 22 already (the same version may be installed again).
  void verifiedDownloadRecords22_data() {
    QTest::addColumn<QByteArray>("verIniBefore");
    QTest::newRow("no ver.ini") << QByteArray();
    QTest::newRow("older version") << QByteArray("[Version]\nVer=1.1.3.7\n[Other]\nKeep=1\n");
    QTest::newRow("older by its first part") << QByteArray("[Version]\nVer=3\n");
    QTest::newRow("the same version") << QByteArray("[Version]\nVer=22\n");
  }
  void verifiedDownloadRecords22() {
    QFETCH(QByteArray, verIniBefore);
    // ver.ini is written only when the row provides content, so the first row starts without the
    // file.
    if (!verIniBefore.isEmpty()) mHome->write(QStringLiteral("ver.ini"), verIniBefore);
    serveInstaller(Delivery::Whole);
    QTest::mouseClick(mWindow->downloadButton(), Qt::LeftButton);
    QTRY_COMPARE(mHome->read(QStringLiteral("started.txt")), QByteArray("Check-ZarvelP\n"));
    const QByteArray ver = mHome->read(QStringLiteral("ver.ini"));
    // Either line ending is accepted. Other sections of an existing ver.ini must survive the
    // update.
    QVERIFY2(ver.contains("[Version]\nVer=22\n") || ver.contains("[Version]\r\nVer=22\r\n"), ver.constData());
    if (verIniBefore.contains("Keep=1")) QVERIFY(ver.contains("Keep=1"));
    // Success opens the server root exactly once and shows no message.
    QCOMPARE(mOpened, QList<QUrl>{QUrl(mServer->root())});
    QCOMPARE(mTold, QStringList());
    for (const auto &r : mServer->requests())
      QCOMPARE(r.headers.value("user-agent"), QByteArray("Mozilla/4.0 (compatible; Clever Internet Suite)"));
  }

  // An installer refused by its manifest: ver.ini stays, nothing is kept,
  // started or opened. ver.ini records 22 before each row.
  void refusedInstallerChangesNothing_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("byte changed") << "changed" << kSignatureWrong;
    QTest::newRow("signature over the bytes alone") << "detached" << kSignatureWrong;
    QTest::newRow("signature missing") << "missing" << kSignatureMissing;
    QTest::newRow("no key in Install.ini") << "no key" << kNoPublicKey;
    QTest::newRow("Downloader served as the installer") << "Downloader" << kOtherProgram;
    QTest::newRow("an older signed installer") << "older" << kOlderVersion;
  }
  void refusedInstallerChangesNothing() {
    QFETCH(QString, kind);
    QFETCH(QString, message);
    const QByteArray verIni = "[Version]\nVer=22\n";
    mHome->write(QStringLiteral("ver.ini"), verIni);
    QByteArray served = mProgram;
    QByteArray sig = test::signedManifest(mProgram, "Check-ZarvelP", "22", mKeys.secretKey);
    // Flipping bit 0x10 of byte 7 changes the file, so the manifest's signature no longer matches
    // the served bytes.
    if (kind == QLatin1String("changed")) served[7] = char(served[7] ^ 0x10);
    if (kind == QLatin1String("detached"))
      sig = signature::encode(signature::sign(mProgram, mKeys.secretKey));
    if (kind == QLatin1String("no key"))
      mHome->write(QStringLiteral("Install.ini"), "[Update]\nHost=" + mServer->root().toUtf8() + "\n");
    if (kind == QLatin1String("Downloader"))
      sig = test::signedManifest(mProgram, "Downloader", "23", mKeys.secretKey);
    if (kind == QLatin1String("older"))
      sig = test::signedManifest(mProgram, "Check-ZarvelP", "21", mKeys.secretKey);
    mServer->serveFile("/Download/Check-ZarvelP", served);
    // For the missing case, no .sig file is served at all.
    if (kind != QLatin1String("missing")) mServer->serveFile("/Download/Check-ZarvelP.sig", sig);
    QTest::mouseClick(mWindow->downloadButton(), Qt::LeftButton);
    // Exactly one message is shown. Then every side effect is checked as absent: ver.ini
    // unchanged, no leftover file, no start, no URL opened, and the window ready with its progress
    // bar hidden.
    QTRY_COMPARE(mTold, QStringList{message});
    QCOMPARE(mHome->read(QStringLiteral("ver.ini")), verIni);
    QCOMPARE(leftovers(), QStringList());
    QVERIFY(!QFile::exists(mHome->file(QStringLiteral("started.txt"))));
    QVERIFY(mOpened.isEmpty());
    QVERIFY(mWindow->ready());
    QVERIFY(!mWindow->progressBar()->isVisible());
  }

  void noConnection() {
    mConnection = false;
    QTest::mouseClick(mWindow->downloadButton(), Qt::LeftButton);
    QCOMPARE(mTold, QStringList{kCheckConnection});
    QVERIFY(mWindow->ready());
    QVERIFY(!mWindow->progressBar()->isVisible());
    // A failed connection check stops before any request reaches the server.
    QVERIFY(mServer->requests().isEmpty());
  }

  void slideshow() {
    QVERIFY(mWindow->slideTimer()->isActive());
    QCOMPARE(mWindow->slideTimer()->interval(), 1000);
    QCOMPARE(mWindow->picture(), 0);
    // Four ticks of 25 to a picture; after the sixth comes the first.
    const QList<int> expected = {0, 0, 0, 1, 1, 1, 1, 2};
    for (int i = 0; i < expected.size(); ++i) {
      mWindow->slideTick();
      QCOMPARE(mWindow->picture(), expected[i]);
    }
    for (int i = 0; i < 4 * 4; ++i)
      mWindow->slideTick();
    QCOMPARE(mWindow->picture(), 0);
    QCOMPARE(mWindow->slideCounter(), 0);
    // The picture area's picture property follows the shown picture.
    QCOMPARE(mWindow->pictureArea()->property("picture").toInt(), 0);

    // The switch stops the timer and starts it again.
    QTest::mouseClick(mWindow->slideSwitch(), Qt::LeftButton);
    QVERIFY(!mWindow->slideTimer()->isActive());
    QVERIFY(!mWindow->slideSwitch()->isChecked());
    QCOMPARE(mWindow->slideSwitch()->text(), kOff);
    QTest::mouseClick(mWindow->slideSwitch(), Qt::LeftButton);
    QVERIFY(mWindow->slideTimer()->isActive());
    QVERIFY(mWindow->slideSwitch()->isChecked());
    QCOMPARE(mWindow->slideSwitch()->text(), kOn);
  }

  void pictures() {
    // Each of the six pictures draws (screenshots: TARVAND_SHOTS names a folder).
    const QString shots = qEnvironmentVariable("TARVAND_SHOTS");
    // A fixed size keeps successive images comparable. Each picture must differ from the one
    // before it.
    mWindow->resize(720, 560);
    QImage previous;
    for (int i = 0; i < DownloaderWindow::kPictureCount; ++i) {
      mWindow->showPicture(i);
      const QImage picture = mWindow->pictureArea()->pixmap().toImage();
      QVERIFY(!picture.isNull());
      QVERIFY(picture != previous);
      previous = picture;
      if (!shots.isEmpty()) mWindow->grab().save(shots + QStringLiteral("/downloader-%1.png").arg(i + 1));
    }
  }

private:
  void serveInstaller(Delivery delivery) {
    // The installer is served together with a manifest signed by the test key, naming the expected
    // program at version 22.
    mServer->serveFile("/Download/Check-ZarvelP", mProgram, delivery, 20);
    mServer->serveFile("/Download/Check-ZarvelP.sig",
                       test::signedManifest(mProgram, "Check-ZarvelP", "22", mKeys.secretKey));
  }
  QStringList leftovers() const {
    // Every file in the home folder except the two settings files counts as left over, hidden ones
    // included.
    QStringList names = QDir(mHome->path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    names.removeAll(QStringLiteral("Install.ini"));
    names.removeAll(QStringLiteral("ver.ini"));
    return names;
  }

  std::unique_ptr<test::TempHome> mHome;
  std::unique_ptr<FakeWebServer> mServer;
  std::unique_ptr<DownloaderWindow> mWindow;
  signature::KeyPair mKeys;
  QByteArray mProgram;
  QStringList mTold;
  QList<QUrl> mOpened;
  bool mConnection = true;
};

int main(int argc, char **argv) {
  // A custom main replaces the QtTest macro so that the screen setup comes before QApplication,
  // and the shipped icons are in place before the test object is built.
  test::LaptopScreen screen;
  QApplication app(argc, argv);
  ui::useShippedIcons();
  DownloaderWindowTest t;
  return QTest::qExec(&t, argc, argv);
}
#include "downloader_window_test.moc"
