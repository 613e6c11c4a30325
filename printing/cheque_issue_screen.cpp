// The cheque issue screen as one window: how it is laid out, its buttons and
// function keys, how it shows, sizes and places itself on the screen, and how
// keys, clicks and the focus move between its fields. Its parts are beside it:
// the inputs (cheque_issue_inputs_screen.cpp), the print options
// (cheque_issue_options_screen.cpp), the day list
// (cheque_issue_day_list_screen.cpp), and printing, recording and handing the
// cheque over (cheque_issue_actions_screen.cpp).
#include "printing/cheque_issue_screen.h"

#include "data/dataset.h"
#include "data/tdm_1.h"
#include "printing/cheque_issue.h"
#include "printing/cheque_issue_texts.h"
#include "templates/cheque_designer_window.h"
#include "text/date_mask_edit_widget.h"
#include "text/date_text.h"
#include "text/riyal_edit_widget.h"
#include "text/solar_date_picker_widget.h"
#include "text/solar_month_calendar_widget.h"
#include "widgets/fitted_window.h"
#include "widgets/help_window.h"
#include "widgets/message_dialog.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace tarvand {

using namespace printing;
namespace it = printing::issue_texts;

TChap::TChap(TDM_1 &dm, Settings &settings, TCheekDesighn *designer, Tmoshtari *customers,
             TBabat *descriptions, QWidget *parent)
    : QDialog(parent), mDm(dm), mSettings(settings), mDesigner(designer), mCustomers(customers),
      mDescriptions(descriptions) {
  setObjectName(QStringLiteral("TChap"));
  setWindowTitle(it::kCaption);
  setLayoutDirection(Qt::RightToLeft);

  // The inputs and the option pages scroll; the buttons below them and the
  // day list beside them stay in view on a laptop screen.
  auto *scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("InputScroll"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto *content = new QWidget(scroll);
  auto *contentLayout = new QVBoxLayout(content);
  contentLayout->setContentsMargins(0, 0, 0, 0);
  mInputs = new QWidget(content);
  buildInputs(mInputs);
  auto *tabs = new QTabWidget(content);
  auto *general = new QWidget(tabs);
  auto *print = new QWidget(tabs);
  tabs->addTab(general, it::kPageGeneral);
  tabs->addTab(print, it::kPagePrint);
  buildOptions(general, print);
  mDayBox = new QGroupBox(it::kDayListTitle, this);
  buildDayList(mDayBox);

  // Two rows of four, so that the column stays narrow enough for the day list.
  auto *buttons = new QGridLayout;
  auto button = [&](const QString &caption, const char *name, bool enabled, auto slot) {
    auto *b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    b->setEnabled(enabled);
    connect(b, &QPushButton::clicked, this, slot);
    const int n = buttons->count();
    buttons->addWidget(b, n / 4, n % 4);
    return b;
  };
  button(it::kBtnPrint, "sBitBtn1", true, [this] { Chap_ST(); });
  mPreviewButton = button(it::kBtnPreview, "sBitBtn2", true, [this] { pre_show(); });
  // Enabled once the payment order and receipt screens are handed in.
  mPaymentOrderButton =
      button(it::kBtnPaymentOrder, "sBitBtn3", false, [this] { handOverTo(mToPaymentOrder); });
  mReceiptButton = button(it::kBtnReceipt, "sBitBtn4", false, [this] { handOverTo(mToReceipt); });
  button(it::kBtnEditTemplate, "sBitBtn5", mDesigner != nullptr, [this] { editTemplate(); });
  button(it::kBtnNewCheque, "sBitBtn6", true, [this] { newCheque(); });
  button(it::kBtnBack, "sBitBtn7", true, [this] { reject(); });
  auto *help =
      button(it::kHelpCaption, "sBitBtn8", true, [] { openHelp(QStringLiteral("chequeprint.htm")); });
  help->setToolTip(it::kHelpHint);

  contentLayout->addWidget(mInputs);
  contentLayout->addWidget(tabs);
  contentLayout->addStretch(1);
  scroll->setWidget(content);
  // Never narrower than its content: a caption is scrolled to, not cut.
  scroll->setMinimumWidth(content->sizeHint().width() + scroll->verticalScrollBar()->sizeHint().width());
  auto *left = new QVBoxLayout;
  left->addWidget(scroll, 1);
  left->addLayout(buttons);
  auto *toggle = new QToolButton(this);
  toggle->setObjectName(QStringLiteral("DayListToggle"));
  toggle->setText(QStringLiteral("»"));
  connect(toggle, &QToolButton::clicked, this, [this] { toggleDayList(); });
  auto *layout = new QHBoxLayout(this);
  layout->addLayout(left, 3);
  layout->addWidget(toggle, 0, Qt::AlignTop);
  layout->addWidget(mDayBox, 2);

  const std::pair<Qt::Key, std::function<void()>> keys[] = {
      {Qt::Key_F2, [this] { Chap_ST(); }},
      {Qt::Key_F3, [this] { pre_show(); }},
      {Qt::Key_F6,
       [this] {
         if (mDesigner) editTemplate();
       }},
      {Qt::Key_F4, [this] { mPaymentOrderButton->click(); }},
      {Qt::Key_F5, [this] { mReceiptButton->click(); }},
      {Qt::Key_F8, [this] { newCheque(); }},
      {Qt::Key_F1, [] { openHelp(QStringLiteral("chequeprint.htm")); }},
  };
  for (const auto &[key, action] : keys)
    connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated, this, action);

  // Opening: the options of the last run, then an empty form.
  applyOptions(mSettings.chap);
  mAmount->attachedLabel()->hide();
  mDate->clearDate();
  mPayee->clear();
  mPurpose->clear();
  mAmount->setText(QStringLiteral("0"));
  mAmountWords->clear();
  mDateWords->clear();

  connectPickLists();
  connectDesigner();
}

TChap::~TChap() = default;

void TChap::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  keepOnScreen();
  mCalendar->hide();
  const QString day = today();
  {
    const QSignalBlocker block(mDayPicker);
    mDayPicker->setText(day);
  }
  mDayField->setText(day);
  ui::guarded(this, [&] {
    showDay(day);
    // The template list: every template name, the current one kept.
    const QString current = mTemplate->currentText();
    Dataset &names = *mDm.DBLookbank2();
    if (!names.isOpen()) names.open();
    const QSignalBlocker block(mTemplate);
    mTemplate->clear();
    for (names.first(); !names.eof(); names.next())
      mTemplate->addItem(names.field(QStringLiteral("Name_Bank")));
    mTemplate->setCurrentIndex(mTemplate->findText(current));
    if (mTemplate->currentIndex() < 0 && mTemplate->count() > 0) mTemplate->setCurrentIndex(0);
  });
  // The designer's amount in digits starts from "1" at the template's place.
  if (mDesigner) mDesigner->canvas().setText(templates::ItemId::AmountDigits, QStringLiteral("1"));
  templateChanged();
  mDate->setFocus();
}

void TChap::setVisible(bool visible) {
  if (visible)
    fitToScreen();
  else if (isVisible())
    mFrame = frameGeometry().size() - size(); // the window frame, known only while shown
  QDialog::setVisible(visible);
}

void TChap::fitToScreen() {
  // 550 pixels high, as wide as the content asks, and never beyond the
  // available area: the buttons must stay reachable on a laptop screen.
  const QRect area = screen()->availableGeometry();
  const QSize frame = isVisible() ? frameGeometry().size() - size() : mFrame;
  const int width =
      std::min(std::max(sizeHint().width(), minimumSizeHint().width()), area.width() - frame.width());
  const int height = std::min(550, area.height() - frame.height());
  resize(width, std::max(height, minimumSizeHint().height()));
  // A place the user chose is kept only while the whole frame stays inside.
  if (testAttribute(Qt::WA_Moved)) keepOnScreen();
}

void TChap::keepOnScreen() {
  // The one placement rule of every window: shrunk to the available area as far
  // as the layout allows and moved inside it, frame included.
  ui::fitWindowToScreen(this);
}

void TChap::toggleDayList() {
  // Narrows the screen by the day list's width, and widens it again to the
  // width it had.
  if (mDayBox->isVisible()) {
    mWideWidth = width();
    const int step = mDayBox->width() + std::max(0, layout()->spacing());
    mDayBox->hide();
    layout()->activate(); // the smaller minimum first, or the resize is refused
    resize(mWideWidth - step, height());
  } else {
    const int frame = frameGeometry().width() - width();
    mDayBox->show();
    layout()->activate();
    resize(std::min(mWideWidth, screen()->availableGeometry().width() - frame), height());
    keepOnScreen();
  }
}

bool TChap::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::KeyPress) {
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      QWidget *w = qobject_cast<QWidget *>(watched);
      if (w == mTemplate->lineEdit())
        w = mTemplate;
      else if (mChequeNumber->isAncestorOf(w))
        w = mChequeNumber;
      focusNextInChain(w);
      return true;
    }
  } else if (event->type() == QEvent::ToolTip && watched == mDayList->viewport()) {
    // Each row tells its whole cheque in its tooltip.
    auto *help = static_cast<QHelpEvent *>(event);
    const QModelIndex index = mDayList->indexAt(help->pos());
    Dataset &d = *mDm.Dastorpardakht();
    if (index.isValid() && !d.isEmpty()) {
      d.moveTo(index.row());
      QToolTip::showText(help->globalPos(), issuedChequeTooltip(d), mDayList);
    } else {
      QToolTip::hideText();
    }
    return true;
  } else if (event->type() == QEvent::MouseButtonPress && watched == mDate) {
    mCalendar->move(mDate->mapToGlobal(QPoint(0, mDate->height())));
    mCalendar->show();
  } else if (event->type() == QEvent::MouseButtonPress && watched == mPicture) {
    hidePicture();
  } else if (event->type() == QEvent::MouseButtonPress && watched == mInputs) {
    hidePicture();
    mCalendar->hide();
  } else if (event->type() == QEvent::FocusIn && (watched == mTemplate || watched == mTemplate->lineEdit())) {
    mCalendar->hide();
  } else if (event->type() == QEvent::FocusOut &&
             (watched == mTemplate || watched == mTemplate->lineEdit())) {
    // Leaving for another field of this screen, not for the list's own
    // pop-up or another window.
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && !mInDateCheck)
      leaveTemplateList();
  } else if (event->type() == QEvent::FocusOut && !mInDateCheck) {
    if (watched == mDate && !mCalendar->isVisible())
      checkDateField(mDate, mDateWords);
    else if (watched == mDayField && !mDayField->isBlank())
      checkDateField(mDayField, nullptr);
    else if (watched == mDayField) {
      // An empty day field is refused at once.
      mInDateCheck = true;
      ui::inform(this, checkDate(mDayField->text()).messages.value(0));
      mInDateCheck = false;
      mDayField->setFocus();
    } else if (watched == mAmount)
      refreshAmountPreview();
    else if ((watched == mSayadId || watched == mNationalId) && isVisible()) {
      // Not when another window or a pop-up takes the focus.
      const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
      if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
        checkIdField(static_cast<QLineEdit *>(watched));
    }
  } else if (event->type() == QEvent::FocusIn && watched == mAmount) {
    QMetaObject::invokeMethod(mAmount, &QLineEdit::selectAll, Qt::QueuedConnection);
  }
  return QDialog::eventFilter(watched, event);
}

void TChap::focusNextInChain(QWidget *from) {
  const QList<QWidget *> chain = {mDate,    mTemplate,     mPayee,   mNationalId,   mAmount,
                                  mPurpose, mChequeNumber, mSayadId, mPreviewButton};
  const qsizetype i = chain.indexOf(from);
  if (i >= 0 && i + 1 < chain.size()) chain.at(i + 1)->setFocus();
}

} // namespace tarvand
