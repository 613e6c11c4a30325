/*
 * GUI tests of the update and remote-support buttons. init builds a fresh TempHome, a
 * FakeWebServer that serves files and SOAP answers, a new key pair written into Install.ini, and
 * an UpdateButtons on a shown window with two hidden progress bars. The buttons' inform, open-URL
 * and connection callbacks record into the test's fields. Each test stages files on the server and
 * in the home folder, drives the buttons as the timer or a press would, and waits with QTRY_* for
 * the outcome. It then checks what the user was told, which files remain, and whether the marker
 * program wrote started.txt. main sets up a laptop screen and the shipped icons around the
 * QApplication.
 */
#include "data/install_settings.h"
#include "tests/messages/fake_web_server.h"
#include "tests/test_support.h"
#include "tests/updates/download_refusals.h"
#include "tests/updates/signed_manifest.h"
#include "updates/signature.h"
#include "updates/signed_download.h"
#include "updates/update_buttons_view.h"
#include "updates/update_offer_dialog.h"
#include "updates/version_check.h"
#include "widgets/icon_theme.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace tarvand;
using namespace tarvand::test;
using tarvand::test::FakeWebServer;
using Answer = FakeWebServer::SoapAnswer;
using Delivery = FakeWebServer::FileDelivery;

namespace {

// The texts users see, written out here so that a wrong code point shows.
const QString kUpToDate = QStringLiteral("ورژن نرم افزار شما بروز مي باشد .");
// A vendor-signed file that is not the one asked for, or not of its version.
const QString kOtherVersion = QStringLiteral(
    "فایل دریافت شده نسخه دیگری است، نه نسخه‌ای که خواسته شد؛ "
    "اجرا "
    "نمی‌شود.");
// A service answer of kind Result whose values are the announced version, a link and an empty
// string.
Answer announcement(const QString &version) {
  return {Answer::Kind::Result, {version, QStringLiteral("https://example.ir/"), QString()}, {}, 0};
}

// The message expected when a download is cut off part-way, as the "cut off" row shows.
const QString kCutOff = QStringLiteral("دریافت فایل نیمه‌کاره قطع شد.");

// The files of a folder that are not the test's own (Install.ini, ver.ini).
QStringList leftovers(const QString &folder) {
  // Hidden files are listed too, so a leftover dot-file still shows.
  QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
  names.removeAll(QStringLiteral("Install.ini"));
  names.removeAll(QStringLiteral("ver.ini"));
  // started.txt is the marker program's record, which the tests check on their own.
  names.removeAll(QStringLiteral("started.txt"));
  return names;
}

} // namespace

class UpdateDownloadTest final : public QObject {
  Q_OBJECT
private slots:
  // QtTest calls init before each test function and each data row, so every row starts with a new
  // home, server, key pair and buttons.
  void init() {
    mHome = std::make_unique<test::TempHome>();
    mServer = std::make_unique<FakeWebServer>();
    // The server's root URL also serves as the SOAP namespace.
    mServer->setServiceNamespace(mServer->root());
    mKeys = signature::generateKeyPair();
    // Service, update and tools hosts all point at the fake server, with this row's public key.
    writeInstallIni(mServer->root(), mServer->root());
    mWindow = std::make_unique<QWidget>();
    // The bars are children of mWindow, so resetting the window in cleanup deletes them.
    mDownloadBar = new QProgressBar(mWindow.get());
    mRemoteBar = new QProgressBar(mWindow.get());
    mDownloadBar->hide();
    mRemoteBar->hide();
    // mFlag is passed into UpdateButtons; manualCheckMessage checks that it is still true
    // afterwards.
    mFlag = true;
    mButtons = new UpdateButtons(mWindow.get(), mFlag, mDownloadBar, mRemoteBar);
    mTold.clear();
    mOpened.clear();
    mConnectionAsked = 0;
    // Messages meant for the user are collected in mTold instead of being shown.
    mButtons->setInform([this](const QString &text) { mTold << text; });
    mButtons->setOpenUrl([this](const QUrl &url) { mOpened << url; });
    // Counts each connection query and answers with mConnectionUp.
    mButtons->setConnectionUp([this] {
      ++mConnectionAsked;
      return mConnectionUp;
    });
    // The lambda reads mConnectionUp at call time, so a test can set it false after init.
    mConnectionUp = true;
    mWindow->show();
  }
  // Destroys the window and its child widgets before the server and the home folder.
  void cleanup() {
    mWindow.reset();
    mServer.reset();
    mHome.reset();
  }

  // The offer after the timer, its update button, and what the download of
  // Downloader then does with each kind of answer from the site. The service
  // announces 23 and ver.ini records 22.
  void downloadAndStart_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message"); // "" when it is started
    QTest::newRow("good") << "good" << QString();
    QTest::newRow("tampered") << "tampered" << kSignatureWrong;
    QTest::newRow("signed with another key") << "other key" << kSignatureWrong;
    QTest::newRow("signature not a manifest") << "garbage" << kSignatureWrong;
    QTest::newRow("signature over the bytes alone") << "detached" << kSignatureWrong;
    QTest::newRow("version edited after signing") << "edited" << kSignatureWrong;
    // A .sig missing on the server gets its own message, not the wrong-signature one.
    QTest::newRow("signature missing") << "missing" << kSignatureMissing;
    QTest::newRow("no key in Install.ini") << "no key" << kNoPublicKey;
    QTest::newRow("cut off part-way") << "cut off" << kCutOff;
    QTest::newRow("the remote-support tool served as Downloader") << "other program" << kOtherProgram;
    QTest::newRow("an older signed Downloader") << "older" << kOlderVersion;
    // The service announces 23 while 22 is installed, and a signed 22 is refused as not the
    // announced version.
    QTest::newRow("the installed version, not the announced") << "installed" << kOtherVersion;
  }
  void downloadAndStart() {
    QFETCH(QString, kind);
    QFETCH(QString, message);
    // The program that records its start in started.txt. It must exceed 1000 bytes because other
    // tests flip byte 100 and this one flips the middle byte.
    const QByteArray program = markerProgram();
    QVERIFY(program.size() > 1000);
    QByteArray served = program;
    QByteArray sig = test::signedManifest(program, "Downloader", "23", mKeys.secretKey);
    Delivery delivery = Delivery::Whole;
    // Flips the lowest bit of the middle served byte, while the signature stays over the original.
    if (kind == QLatin1String("tampered")) served[served.size() / 2] = char(served[served.size() / 2] ^ 0x01);
    if (kind == QLatin1String("other key"))
      sig = test::signedManifest(program, "Downloader", "23", signature::generateKeyPair().secretKey);
    // Text that is not in the manifest format at all.
    if (kind == QLatin1String("garbage")) sig = "not a signature\n";
    // Only the base64 signature of the bytes, with no manifest lines and no final line break.
    if (kind == QLatin1String("detached")) sig = signature::encode(signature::sign(program, mKeys.secretKey));
    // Signed as 22, then relabelled 23. It now matches the announcement, but the signature no
    // longer covers the text.
    if (kind == QLatin1String("edited"))
      sig = test::signedManifest(program, "Downloader", "22", mKeys.secretKey)
                .replace("version=22", "version=23");
    // Rewrites Install.ini with an empty PublicKey.
    if (kind == QLatin1String("no key")) writeInstallIni(mServer->root(), mServer->root(), QByteArray());
    // The server stops part-way through the file.
    if (kind == QLatin1String("cut off")) delivery = Delivery::CutOff;
    // Files the vendor really signed, each a program that would run.
    if (kind == QLatin1String("other program")) {
      // Appending a tag makes the bytes differ from the good program while still carrying a valid
      // signature, so only the name or version can refuse them.
      served = program + "RemoteSupport";
      sig = test::signedManifest(served, "RemoteSupport", "23", mKeys.secretKey);
    }
    if (kind == QLatin1String("older")) {
      served = program + "Downloader 21";
      sig = test::signedManifest(served, "Downloader", "21", mKeys.secretKey);
    }
    if (kind == QLatin1String("installed")) {
      served = program + "Downloader 22";
      sig = test::signedManifest(served, "Downloader", "22", mKeys.secretKey);
    }
    mServer->serveFile("/ver/Downloader", served, delivery);
    if (kind != QLatin1String("missing")) mServer->serveFile("/ver/Downloader.sig", sig);
    mServer->answer(QStringLiteral("info_velmira"), announcement(QStringLiteral("23")));
    // ver.ini records 22 as installed against the announced 23.
    mHome->write(QStringLiteral("ver.ini"), "[Version]\nVer=22\n");

    mButtons->startTimer();
    // The timer must already run when the announcement arrives.
    QVERIFY(mButtons->timer()->isActive());
    mButtons->check()->fetchAnnouncement(); // what the timer does when it fires
    QTRY_VERIFY(mButtons->offerDialog() && mButtons->offerDialog()->isVisible());
    QVERIFY(!mButtons->timer()->isActive()); // the announcement stops it
    QPushButton *update = mButtons->offerDialog()->updateButton();
    QTest::mouseClick(update, Qt::LeftButton);
    // Once pressed, the update button is disabled and the download bar appears.
    QVERIFY(!update->isEnabled());
    QVERIFY(mDownloadBar->isVisible());

    // The program is saved in the home folder under the name Downloader.
    const QString target = mHome->file(QStringLiteral("Downloader"));
    if (message.isEmpty()) {
      // Exactly one line "Downloader" shows the download ran once, under that name, from the home
      // folder.
      QTRY_COMPARE(mHome->read(QStringLiteral("started.txt")), QByteArray("Downloader\n"));
      QVERIFY(!mDownloadBar->isVisible());
      QCOMPARE(mTold, QStringList());
      // Only the program and its .sig remain, with no partial or pending files.
      QCOMPARE(leftovers(mHome->path()),
               QStringList({QStringLiteral("Downloader"), QStringLiteral("Downloader.sig")}));
      // The manifest stays beside the program for the checks before each start.
      QCOMPARE(mHome->read(QStringLiteral("Downloader.sig")), sig);
      // Both requests introduce themselves as the vendor's site knows it.
      for (const auto &r : mServer->requests())
        if (r.method == "GET")
          QCOMPARE(r.headers.value("user-agent"),
                   QByteArray("Mozilla/4.0 (compatible; Clever Internet Suite)"));
    } else {
      // Exactly the row's message, told once.
      QTRY_COMPARE(mTold, QStringList{message});
      // A refused download leaves neither the program, its .sig, nor any partial file, and the
      // marker never ran.
      QVERIFY(!QFile::exists(target));
      QCOMPARE(leftovers(mHome->path()), QStringList());
      QVERIFY(!QFile::exists(mHome->file(QStringLiteral("started.txt"))));
      QVERIFY(!mDownloadBar->isVisible());
    }
  }

  // An announcement behind ver.ini is offered (it differs), but taking it
  // would go back: nothing is fetched.
  void olderAnnouncementFetchesNothing() {
    // The announced 21 is below the installed 22.
    mServer->answer(QStringLiteral("info_velmira"), announcement(QStringLiteral("21")));
    mHome->write(QStringLiteral("ver.ini"), "[Version]\nVer=22\n");
    const QByteArray program = markerProgram();
    mServer->serveFile("/ver/Downloader", program);
    mServer->serveFile("/ver/Downloader.sig",
                       test::signedManifest(program, "Downloader", "21", mKeys.secretKey));
    mButtons->check()->fetchAnnouncement();
    QTRY_VERIFY(mButtons->offerDialog() && mButtons->offerDialog()->isVisible());
    QTest::mouseClick(mButtons->offerDialog()->updateButton(), Qt::LeftButton);
    // The update press is refused at once with the older-version message.
    QCOMPARE(mTold, QStringList{kOlderVersion});
    // The announcement request is not a GET, so any GET here would be the file download that must
    // not happen.
    for (const auto &r : mServer->requests())
      QVERIFY2(r.method != "GET", r.target.constData());
    QVERIFY(!mButtons->downloaderDownload()->isRunning());
    QVERIFY(!mDownloadBar->isVisible());
    QCOMPARE(leftovers(mHome->path()), QStringList());
  }

  void manualCheckMessage_data() {
    // A verIni of "-" means no ver.ini is written.
    QTest::addColumn<QByteArray>("verIni");
    QTest::addColumn<bool>("serviceAnswers");
    QTest::addColumn<QStringList>("told");
    // With 22 announced and 22 installed, the user is told the version is up to date.
    QTest::newRow("installed is announced")
        << QByteArray("[Version]\nVer=22\n") << true << QStringList{kUpToDate};
    // Without ver.ini nothing is told, although the service answered.
    QTest::newRow("no ver.ini") << QByteArray("-") << true << QStringList();
    // A service fault is not told to the user either; answered carries false.
    QTest::newRow("service fault") << QByteArray("[Version]\nVer=22\n") << false << QStringList();
  }
  void manualCheckMessage() {
    QFETCH(QByteArray, verIni);
    QFETCH(bool, serviceAnswers);
    QFETCH(QStringList, told);
    if (verIni != "-") mHome->write(QStringLiteral("ver.ini"), verIni);
    if (serviceAnswers)
      mServer->answer(QStringLiteral("info_velmira"), announcement(QStringLiteral("22")));
    else
      mServer->answer(QStringLiteral("info_velmira"), {Answer::Kind::Fault, {}, QStringLiteral("down"), 0});
    QSignalSpy answered(mButtons->check(), &UpdateCheck::answered);
    mButtons->manualCheck();
    // answered is emitted once per check, carrying whether the service answered.
    QTRY_COMPARE(answered.size(), 1);
    QCOMPARE(answered.at(0).at(0).toBool(), serviceAnswers);
    QCOMPARE(mTold, told);
    // A manual check opens no offer dialog and leaves mFlag true.
    QVERIFY(mFlag);
    QVERIFY(!mButtons->offerDialog());
  }

  // An installation without the vendor's service: the button says which
  // setting is missing and asks nothing.
  void manualCheckWithoutService() {
    mHome->write(QStringLiteral("Install.ini"), "[Service]\nHost=\n");
    QSignalSpy answered(mButtons->check(), &UpdateCheck::answered);
    mButtons->manualCheck();
    QCOMPARE(mTold.size(), 1);
    QVERIFY2(mTold.at(0).contains(QStringLiteral("[Service] Host")), qPrintable(mTold.at(0)));
    // The check never starts: no answered signal and no request at all.
    QCOMPARE(answered.size(), 0);
    QVERIFY(mServer->requests().isEmpty());
  }

  void remoteToolPresentStartsWithoutNetwork() {
    // Nothing listens where the tool would come from, and the system would
    // say there is no connection: neither may be asked.
    writeInstallIni(FakeWebServer::deadRoot(), FakeWebServer::deadRoot());
    // mConnectionAsked must stay 0, because a present tool with a matching .sig is started without
    // any network question.
    mConnectionUp = false;
    const QByteArray program = markerProgram();
    mHome->write(QStringLiteral("Tools/RemoteSupport"), program);
    // The owner's execute bit lets it be started.
    QFile::setPermissions(mHome->file(QStringLiteral("Tools/RemoteSupport")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    mHome->write(QStringLiteral("Tools/RemoteSupport.sig"),
                 test::signedManifest(program, "RemoteSupport", "5", mKeys.secretKey));
    QSignalSpy started(mButtons, &UpdateButtons::programStarted);
    mButtons->remoteSupport();
    // programStarted is emitted before remoteSupport returns; the program's own write to
    // started.txt is then awaited.
    QCOMPARE(started.size(), 1);
    QTRY_COMPARE(mHome->read(QStringLiteral("started.txt")), QByteArray("RemoteSupport\n"));
    QCOMPARE(mConnectionAsked, 0);
    QCOMPARE(mTold, QStringList());
    // Nothing was downloaded, so the remote bar stays hidden.
    QVERIFY(!mRemoteBar->isVisible());
  }

  // What is in Tools before the press: nothing, or a copy that must not be
  // started, so the tool is fetched and only then started.
  void remoteToolDownloadedThenStarted_data() {
    QTest::addColumn<QString>("there");
    QTest::newRow("not there") << "";
    QTest::newRow("a changed copy there") << "changed";
    QTest::newRow("a signed Downloader there") << "Downloader";
  }
  void remoteToolDownloadedThenStarted() {
    QFETCH(QString, there);
    const QByteArray program = markerProgram();
    // The copy differs in byte 100 from the bytes its .sig was made over.
    if (there == QLatin1String("changed")) {
      QByteArray changed = program;
      changed[100] = char(changed[100] ^ 0x20);
      mHome->write(QStringLiteral("Tools/RemoteSupport"), changed);
      mHome->write(QStringLiteral("Tools/RemoteSupport.sig"),
                   test::signedManifest(program, "RemoteSupport", "5", mKeys.secretKey));
    }
    // An intact program whose .sig names Downloader, not RemoteSupport.
    if (there == QLatin1String("Downloader")) {
      mHome->write(QStringLiteral("Tools/RemoteSupport"), program);
      mHome->write(QStringLiteral("Tools/RemoteSupport.sig"),
                   test::signedManifest(program, "Downloader", "23", mKeys.secretKey));
    }
    // Both staged copies are executable, so only the .sig check can keep them from starting.
    if (!there.isEmpty())
      QFile::setPermissions(mHome->file(QStringLiteral("Tools/RemoteSupport")),
                            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    mServer->serveFile("/Tools/RemoteSupport", program);
    mServer->serveFile("/Tools/RemoteSupport.sig",
                       test::signedManifest(program, "RemoteSupport", "5", mKeys.secretKey));
    QSignalSpy finished(mButtons->toolDownload(), &SignedDownload::finished);
    mButtons->remoteSupport();
    QTRY_COMPARE(finished.size(), 1);
    QVERIFY(finished.at(0).at(0).toBool());
    // Downloading asked whether a connection was up.
    QVERIFY(mConnectionAsked > 0);
    // The bar is still visible after a successful tool download.
    QVERIFY(mRemoteBar->isVisible());
    // Downloaded, not started: the next press starts it.
    QVERIFY(!QFile::exists(mHome->file(QStringLiteral("started.txt"))));
    // Tools holds only the fresh tool and its .sig; the earlier copy was replaced.
    QCOMPARE(QDir(mHome->file(QStringLiteral("Tools"))).entryList(QDir::Files | QDir::Hidden),
             QStringList({QStringLiteral("RemoteSupport"), QStringLiteral("RemoteSupport.sig")}));
    // The second press finds a copy that verifies and starts it.
    mButtons->remoteSupport();
    QTRY_COMPARE(mHome->read(QStringLiteral("started.txt")), QByteArray("RemoteSupport\n"));
    QCOMPARE(mTold, QStringList());
  }

  // A tool refused by its manifest is neither kept nor started, and its bar goes.
  void remoteToolRefused_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("Downloader served as the tool") << "Downloader" << kOtherProgram;
    QTest::newRow("no key in Install.ini") << "no key" << kNoPublicKey;
  }
  void remoteToolRefused() {
    QFETCH(QString, kind);
    QFETCH(QString, message);
    const QByteArray program = markerProgram();
    mServer->serveFile("/Tools/RemoteSupport", program);
    // The tool's manifest names Downloader in one row and RemoteSupport in the other.
    mServer->serveFile(
        "/Tools/RemoteSupport.sig",
        test::signedManifest(program, kind == QLatin1String("Downloader") ? "Downloader" : "RemoteSupport",
                             "23", mKeys.secretKey));
    // Rewrites Install.ini with an empty PublicKey.
    if (kind == QLatin1String("no key")) writeInstallIni(mServer->root(), mServer->root(), QByteArray());
    QSignalSpy finished(mButtons->toolDownload(), &SignedDownload::finished);
    mButtons->remoteSupport();
    QTRY_COMPARE(finished.size(), 1);
    QVERIFY(!finished.at(0).at(0).toBool());
    QCOMPARE(mTold, QStringList{message});
    QVERIFY(!mRemoteBar->isVisible());
    // Tools ends up empty: the refused download is not kept.
    QCOMPARE(QDir(mHome->file(QStringLiteral("Tools"))).entryList(QDir::Files | QDir::Hidden), QStringList());
    // The next press does not start anything either: it asks the site again.
    mButtons->remoteSupport();
    // A second finished signal shows the press downloaded again instead of starting anything.
    QTRY_COMPARE(finished.size(), 2);
    QVERIFY(!QFile::exists(mHome->file(QStringLiteral("started.txt"))));
  }

  void remoteToolWithoutConnection() {
    // With no connection, the user is told to check it, no request is sent, and Tools is not
    // created.
    mConnectionUp = false;
    mButtons->remoteSupport();
    QTRY_COMPARE(mTold, QStringList{kCheckConnection});
    QVERIFY(mServer->requests().isEmpty());
    QVERIFY(!QFile::exists(mHome->file(QStringLiteral("Tools"))));
  }

  // A tool the site does not have: the failure is told, and the bar does
  // not stay behind as if the tool had come.
  void remoteToolDownloadFails() {
    // Nothing is served under /Tools, so the download fails.
    QSignalSpy finished(mButtons->toolDownload(), &SignedDownload::finished);
    mButtons->remoteSupport();
    QTRY_COMPARE(finished.size(), 1);
    QVERIFY(!finished.at(0).at(0).toBool());
    QCOMPARE(mTold.size(), 1);
    QVERIFY(!mRemoteBar->isVisible());
    QVERIFY(!QFile::exists(mHome->file(QStringLiteral("Tools/RemoteSupport"))));
  }

  // Checks the dialog's title, labels and button texts exactly, including the trailing blank on
  // the update button, and that both icons loaded.
  void offerDialogTexts() {
    UpdateOfferDialog dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("آپديت جديد نرم افزار چاپ چک زرول"));
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("OfferText"))->text(),
             QStringLiteral("نسخه جديد نرم افزار آماده استفاده ميباشد"));
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("FooterText"))->text(), QStringLiteral("زرول باشيد"));
    QCOMPARE(dialog.updateButton()->text(), QStringLiteral("آپديت نرم افزار "));
    QCOMPARE(dialog.notNowButton()->text(), QStringLiteral("اکنون خير"));
    // The pixmaps come from the shipped icons that main selects.
    QVERIFY(!dialog.findChild<QLabel *>(QStringLiteral("QuestionIcon"))->pixmap().isNull());
    QVERIFY(!dialog.findChild<QLabel *>(QStringLiteral("FooterIcon"))->pixmap().isNull());
    dialog.show();
    // Screenshots: TARVAND_SHOTS names a folder.
    if (!qEnvironmentVariableIsEmpty("TARVAND_SHOTS"))
      dialog.grab().save(qEnvironmentVariable("TARVAND_SHOTS") + QStringLiteral("/update-offer.png"));
    // The not-now button hides the dialog.
    QTest::mouseClick(dialog.notNowButton(), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
  }

  void runningProgramIsNotOverwritten() {
    // A Downloader that runs (a program that waits, under that name) keeps
    // its file; the verified new copy waits beside it until it has ended.
    const QString target = mHome->file(QStringLiteral("Downloader"));
    // /bin/sleep copied under the name Downloader and started with 60 stands in as a running
    // Downloader.
    QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), target));
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray running = mHome->read(QStringLiteral("Downloader"));
    QProcess old;
    old.start(target, {QStringLiteral("60")});
    QVERIFY(old.waitForStarted());
    const QByteArray program = markerProgram();
    mServer->serveFile("/ver/Downloader", program);
    mServer->serveFile("/ver/Downloader.sig",
                       test::signedManifest(program, "Downloader", "23", mKeys.secretKey));
    // SignedDownload is used directly, with target, public key and the request of name, version
    // and minimum.
    SignedDownload download;
    QSignalSpy finished(&download, &SignedDownload::finished);
    download.start(QUrl(mServer->root() + QStringLiteral("ver/Downloader")), target, mKeys.publicKey,
                   {QStringLiteral("Downloader"), QStringLiteral("23"), QStringLiteral("22")});
    QTRY_COMPARE(finished.size(), 1);
    QVERIFY(finished.at(0).at(0).toBool());
    // The verified copy goes to pendingPath(target), and the running file keeps its bytes.
    QCOMPARE(download.savedPath(), SignedDownload::pendingPath(target));
    QCOMPARE(mHome->read(QStringLiteral("Downloader")), running);
    QVERIFY(!SignedDownload::swapInPending(target)); // still running
    old.kill();
    QVERIFY(old.waitForFinished());
    // Once the process has ended the swap succeeds, and the new file verifies against the .sig
    // that moved with it.
    QVERIFY(SignedDownload::swapInPending(target));
    QCOMPARE(mHome->read(QStringLiteral("Downloader")), program);
    QCOMPARE(signature::checkFile(target, mKeys.publicKey, {QStringLiteral("Downloader"), {}, {}}),
             signature::Check::Good);
  }

  // Every host of Install.ini becomes a root URL the same way: a bare host
  // means https, http and https addresses as written; anything else is left
  // out and named in a Persian line.
  void hostsDefaultToHttps_data() {
    QTest::addColumn<QByteArray>("host");
    QTest::addColumn<QString>("root"); // empty with a host: refused
    QTest::newRow("bare host") << QByteArray("updates.example.ir") << "https://updates.example.ir/";
    // A host with a port and no scheme also gets https.
    QTest::newRow("bare address and port") << QByteArray("127.0.0.1:8443") << "https://127.0.0.1:8443/";
    // A path is kept and given a final slash.
    QTest::newRow("https kept") << QByteArray("https://updates.example.ir/a")
                                << "https://updates.example.ir/a/";
    QTest::newRow("http when said") << QByteArray("http://127.0.0.1:8080/") << "http://127.0.0.1:8080/";
    // The scheme is lowercased and an empty path becomes "/".
    QTest::newRow("scheme in capitals") << QByteArray("HTTPS://example.ir") << "https://example.ir/";
    // An empty host gives an empty root and no problem.
    QTest::newRow("none") << QByteArray("") << "";
    QTest::newRow("ftp") << QByteArray("ftp://example.ir/") << "";
    QTest::newRow("file") << QByteArray("file:///etc/passwd") << "";
    QTest::newRow("blank inside") << QByteArray("example .ir") << "";
    QTest::newRow("user name") << QByteArray("https://me@example.ir/") << "";
    QTest::newRow("no host") << QByteArray("https://") << "";
    // A query is refused even without a scheme.
    QTest::newRow("query") << QByteArray("example.ir/?a=1") << "";
  }
  void hostsDefaultToHttps() {
    QFETCH(QByteArray, host);
    QFETCH(QString, root);
    mHome->write(QStringLiteral("Install.ini"),
                 "[Update]\nHost=" + host + "\n[Service]\nHost=" + host + "\n[Gateway]\nHost=" + host + "\n");
    // load reads Install.ini from the folder TempHome set up.
    const InstallSettings s = InstallSettings::load();
    QCOMPARE(s.updateRoot, root);
    QCOMPARE(s.toolsRoot, root); // no ToolsHost: the same site
    QCOMPARE(s.serviceRoot, root);
    QCOMPARE(s.gatewayRoot, root);
    // Only a non-empty host that gave an empty root counts as refused. Then three problems are
    // listed, and the first names [Service] Host and the host text, although [Update] comes first
    // in the file.
    const bool refused = root.isEmpty() && !host.isEmpty();
    QCOMPARE(s.problems.size(), refused ? 3 : 0);
    if (refused) {
      QVERIFY2(s.problems.at(0).contains(QStringLiteral("[Service] Host")), qPrintable(s.problems.at(0)));
      QVERIFY(s.problems.at(0).contains(QString::fromUtf8(host)));
    }
  }

  void pendingCopySwappedIn() {
    // A copy that could not replace a running program waits beside it.
    const QString target = mHome->file(QStringLiteral("Downloader"));
    // swapInPending succeeds here with .sig texts that are not manifests, so it moves files
    // without verifying them.
    mHome->write(QStringLiteral("Downloader"), "old");
    mHome->write(QStringLiteral("Downloader.sig"), "old sig");
    mHome->write(QStringLiteral("Downloader.new"), "new");
    mHome->write(QStringLiteral("Downloader.new.sig"), "new sig");
    // The program and its .sig both move over from their .new names.
    QVERIFY(SignedDownload::swapInPending(target));
    QCOMPARE(mHome->read(QStringLiteral("Downloader")), QByteArray("new"));
    QCOMPARE(mHome->read(QStringLiteral("Downloader.sig")), QByteArray("new sig"));
    // After the swap no pending copy remains.
    QVERIFY(!QFile::exists(SignedDownload::pendingPath(target)));
  }

private:
  // Writes Install.ini with this row's public key, encoded.
  void writeInstallIni(const QString &site, const QString &tools) {
    writeInstallIni(site, tools, signature::encode(mKeys.publicKey));
  }
  // publicKey is written as given, so an empty one leaves the key line empty; [Internet]
  // TestAddress is set to the loopback address.
  void writeInstallIni(const QString &site, const QString &tools, const QByteArray &publicKey) {
    mHome->write(QStringLiteral("Install.ini"),
                 "[Service]\nHost=" + site.toUtf8() + "\n[Update]\nHost=" + site.toUtf8() + "\nToolsHost=" +
                     tools.toUtf8() + "\nPublicKey=" + publicKey + "\n[Internet]\nTestAddress=127.0.0.1\n");
  }

  std::unique_ptr<test::TempHome> mHome;
  std::unique_ptr<FakeWebServer> mServer;
  std::unique_ptr<QWidget> mWindow;
  signature::KeyPair mKeys;
  QProgressBar *mDownloadBar = nullptr;
  QProgressBar *mRemoteBar = nullptr;
  UpdateButtons *mButtons = nullptr;
  bool mFlag = true;
  // User messages, in the order they were told.
  QStringList mTold;
  // URLs the buttons asked to open.
  QList<QUrl> mOpened;
  // How often the connection callback was asked.
  int mConnectionAsked = 0;
  // What the connection callback answers.
  bool mConnectionUp = true;
};

// LaptopScreen is created before the QApplication and lives for the whole run, and the shipped
// icons are selected before any test builds a widget.
int main(int argc, char **argv) {
  test::LaptopScreen screen;
  QApplication app(argc, argv);
  ui::useShippedIcons();
  UpdateDownloadTest t;
  return QTest::qExec(&t, argc, argv);
}
#include "update_download_test.moc"
