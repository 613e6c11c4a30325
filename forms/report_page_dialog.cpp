/*
 * Builds a right-to-left dialog that edits a report's page setup: the paper (A4, A5 or a custom
 * size), its width and height in millimetres, the orientation, four margins and the number of
 * copies. The constructor builds the widgets, fills them from the given PageSetup, selects the
 * paper entry that matches the stored size, and only then connects paperChosen. paperChosen writes
 * a preset's size into the width and height boxes and leaves them editable only for a custom size.
 * page() reads every box back into a new PageSetup.
 */
#include "forms/report_page_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tarvand::forms {

namespace {
// The values double as indices into the paper combo box, so their order must match the items added
// to it.
enum Paper { A4, A5, Custom };
// Upright sizes in millimetres, compared exactly against the stored paper size.
const QSizeF kA4(210, 297);
const QSizeF kA5(148, 210);

// Digits and suffix keep left-to-right order inside the right-to-left dialog; setValue clamps to
// [min, max], so a stored margin of 150 shows as 100.
QDoubleSpinBox *millimetres(double min, double max) {
  auto *box = new QDoubleSpinBox;
  box->setRange(min, max);
  box->setDecimals(1);
  box->setSingleStep(0.5);
  box->setSuffix(QStringLiteral(" ميلي متر"));
  box->setLayoutDirection(Qt::LeftToRight);
  return box;
}
} // namespace

ReportPageDialog::ReportPageDialog(const PageSetup &page, QWidget *parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("تنظيم صفحه"));
  setLayoutDirection(Qt::RightToLeft);
  auto *root = new QVBoxLayout(this);

  auto *paperGroup = new QGroupBox(QStringLiteral("کاغذ"));
  auto *paperForm = new QFormLayout(paperGroup);
  mPaper = new QComboBox;
  mPaper->addItems({QStringLiteral("A4"), QStringLiteral("A5"), QStringLiteral("اندازه دلخواه")});
  paperForm->addRow(QStringLiteral("اندازه کاغذ"), mPaper);
  mWidth = millimetres(20, 1000);
  mHeight = millimetres(20, 1000);
  paperForm->addRow(QStringLiteral("پهنا"), mWidth);
  paperForm->addRow(QStringLiteral("بلندي"), mHeight);
  mOrientation = new QComboBox;
  mOrientation->addItems({QStringLiteral("عمودي"), QStringLiteral("افقي")});
  paperForm->addRow(QStringLiteral("جهت کاغذ"), mOrientation);
  root->addWidget(paperGroup);

  auto *marginGroup = new QGroupBox(QStringLiteral("حاشيه ها"));
  auto *marginForm = new QFormLayout(marginGroup);
  const QString sides[4] = {QStringLiteral("چپ"), QStringLiteral("بالا"), QStringLiteral("راست"),
                            QStringLiteral("پايين")};
  // Order left, top, right, bottom, matching the sides labels, marginBox() and page().
  const double values[4] = {page.marginLeft, page.marginTop, page.marginRight, page.marginBottom};
  for (int i = 0; i < 4; ++i) {
    mMargins[i] = millimetres(0, 100);
    mMargins[i]->setValue(values[i]);
    marginForm->addRow(sides[i], mMargins[i]);
  }
  root->addWidget(marginGroup);

  auto *printForm = new QFormLayout;
  mCopies = new QSpinBox;
  mCopies->setRange(1, 99);
  mCopies->setValue(page.copies);
  mCopies->setLayoutDirection(Qt::LeftToRight);
  printForm->addRow(QStringLiteral("تعداد نسخه"), mCopies);
  root->addLayout(printForm);

  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("تاييد"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("انصراف"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  root->addWidget(buttons);

  // Set before the paper is chosen, so a custom size keeps its stored values; for A4 or A5,
  // paperChosen writes the same numbers back.
  mWidth->setValue(page.paper.width());
  mHeight->setValue(page.paper.height());
  mOrientation->setCurrentIndex(page.landscape ? 1 : 0);
  // Only an exact upright match chooses a preset: 210 x 297 gives A4, but 297 x 210 gives Custom.
  const Paper paper = page.paper == kA4 ? A4 : page.paper == kA5 ? A5 : Custom;
  mPaper->setCurrentIndex(paper);
  // Called directly because the connection comes afterwards, and choosing index 0 on a fresh box
  // emits no change anyway.
  paperChosen();
  connect(mPaper, &QComboBox::currentIndexChanged, this, &ReportPageDialog::paperChosen);
}

void ReportPageDialog::paperChosen() {
  const int paper = mPaper->currentIndex();
  if (paper == A4) {
    mWidth->setValue(kA4.width());
    mHeight->setValue(kA4.height());
  } else if (paper == A5) {
    mWidth->setValue(kA5.width());
    mHeight->setValue(kA5.height());
  }
  mWidth->setEnabled(paper == Custom);
  mHeight->setEnabled(paper == Custom);
}

PageSetup ReportPageDialog::page() const {
  PageSetup p;
  p.paper = QSizeF(mWidth->value(), mHeight->value());
  // Index 1 is the second item added, the landscape entry.
  p.landscape = mOrientation->currentIndex() == 1;
  p.marginLeft = mMargins[0]->value();
  p.marginTop = mMargins[1]->value();
  p.marginRight = mMargins[2]->value();
  p.marginBottom = mMargins[3]->value();
  p.copies = mCopies->value();
  return p;
}

} // namespace tarvand::forms
