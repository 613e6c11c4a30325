// The cheque issue screen's print options (the [Chap] settings): the fillers
// and separator of the general page, the position, offsets, test sheet and
// check boxes of the print page, and their way to and from the settings.
#include "printing/cheque_issue_screen.h"

#include "data/tdm_1.h"
#include "printing/calibration_dialog.h"
#include "printing/calibration_page.h"
#include "printing/calibration_texts.h"
#include "printing/cheque_issue.h"
#include "printing/cheque_issue_texts.h"
#include "printing/composition_texts.h"
#include "text/riyal_edit_widget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace tarvand {

using namespace printing;
namespace it = printing::issue_texts;
namespace ct = printing::texts;

namespace {

// The [Chap] check boxes: key, caption, page (0 general, 1 print).
struct CheckSpec {
  // The [Chap] key. It is also the check box's object name and its key in mChecks, which is how
  // applyOptions and options() find each box.
  const char *key;
  // Held as a reference, so the caption must outlive the table. Here the table refers to the it::
  // constants.
  const QString &caption;
  int page;
};

// The list starts with nothing chosen, index -1, until applyOptions sets an index. options() reads
// -1 for a list that was never set.
QComboBox *choiceList(const QStringList &items, QWidget *parent) {
  auto *box = new QComboBox(parent);
  box->addItems(items);
  box->setCurrentIndex(-1);
  return box;
}

} // namespace

// Builds both option pages. The combo indexes, the two offsets, the custom text and each check
// box's state are the values that applyOptions and options() carry to and from ChapOptions.
void TChap::buildOptions(QWidget *general, QWidget *print) {
  auto *g = new QFormLayout(general);
  auto *p = new QFormLayout(print);
  mAfterPayee = choiceList(ct::kAfterPayee, general);
  mEnd = choiceList(ct::kAfterWords, general);
  mBefore = choiceList(ct::kBeforeDigits, general);
  mEndDash = choiceList(ct::kAfterDigits, general);
  mSeparator = choiceList(ct::kSeparators, general);
  g->addRow(it::kOptAfterDarvajh, mAfterPayee);
  g->addRow(it::kOptEnd, mEnd);
  g->addRow(it::kOptBefore, mBefore);
  g->addRow(it::kOptEndDash, mEndDash);
  g->addRow(it::kOptChmablagh, mSeparator);

  mPosition = choiceList(it::kPositions, print);
  mUp = new QSpinBox(print);
  mLeft = new QSpinBox(print);
  for (QSpinBox *s : {mUp, mLeft}) {
    // Both offsets are limited to ±300 millimetres.
    s->setRange(-300, 300);
    s->setSuffix(QLatin1Char(' ') + it::kMillimetre);
  }
  p->addRow(it::kOptPosition, mPosition);
  p->addRow(it::kOptPositionUD, mUp);
  p->addRow(it::kOptPositionLF, mLeft);
  // The test sheet of the chosen template, placed by the position and
  // offsets above, for reading and correcting the printer's own offset.
  auto *calibrate = new QPushButton(printing::texts::kCalibrationButton, print);
  calibrate->setObjectName(QStringLiteral("Calibration"));
  calibrate->setAutoDefault(false);
  calibrate->setIcon(QIcon::fromTheme(QStringLiteral("document-print-preview")));
  connect(calibrate, &QPushButton::clicked, this, [this] {
    const QString name = mTemplate->currentText();
    // The dialog receives a function rather than a page, so each call rebuilds the test sheet from
    // the options as they are at that moment. The template name is the one chosen when the button
    // was clicked.
    printing::TCalibration dialog([this, name] { return calibrationPage(*mDm.xy(), name, options()); }, this);
    dialog.exec();
  });
  p->addRow(QString(), calibrate);
  mCustomText = new QLineEdit(print);
  mCustomText->setObjectName(QStringLiteral("mtn_str"));

  const CheckSpec checks[] = {
      {"DateChar", it::kOptDateChar, 0}, {"P-mablagh", it::kOptPMablagh, 0},
      {"P-Date", it::kOptPDate, 0},      {"P-posht", it::kOptPPosht, 0},
      {"behavale", it::kOptBehavale, 0}, {"Prph", it::kOptPrph, 1},
      {"Negativ", it::kOptNegativ, 1},   {"Negativ_per", it::kOptNegativPer, 1},
      {"Chvaj", it::kOptChvaj, 1},       {"TLChap", it::kOptTLChap, 1},
      {"Ryl", it::kOptRyl, 1},           {"Moadel", it::kOptMoadel, 1},
      {"Moadel_R", it::kOptMoadelR, 1},  {"mtn_Ch", it::kOptMtnCh, 1},
  };
  // Each box is added to the general page or the print page by its page number, and is recorded in
  // mChecks under its key.
  for (const CheckSpec &c : checks) {
    auto *box = new QCheckBox(c.caption, c.page == 0 ? general : print);
    box->setObjectName(QString::fromLatin1(c.key));
    mChecks.insert(QString::fromLatin1(c.key), box);
    (c.page == 0 ? g : p)->addRow(box);
  }
  p->addRow(mCustomText);
  // Ryl, Moadel and Moadel_R exclude one another through equivalenceToggled, and toggling Ryl also
  // converts the amount.
  for (const char *key : {"Ryl", "Moadel", "Moadel_R"}) {
    QCheckBox *box = mChecks.value(QString::fromLatin1(key));
    connect(box, &QCheckBox::toggled, this, [this, box](bool on) { equivalenceToggled(box, on); });
  }
}

QCheckBox *TChap::option(const QString &key) const {
  return mChecks.value(key);
}

void TChap::applyOptions(const ChapOptions &o) {
  mAfterPayee->setCurrentIndex(o.After_Darvajh);
  mEnd->setCurrentIndex(o.End);
  mBefore->setCurrentIndex(o.Before);
  mEndDash->setCurrentIndex(o.EndDash);
  mSeparator->setCurrentIndex(o.chmablagh);
  mPosition->setCurrentIndex(o.Position);
  mUp->setValue(o.Position_UD);
  mLeft->setValue(o.Position_LF);
  mCustomText->setText(o.mtn_str);
  mChequeNumber->setValue(o.sh_chequ.toInt());
  // The check boxes are named by their [Chap] keys.
  for (auto it = mChecks.cbegin(); it != mChecks.cend(); ++it) {
    // With signals blocked, loading a value runs no equivalenceToggled, so no other box is
    // unchecked and the amount is not converted.
    const QSignalBlocker block(it.value());
    // Only "1" checks a box. Any other value unchecks it.
    it.value()->setChecked(o.value(it.key()) == QLatin1String("1"));
  }
  // The unit is set here because the blocked toggles do not update it.
  mUnit->setText(o.Ryl ? ct::kToman : ct::kRial);
}

// Reads the current state of every control back into a ChapOptions, the reverse of applyOptions.
// Each check box is stored as "1" or "0".
ChapOptions TChap::options() const {
  ChapOptions o;
  o.After_Darvajh = mAfterPayee->currentIndex();
  o.End = mEnd->currentIndex();
  o.Before = mBefore->currentIndex();
  o.EndDash = mEndDash->currentIndex();
  o.chmablagh = mSeparator->currentIndex();
  o.Position = mPosition->currentIndex();
  o.Position_UD = mUp->value();
  o.Position_LF = mLeft->value();
  o.mtn_str = mCustomText->text();
  o.sh_chequ = QString::number(mChequeNumber->value());
  for (auto it = mChecks.cbegin(); it != mChecks.cend(); ++it)
    o.set(it.key(), it.value()->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
  return o;
}

// The options are stored only in the shared settings object.
void TChap::storeOptions() {
  mSettings.chap = options();
}

// Turning one of the three boxes on turns the other two off. Each box unchecked this way comes
// back through toggled with on false, so nothing more is unchecked. Whenever Ryl changes, even
// when another box unchecks it, the amount is converted with switchToman and the preview is
// refreshed.
void TChap::equivalenceToggled(QCheckBox *box, bool on) {
  if (on) {
    for (const char *key : {"Ryl", "Moadel", "Moadel_R"}) {
      QCheckBox *other = mChecks.value(QString::fromLatin1(key));
      if (other != box && other->isChecked()) other->setChecked(false);
    }
  }
  if (box == mChecks.value(QStringLiteral("Ryl"))) {
    mAmount->setText(switchToman(mAmount->plainDigits(), on));
    refreshAmountPreview();
  }
}

} // namespace tarvand
