/*
 * Drives the report designer window through Qt Test, with simulated mouse, key and dialog input,
 * and checks the edited document, the undo stack and the saved working copy. init builds a fresh
 * temporary home and FormTemplates before every test slot, so each test starts from the same
 * templates. The data-driven slots pass an edit and its check as Change callables, and the check
 * compares against the starting values that the test stashes as dynamic properties on the window.
 * The print test goes through prepareForm and writeReportPdf, then reads word positions back out
 * of the PDF. main creates test::LaptopScreen before the QApplication and sets a right-to-left
 * layout for the whole run.
 */
#include "forms/form_kind.h"
#include "forms/form_preview.h"
#include "forms/form_templates.h"
#include "forms/report_canvas_widget.h"
#include "forms/report_designer_window.h"
#include "forms/report_document.h"
#include "forms/report_file.h"
#include "forms/report_page_dialog.h"
#include "forms/report_renderer.h"
#include "templates/mover_widget.h"
#include "tests/app/dialog_answer.h"
#include "tests/forms/pdf_text.h"
#include "tests/test_support.h"
#include "widgets/fitted_window.h"
#include "widgets/icon_theme.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

#include <algorithm>
#include <functional>
#include <memory>

using namespace tarvand;
using namespace tarvand::forms;

namespace {

using Change = std::function<void(ReportDesignerWindow &)>;

// Drags the move/resize frame's shape `shape` by `delta` pixels.
void drag(QWidget *shape, QPoint delta) {
  // The press lands two pixels inside the shape's top-left corner, so it hits the shape itself.
  // The move and the release happen at from + delta in the same widget-local coordinates, which
  // makes the whole drag span exactly delta.
  const QPoint from(2, 2);
  QTest::mousePress(shape, Qt::LeftButton, {}, from);
  QTest::mouseMove(shape, from + delta);
  QTest::mouseRelease(shape, Qt::LeftButton, {}, from + delta);
}

// Types `text` as key presses; keyClicks takes Latin-1 only.
void type(QWidget *w, const QString &text) {
  // Each QChar is sent as a Press and Release pair with Key_unknown and the character as the event
  // text, so the widget inserts the text whatever the key code is.
  for (const QChar c : text) {
    QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, QString(c), {});
    QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, QString(c), {});
  }
}

// Encodes a solid-coloured image of w×h pixels in the given Qt image format. The tests rely on its
// aspect ratio and on the exact bytes, which come back unchanged from the document and from the
// saved file.
QByteArray picture(int w, int h, const char *format = "PNG") {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::darkGreen);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

// The receipt's inputs, complete, with the receiver a word found nowhere
// else on the form.
const FormFields kReceipt = {{QStringLiteral("Date"), QStringLiteral("1403/05/12")},
                             {QStringLiteral("shsanad"), QStringLiteral("7731")},
                             {QStringLiteral("M_A"), QStringLiteral("3,456,000")},
                             {QStringLiteral("DateCheek"), QStringLiteral("1403/06/20")},
                             {QStringLiteral("Sh_Cheek"), QStringLiteral("845123")},
                             {QStringLiteral("Bank"), QStringLiteral("تجارت")},
                             {QStringLiteral("Shobe"), QStringLiteral("ونک")},
                             {QStringLiteral("Darvajh"), QStringLiteral("شرکت آسمان")},
                             {QStringLiteral("Babat"), QStringLiteral("اجاره دفتر")},
                             {QStringLiteral("Dahande"), QStringLiteral("حسن احمدي")},
                             {QStringLiteral("Girande"), QStringLiteral("کريمي")}};

} // namespace

// Registers both types with QMetaType so they can be QTest data columns and be read with QFETCH.
Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(tarvand::forms::FormKind)

class TestReportDesigner : public QObject {
  Q_OBJECT

  std::unique_ptr<test::TempHome> mHome;
  // Rooted at mHome's path. init therefore releases it before the home and builds it after the new
  // home exists.
  std::unique_ptr<FormTemplates> mTemplates;

  // Opens the designer on the design copy of the form and waits until the window is active, so
  // focus and keyboard shortcuts reach it. Returns nullptr if the window never activates, which
  // every caller turns into a failure with QVERIFY.
  std::unique_ptr<ReportDesignerWindow> open(FormKind kind = FormKind::RSP) {
    auto w = std::make_unique<ReportDesignerWindow>(*mTemplates, kind, mTemplates->loadForDesign(kind));
    w->show();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w.get())) return nullptr;
    return w;
  }

  // Where the field's word prints on the receipt, in millimetres.
  QRectF receiverOnPaper() {
    // Fills the receipt form with kReceipt and writes it to a PDF in the temporary home. An
    // outcome other than Ready returns an empty rect, which callers reject with isNull.
    const FormPreview preview = prepareForm(*mTemplates, FormKind::RSP, kReceipt, Company{}, 1);
    if (preview.outcome != FormPreview::Outcome::Ready) return {};
    const QString pdf = mHome->file(QStringLiteral("receipt.pdf"));
    writeReportPdf(*preview.report, nullptr, pdf);
    // Extracted text of a right-to-left word can come out in logical or in reversed order, so both
    // spellings of the folded word are accepted.
    const QString logical = test::folded(kReceipt.value(QStringLiteral("Girande")));
    QString visual = logical;
    std::reverse(visual.begin(), visual.end());
    // Only the first page is searched. value(0) yields an empty word list when there is no first
    // page, and then the empty rect is returned.
    for (const test::PdfWord &w : test::pdfWords(pdf).value(0))
      if (w.text == logical || w.text == visual) return w.mm;
    return {};
  }

private Q_SLOTS:
  // Every slot gets its own temporary home and its own templates. The templates are dropped first
  // because they were built on the old home's path.
  void init() {
    mTemplates.reset();
    mHome.reset();
    mHome = std::make_unique<test::TempHome>();
    mTemplates = std::make_unique<FormTemplates>(mHome->path());
  }

  // Each kind of edit changes the named memo, undo gives back exactly what
  // was there, redo the change, and the saved file reads back as designed.
  void editUndoRedoSave_data() {
    // steps is the number of undo-stack commands the change must leave, and also how many times
    // Ctrl+Z and Ctrl+Y are pressed afterwards.
    QTest::addColumn<Change>("change");
    QTest::addColumn<int>("steps");
    QTest::addColumn<Change>("check"); // given the window after the change, with before selected
    QTest::newRow("move with the frame")
        << Change([](ReportDesignerWindow &w) { drag(w.canvas()->mover()->cerceve(), QPoint(40, 25)); }) << 1
        << Change([](ReportDesignerWindow &w) {
             // The 40-pixel drag becomes 40 / scale document units. At a scale of 4, for example,
             // the memo must move 10 units right and 6.25 units down. The 0.26 margin allows for
             // rounding, and the size must stay exactly the same.
             const QRectF now = w.document().object(w.canvas()->selected()).rect;
             const double scale = w.canvas()->scale();
             QVERIFY(qAbs(now.x() - w.property("x0").toDouble() - 40 / scale) <= 0.26);
             QVERIFY(qAbs(now.y() - w.property("y0").toDouble() - 25 / scale) <= 0.26);
             QCOMPARE(now.size(), w.property("size0").toSizeF());
           });
    // Two plain Left presses and one Shift+Down must give x − 1.0 and y + 5.0. That makes a plain
    // arrow step 0.5 units and a shifted step 5 units, and each press is a separate undo step,
    // three in all.
    QTest::newRow("move with the arrow keys") << Change([](ReportDesignerWindow &w) {
      w.canvas()->setFocus();
      QTest::keyClick(w.canvas(), Qt::Key_Left);
      QTest::keyClick(w.canvas(), Qt::Key_Left);
      QTest::keyClick(w.canvas(), Qt::Key_Down, Qt::ShiftModifier);
    }) << 3 << Change([](ReportDesignerWindow &w) {
      const QRectF now = w.document().object(w.canvas()->selected()).rect;
      QCOMPARE(now.x(), w.property("x0").toDouble() - 1.0);
      QCOMPARE(now.y(), w.property("y0").toDouble() + 5.0);
      QCOMPARE(now.size(), w.property("size0").toSizeF());
    });
    QTest::newRow("resize with the bottom-right handle") << Change([](ReportDesignerWindow &w) {
      // The top-left corner must stay put, while width and height grow by the drag divided by the
      // scale, within 0.51.
      drag(w.canvas()->mover()->handle(mover::Handle::BottomRight), QPoint(30, 12));
    }) << 1 << Change([](ReportDesignerWindow &w) {
      const QRectF now = w.document().object(w.canvas()->selected()).rect;
      const double scale = w.canvas()->scale();
      QCOMPARE(now.topLeft(), QPointF(w.property("x0").toDouble(), w.property("y0").toDouble()));
      const QSizeF size0 = w.property("size0").toSizeF();
      QVERIFY(qAbs(now.width() - size0.width() - 30 / scale) <= 0.51);
      QVERIFY(qAbs(now.height() - size0.height() - 12 / scale) <= 0.51);
    });
    QTest::newRow("resize with the left handle") << Change([](ReportDesignerWindow &w) {
      // Dragging the left handle 20 pixels outward lowers x while the right edge keeps its place,
      // so the width grows. The height must not change.
      drag(w.canvas()->mover()->handle(mover::Handle::LeftMiddle), QPoint(-20, 0));
    }) << 1 << Change([](ReportDesignerWindow &w) {
      const QRectF now = w.document().object(w.canvas()->selected()).rect;
      const QSizeF size0 = w.property("size0").toSizeF();
      QVERIFY(now.x() < w.property("x0").toDouble());
      QCOMPARE(now.right(), w.property("x0").toDouble() + size0.width()); // the right edge stays
      QCOMPARE(now.height(), size0.height());
    });
    QTest::newRow("typing in the text (one step)") << Change([](ReportDesignerWindow &w) {
      // Text, a Return and more text typed in one session must merge into a single undo step. The
      // check expects the Return to become "\n" in the memo text.
      w.textEdit()->setFocus();
      w.textEdit()->moveCursor(QTextCursor::End);
      type(w.textEdit(), QStringLiteral(" و همکاران"));
      QTest::keyClick(w.textEdit(), Qt::Key_Return);
      type(w.textEdit(), QStringLiteral("دوم"));
    }) << 1 << Change([](ReportDesignerWindow &w) {
      QCOMPARE(w.document().object(w.canvas()->selected()).text,
               w.property("text0").toString() + QStringLiteral(" و همکاران\nدوم"));
    });
    QTest::newRow("font, size and bold") << Change([](ReportDesignerWindow &w) {
      // Font, size and bold are set through three separate controls, so there are three undo
      // steps. Bold is a toggle, so the check expects the opposite of the starting value.
      w.fontBox()->setCurrentText(QStringLiteral("B Titr"));
      w.sizeBox()->setValue(17);
      w.boldBox()->click();
    }) << 3 << Change([](ReportDesignerWindow &w) {
      const ReportObject &o = w.document().object(w.canvas()->selected());
      QCOMPARE(o.fontFamily, QStringLiteral("B Titr"));
      QCOMPARE(o.fontSize, 17.0);
      QCOMPARE(o.bold, !w.property("bold0").toBool());
    });
    QTest::newRow("alignment and direction") << Change([](ReportDesignerWindow &w) {
      // Per the check, alignment index 2 means HAlign::Left and direction index 1 means
      // left-to-right.
      w.alignBox()->setCurrentIndex(2);
      w.directionBox()->setCurrentIndex(1);
    }) << 2 << Change([](ReportDesignerWindow &w) {
      const ReportObject &o = w.document().object(w.canvas()->selected());
      QCOMPARE(o.align, HAlign::Left);
      QCOMPARE(o.rightToLeft, false);
    });
  }
  void editUndoRedoSave() {
    QFETCH(Change, change);
    QFETCH(int, steps);
    QFETCH(Change, check);
    auto w = open();
    QVERIFY(w);
    // The name is given in different letter case and still selects "Girande", so the lookup
    // ignores case. An existing form field's name is read-only in the editor.
    QVERIFY(w->selectNamed(QStringLiteral("gIRANDE")));
    const qsizetype i = w->canvas()->selected();
    const ReportObject before = w->document().object(i);
    QCOMPARE(before.name, QStringLiteral("Girande"));
    QVERIFY(w->nameEdit()->isReadOnly());
    // The check callables receive only the window, so the starting values travel to them as
    // dynamic properties.
    w->setProperty("x0", before.rect.x());
    w->setProperty("y0", before.rect.y());
    w->setProperty("size0", before.rect.size());
    w->setProperty("text0", before.text);
    w->setProperty("bold0", before.bold);

    change(*w);
    // No edit may change which object is selected.
    QCOMPARE(w->canvas()->selected(), i);
    check(*w);
    // A failed QVERIFY inside a check lambda returns only from the lambda, so the failure has to
    // be caught here before the test goes on.
    if (QTest::currentTestFailed()) return;
    const ReportObject after = w->document().object(i);
    QVERIFY(after != before);
    QCOMPARE(w->undoStack()->count(), steps);

    // Ctrl+Z and Ctrl+Y wherever the focus is, the text field included.
    const auto press = [&](Qt::Key key) {
      QWidget *focus = QApplication::focusWidget();
      QTest::keyClick(focus ? focus : w.get(), key, Qt::ControlModifier);
    };
    for (int s = 0; s < steps; ++s)
      press(Qt::Key_Z);
    // Undoing every step must restore both the edited object and the whole report as freshly
    // loaded for design.
    QCOMPARE(w->document().object(i), before);
    QCOMPARE(w->document().report(), mTemplates->loadForDesign(FormKind::RSP));
    for (int s = 0; s < steps; ++s)
      press(Qt::Key_Y);
    QCOMPARE(w->document().object(i), after);

    // Ctrl+S must save, mark the undo stack clean, and write a working copy that reloads equal to
    // the document, with the edited memo in it.
    QTest::keyClick(w.get(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(w->saved());
    QVERIFY(w->undoStack()->isClean());
    const Report reloaded = loadReport(mTemplates->workingCopy(FormKind::RSP));
    QCOMPARE(reloaded, w->document().report());
    QCOMPARE(*reloaded.find(QStringLiteral("Girande")), after);
  }

  // New memos, lines and pictures come in, deleting a free one does not ask,
  // undo puts a deleted object back at its old place, and all of it saves.
  void addAndDelete() {
    // New objects are appended: the memo at index n with its default text, then the line, then the
    // picture. The new memo's name stays editable, unlike a form field's. A 60×30 image gives a
    // picture box with a width-to-height ratio of 2.0.
    auto w = open();
    QVERIFY(w);
    const Report original = w->document().report();
    const qsizetype n = original.objects.size();
    w->addMemoAction()->trigger();
    QCOMPARE(w->document().count(), n + 1);
    QCOMPARE(w->canvas()->selected(), n);
    QCOMPARE(w->document().object(n).kind, ObjectKind::Memo);
    QCOMPARE(w->document().object(n).text, QStringLiteral("متن"));
    QVERIFY(!w->nameEdit()->isReadOnly());
    w->addLineAction()->trigger();
    QCOMPARE(w->document().object(n + 1).kind, ObjectKind::Line);
    QVERIFY(w->addPicture(picture(60, 30)));
    const ReportObject picture = w->document().object(n + 2);
    QCOMPARE(picture.kind, ObjectKind::Picture);
    QCOMPARE(picture.rect.width() / picture.rect.height(), 2.0); // in proportion

    // Delete the line from the middle of the order: no question for a free one.
    w->canvas()->select(n + 1);
    const ReportObject line = w->document().object(n + 1);
    w->deleteAction()->trigger();
    QCOMPARE(w->document().count(), n + 2);
    QCOMPARE(w->document().object(n + 1), picture);
    w->undoAction()->trigger();
    QCOMPARE(w->document().count(), n + 3);
    QCOMPARE(w->document().object(n + 1), line);
    // The delete key on the page deletes the selected memo.
    w->canvas()->select(n);
    w->canvas()->setFocus();
    QTest::keyClick(w->canvas(), Qt::Key_Delete);
    QCOMPARE(w->document().count(), n + 2);
    QCOMPARE(w->document().object(n), line);

    // The saved file must match the document, and undoing every command afterwards must give back
    // the report as it was loaded.
    QVERIFY(w->save());
    QCOMPARE(loadReport(mTemplates->workingCopy(FormKind::RSP)), w->document().report());
    // Undo back to the start gives the report as it was loaded.
    while (w->undoStack()->canUndo())
      w->undoAction()->trigger();
    QCOMPARE(w->document().report(), original);
  }

  // A click picks the topmost object under it, a thin line too; a click on
  // bare paper or beside the page selects nothing.
  void clickSelects_data() {
    QTest::addColumn<QString>("target"); // a name, "line" for a new line, "" for none
    QTest::addColumn<QPointF>("at");     // within the target's box (0..1), or page fractions for none
    QTest::newRow("named memo") << QStringLiteral("Girande") << QPointF(0.5, 0.5);
    QTest::newRow("corner of a memo") << QStringLiteral("Sh_Cheek") << QPointF(0.05, 0.9);
    QTest::newRow("a line of no height") << QStringLiteral("line") << QPointF(0.3, 0.0);
    QTest::newRow("beside the page") << QString() << QPointF(-0.01, 0.5);
  }
  void clickSelects() {
    QFETCH(QString, target);
    QFETCH(QPointF, at);
    auto w = open();
    QVERIFY(w);
    // A line is added and Babat is selected first, so a click that selects nothing must actively
    // clear an existing selection.
    w->addLineAction()->trigger();
    const qsizetype line = w->document().count() - 1;
    QVERIFY(w->selectNamed(QStringLiteral("Babat")));
    qsizetype expected = -1;
    QPoint point;
    if (target.isEmpty()) {
      const QRectF page = w->canvas()->pageRect();
      // For no target, the fractions are of the page rectangle. For example, x of −0.01 lands one
      // percent of the page width outside its left edge.
      point = (page.topLeft() + QPointF(page.width() * at.x(), page.height() * at.y())).toPoint();
    } else {
      // The new line is matched by index, since it has no target name. Named targets are found by
      // a scan that stops at the first match.
      expected = target == QLatin1String("line") ? line : -1;
      for (qsizetype i = 0; expected < 0 && i < w->document().count(); ++i)
        if (w->document().object(i).name == target) expected = i;
      QVERIFY(expected >= 0);
      const QRect r = w->canvas()->pixelRect(expected);
      // The click point is a fraction of the object's pixel box. A y fraction of 0 puts the click
      // on a zero-height line itself, and (0.05, 0.9) sits near a memo's bottom-left corner.
      point = QPoint(r.x() + int(r.width() * at.x()), r.y() + int(r.height() * at.y()));
    }
    w->canvas()->mover()->UnSelect(); // the frame would take the press
    QTest::mouseClick(w->canvas(), Qt::LeftButton, {}, point);
    QCOMPARE(w->canvas()->selected(), expected);
    // The delete action is enabled exactly when an object is selected.
    QCOMPARE(w->deleteAction()->isEnabled(), expected >= 0);
  }

  // PNG, JPEG and BMP come in as they are, in proportion; anything else is
  // refused with a message and adds nothing.
  void pictureFiles_data() {
    // A 40×80 source must give a box twice as high as wide. Text bytes and a PNG cut to its first
    // 40 bytes are both refused.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("taken");
    QTest::newRow("PNG") << picture(40, 80) << true;
    QTest::newRow("JPEG") << picture(40, 80, "JPEG") << true;
    QTest::newRow("BMP") << picture(40, 80, "BMP") << true;
    QTest::newRow("text") << QByteArray("not an image") << false;
    QTest::newRow("cut short") << picture(40, 80).left(40) << false;
  }
  void pictureFiles() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, taken);
    auto w = open();
    QVERIFY(w);
    const qsizetype n = w->document().count();
    // Answers the refusal message in advance, so a refused file does not block the test.
    test::answerNextDialog(QStringLiteral("OK"));
    QCOMPARE(w->addPicture(bytes), taken);
    if (!taken) {
      QCOMPARE(test::lastDialogText(), QStringLiteral("اين فايل تصوير PNG، JPEG يا BMP نيست"));
      QCOMPARE(w->document().count(), n);
      return;
    }
    QCOMPARE(w->document().count(), n + 1);
    const ReportObject o = w->document().object(n);
    // The picture keeps the file's bytes as they are, both in the document and in the saved
    // working copy.
    QCOMPARE(o.picture, bytes);
    QCOMPARE(o.rect.height() / o.rect.width(), 2.0);
    QVERIFY(w->save());
    QCOMPARE(loadReport(mTemplates->workingCopy(FormKind::RSP)).objects.value(n).picture, bytes);
  }

  // Deleting an object the form fills asks; once saved without it, the next
  // print restores the form and keeps the user's design beside it.
  void deletingAFilledObjectAsks() {
    // Declining the prompt must leave the count unchanged, and only confirming it deletes the
    // memo. After the save, loadForPrint must report a recovery: the user's design without Girande
    // is kept as a separate file, and the working copy gets Girande back.
    mTemplates->ensureFallback(FormKind::RSP); // as the form's screen does when shown
    auto w = open();
    QVERIFY(w);
    const qsizetype n = w->document().count();
    QVERIFY(w->selectNamed(QStringLiteral("Girande")));
    test::answerNextDialog(QStringLiteral("خير"));
    w->deleteAction()->trigger();
    QCOMPARE(
        test::lastDialogText(),
        QStringLiteral("متن «Girande» را فرم پر مي کند؛ بدون آن، هنگام چاپ فايل صحيح جايگزين گزارش مي شود. "
                       "حذف شود؟"));
    QCOMPARE(w->document().count(), n);
    test::answerNextDialog(QStringLiteral("بله "));
    w->deleteAction()->trigger();
    QCOMPARE(w->document().count(), n - 1);
    QVERIFY(!w->document().report().find(QStringLiteral("Girande")));
    QVERIFY(w->save());

    const FormLoad load = mTemplates->loadForPrint(FormKind::RSP);
    QVERIFY(load.recovered);
    QVERIFY(QFile::exists(load.keptAs));
    QVERIFY(!loadReport(load.keptAs).find(QStringLiteral("Girande")));
    QVERIFY(loadReport(mTemplates->workingCopy(FormKind::RSP)).find(QStringLiteral("Girande")));
  }

  // Paper, orientation, margins and copies are one undoable step.
  void pageSetup_data() {
    // paperSize is expected in the upright orientation even for landscape rows, for example
    // 148×210 for sideways A5. Paper size and orientation are therefore stored apart.
    QTest::addColumn<int>("paper"); // A4, A5, custom
    QTest::addColumn<QSizeF>("custom");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<double>("margin");
    QTest::addColumn<int>("copies");
    QTest::addColumn<QSizeF>("paperSize");
    QTest::newRow("A4 upright") << 0 << QSizeF() << false << 15.0 << 1 << QSizeF(210, 297);
    QTest::newRow("A5 sideways") << 1 << QSizeF() << true << 10.0 << 2 << QSizeF(148, 210);
    QTest::newRow("custom") << 2 << QSizeF(180, 95.5) << true << 4.5 << 3 << QSizeF(180, 95.5);
  }
  void pageSetup() {
    QFETCH(int, paper);
    QFETCH(QSizeF, custom);
    QFETCH(bool, landscape);
    QFETCH(double, margin);
    QFETCH(int, copies);
    QFETCH(QSizeF, paperSize);
    auto w = open(FormKind::DSOne);
    QVERIFY(w);
    const PageSetup before = w->document().report().page;
    // pageAction blocks in the dialog's own event loop, so this zero-delay timer fires while the
    // dialog is open, fills it and accepts it. If no page dialog is the active modal widget,
    // nothing is filled in and the comparisons below fail.
    QTimer::singleShot(0, [&] {
      auto *d = qobject_cast<ReportPageDialog *>(QApplication::activeModalWidget());
      if (!d) return;
      d->paperBox()->setCurrentIndex(paper);
      if (paper == 2) {
        d->widthBox()->setValue(custom.width());
        d->heightBox()->setValue(custom.height());
      }
      d->orientationBox()->setCurrentIndex(landscape ? 1 : 0);
      // Per the checks, margin box 0 is the left margin and box 3 the bottom one. The top margin
      // is left alone and must stay as it was.
      d->marginBox(0)->setValue(margin);
      d->marginBox(3)->setValue(margin + 1);
      d->copiesBox()->setValue(copies);
      d->accept();
    });
    w->pageAction()->trigger();
    const PageSetup after = w->document().report().page;
    QCOMPARE(after.paper, paperSize);
    QCOMPARE(after.landscape, landscape);
    QCOMPARE(after.marginLeft, margin);
    QCOMPARE(after.marginTop, before.marginTop);
    QCOMPARE(after.marginBottom, margin + 1);
    QCOMPARE(after.copies, copies);
    // The page on screen follows the paper's shape.
    const QRectF shown = w->canvas()->pageRect();
    // pageSize takes the orientation into account. A5 sideways gives about 210/148 ≈ 1.42, and the
    // on-screen page must match that within 0.01.
    QVERIFY(qAbs(shown.width() / shown.height() - after.pageSize().width() / after.pageSize().height()) <
            0.01);
    // One undo restores the whole page setup, and the redo brings back the values that are then
    // saved.
    w->undoAction()->trigger();
    QCOMPARE(w->document().report().page, before);
    w->redoAction()->trigger();
    QVERIFY(w->save());
    QCOMPARE(loadReport(mTemplates->workingCopy(FormKind::DSOne)).page, after);
  }

  // Closing with unsaved changes asks whether to save them.
  void closingAsks_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("written");
    QTest::addColumn<bool>("closed");
    QTest::newRow("yes saves and closes") << QStringLiteral("بله ") << true << true;
    QTest::newRow("no closes without saving") << QStringLiteral("خير") << false << true;
    QTest::newRow("cancel stays") << QStringLiteral("انصراف") << false << false;
  }
  void closingAsks() {
    QFETCH(QString, answer);
    QFETCH(bool, written);
    QFETCH(bool, closed);
    auto w = open();
    QVERIFY(w);
    // The working copy's bytes are taken before the edit, so a later difference shows whether
    // closing wrote the file.
    const QByteArray original = mHome->read(QStringLiteral("Rep/RSP.fr3"));
    w->addLineAction()->trigger();
    test::answerNextDialog(answer);
    // Escape closes the window, which raises the save prompt for the unsaved line.
    QTest::keyClick(w.get(), Qt::Key_Escape);
    QCOMPARE(test::lastDialogText(), QStringLiteral("تغييرات گزارش ذخيره شود؟"));
    QCOMPARE(w->isVisible(), !closed);
    QCOMPARE(mHome->read(QStringLiteral("Rep/RSP.fr3")) != original, written);
    QCOMPARE(w->saved(), written);
  }

  // Nothing to save: closing does not ask.
  void closingUnchangedDoesNotAsk() {
    auto w = open();
    QVERIFY(w);
    // Undoing the only command leaves the undo stack clean again, so Escape closes the window
    // without a prompt.
    w->addLineAction()->trigger();
    w->undoAction()->trigger();
    QTest::keyClick(w.get(), Qt::Key_Escape);
    QVERIFY(!w->isVisible());
  }

  // A working copy that does not load is reported and left as it is.
  void unreadableWorkingCopy() {
    // The working copy is overwritten with bytes that are not a report. designReport must fail
    // after its message is answered, and it must not touch the file.
    mHome->write(QStringLiteral("Rep/RSP.fr3"), "this is not a report");
    test::answerNextDialog(QStringLiteral("OK"));
    QVERIFY(!designReport(nullptr, *mTemplates, FormKind::RSP));
    QCOMPARE(mHome->read(QStringLiteral("Rep/RSP.fr3")), QByteArray("this is not a report"));
  }

  // The form printed after a redesign has the receiver where it was moved.
  void redesignedFormPrints() {
    // The PDF word positions come from pdftotext, so the test is skipped where that tool is
    // missing.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
      QSKIP("pdftotext (poppler-utils) is not installed");
    const QRectF was = receiverOnPaper();
    QVERIFY(!was.isNull());
    auto w = open();
    QVERIFY(w);
    QVERIFY(w->selectNamed(QStringLiteral("Girande")));
    const QRectF rect = w->document().object(w->canvas()->selected()).rect;
    // Up into the free left half of the purpose's line.
    w->geometryBox(0)->setValue(rect.x() - 5);
    w->geometryBox(1)->setValue(rect.y() - 13);
    QVERIFY(w->save());
    const QRectF now = receiverOnPaper();
    QVERIFY(!now.isNull());
    QVERIFY2(qAbs(now.center().x() - was.center().x() + 5) < 1.0, qPrintable(QString::number(now.x())));
    QVERIFY2(qAbs(now.center().y() - was.center().y() + 13) < 1.0, qPrintable(QString::number(now.y())));
  }

  // On the laptop screen the window fits, the whole page is shown, and the
  // mover's frame stays on the page's widget. TARVAND_SHOTS keeps a picture.
  void fitsTheLaptop_data() {
    QTest::addColumn<FormKind>("kind");
    QTest::addColumn<QString>("memo");
    QTest::newRow("RSP") << FormKind::RSP << QStringLiteral("M_S");
    QTest::newRow("RSN") << FormKind::RSN << QStringLiteral("Darvajh");
    QTest::newRow("DSOne") << FormKind::DSOne << QStringLiteral("Tebghe");
  }
  void fitsTheLaptop() {
    QFETCH(FormKind, kind);
    QFETCH(QString, memo);
    // Built directly rather than through open, so the window can be fitted to the screen before
    // the test waits for it to be exposed.
    auto w = std::make_unique<ReportDesignerWindow>(*mTemplates, kind, mTemplates->loadForDesign(kind));
    w->show();
    ui::fitWindowToScreen(w.get());
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    const QRect screen = w->screen()->availableGeometry();
    // The whole frame must lie within the screen's available area, the page within the canvas, and
    // the selected memo's mover frame within the canvas too.
    QVERIFY(screen.contains(w->frameGeometry()));
    QVERIFY(QRectF(w->canvas()->rect()).contains(w->canvas()->pageRect()));
    QVERIFY(w->selectNamed(memo));
    QVERIFY(w->canvas()->rect().contains(w->canvas()->mover()->cerceve()->geometry()));
    // When TARVAND_SHOTS names a directory, a screenshot of the window is saved there for each
    // kind.
    const QString shots = qEnvironmentVariable("TARVAND_SHOTS");
    if (!shots.isEmpty())
      QVERIFY(w->grab().save(shots + QStringLiteral("/report-designer-%1.png").arg(formKindName(kind))));
  }
};

int main(int argc, char **argv) {
  // Created before the QApplication so the laptop screen is in place when the application starts.
  // The right-to-left layout and the shipped icons then apply to every window the tests open.
  test::LaptopScreen screen;
  QApplication app(argc, argv);
  QApplication::setLayoutDirection(Qt::RightToLeft);
  ui::useShippedIcons();
  TestReportDesigner t;
  return QTest::qExec(&t, argc, argv);
}

#include "test_report_designer.moc"
