// Every screen on the office laptop's 1366 × 768 screen: its frame inside the
// available area, every button shown whole and reachable (inside a scroll
// area, reachable by scrolling), and nothing an earlier showing left behind
// able to put it off screen. Runs on the offscreen platform with one screen of
// that size; under xvfb-run the X server's screen is used instead.

#include "app/about_window.h"
#include "app/login_window.h"
#include "app/main_window.h"
#include "core/password_hash.h"
#include "data/backup_screen.h"
#include "data/database.h"
#include "data/restore_screen.h"
#include "data/settings.h"
#include "data/tdm_1.h"
#include "forms/builtin_forms.h"
#include "forms/cash_receipt_screen.h"
#include "forms/form_kind.h"
#include "forms/form_preview_window.h"
#include "forms/payment_order_screen.h"
#include "forms/receipt_screen.h"
#include "masterdata/master_list_dialog.h"
#include "masterdata/settings_dialog.h"
#include "messages/send_sms_screen.h"
#include "messages/sent_sms_report_screen.h"
#include "messages/sms_login_screen.h"
#include "messages/sms_settings_screen.h"
#include "printing/cheque_issue_screen.h"
#include "registers/incoming_register_screen.h"
#include "registers/outgoing_register_screen.h"
#include "templates/cheque_designer_window.h"
#include "templates/new_template_window.h"
#include "templates/package_install_screen.h"
#include "templates/sample_template.h"
#include "templates/template_chooser_window.h"
#include "templates/template_texts.h"
#include "tests/test_support.h"
#include "widgets/fitted_window.h"
#include "widgets/help_window.h"
#include "widgets/icon_theme.h"
#include "widgets/interface_font.h"
#include "widgets/wheel_guard_widget.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStandardPaths>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryFile>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>
#include <functional>

using namespace tarvand;

namespace {

constexpr QSize kLaptop(1366, 768);

// Where `button` is cut off: the class and name of the first enclosing widget
// that does not hold it whole, or empty when it is whole. The content of a
// scroll area may run past its viewport: there it is reachable by scrolling,
// and the scroll area itself must fit.
QString cutBy(const QAbstractButton *button, const QWidget *window) {
  // A caption squeezed below the least size of its button is cut.
  if (!button->text().isEmpty() && (button->width() < button->minimumSizeHint().width() ||
                                    button->height() < button->minimumSizeHint().height()))
    return QStringLiteral("its own size, too small for its caption");
  QRect r = button->geometry();
  for (const QWidget *a = button->parentWidget(); a; a = a->parentWidget()) {
    const auto *scroll = qobject_cast<const QAbstractScrollArea *>(a->parentWidget());
    const bool viewport = scroll && scroll->viewport() == a;
    if (!viewport && !a->rect().contains(r))
      return QString::fromLatin1(a->metaObject()->className()) + QLatin1Char(' ') + a->objectName();
    if (a == window) return {};
    r = viewport ? a->geometry() : r.translated(a->pos());
  }
  return QStringLiteral("no window");
}

// Every visible button of `window`, on every page of its tabs.
void verifyButtonsWhole(QWidget *window) {
  QList<QTabWidget *> tabs = window->findChildren<QTabWidget *>();
  const auto check = [window] {
    for (const QAbstractButton *b : window->findChildren<QAbstractButton *>()) {
      if (!b->isVisibleTo(window)) continue;
      const QString cut = cutBy(b, window);
      const QString name = QString::fromLatin1(b->metaObject()->className()) + QLatin1Char(' ') +
                           (b->objectName().isEmpty() ? b->text() + b->toolTip() : b->objectName());
      QVERIFY2(cut.isEmpty(), qPrintable(QStringLiteral("button %1 is cut off by %2").arg(name, cut)));
    }
  };
  check();
  if (QTest::currentTestFailed()) return;
  for (QTabWidget *t : tabs) {
    const int current = t->currentIndex();
    for (int i = 0; i < t->count(); ++i) {
      t->setCurrentIndex(i);
      check();
      if (QTest::currentTestFailed()) return;
    }
    t->setCurrentIndex(current);
  }
}

// Every visible label, tab and grid heading of `window` shows its whole
// text: its text is no wider than the room it has. (Word-wrapped labels wrap
// instead, and a label that elides on purpose carries its text as tooltip.)
void verifyTextsWhole(QWidget *window) {
  QStringList cut;
  for (const QLabel *l : window->findChildren<QLabel *>()) {
    if (!l->isVisibleTo(window) || l->wordWrap() || l->text().isEmpty() || !l->pixmap().isNull()) continue;
    if (Qt::mightBeRichText(l->text()) || l->toolTip() == l->text()) continue;
    int need = 0;
    for (const QString &line : l->text().split(QLatin1Char('\n')))
      need = std::max(need, l->fontMetrics().horizontalAdvance(line));
    if (need > l->contentsRect().width() + 1)
      cut << QStringLiteral("label «%1» needs %2 px, has %3")
                 .arg(l->text())
                 .arg(need)
                 .arg(l->contentsRect().width());
  }
  for (const QAbstractButton *b : window->findChildren<QAbstractButton *>()) {
    if (!b->isVisibleTo(window) || b->text().isEmpty()) continue;
    const QString text = QString(b->text()).remove(QLatin1Char('&'));
    int need = 0;
    if (qobject_cast<const QCheckBox *>(b) || qobject_cast<const QRadioButton *>(b)) {
      need = b->sizeHint().width(); // the mark, its gap and the text
    } else if (qobject_cast<const QPushButton *>(b)) {
      int textWidth = 0;
      for (const QString &line : text.split(QLatin1Char('\n')))
        textWidth = std::max(textWidth, b->fontMetrics().horizontalAdvance(line));
      // The text and its icon inside the button's frame.
      need = textWidth + 2 * b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) +
             (b->icon().isNull() ? 0 : b->iconSize().width() + 4);
    } else {
      continue;
    }
    if (need > b->width())
      cut << QStringLiteral("button «%1» needs %2 px, has %3").arg(text).arg(need).arg(b->width());
  }
  for (const QTabBar *bar : window->findChildren<QTabBar *>()) {
    if (!bar->isVisibleTo(window)) continue;
    for (int i = 0; i < bar->count(); ++i) {
      const int need = bar->fontMetrics().horizontalAdvance(bar->tabText(i));
      if (need > bar->tabRect(i).width())
        cut << QStringLiteral("tab «%1» needs %2 px, has %3")
                   .arg(bar->tabText(i))
                   .arg(need)
                   .arg(bar->tabRect(i).width());
    }
  }
  for (const QHeaderView *h : window->findChildren<QHeaderView *>()) {
    if (!h->isVisibleTo(window) || h->orientation() != Qt::Horizontal || !h->model()) continue;
    for (int i = 0; i < h->count(); ++i) {
      if (h->isSectionHidden(i) || h->sectionSize(i) <= 2) continue;
      const QString text = h->model()->headerData(i, Qt::Horizontal).toString();
      // The heading's text plus the style's margins on both sides.
      const int need =
          h->fontMetrics().horizontalAdvance(text) + 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin);
      if (need > h->sectionSize(i))
        cut << QStringLiteral("heading «%1» needs %2 px, has %3").arg(text).arg(need).arg(h->sectionSize(i));
    }
  }
  QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
}

// Where a field draws `text`: the columns that differ between the field
// empty and the field holding it, as (left gap, right gap) inside the field.
std::pair<int, int> inkGaps(QWidget *field, const std::function<void(const QString &)> &set,
                            const QString &text) {
  // Read-only while measured: no blinking cursor in either picture.
  auto *line = qobject_cast<QLineEdit *>(field);
  auto *plain = qobject_cast<QPlainTextEdit *>(field);
  auto *rich = qobject_cast<QTextEdit *>(field);
  const bool wasReadOnly = line ? line->isReadOnly() : plain ? plain->isReadOnly() : rich->isReadOnly();
  const auto readOnly = [&](bool on) {
    if (line) line->setReadOnly(on);
    if (plain) plain->setReadOnly(on);
    if (rich) rich->setReadOnly(on);
  };
  readOnly(true);
  set(QString());
  const QImage empty = field->grab().toImage();
  set(text);
  const QImage full = field->grab().toImage();
  readOnly(wasReadOnly);
  int left = full.width(), right = -1;
  for (int y = 0; y < full.height(); ++y)
    for (int x = 0; x < full.width(); ++x)
      if (full.pixel(x, y) != empty.pixel(x, y)) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  if (right < 0) return {-1, -1};
  return {left, full.width() - 1 - right};
}

// Every field a clerk types Persian into (every text field of a right-to-
// left screen, save the ones kept left to right on purpose for paths and
// addresses) shows a Persian text from its right edge.
void verifyPersianFieldsRightAligned(QWidget *window) {
  const QString persian = QStringLiteral("علي رضايي");
  QStringList left;
  for (QWidget *w : window->findChildren<QWidget *>()) {
    if (!w->isVisibleTo(window) || w->layoutDirection() != Qt::RightToLeft) continue;
    std::function<void(const QString &)> set;
    std::function<QString()> get;
    if (auto *line = qobject_cast<QLineEdit *>(w)) {
      // Figures only (spin boxes, the money field), or a figure shown.
      if (qobject_cast<QAbstractSpinBox *>(line->parentWidget()) || line->inherits("tarvand::RIYALIEDIT") ||
          line->validator() || line->isReadOnly())
        continue;
      set = [line](const QString &t) { line->setText(t); };
      get = [line] { return line->text(); };
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(w)) {
      set = [plain](const QString &t) { plain->setPlainText(t); };
      get = [plain] { return plain->toPlainText(); };
    } else if (auto *rich = qobject_cast<QTextEdit *>(w)) {
      set = [rich](const QString &t) { rich->setPlainText(t); };
      get = [rich] { return rich->toPlainText(); };
    } else {
      continue;
    }
    const QString before = get();
    w->clearFocus();
    set(persian);
    // A field that takes figures or a date only does not hold Persian.
    if (get() != persian) {
      set(before);
      continue;
    }
    // The hint an empty field shows is not the field's text.
    auto *line = qobject_cast<QLineEdit *>(w);
    const QString hint = line ? line->placeholderText() : QString();
    if (line) line->setPlaceholderText(QString());
    const auto [leftGap, rightGap] = inkGaps(w, set, persian);
    set(before);
    if (line) line->setPlaceholderText(hint);
    if (leftGap >= 0 && rightGap > leftGap)
      left << QStringLiteral("%1 %2 (%3 px from the left, %4 px from the right)")
                  .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName())
                  .arg(leftGap)
                  .arg(rightGap);
  }
  QVERIFY2(left.isEmpty(), qPrintable(QStringLiteral("Persian shown from the left: ") + left.join(u"; ")));
}

// Every grid shows all its columns, or its window can be widened on the
// laptop's screen until it does.
void verifyGridsFit(QWidget *window) {
  QStringList narrow;
  const int screenWidth = window->screen()->availableGeometry().width();
  for (const QTableView *grid : window->findChildren<QTableView *>()) {
    if (!grid->isVisibleTo(window) || !grid->model()) continue;
    const QHeaderView *h = grid->horizontalHeader();
    int need = 0;
    for (int c = 0; c < h->count(); ++c)
      if (!h->isSectionHidden(c)) need += h->sectionSize(c);
    const int missing = need - grid->viewport()->width();
    if (missing <= 0) continue;
    const int widest = std::min(window->maximumWidth(), screenWidth);
    if (window->width() + missing > widest)
      narrow << QStringLiteral("%1: columns need %2 px more than the widest window shows")
                    .arg(grid->objectName())
                    .arg(window->width() + missing - widest);
  }
  QVERIFY2(narrow.isEmpty(), qPrintable(narrow.join(u"; ")));
}

void verifyOnScreen(QWidget *window) {
  const QRect area = window->screen()->availableGeometry();
  QVERIFY2(area.contains(window->frameGeometry()),
           qPrintable(QStringLiteral("frame %1,%2 %3×%4 leaves the screen %5×%6")
                          .arg(window->frameGeometry().x())
                          .arg(window->frameGeometry().y())
                          .arg(window->frameGeometry().width())
                          .arg(window->frameGeometry().height())
                          .arg(area.width())
                          .arg(area.height())));
  // The offscreen screen has neither a task bar nor title bars; on the
  // laptop they take about this much, and the window must still shrink to fit.
  constexpr int kBars = 40 + 32;
  const QSize least = window->minimumSize().expandedTo(window->minimumSizeHint());
  QVERIFY2(least.width() <= area.width() && least.height() <= area.height() - kBars,
           qPrintable(QStringLiteral("cannot shrink below %1×%2").arg(least.width()).arg(least.height())));
  verifyButtonsWhole(window);
  if (QTest::currentTestFailed()) return;
  verifyTextsWhole(window);
  if (QTest::currentTestFailed()) return;
  verifyPersianFieldsRightAligned(window);
  if (QTest::currentTestFailed()) return;
  verifyGridsFit(window);
}

// A picture as a clerk sees it on a light button: grey levels over white.
QImage onWhite(const QImage &picture) {
  QImage out(picture.size(), QImage::Format_Grayscale8);
  out.fill(Qt::white);
  QPainter p(&out);
  p.drawImage(0, 0, picture);
  return out;
}

int darkPixels(const QImage &grey) {
  int n = 0;
  for (int y = 0; y < grey.height(); ++y)
    for (int x = 0; x < grey.width(); ++x)
      n += qGray(grey.pixel(x, y)) < 192;
  return n;
}

// Pixels whose grey levels differ by more than a quarter of the range.
int visibleDifferences(const QImage &a, const QImage &b) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      n += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 64;
  return n;
}

} // namespace

class TestScreenFit : public QObject {
  Q_OBJECT

  std::unique_ptr<test::TempHome> mHome;
  std::unique_ptr<TDM_1> mDm;
  Settings mSettings;
  std::unique_ptr<TFmenue> mMenu;
  std::unique_ptr<TLogin> mLogin;
  std::unique_ptr<HelpWindow> mHelp;
  TAbout *mAbout = nullptr;
  TSaveCheek *mNewTemplate = nullptr;
  QPrintPreviewDialog *mPreview = nullptr;
  forms::FormPreviewWindow *mFormPreview = nullptr;

  QWidget *screenNamed(const QString &name) {
    if (name == QLatin1String("login")) return mLogin.get();
    if (name == QLatin1String("main window")) return mMenu.get();
    if (name == QLatin1String("about")) return mAbout;
    if (name == QLatin1String("accounts")) return mMenu->accounts();
    if (name == QLatin1String("descriptions")) return mMenu->descriptions();
    if (name == QLatin1String("customers")) return mMenu->customers();
    if (name == QLatin1String("settings")) return mMenu->settingsScreen();
    if (name == QLatin1String("template chooser")) return mMenu->templateChooser();
    if (name == QLatin1String("new template")) return mNewTemplate;
    if (name == QLatin1String("designer")) return mMenu->designer();
    if (name == QLatin1String("cheque issue")) return mMenu->chequeScreen();
    if (name == QLatin1String("help")) return mHelp.get();
    if (name == QLatin1String("print preview")) return mPreview;
    if (name == QLatin1String("receipt")) return mMenu->receiptScreen();
    if (name == QLatin1String("payment order")) return mMenu->paymentOrderScreen();
    if (name == QLatin1String("cash receipt")) return mMenu->cashReceiptScreen();
    if (name == QLatin1String("form preview")) return mFormPreview;
    if (name == QLatin1String("outgoing register")) return mMenu->outgoingRegister();
    if (name == QLatin1String("incoming register")) return mMenu->incomingRegister();
    if (name == QLatin1String("package installer")) return mMenu->packageInstaller();
    if (name == QLatin1String("backup")) return mMenu->backupScreen();
    if (name == QLatin1String("restore")) return mMenu->restoreScreen();
    if (name == QLatin1String("sms login")) return mMenu->smsLogin();
    if (name == QLatin1String("sms settings")) return mMenu->smsSettings();
    if (name == QLatin1String("send sms")) return mMenu->sendSms();
    if (name == QLatin1String("sent sms report")) return mMenu->sentSmsReport();
    return nullptr;
  }

private Q_SLOTS:
  void initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), kLaptop);
    QApplication::setLayoutDirection(Qt::RightToLeft);
    // The interface font the program chooses at start.
    QCOMPARE(ui::useInterfaceFont(), QStringLiteral("Vazirmatn"));
    ui::useShippedIcons();
    ui::keepWindowsOnScreen();
    ui::keepWheelOffUnfocusedFields();

    mHome = std::make_unique<test::TempHome>();
    templates::createDatabaseWithSample(mHome->file(QStringLiteral("Date/Cheek.mdb")));
    {
      // A cheque not yet registered with Sayad: the main window shows its
      // reminder strip.
      Database db;
      db.open(mHome->file(QStringLiteral("Date/Cheek.mdb")));
      db.exec(QStringLiteral("INSERT INTO D_Pardakht (DateSodorCheek, Sh_Cheek, Darvajh, Mablagh) "
                             "VALUES ('1405/01/01', '1', 'علي', '1000')"));
    }
    mHome->write(QStringLiteral("Install.ini"),
                 "[Login]\nInitialPassword=" + hashPassword(QStringLiteral("12345")).toUtf8() + "\n");
    mDm = std::make_unique<TDM_1>();
    mSettings = Settings::load(configPath());
    mMenu = std::make_unique<TFmenue>(*mDm, mSettings);
    QVERIFY(mMenu->startupError().isEmpty());
    mMenu->designer()->setTemplateName(templates::texts::kSampleTemplateName);
    mMenu->designer()->in_editor_ch = true;
    mLogin = std::make_unique<TLogin>(*mDm);
    mHelp = std::make_unique<HelpWindow>();
    mAbout = new TAbout(mMenu.get());
    mNewTemplate = new TSaveCheek(*mDm, *mMenu->designer(), mMenu.get());
    // Qt's own dialogs are kept on screen as ours are.
    mPreview = new QPrintPreviewDialog(mMenu.get());
    mFormPreview = new forms::FormPreviewWindow(forms::builtinForm(forms::FormKind::RSP), {}, mMenu.get());
  }
  void cleanupTestCase() {
    mHelp.reset();
    mLogin.reset();
    mMenu.reset();
    mDm.reset();
    mHome.reset();
  }

  void fitsTheLaptopScreen_data() {
    QTest::addColumn<QString>("screen");
    for (const char *name : {"login",
                             "main window",
                             "about",
                             "accounts",
                             "descriptions",
                             "customers",
                             "settings",
                             "template chooser",
                             "new template",
                             "designer",
                             "cheque issue",
                             "help",
                             "print preview",
                             "receipt",
                             "payment order",
                             "cash receipt",
                             "form preview",
                             "outgoing register",
                             "incoming register",
                             "package installer",
                             "backup",
                             "restore",
                             "sms login",
                             "sms settings",
                             "send sms",
                             "sent sms report"})
      QTest::newRow(name) << QString::fromLatin1(name);
  }
  void fitsTheLaptopScreen() {
    QFETCH(QString, screen);
    QWidget *window = screenNamed(screen);
    QVERIFY(window);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    verifyOnScreen(window);
    if (QTest::currentTestFailed()) {
      window->hide();
      return;
    }
    // The whole screen (the window alone offscreen), to be looked at:
    // TARVAND_SCREENSHOTS names a folder.
    if (const QString dir = qEnvironmentVariable("TARVAND_SCREENSHOTS"); !dir.isEmpty()) {
      QTest::qWait(300); // let the window paint
      // The offscreen platform's screen keeps what hidden windows last drew.
      const QPixmap picture = QGuiApplication::platformName() == QLatin1String("offscreen")
                                  ? window->grab()
                                  : window->screen()->grabWindow(0);
      picture.save(QDir(dir).filePath(screen + QStringLiteral(".png")));
    }

    // Left larger than the screen and half off it by an earlier showing
    // (another screen, a user's drag): it opens on screen all the same.
    window->hide();
    window->resize(2 * kLaptop);
    window->move(kLaptop.width() - 100, kLaptop.height() - 100);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    verifyOnScreen(window);
    window->hide();
  }

  // The wheel over a spin box or combo box that the clerk did not click
  // changes nothing (it scrolls the page); once the field has the focus, the
  // wheel turns it as usual.
  void wheelTurnsOnlyFocusedFields_data() {
    QTest::addColumn<QString>("screen");
    for (const char *name : {"cheque issue", "outgoing register", "incoming register", "receipt",
                             "payment order", "cash receipt", "settings", "designer"})
      QTest::newRow(name) << QString::fromLatin1(name);
  }
  void wheelTurnsOnlyFocusedFields() {
    QFETCH(QString, screen);
    QWidget *window = screenNamed(screen);
    QVERIFY(window);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    auto value = [](QWidget *w) {
      if (auto *spin = qobject_cast<QAbstractSpinBox *>(w)) return spin->text();
      return QString::number(static_cast<QComboBox *>(w)->currentIndex());
    };
    auto wheel = [](QWidget *w, int steps) {
      // Where the pointer is: over the field's text for a spin box.
      QWidget *target = w->childAt(w->rect().center());
      if (!target) target = w;
      const QPointF at = target->mapFrom(w, QPointF(w->rect().center()));
      QWheelEvent e(at, target->mapToGlobal(at), {}, QPoint(0, 120 * steps), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
      // As from the mouse: Qt hands a spontaneous wheel on to the parents and
      // gives the focus by the wheel; sendEvent would do neither.
      QSpontaneKeyEvent::setSpontaneous(&e);
      qApp->notify(target, &e);
    };
    QList<QWidget *> fields;
    for (QWidget *w : window->findChildren<QWidget *>())
      if ((qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QComboBox *>(w)) && w->isVisible() &&
          w->isEnabled())
        fields << w;
    QVERIFY(!fields.isEmpty());
    int turned = 0;
    for (QWidget *w : std::as_const(fields)) {
      const QString name =
          w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
      // Qt would give it the focus before the wheel arrives.
      QVERIFY2(w->focusPolicy() != Qt::WheelFocus, qPrintable(name));
      if (w->hasFocus()) window->setFocus();
      const QString before = value(w);
      wheel(w, -1);
      wheel(w, 1);
      wheel(w, 1);
      QVERIFY2(value(w) == before,
               qPrintable(name + QStringLiteral(": ") + before + QStringLiteral(" → ") + value(w)));
      QVERIFY2(!w->hasFocus(), qPrintable(name));
      // Focused, the same wheel turns it (unless it is at an end or empty).
      w->setFocus();
      QVERIFY(w->hasFocus());
      wheel(w, 1);
      bool moved = value(w) != before;
      wheel(w, -1);
      wheel(w, -1);
      moved = moved || value(w) != before;
      turned += moved;
    }
    // The wheel reached the fields: at least one of them turned once focused.
    QVERIFY(turned > 0);
    window->hide();
  }

  void mainWindowButtonsHaveTheirOwnIcons_data() {
    QTest::addColumn<QIcon::Mode>("mode");
    QTest::newRow("enabled") << QIcon::Normal;
    // A function may be disabled (no database, no message account): greyed,
    // two pictures that differ only in colour would look alike.
    QTest::newRow("disabled") << QIcon::Disabled;
  }
  void mainWindowButtonsHaveTheirOwnIcons() {
    QFETCH(QIcon::Mode, mode);
    QList<std::pair<QString, QImage>> pictures;
    for (const QAbstractButton *b : mMenu->findChildren<QAbstractButton *>()) {
      // Not the screens it owns, nor the tab bar's own arrows.
      if (b->window() != mMenu.get() || qobject_cast<const QTabBar *>(b->parentWidget())) continue;
      QVERIFY2(!b->icon().isNull(), qPrintable(b->objectName()));
      const QImage picture = onWhite(b->icon().pixmap(b->iconSize(), mode).toImage());
      QVERIFY2(darkPixels(picture) > 0, qPrintable(b->objectName() + QStringLiteral(": an empty picture")));
      pictures.append({b->objectName(), picture});
    }
    // Seven tools, twenty features, the chooser of the database's file and
    // the Sayad reminder's button.
    QCOMPARE(pictures.size(), 29);
    // Two functions whose pictures a clerk cannot tell apart share a
    // placeholder, as good as the same picture.
    for (qsizetype i = 0; i < pictures.size(); ++i)
      for (qsizetype j = i + 1; j < pictures.size(); ++j) {
        const auto &[nameA, a] = pictures.at(i);
        const auto &[nameB, b] = pictures.at(j);
        if (a.size() != b.size()) continue;
        const int apart = visibleDifferences(a, b);
        QVERIFY2(apart * 50 >= a.width() * a.height(),
                 qPrintable(
                     QStringLiteral("%1 and %2 look alike (%3 pixels apart)").arg(nameA, nameB).arg(apart)));
      }
  }
};

int main(int argc, char *argv[]) {
  const test::LaptopScreen laptop;
  QApplication app(argc, argv);
  TestScreenFit test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_screen_fit.moc"
