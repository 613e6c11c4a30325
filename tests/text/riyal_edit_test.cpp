/*
 * Drives a RIYALIEDIT amount field with real key clicks, pasted inserts and setText, and checks
 * the grouped text, plainDigits (the text without commas), the caret and the attached label. Each
 * test gets a new window holding one focused field. Conversion errors are not shown on screen, so
 * failures are read only from the conversionFailed signal. The field's grouping and limits follow
 * the money reformat rules.
 */
#include "text/riyal_edit_widget.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace tarvand;

class RiyalEditTest : public QObject {
  Q_OBJECT

  QWidget *mWindow = nullptr;
  // The field is owned by mWindow, so deleting the window in cleanup frees it.
  RIYALIEDIT *mEdit = nullptr;

  // Clears the field the way a user does: select all, delete.
  void clearByKeys() {
    mEdit->selectAll();
    QTest::keyClick(mEdit, Qt::Key_Backspace);
  }

private slots:
  void init() {
    mWindow = new QWidget;
    mEdit = new RIYALIEDIT(mWindow);
    mEdit->setShowsConversionErrors(false);
    mWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(mWindow));
    mEdit->setFocus();
    // Pending events are processed so focus has taken effect before the first simulated key.
    QApplication::processEvents();
  }
  void cleanup() {
    delete mWindow;
    mWindow = nullptr;
  }

  void startsAtZeroRightToLeft() {
    QCOMPARE(mEdit->text(), QStringLiteral("0"));
    QCOMPARE(mEdit->plainDigits(), QStringLiteral("0"));
    QCOMPARE(mEdit->layoutDirection(), Qt::RightToLeft);
    // The attached label is created in the field's parent window, not inside the field, and it
    // starts hidden at zero.
    QCOMPARE(mEdit->attachedLabel()->parentWidget(), mWindow);
    QVERIFY(mEdit->attachedLabel()->isHidden());
  }

  void typingGroupsTheAmount() {
    clearByKeys();
    QTest::keyClicks(mEdit, QStringLiteral("1250000"));
    QCOMPARE(mEdit->text(), QStringLiteral("1,250,000"));
    QCOMPARE(mEdit->plainDigits(), QStringLiteral("1250000"));
    // Once an amount is typed, the label shows the plain digits.
    QCOMPARE(mEdit->attachedLabel()->text(), QStringLiteral("1250000"));
    QCOMPARE(mEdit->cursorPosition(), mEdit->text().size());
  }

  void typingADecimal() {
    clearByKeys();
    QTest::keyClicks(mEdit, QStringLiteral("1234.5"));
    QCOMPARE(mEdit->text(), QStringLiteral("1,234.5"));
    QCOMPARE(mEdit->plainDigits(), QStringLiteral("1234.5"));
    // Typing 6 after the tenth makes 1,234.56, which rounds to one decimal, as in the money
    // reformat rows.
    QTest::keyClicks(mEdit, QStringLiteral("6"));
    QCOMPARE(mEdit->text(), QStringLiteral("1,234.6"));
  }

  void typingInTheMiddleKeepsTheCaretBehindTheDigit() {
    clearByKeys();
    QTest::keyClicks(mEdit, QStringLiteral("123456"));
    QCOMPARE(mEdit->text(), QStringLiteral("123,456"));
    // The caret goes behind the "1", so typing 9 gives 1923456, grouped as "1,923,456", with the
    // caret behind the 9 at 3.
    mEdit->setCursorPosition(1);
    QTest::keyClicks(mEdit, QStringLiteral("9"));
    QCOMPARE(mEdit->text(), QStringLiteral("1,923,456"));
    QCOMPARE(mEdit->cursorPosition(), 3);
  }

  void leadingZeroGoes() {
    clearByKeys();
    QCOMPARE(mEdit->text(), QStringLiteral("0"));
    // The caret sits behind the lone zero, and the zero is dropped once 5 is typed.
    mEdit->setCursorPosition(1);
    QTest::keyClicks(mEdit, QStringLiteral("5"));
    QCOMPARE(mEdit->text(), QStringLiteral("5"));
    QCOMPARE(mEdit->plainDigits(), QStringLiteral("5"));
  }

  void deletingEverythingLeavesZero() {
    mEdit->setText(QStringLiteral("12"));
    mEdit->setCursorPosition(2);
    // Deleting the last digit empties the text, which then falls back to "0".
    QTest::keyClick(mEdit, Qt::Key_Backspace);
    QCOMPARE(mEdit->text(), QStringLiteral("1"));
    QTest::keyClick(mEdit, Qt::Key_Backspace);
    QCOMPARE(mEdit->text(), QStringLiteral("0"));
    QCOMPARE(mEdit->plainDigits(), QStringLiteral("0"));
  }

  void lettersMinusAndCommaAreIgnored() {
    clearByKeys();
    // The typed-character filter drops letters, minus and comma keys, so only the digits arrive.
    QTest::keyClicks(mEdit, QStringLiteral("1a-,2b3"));
    QCOMPARE(mEdit->text(), QStringLiteral("123"));
    QCOMPARE(mEdit->plainDigits(), QStringLiteral("123"));
  }

  void typingStopsAtFifteenCharacters() {
    clearByKeys();
    QTest::keyClicks(mEdit, QStringLiteral("9999999999999999"));
    // The limit counts commas: "999,999,999,999" is 15 characters, so the 13th to 16th nines are
    // dropped and 12 digits remain.
    QCOMPARE(mEdit->text(), QStringLiteral("999,999,999,999"));
    QCOMPARE(mEdit->plainDigits(), QStringLiteral("999999999999"));
  }

  void programWritesArePlainOrLonger() {
    mEdit->setText(QStringLiteral("12500000"));
    QCOMPARE(mEdit->text(), QStringLiteral("12,500,000"));
    QCOMPARE(mEdit->plainDigits(), QStringLiteral("12500000"));
    // Text set by the program is not held to the typing limit, so 13 digits grouped into 17
    // characters are taken.
    mEdit->setText(QStringLiteral("9999999999990"));
    QCOMPARE(mEdit->text(), QStringLiteral("9,999,999,999,990"));
    QCOMPARE(mEdit->plainDigits(), QStringLiteral("9999999999990"));
    mEdit->setText(QString());
    QCOMPARE(mEdit->text(), QStringLiteral("0"));
  }

  void aTextBelowZeroIsLeftUnformatted() {
    mEdit->setText(QStringLiteral(".5"));
    QCOMPARE(mEdit->text(), QStringLiteral(".5"));
    QCOMPARE(mEdit->plainDigits(), QStringLiteral(".5"));
  }

  void aSecondPointFailsAndKeepsTheLabel() {
    clearByKeys();
    QTest::keyClicks(mEdit, QStringLiteral("12.5"));
    QCOMPARE(mEdit->plainDigits(), QStringLiteral("12.5"));
    // The spy is created after the valid "12.5", so it counts only the failure caused by the
    // second point.
    QSignalSpy failed(mEdit, &RIYALIEDIT::conversionFailed);
    QTest::keyClicks(mEdit, QStringLiteral("."));
    QCOMPARE(failed.count(), 1);
    // The bad point stays in the text, while plainDigits keeps the last amount that converted.
    QCOMPARE(mEdit->text(), QStringLiteral("12.5."));
    QCOMPARE(mEdit->plainDigits(), QStringLiteral("12.5"));
  }

  void anAmountWithoutWordsIsRefused_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("pasted"); // else written by the program
    QTest::newRow("10^18 written") << QStringLiteral("1000000000000000000") << false;
    QTest::newRow("10^18 pasted") << QStringLiteral("1000000000000000000") << true;
    QTest::newRow("beyond 64 bits") << QStringLiteral("1,234,000,000,000,000,000,000") << true;
    QTest::newRow("largest 64-bit value") << QStringLiteral("9223372036854775807") << false;
    QTest::newRow("negative") << QStringLiteral("-1250000") << false;
  }
  void anAmountWithoutWordsIsRefused() {
    QFETCH(QString, text);
    QFETCH(bool, pasted);
    // The field starts from a valid amount, so a refused text can be told apart from the one
    // before it.
    mEdit->setText(QStringLiteral("1250000"));
    QSignalSpy failed(mEdit, &RIYALIEDIT::conversionFailed);
    if (pasted) {
      mEdit->selectAll();
      // Inserting over a full selection stands in for a paste.
      mEdit->insert(text);
    } else {
      mEdit->setText(text);
    }
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.first().first().toString(),
             QStringLiteral(
                 u"اين مبلغ به حروف نوشته نمي شود: مبلغ بايد عددي از صفر تا 999,999,999,999,999,999 باشد"));
    // Kept as it came, ungrouped, so that a screen reading the field meets
    // the refused amount rather than the one before it.
    QCOMPARE(mEdit->text(), text);
    // plainDigits drops only commas, so a minus sign or the full overlong digit run stays in it.
    QCOMPARE(mEdit->plainDigits(), QString(text).remove(u','));
    // The largest amount with words is taken.
    mEdit->setText(QStringLiteral("999999999999999999"));
    QCOMPARE(mEdit->text(), QStringLiteral("999,999,999,999,999,999"));
    QCOMPARE(mEdit->plainDigits(), QStringLiteral("999999999999999999"));
    // The largest amount with words converts without a second failure, so the count stays at 1.
    QCOMPARE(failed.count(), 1);
  }

  void enteringSelectsTheWholeAmount() {
    mEdit->setText(QStringLiteral("1250000"));
    // The second field is parented to the window, so cleanup deletes it along with the rest.
    auto *other = new QLineEdit(mWindow);
    other->show();
    other->setFocus();
    QTRY_VERIFY(other->hasFocus());
    mEdit->setFocus(Qt::TabFocusReason);
    // The selection may appear only after the focus event is handled, so the comparison retries
    // until the whole grouped text is selected.
    QTRY_COMPARE(mEdit->selectedText(), QStringLiteral("1,250,000"));
  }
};

QTEST_MAIN(RiyalEditTest)
#include "riyal_edit_test.moc"
