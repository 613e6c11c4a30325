#include "text/date_mask_edit_widget.h"
#include "text/date_text.h"
#include "text/solar_date_picker_widget.h"
#include "text/solar_month_calendar_widget.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace tarvand;

class DateWidgetsTest : public QObject {
  Q_OBJECT

private slots:
  void init() { qputenv("TARVAND_TODAY", "2024-03-20"); } // 1403/01/01, a Wednesday
  void cleanup() { qunsetenv("TARVAND_TODAY"); }

  void untouchedMaskedFieldReadsTheBlankText() {
    DateMaskEdit edit;
    edit.show();
    QCOMPARE(edit.text(), QStringLiteral("    /  /  "));
    QCOMPARE(edit.displayText(), QStringLiteral("____/__/__"));
    QVERIFY(edit.isBlank());
    QVERIFY(!checkDate(edit.text()).accepted);
  }

  void typedDigitsFillTheMask() {
    DateMaskEdit edit;
    edit.show();
    edit.setFocus();
    edit.home(false);
    QTest::keyClicks(&edit, QStringLiteral("13941120"));
    QCOMPARE(edit.text(), QStringLiteral("1394/11/20"));
    QVERIFY(checkDate(edit.text()).accepted);
  }

  void aHalfTypedDateReadsBlanks() {
    DateMaskEdit edit;
    edit.show();
    edit.setFocus();
    edit.home(false);
    QTest::keyClicks(&edit, QStringLiteral("13941"));
    QCOMPARE(edit.text(), QStringLiteral("1394/1 /  "));
    edit.setText(QStringLiteral("1394/1 /15"));
    QCOMPARE(edit.text(), QStringLiteral("1394/1 /15"));
    QCOMPARE(checkDate(edit.text()).messages.size(), 1);
    QTest::keyClicks(&edit, QStringLiteral("x"));
    QCOMPARE(edit.text(), QStringLiteral("1394/1 /15"));
  }

  void calendarShowsTodaysMonthRightToLeft() {
    SolarMonthCalendarWidget calendar;
    calendar.show();
    QCOMPARE(calendar.OutDate(), QStringLiteral("1403/01/01"));
    QCOMPARE(calendar.DayOfWeek(), 5);
    QCOMPARE(calendar.layoutDirection(), Qt::RightToLeft);
    QVERIFY(calendar.dayButton(31));
    QVERIFY(!calendar.dayButton(32));
    QVERIFY(calendar.dayButton(1)->isChecked());
    // The week runs from Saturday on the right to Friday on the left.
    QVERIFY(QTest::qWaitForWindowExposed(&calendar));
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
    QTest::keyClick(&calendar, Qt::Key_Up);
    QCOMPARE(calendar.OutDate(), QStringLiteral("1403/01/09"));
    QCOMPARE(calendar.DecDay(9), QStringLiteral("1402/12/29"));
    QCOMPARE(calendar.shownMonth(), 12);
    QVERIFY(!calendar.dayButton(30)); // 1402 is not a leap year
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
