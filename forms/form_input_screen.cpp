/*
 * The base dialog shared by the three form screens. Its helpers build the date, text, amount,
 * document-number, copies and button rows and register each input with the event filter;
 * subclasses supply fields(). preview runs prepareForm and beforePreview, then opens a
 * FormPreviewWindow. That window's printed and claim callbacks keep the number box in step with
 * either the main window's counter or a shared server counter. showEvent refreshes the number on
 * each show. Date fields are checked after focus leaves them, and mInDateCheck stops the message
 * boxes from starting another check.
 */
#include "forms/form_input_screen.h"

#include "data/dataset.h"
#include "data/document_counter.h"
#include "data/tdm_1.h"
#include "forms/form_kind.h"
#include "forms/form_preview.h"
#include "forms/form_preview_window.h"
#include "forms/form_screen_texts.h"
#include "forms/form_texts.h"
#include "forms/report_designer_window.h"
#include "masterdata/company_details.h"
#include "masterdata/master_list_dialog.h"
#include "platform/app_paths.h"
#include "text/date_mask_edit_widget.h"
#include "text/date_text.h"
#include "text/keyboard_rule_widget.h"
#include "text/riyal_edit_widget.h"
#include "widgets/fitted_window.h"
#include "widgets/help_window.h"
#include "widgets/message_dialog.h"

#include <QDoubleSpinBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

namespace tarvand::forms {

namespace st = screen_texts;

namespace {
const QString kTodayHint = QStringLiteral("تاريخ امروز");
const QString kListHint = QStringLiteral("انتخاب از ليست");
const QString kDesignHint = QStringLiteral("ويرايش فرم چاپي");
// The document number is a 64-bit counter; a double spin box holds every
// whole number a clerk will ever reach exactly.
constexpr double kNumberLimit = 999999999999999.0;
} // namespace

FormInputScreen::FormInputScreen(TDM_1 &dm, qint64 *counter, FormKind kind, QString helpTopic,
                                 QWidget *parent)
    : KeyFirstDialog(parent), mDm(dm), mCounter(counter), mKind(kind), mHelpTopic(std::move(helpTopic)),
      mTemplates(paths::workingFolder()) {
  // The whole screen runs right to left. Inputs holding digits switch themselves to left to right
  // where needed.
  setLayoutDirection(Qt::RightToLeft);
}

FormInputScreen::~FormInputScreen() = default;

// Installing this screen as the filter is what lets eventFilter see the widget's events. The date
// check depends on it.
void FormInputScreen::watch(QWidget *w) {
  w->installEventFilter(this);
}

// Each input is linked to the next in the order given. A list of one input, or none, sets nothing.
void FormInputScreen::chainTabOrder(std::initializer_list<QWidget *> inputs) {
  QWidget *previous = nullptr;
  for (QWidget *w : inputs) {
    if (previous) setTabOrder(previous, w);
    previous = w;
  }
}

// The today button takes no focus, so clicking it does not make the date lose focus and start a
// check. Recording the field in mDates is what lets eventFilter check it.
DateMaskEdit *FormInputScreen::addDate(QFormLayout *form, const QString &label, const char *name) {
  auto *date = new DateMaskEdit(this);
  date->setObjectName(QString::fromLatin1(name));
  date->setSelectAllOnEntry(true);
  keyboard::englishOnEnter(date, true);
  auto *today = new QToolButton(this);
  today->setObjectName(QString::fromLatin1(name) + QStringLiteral("Today"));
  today->setText(QStringLiteral("•"));
  today->setToolTip(kTodayHint);
  today->setFocusPolicy(Qt::NoFocus);
  connect(today, &QToolButton::clicked, this, [date] { date->setText(tarvand::today()); });
  auto *row = new QHBoxLayout;
  row->addWidget(date, 1);
  row->addWidget(today);
  form->addRow(label, row);
  mDates << date;
  watch(date);
  return date;
}

// With a list, the "…" button sets the list's IR to target and runs it. The handler registered
// under that target, by takeAccounts or takeDescriptions, then fills this screen's fields.
QLineEdit *FormInputScreen::addText(QFormLayout *form, const QString &label, const char *name, bool persian,
                                    TMasterList *list, int target) {
  auto *edit = new QLineEdit(this);
  edit->setObjectName(QString::fromLatin1(name));
  if (persian) {
    keyboard::persianOnEnter(edit);
  } else {
    // Account and cheque numbers read left to right inside the form.
    edit->setLayoutDirection(Qt::LeftToRight);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    keyboard::englishOnEnter(edit);
  }
  watch(edit);
  if (target < 0) {
    form->addRow(label, edit);
    return edit;
  }
  auto *pick = new QToolButton(this);
  pick->setObjectName(QString::fromLatin1(name) + QStringLiteral("List"));
  pick->setText(QStringLiteral("…"));
  pick->setToolTip(kListHint);
  pick->setFocusPolicy(Qt::NoFocus);
  pick->setEnabled(list != nullptr);
  if (list) {
    connect(pick, &QToolButton::clicked, this, [list, target] {
      list->setIR(target);
      list->exec();
    });
  }
  auto *row = new QHBoxLayout;
  row->addWidget(edit, 1);
  row->addWidget(pick);
  form->addRow(label, row);
  return edit;
}

// The handler copies Name_bank, Shobe and Sn_hessab of the picked row into the three fields. With
// a null list nothing is registered, and the fields are typed by hand.
void FormInputScreen::takeAccounts(TMasterList *accounts, int target, QLineEdit *bank, QLineEdit *branch,
                                   QLineEdit *account) {
  if (!accounts) return;
  accounts->targets().add(target, [bank, branch, account](const PickedRow &r) {
    bank->setText(r.value(QStringLiteral("Name_bank")));
    branch->setText(r.value(QStringLiteral("Shobe")));
    account->setText(r.value(QStringLiteral("Sn_hessab")));
  });
}

void FormInputScreen::takeDescriptions(TMasterList *descriptions, int target, QLineEdit *purpose) {
  if (!descriptions) return;
  descriptions->targets().add(
      target, [purpose](const PickedRow &r) { purpose->setText(r.value(QStringLiteral("Sharh"))); });
}

// The RIYALIEDIT's own attached label is hidden. A separate rial label is placed beside it in the
// row instead.
RIYALIEDIT *FormInputScreen::addAmount(QFormLayout *form, const QString &label, const char *name) {
  auto *amount = new RIYALIEDIT(this);
  amount->setObjectName(QString::fromLatin1(name));
  amount->attachedLabel()->hide();
  keyboard::englishOnEnter(amount);
  auto *row = new QHBoxLayout;
  row->addWidget(amount, 1);
  row->addWidget(new QLabel(st::kLblRial, this));
  form->addRow(label, row);
  watch(amount);
  return amount;
}

// A QDoubleSpinBox is used because QSpinBox holds only int values while the counter is 64-bit.
// With 0 decimals it still shows whole numbers.
void FormInputScreen::addDocumentNumber(QFormLayout *form, bool typed) {
  mNumber = new QDoubleSpinBox(this);
  mNumber->setObjectName(QStringLiteral("shsanad"));
  mNumber->setDecimals(0);
  mNumber->setRange(0, kNumberLimit); // a document number is never negative
  mNumber->setLayoutDirection(Qt::LeftToRight);
  mNumber->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // findChild reaches the spin box's inner line edit, which is the widget that takes typing and
  // focus. That is why it is watched as well as the box.
  auto *edit = mNumber->findChild<QLineEdit *>();
  // The cash order's number moves only with its arrows.
  if (!typed) edit->setReadOnly(true);
  keyboard::englishOnEnter(edit);
  form->addRow(st::kLblDocumentNumber, mNumber);
  watch(mNumber);
  watch(edit);
}

// The range is 1 to 99 with 2 as the default. preview passes this value to prepareForm, where it
// replaces the template's copy count.
void FormInputScreen::addCopies(QFormLayout *form) {
  mCopies = new QSpinBox(this);
  mCopies->setObjectName(QStringLiteral("Copies"));
  mCopies->setRange(1, 99);
  mCopies->setValue(2);
  mCopies->setLayoutDirection(Qt::LeftToRight);
  mCopies->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  auto *edit = mCopies->findChild<QLineEdit *>();
  edit->setReadOnly(true); // changed only with the arrows
  form->addRow(st::kLblCopies, mCopies);
  watch(mCopies);
  watch(edit);
}

QHBoxLayout *FormInputScreen::buttonRow(const QString &previewCaption, const QString &toChequeCaption,
                                        const QString &backCaption) {
  // With autoDefault off, no button takes Enter for itself, so handleKey can use Enter to move to
  // the next field.
  auto button = [this](const QString &caption, const char *name, const char *icon) {
    auto *b = new QPushButton(QIcon::fromTheme(QString::fromLatin1(icon)), caption, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
  };
  mPreviewButton = button(previewCaption, "PreviewButton", "document-print");
  connect(mPreviewButton, &QPushButton::clicked, this, [this] { preview(); });
  mDesignButton = button(st::kBtnDesign, "DesignButton", "document-edit");
  mDesignButton->setToolTip(kDesignHint);
  connect(mDesignButton, &QPushButton::clicked, this, [this] { design(); });
  mBackButton = button(backCaption, "BackButton", "application-exit");
  connect(mBackButton, &QPushButton::clicked, this, [this] { back(); });
  // Right to left: the preview rightmost, back leftmost.
  auto *row = new QHBoxLayout;
  row->addWidget(mPreviewButton);
  row->addWidget(mDesignButton);
  // Without an F3 caption, mToChequeButton stays null. handleKey checks for this before clicking
  // it.
  if (!toChequeCaption.isEmpty()) {
    mToChequeButton = button(toChequeCaption, "ToChequeButton", "document-edit");
    connect(mToChequeButton, &QPushButton::clicked, this, [this] { handOver(); });
    row->addWidget(mToChequeButton);
  }
  row->addStretch(1);
  row->addWidget(mBackButton);
  return row;
}

// present only tells whether ADOLogo has a row. The name and logo are loaded either way, but
// fillForm uses them only when present is true.
Company FormInputScreen::company() const {
  Dataset &logo = *mDm.ADOLogo();
  const CompanyDetails d = tarvand::company::load(logo);
  Company c;
  c.present = !logo.isEmpty();
  c.name = d.name;
  c.logo = d.logo;
  return c;
}

void FormInputScreen::preview() {
  ui::guarded(this, [this] {
    const FormFields input = fields();
    // mCopies is null on a screen that never called addCopies. Passing 0 then keeps the template's
    // copy count.
    FormPreview prepared = prepareForm(mTemplates, mKind, input, company(), mCopies ? mCopies->value() : 0);
    if (prepared.outcome != FormPreview::Outcome::Ready) {
      ui::inform(this, prepared.message);
      return;
    }
    // beforePreview runs only after the template has loaded and the checks and the fill have
    // passed.
    beforePreview(input);
    // counter and claimed live in this frame, and the window's callbacks capture them by
    // reference. This holds because window.exec() returns before they leave scope.
    DocumentCounter counter(mDm.Connection(), mCounter);
    const bool shared = counter.shared();
    qint64 claimed = 0;
    FormPreviewWindow window(
        std::move(*prepared.report),
        [this, shared, &claimed] {
          // Example: after claim 57 the box shows 58. On a file, DocumentNumber raises the box by
          // one and stores it in the main window's counter.
          if (shared) {
            // The claim has moved the server's counter past this number.
            mNumber->setValue(double(claimed + 1));
            return;
          }
          DocumentNumber number(qint64(mNumber->value()), mCounter);
          number.printed();
          mNumber->setValue(double(number.shown()));
        },
        this);
    if (shared) {
      // Each printed job is a document of its own: it takes the box's number
      // when no other clerk has, else the next free one, which the box and
      // the sheet then show.
      window.setClaim(
          [this, &counter, &claimed](Report &report) {
            // The box shows the granted number before anything is painted. The sheet's shsanad
            // memo is rewritten only when the template has one. giveBack is the callback print
            // uses when a claimed job did not print.
            claimed = counter.claim(qint64(mNumber->value()));
            mNumber->setValue(double(claimed));
            if (report.find(QStringLiteral("shsanad")))
              report.setText(QStringLiteral("shsanad"), QString::number(claimed));
          },
          [&counter, &claimed] { counter.giveBack(claimed); });
    }
    window.setWindowTitle(windowTitle());
    window.exec();
  });
}

void FormInputScreen::design() {
  ui::inform(this, texts::kDesignWarning);
  designReport(this, mTemplates, mKind);
}

void FormInputScreen::back() {
  reject();
}

void FormInputScreen::setVisible(bool visible) {
  // Only the change from hidden to shown resizes and places the dialog. A hide, or a show while
  // already visible, leaves the geometry alone.
  if (visible && !isVisible()) {
    adjustSize();
    ui::fitWindowToScreen(this);
  }
  KeyFirstDialog::setVisible(visible);
}

void FormInputScreen::showEvent(QShowEvent *event) {
  KeyFirstDialog::showEvent(event);
  // On a server the number other clerks left; on a file the main window's.
  ui::guarded(this, [this] {
    const DocumentCounter counter(mDm.Connection(), mCounter);
    // With no main-window counter and no shared counter, the box keeps the value it already had.
    if (mCounter || counter.shared()) mNumber->setValue(double(counter.next()));
  });
  ui::guarded(this, [this] { mTemplates.ensureFallback(mKind); });
}

// Returning true marks the key as handled. F3 is passed on when the screen has no cheque button.
// Enter moves focus the way Tab does, in the order set by chainTabOrder.
bool FormInputScreen::handleKey(QKeyEvent *event) {
  switch (event->key()) {
  case Qt::Key_F1:
    openHelp(mHelpTopic, this);
    return true;
  case Qt::Key_F2:
    mPreviewButton->click();
    return true;
  case Qt::Key_F3:
    if (mToChequeButton) mToChequeButton->click();
    return mToChequeButton != nullptr;
  case Qt::Key_Return:
  case Qt::Key_Enter:
    focusNextChild();
    return true;
  case Qt::Key_Escape:
    mBackButton->click();
    return true;
  default:
    return false;
  }
}

bool FormInputScreen::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::FocusOut && !mInDateCheck && isVisible()) {
    auto *date = qobject_cast<DateMaskEdit *>(watched);
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    // Leaving for another field of this screen, not for a message box, a
    // pop-up or another window.
    // The check runs once the focus has arrived where it was going, so that
    // taking it back to a wrong date is not undone by that move.
    if (date && mDates.contains(date) && reason != Qt::ActiveWindowFocusReason &&
        reason != Qt::PopupFocusReason && !date->isBlank()) {
      // The deferred call uses the date widget as its context, so it is dropped if that field is
      // destroyed first. It tests visibility and mInDateCheck again because both may have changed
      // by the time it runs.
      QTimer::singleShot(0, date, [this, date] {
        if (isVisible() && !mInDateCheck) checkDateField(date);
      });
    }
  }
  return KeyFirstDialog::eventFilter(watched, event);
}

// checkDate either returns a verdict or throws Error. A throw becomes a rejection that carries the
// error's message. On rejection, each message is shown in turn with mInDateCheck set, and then
// focus returns to the field.
bool FormInputScreen::checkDateField(DateMaskEdit *field) {
  DateCheck check;
  try {
    check = checkDate(field->text());
  } catch (const Error &e) {
    check.accepted = false;
    check.messages = {e.message()};
  }
  if (check.accepted) return true;
  mInDateCheck = true;
  for (const QString &m : check.messages)
    ui::inform(this, m);
  mInDateCheck = false;
  field->setFocus();
  return false;
}

} // namespace tarvand::forms
