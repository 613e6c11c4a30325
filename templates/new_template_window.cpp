#include "templates/new_template_window.h"

#include "data/dataset.h"
#include "data/tdm_1.h"
#include "templates/cheque_designer_window.h"
#include "templates/template_loader.h"
#include "templates/template_row.h"
#include "templates/template_texts.h"
#include "templates/template_writer.h"
#include "text/keyboard_rule_widget.h"
#include "widgets/alert_window.h"
#include "widgets/message_dialog.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvand {

namespace tx = templates::texts;

namespace {
// The leaf size is stored as the edit shows it in the C locale, so that a
// Persian-digit display never reaches the row.
QString millimetres(const QDoubleSpinBox *e) {
  return QString::number(e->value(), 'f', 2);
}
} // namespace

TSaveCheek::TSaveCheek(TDM_1 &dm, TCheekDesighn &designer, QWidget *parent)
    : KeyFirstDialog(parent), mDm(dm), mDesigner(designer) {
  setObjectName(QStringLiteral("TSaveCheek"));
  setWindowTitle(tx::kSaveCheekCaption);
  setLayoutDirection(Qt::RightToLeft);
  setModal(true);

  mName = new QLineEdit(this);
  mName->setMinimumWidth(200);
  keyboard::persianOnEnter(mName, true);
  mLength = new QDoubleSpinBox(this);
  mWidth = new QDoubleSpinBox(this);
  for (QDoubleSpinBox *e : {mLength, mWidth}) {
    e->setDecimals(2);
    e->setSingleStep(0.1);
    e->setRange(0, 1000);
    e->setLayoutDirection(Qt::LeftToRight);
    keyboard::englishOnEnter(e, true);
  }
  mLength->setValue(170.0);
  mWidth->setValue(85.0);
  auto *form = new QFormLayout;
  form->addRow(tx::kBankName, mName);
  form->addRow(tx::kLeafLength, mLength);
  form->addRow(tx::kLeafWidthCaption, mWidth);

  mSave = new QPushButton(tx::kSave, this);
  mBack = new QPushButton(tx::kBackEsc, this);
  for (QPushButton *b : {mSave, mBack})
    b->setAutoDefault(false);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(mSave);
  buttons->addStretch();
  buttons->addWidget(mBack);
  auto *root = new QVBoxLayout(this);
  root->addLayout(form);
  root->addLayout(buttons);

  connect(mSave, &QPushButton::clicked, this, &TSaveCheek::save);
  connect(mBack, &QPushButton::clicked, this, &TSaveCheek::back);
  for (QWidget *w : findChildren<QWidget *>())
    w->installEventFilter(this);

  // The designer's new-template commands open this screen. Either of the two
  // may be deleted first (they are siblings under the main window), so the
  // hook checks that this screen still exists and nothing here touches the
  // designer on the way out.
  mDesigner.openNewTemplateScreen = [self = QPointer<TSaveCheek>(this)](TCheekDesighn &) {
    if (self) self->exec();
  };
}

TSaveCheek::~TSaveCheek() = default;

void TSaveCheek::showEvent(QShowEvent *e) {
  QDialog::showEvent(e);
  mName->clear();
  mName->setFocus();
}

bool TSaveCheek::save() {
  // A name of blanks only is no name: the lists would show an empty line.
  const QString name = mName->text().trimmed();
  if (name.isEmpty()) {
    ui::inform(this, tx::kNoBankName);
    return false;
  }
  Dataset *xy = mDm.xy();
  enum class Outcome { Failed, Exists, Written } outcome = Outcome::Failed;
  ui::guarded(this, [&] {
    if (templates::TemplateRow::fetch(*xy, name)) {
      outcome = Outcome::Exists;
      return;
    }
    insertFromDesigner(*xy, name, mDesigner.canvas(), {millimetres(mLength), millimetres(mWidth)});
    outcome = Outcome::Written;
    for (Dataset *list : {mDm.DBLookbank1(), mDm.DBLookbank2()}) {
      list->close();
      list->open();
    }
  });
  if (outcome == Outcome::Exists) ui::inform(this, tx::kAlreadyExists);
  if (outcome != Outcome::Written) return false;
  mDesigner.newTemplateSaved(name);
  alertWindow().showMessage(tx::kInserted);
  accept();
  return true;
}

void TSaveCheek::back() {
  reject();
  Dataset *xy = mDm.xy();
  if (xy->sql().isEmpty()) return;
  ui::guarded(this, [&] {
    xy->close();
    xy->open();
  });
}

bool TSaveCheek::handleKey(QKeyEvent *e) {
  switch (e->key()) {
  case Qt::Key_Escape:
    mBack->click();
    return true;
  case Qt::Key_Return:
  case Qt::Key_Enter:
    focusNextChild();
    return true;
  default:
    return false;
  }
}

} // namespace tarvand
