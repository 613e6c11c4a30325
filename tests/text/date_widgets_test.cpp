/*
 * Drives the date widgets through simulated keys, mouse clicks and the clipboard: the masked date
 * field, the month calendar and the drop-down picker. Most cases use RtlForm, a right-to-left
 * window whose first field holds the focus, so the date field is entered as on a real screen, and
 * init pins today to 1403/01/01 before every test. The checks cover what text() holds, where the
 * caret lands and where widgets sit on screen, so most wait for an exposed window first.
 */
#include "text/date_mask_edit_widget.h"
#include "text/date_text.h"
#include "text/solar_calendar.h"
#include "text/solar_date_picker_widget.h"
#include "text/solar_month_calendar_widget.h"

#include <QApplication>
#include <QClipboard>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace tarvand;

namespace {

// Types `text` one character at a time as a keyboard would send it: Persian
// and Arabic-Indic digits arrive with their own character as the key.
void typeText(QWidget *widget, const QString &text) {
  for (const QChar c : text) {
    // Qt::Key values for letters are their upper-case codes, so ASCII is raised; any other
    // character uses its own code as the key, with the character itself as the event text.
    const auto key = c.unicode() < 0x80 ? Qt::Key(QChar(c).toUpper().unicode()) : Qt::Key(c.unicode());
    QTest::sendKeyEvent(QTest::Click, widget, key, QString(c), Qt::NoModifier);
  }
}

int caretX(QWidget *edit) {
  // Centre x of the caret rectangle the field reports to input methods, in widget coordinates.
  return edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
}

// A right-to-left form, like every screen of the program: another field
// that has the focus first, then the date field.
struct RtlForm {
  // window is declared first, so it exists before the initializers of before and date take its
  // address; both are its children and are deleted with it.
  QWidget window;
  QLineEdit *before = new QLineEdit(&window);
  DateMaskEdit *date = new DateMaskEdit(&window);

  RtlForm() {
    window.setLayoutDirection(Qt::RightToLeft);
    auto *form = new QFormLayout(&window);
    form->addRow(QStringLiteral(u"در وجه"), before);
    form->addRow(QStringLiteral(u"تاريخ"), date);
    window.resize(400, 120);
    window.show();
    // Focus starts in the other field so the date field is entered through a real focus change.
    before->setFocus();
  }
};

} // namespace

class DateWidgetsTest : public QObject {
  Q_OBJECT

private slots:
  // cleanup removes the variable again after each test.
  void init() { qputenv("TARVAND_TODAY", "2024-03-20"); } // 1403/01/01, a Wednesday
  void cleanup() { qunsetenv("TARVAND_TODAY"); }

  void untouchedMaskedFieldReadsTheBlankText() {
    DateMaskEdit edit;
    edit.show();
    // text() keeps blank positions as spaces, while the display shows them as underscores.
    QCOMPARE(edit.text(), QStringLiteral("    /  /  "));
    QCOMPARE(edit.displayText(), QStringLiteral("____/__/__"));
    QVERIFY(edit.isBlank());
    QVERIFY(!checkDate(edit.text()).accepted);
  }

  void digitsFillTheFieldInOrder_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("clickX"); // 0 left end, 1 middle, 2 right end
    QTest::newRow("latin, click in the middle") << QStringLiteral("14051001") << 1;
    QTest::newRow("latin, click at the right end") << QStringLiteral("14051001") << 2;
    QTest::newRow("latin, click at the left end") << QStringLiteral("14051001") << 0;
    QTest::newRow("persian") << QStringLiteral(u"۱۴۰۵۱۰۰۱") << 1;
    QTest::newRow("arabic-indic") << QStringLiteral(u"١٤٠٥١٠٠١") << 2;
    QTest::newRow("mixed") << QStringLiteral(u"۱4٠5۱0٠1") << 1;
  }
  void digitsFillTheFieldInOrder() {
    QFETCH(QString, typed);
    QFETCH(int, clickX);
    RtlForm f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    QCOMPARE(f.date->displayText(), QStringLiteral("____/__/__"));
    // Clicks 3 pixels from the left edge, in the middle or 3 pixels from the right edge; each must
    // still put the caret on the first year digit.
    const int xs[] = {3, f.date->width() / 2, f.date->width() - 3};
    QTest::mouseClick(f.date, Qt::LeftButton, {}, QPoint(xs[clickX], f.date->height() / 2));
    QVERIFY(f.date->hasFocus());
    QCOMPARE(f.date->cursorPosition(), 0);

    // Separators are skipped while typing: four digits fill the year and the next digit goes to
    // the month.
    typeText(f.date, typed.left(4));
    QCOMPARE(f.date->text(), QStringLiteral("1405/  /  "));
    typeText(f.date, typed.mid(4));
    QCOMPARE(f.date->text(), QStringLiteral("1405/10/01"));
    QCOMPARE(f.date->displayText(), QStringLiteral("1405/10/01"));

    // The first Backspace removes the last day digit; the next two remove the other day digit and
    // then, passing the separator, the second month digit, leaving "1405/1 /  ". The last three
    // typed digits refill positions 6, 8 and 9.
    QTest::keyClick(f.date, Qt::Key_Backspace);
    QCOMPARE(f.date->text(), QStringLiteral("1405/10/0 "));
    QTest::keyClick(f.date, Qt::Key_Backspace);
    QTest::keyClick(f.date, Qt::Key_Backspace);
    QCOMPARE(f.date->text(), QStringLiteral("1405/1 /  "));
    typeText(f.date, typed.right(3));
    QCOMPARE(f.date->text(), QStringLiteral("1405/10/01"));
  }

  void pastedDatesBecomeLatinDigits_data() {
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<bool>("overOldDate");
    QTest::addColumn<QString>("expected");
    QTest::newRow("latin with separators")
        << QStringLiteral("1405/10/01") << false << QStringLiteral("1405/10/01");
    QTest::newRow("latin digits only") << QStringLiteral("14051001") << true << QStringLiteral("1405/10/01");
    QTest::newRow("persian") << QStringLiteral(u"۱۴۰۵/۱۰/۰۱") << true << QStringLiteral("1405/10/01");
    QTest::newRow("arabic-indic") << QStringLiteral(u"١٤٠٥/١٠/٠١") << false << QStringLiteral("1405/10/01");
    // Four digits fill only the year and leave month and day blank.
    QTest::newRow("year only") << QStringLiteral(u"۱۳۹۹") << false << QStringLiteral("1399/  /  ");
  }
  void pastedDatesBecomeLatinDigits() {
    QFETCH(QString, clipboard);
    QFETCH(bool, overOldDate);
    QFETCH(QString, expected);
    RtlForm f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    // With select-all on entry and an old date in the field, the click selects the whole text and
    // the paste replaces it; otherwise nothing is selected and the paste starts at the caret.
    f.date->setSelectAllOnEntry(overOldDate);
    if (overOldDate) f.date->setText(QStringLiteral("1399/12/29"));
    QTest::mouseClick(f.date, Qt::LeftButton, {}, QPoint(f.date->width() / 2, f.date->height() / 2));
    QCOMPARE(f.date->selectedText().size(), overOldDate ? f.date->displayText().size() : 0);
    QApplication::clipboard()->setText(clipboard);
    QTest::keySequence(f.date, QKeySequence::Paste);
    QCOMPARE(f.date->text(), expected);
  }

  // However the field is entered, the date typed next starts at the year:
  // over an old date the new one replaces it digit by digit, or the whole
  // text is selected where the screen asks for that.
  void enteringPutsTheCaretOnTheFirstDigit_data() {
    QTest::addColumn<bool>("byClick");
    QTest::addColumn<bool>("selectAll");
    QTest::newRow("tab") << false << false;
    QTest::newRow("click") << true << false;
    QTest::newRow("tab, select all") << false << true;
    QTest::newRow("click, select all") << true << true;
  }
  void enteringPutsTheCaretOnTheFirstDigit() {
    QFETCH(bool, byClick);
    QFETCH(bool, selectAll);
    RtlForm f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    f.date->setSelectAllOnEntry(selectAll);
    f.date->setText(QStringLiteral("1399/12/29"));
    // The caret is put at the end first, so the test shows entering brings it back to 0.
    f.date->setCursorPosition(10);
    if (byClick)
      QTest::mouseClick(f.date, Qt::LeftButton, {}, QPoint(f.date->width() - 3, f.date->height() / 2));
    else
      QTest::keyClick(f.before, Qt::Key_Tab);
    QVERIFY(f.date->hasFocus());
    QCOMPARE(f.date->selectedText(), selectAll ? QStringLiteral("1399/12/29") : QString());
    if (!selectAll) QCOMPARE(f.date->cursorPosition(), 0);
    typeText(f.date, QStringLiteral(u"۱۴۰۵۰۲۰۳"));
    QCOMPARE(f.date->text(), QStringLiteral("1405/02/03"));
  }

  void aClickNeverLeavesAHoleBeforeTheCaret() {
    RtlForm f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    f.date->setFocus();
    typeText(f.date, QStringLiteral("1405"));
    // A second click, now inside the field, at the day's place.
    QTest::mouseClick(f.date, Qt::LeftButton, {}, QPoint(f.date->width() - 3, f.date->height() / 2));
    // After the year the caret waits at the month; the click at the day's place must not move it
    // past the empty month, so these digits still fill the month.
    typeText(f.date, QStringLiteral("10"));
    QCOMPARE(f.date->text(), QStringLiteral("1405/10/  "));
  }

  void digitsRunLeftToRightOnARightToLeftScreen() {
    RtlForm f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    QCOMPARE(f.date->displayText(), QStringLiteral("____/__/__"));
    f.date->setCursorPosition(0);
    // Even on a right-to-left screen, position 0 must lie left of position 10.
    const int yearX = caretX(f.date);
    f.date->setCursorPosition(10);
    const int dayEndX = caretX(f.date);
    QVERIFY2(yearX < dayEndX,
             qPrintable(QStringLiteral("year at %1, day's end at %2").arg(yearX).arg(dayEndX)));
    // The date stands at the right of its box, where the form's figures stand.
    QVERIFY(dayEndX > f.date->width() / 2);
  }

  void aHalfTypedDateReadsBlanks() {
    DateMaskEdit edit;
    edit.show();
    edit.setFocus();
    edit.home(false);
    // The fifth digit goes to the month, leaving its second place and the day blank.
    QTest::keyClicks(&edit, QStringLiteral("13941"));
    QCOMPARE(edit.text(), QStringLiteral("1394/1 /  "));
    // setText keeps the blank inside the month, and checkDate gives exactly one message for it.
    edit.setText(QStringLiteral("1394/1 /15"));
    QCOMPARE(edit.text(), QStringLiteral("1394/1 /15"));
    QCOMPARE(checkDate(edit.text()).messages.size(), 1);
    // A letter is refused by the mask and the text stays as it was.
    QTest::keyClicks(&edit, QStringLiteral("x"));
    QCOMPARE(edit.text(), QStringLiteral("1394/1 /15"));
  }

  void calendarShowsTodaysMonthRightToLeft() {
    SolarMonthCalendarWidget calendar;
    calendar.show();
    // Today is 1403/01/01, a Wednesday (weekday 5, counting Saturday as 1); Farvardin has 31 days,
    // so there is no button for day 32.
    QCOMPARE(calendar.OutDate(), QStringLiteral("1403/01/01"));
    QCOMPARE(calendar.DayOfWeek(), 5);
    QCOMPARE(calendar.layoutDirection(), Qt::RightToLeft);
    QVERIFY(calendar.dayButton(31));
    QVERIFY(!calendar.dayButton(32));
    QVERIFY(calendar.dayButton(1)->isChecked());
    // The week runs from Saturday on the right to Friday on the left.
    QVERIFY(QTest::qWaitForWindowExposed(&calendar));
    // Day 4 is the first Saturday and day 10 the Friday after it, so both sit in the same row.
    QToolButton *saturday = calendar.dayButton(4);
    QToolButton *friday = calendar.dayButton(10);
    QCOMPARE(saturday->y(), friday->y());
    QVERIFY(saturday->x() > friday->x());
  }

  void calendarClicksAndKeysMoveTheSelection() {
    SolarMonthCalendarWidget calendar;
    calendar.show();
    QSignalSpy activated(&calendar, &SolarMonthCalendarWidget::activated);
    QTest::mouseClick(calendar.dayButton(15), Qt::LeftButton);
    QCOMPARE(calendar.OutDate(), QStringLiteral("1403/01/15"));
    QCOMPARE(activated.count(), 1);
    calendar.setFocus();
    QTest::keyClick(&calendar, Qt::Key_Left); // next day in a right-to-left month
    QCOMPARE(calendar.OutDate(), QStringLiteral("1403/01/16"));
    // Up goes back a week, 16 to 9; nine more days back cross into 1402, whose Esfand ends on the
    // 29th.
    QTest::keyClick(&calendar, Qt::Key_Up);
    QCOMPARE(calendar.OutDate(), QStringLiteral("1403/01/09"));
    QCOMPARE(calendar.DecDay(9), QStringLiteral("1402/12/29"));
    QCOMPARE(calendar.shownMonth(), 12);
    QVERIFY(!calendar.dayButton(30)); // 1402 is not a leap year
  }

  // Each short weekday name stands over its own column of days, and is
  // narrow enough not to run into its neighbours.
  void weekdayNamesStandOverTheirColumns() {
    QWidget window;
    window.setLayoutDirection(Qt::RightToLeft);
    auto *calendar = new SolarMonthCalendarWidget(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QString expected[7] = {
        QStringLiteral(u"ش"), QStringLiteral(u"ی"), QStringLiteral(u"د"), QStringLiteral(u"س"),
        QStringLiteral(u"چ"), QStringLiteral(u"پ"), QStringLiteral(u"ج"),
    };
    for (int weekday = 1; weekday <= 7; ++weekday) {
      QLabel *header = calendar->weekdayHeader(weekday);
      QCOMPARE(header->text(), expected[weekday - 1]);
      QCOMPARE(header->toolTip(), solar::weekdayName(weekday));
      // Room on both sides of the name, so neighbouring names never touch.
      QVERIFY(header->fontMetrics().horizontalAdvance(header->text()) <= header->width() / 2);
      if (weekday > 1) {
        // Saturday on the right, Friday on the left, side by side.
        QVERIFY(header->geometry().right() < calendar->weekdayHeader(weekday - 1)->geometry().left());
      }
    }
    // Every day of Farvardin 1403 sits below its weekday header and centred under it within one
    // pixel.
    for (int day = 1; day <= solar::daysInMonth(1403, 1); ++day) {
      QToolButton *cell = calendar->dayButton(day);
      const int weekday = solar::weekdayNumber(SolarDate{1403, 1, day});
      const QLabel *header = calendar->weekdayHeader(weekday);
      QVERIFY(header->geometry().bottom() < cell->geometry().top());
      QVERIFY2(qAbs(header->geometry().center().x() - cell->geometry().center().x()) <= 1,
               qPrintable(QStringLiteral("day %1: header centre %2, cell centre %3")
                              .arg(day)
                              .arg(header->geometry().center().x())
                              .arg(cell->geometry().center().x())));
    }
  }

  // Typing while the calendar is dropped down closes it and types into the
  // field, as if it had not been open.
  void typingIntoAnOpenCalendarGoesToTheField() {
    QWidget window;
    window.setLayoutDirection(Qt::RightToLeft);
    auto *picker = new SolarDatePickerWidget(&window);
    (new QVBoxLayout(&window))->addWidget(picker);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(picker->dropButton(), Qt::LeftButton);
    QVERIFY(picker->isCalendarShown());
    // Keys as the window system delivers them: to the open pop-up.
    for (const char c : QByteArrayLiteral("14051001"))
      QTest::keyClick(window.windowHandle(), c);
    // The keys go to the window, not the field: the first digit must close the calendar and all
    // eight digits land in the field in order.
    QVERIFY(!picker->isCalendarShown());
    QCOMPARE(picker->text(), QStringLiteral("1405/10/01"));
  }

  void pickerWritesTheChosenDay() {
    SolarDatePickerWidget picker;
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    QCOMPARE(picker.text(), QStringLiteral("    /  /  "));
    QVERIFY(picker.GetMonthName().isEmpty());
    QTest::mouseClick(picker.dropButton(), Qt::LeftButton);
    QVERIFY(picker.isCalendarShown());
    QCOMPARE(picker.calendar()->OutDate(), QStringLiteral("1403/01/01"));
    QSignalSpy chosen(&picker, &SolarDatePickerWidget::dateChosen);
    // Choosing day 13 emits dateChosen once, closes the calendar and writes 1403/01/13, Gregorian
    // 2024-04-01.
    QTest::mouseClick(picker.calendar()->dayButton(13), Qt::LeftButton);
    QCOMPARE(chosen.count(), 1);
    QVERIFY(!picker.isCalendarShown());
    QCOMPARE(picker.text(), QStringLiteral("1403/01/13"));
    QCOMPARE(picker.GetDay(), 13);
    QCOMPARE(picker.GetMonthName(), QStringLiteral(u"فروردين ماه"));
    QCOMPARE(picker.ConvertDate(), QDate(2024, 4, 1));
  }
};

QTEST_MAIN(DateWidgetsTest)
#include "date_widgets_test.moc"
