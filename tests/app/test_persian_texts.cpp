/*
 * Checks that a clerk reads Persian in Qt's own texts: the message box's buttons, print-dialog
 * texts Qt's translation lacks, and every caption of the print preview and print dialogs. Those
 * dialogs are shown, their texts gathered by shownTexts with a kind prefix, and English words
 * found by english. initTestCase installs the Persian Qt texts first; each later slot relies on
 * them. The last slot checks the two-line shape of a database failure message.
 */
#include "app/session.h"
#include "core/error.h"
#include "data/tdm_1.h"
#include "tests/test_support.h"
#include "widgets/qt_translation.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>

using namespace tarvand;

namespace {

// Every text a dialog shows a clerk: title, buttons, labels, group titles,
// tabs, tooltips and the actions of its toolbars, each with where it is.
QStringList shownTexts(QWidget *dialog) {
  // Each entry is "kind: text"; english searches only after ": ", so the English kind names never
  // count. Every widget adds its tooltip, and an empty one leaves nothing after the colon.
  QStringList texts{QStringLiteral("title: ") + dialog->windowTitle()};
  for (QWidget *w : dialog->findChildren<QWidget *>()) {
    if (auto *b = qobject_cast<QAbstractButton *>(w)) texts << QStringLiteral("button: ") + b->text();
    if (auto *l = qobject_cast<QLabel *>(w)) texts << QStringLiteral("label: ") + l->text();
    if (auto *g = qobject_cast<QGroupBox *>(w)) texts << QStringLiteral("group: ") + g->title();
    if (auto *t = qobject_cast<QTabWidget *>(w))
      for (int i = 0; i < t->count(); ++i)
        texts << QStringLiteral("tab: ") + t->tabText(i);
    texts << QStringLiteral("tooltip: ") + w->toolTip();
  }
  // Actions cover the toolbar buttons, whose texts and tooltips are not widget texts.
  for (QAction *a : dialog->findChildren<QAction *>())
    texts << QStringLiteral("action: ") + a->text() << QStringLiteral("action tooltip: ") + a->toolTip();
  return texts;
}

// English words left in `texts`; "PDF" is the format's name in Persian too.
QStringList english(const QStringList &texts) {
  // A Latin word of two or more letters anywhere after ": ", at a word start, and not "PDF":
  // "action tooltip: Zoom in" matches, "button: PDF" and "tooltip: " do not.
  static const QRegularExpression word(QStringLiteral(R"(: .*\b(?!PDF\b)[A-Za-z]{2,})"));
  return texts.filter(word);
}

} // namespace

class TestPersianTexts : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QApplication::setLayoutDirection(Qt::RightToLeft);
    // Stops the whole run when the Persian Qt translation file cannot be found.
    QVERIFY2(installPersianQtTexts(*qApp), "qtbase_fa.qm of qt6-translations-l10n was not found");
  }

  // Standard button texts come from Qt's translation installed in initTestCase.
  void messageBoxButtons() {
    QMessageBox box(QMessageBox::Critical, QString(), QStringLiteral("x"),
                    QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(box.button(QMessageBox::Ok)->text(), QStringLiteral(u"تأیید"));
    QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral(u"انصراف"));
  }

  // The texts that Qt's own translation lacks come from ours.
  void printDialogTextsQtLacks_data() {
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("expected");
    QTest::newRow("duplex") << QByteArray("Double Sided Printing") << QStringLiteral(u"چاپ دورو");
    QTest::newRow("one side") << QByteArray("Off") << QStringLiteral(u"یک‌رو");
    QTest::newRow("long side") << QByteArray("Long side binding") << QStringLiteral(u"صحافی از لبهٔ بلند");
    QTest::newRow("short side") << QByteArray("Short side binding") << QStringLiteral(u"صحافی از لبهٔ کوتاه");
    QTest::newRow("pages") << QByteArray("Pages") << QStringLiteral(u"صفحه‌ها");
  }
  void printDialogTextsQtLacks() {
    QFETCH(QByteArray, source);
    QFETCH(QString, expected);
    // The print dialog's output page uses the context "QPrintSettingsOutput"; a text with no
    // translation comes back as its English source and fails the compare.
    QCOMPARE(QCoreApplication::translate("QPrintSettingsOutput", source.constData()), expected);
  }

  void printDialogAndPreviewShowNoEnglish() {
    QPrinter printer;
    QPrintPreviewDialog preview(&printer);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    const QStringList previewTexts = shownTexts(&preview);
    // The toolbar is there to be checked: paging, zoom, orientation, print.
    QVERIFY(previewTexts.filter(QStringLiteral("action: ")).size() >= 10);
    QCOMPARE(english(previewTexts), QStringList());

    QPrintDialog dialog(&printer);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QStringList dialogTexts = shownTexts(&dialog);
    // The duplex group's title comes from our translation, the "duplex" row above.
    QVERIFY(dialogTexts.contains(QStringLiteral(u"group: چاپ دورو")));
    QCOMPARE(english(dialogTexts), QStringList());
  }

  // One Persian sentence says what failed; the reason follows on the next
  // line (here ours, for a file that is no database at all).
  void databaseFailureSaysWhatFailed() {
    // Its own temporary home, so the shared files of other tests are untouched.
    test::TempHome home;
    const QString path = home.file(QStringLiteral("Date/Cheek.mdb"));
    home.write(QStringLiteral("Date/Cheek.mdb"), "not a database");
    TDM_1 dm;
    int updateDb = 0;
    try {
      connectDatabase(dm, path, updateDb);
      // Reached only when connectDatabase returns without throwing.
      QFAIL("a file that is not a database was opened");
    } catch (const Error &e) {
      const QStringList lines = e.message().split(u'\n');
      // Exactly two lines: what failed, then why.
      QCOMPARE(lines.size(), 2);
      // The path is in native separators, quoted in «» between left-to-right marks, which keep a
      // Latin path in order inside right-to-left text.
      QCOMPARE(lines.at(0), QStringLiteral(u"باز کردن بانک اطلاعاتي «\u200E%1\u200E» ممکن نشد.")
                                .arg(QDir::toNativeSeparators(path)));
      QCOMPARE(
          lines.at(1),
          QStringLiteral(u"فايل «\u200E%1\u200E» بانک اطلاعاتي نيست.").arg(QDir::toNativeSeparators(path)));
    }
  }
};

QTEST_MAIN(TestPersianTexts)
#include "test_persian_texts.moc"
