#include "data/tdm_1.h"

#include "core/error.h"
#include "data/dataset.h"
#include "data/table_catalog.h"

namespace tarvand {

namespace {

// The branch rows of the template picked in the template-name list.
const QString kBranchesOfTemplate = QStringLiteral("Select * from Bank where Name_bank = ?");

} // namespace

TDM_1::TDM_1(QObject *parent) : QObject(parent) {
  mXy = make(QStringLiteral("xy"), QStringLiteral("Select  *  from  XY "), QStringLiteral("XY"), false);
  mDBLookbank1 = make(QStringLiteral("DBLookbank1"), QStringLiteral("Select * from XY"), QString(), false);
  mDBLookbank2 = make(QStringLiteral("DBLookbank2"), QStringLiteral("Select * from XY"), QString(), false);
  mADOTShobe = make(QStringLiteral("ADOTShobe"), kBranchesOfTemplate, QStringLiteral("Bank"), false);
  mADOQShobe =
      make(QStringLiteral("ADOQShobe"), QStringLiteral("Select * From bank"), QStringLiteral("Bank"), false);
  mDastorpardakht = make(QStringLiteral("Dastorpardakht"),
                         QStringLiteral("Select * from  D_Pardakht  order by  DateSodorCheek"),
                         QStringLiteral("D_Pardakht"), true);
  mCheekIn =
      make(QStringLiteral("CheekIn"), QStringLiteral("Select * from Cheek"), QStringLiteral("Cheek"), true);
  mSum = make(QStringLiteral("Sum"), QString(), QString(), false);
  mMoghayerat = make(QStringLiteral("Moghayerat"), QStringLiteral("Select * from Moghayerat"),
                     QStringLiteral("Moghayerat"), true);
  mADOOldBank = make(QStringLiteral("ADOOldBank"), QStringLiteral("Select * from OldBank"),
                     QStringLiteral("OldBank"), true);
  mADObabat =
      make(QStringLiteral("ADObabat"), QStringLiteral("Select * From babat"), QStringLiteral("babat"), true);
  mADOCh_In_Out = make(QStringLiteral("ADOCh_In_Out"), QStringLiteral("Select * from CheekIn"),
                       QStringLiteral("CheekIn"), true);
  mADOCh_IN = make(QStringLiteral("ADOCh_IN"), QStringLiteral("Select * From Ch_In"), QString(), false);
  mADOLogo =
      make(QStringLiteral("ADOLogo"), QStringLiteral("Select * from Logo"), QStringLiteral("Logo"), false);
  mADOmosh =
      make(QStringLiteral("ADOmosh"), QStringLiteral("Select * From Skin"), QStringLiteral("Skin"), true);
  mADOlogin =
      make(QStringLiteral("ADOlogin"), QStringLiteral("Select * from  Pass"), QStringLiteral("Pass"), false);
  mADOSend_Sms = make(QStringLiteral("ADOSend_Sms"), QStringLiteral("Select * from  SMS_Send"),
                      QStringLiteral("SMS_Send"), true);

  const QString nameBank = QStringLiteral("Name_Bank");
  mDBLookbank1->setDeclaredFields({nameBank});
  mDBLookbank2->setDeclaredFields({nameBank});
  // `look` shows the template name as the second list knows it.
  mDBLookbank1->addLookup({QStringLiteral("look"), nameBank, mDBLookbank2, nameBank, nameBank});
  connect(mDBLookbank2, &Dataset::changed, this, &TDM_1::followTemplateBranch);
  // Another program replaced the register file: the datasets read the new
  // one, each with the query its screen left on it.
  connect(&mConnection, &Database::reopened, this, [this] {
    for (Dataset *d : std::as_const(mAll)) {
      if (d->sql().trimmed().isEmpty()) continue; // Sum until a screen sets it
      try {
        d->open();
      } catch (const Error &) {
        d->close(); // a file of an older version: its screen reports it when it reads
      }
    }
  });
}

TDM_1::~TDM_1() {
  closeDatasets();
}

Dataset *TDM_1::make(const QString &name, const QString &sql, const QString &table, bool num) {
  auto *d = new Dataset(name, mConnection, this);
  d->setSql(sql);
  d->setHasNum(num);
  if (const catalog::Table *t = catalog::table(table)) {
    QStringList fields;
    QHash<QString, Dataset::ColumnLabel> labels;
    for (const catalog::Column &c : t->columns) {
      if (!c.added) fields << c.name;
      labels.insert(c.name, {c.label.isEmpty() ? c.name : c.label, c.hidden, c.identity});
    }
    d->setDeclaredFields(fields);
    d->setLabels(labels);
  }
  mAll.append(d);
  return d;
}

Dataset *TDM_1::dataset(const QString &name) const {
  for (Dataset *d : mAll)
    if (d->name().compare(name, Qt::CaseInsensitive) == 0) return d;
  return nullptr;
}

void TDM_1::followTemplateBranch() {
  if (!mADOTShobe->isOpen() || mDBLookbank2->state() != Dataset::State::Browse) return;
  const QVariantList key{mDBLookbank2->isEmpty() ? QVariant()
                                                 : mDBLookbank2->fieldValue(QStringLiteral("Name_Bank"))};
  if (key == mADOTShobe->params()) return;
  // A slot: a failure leaves the legacy branch list closed rather than escaping.
  try {
    mADOTShobe->close();
    mADOTShobe->setParams(key);
    mADOTShobe->open();
  } catch (const Error &) {
    mADOTShobe->close();
  }
}

void TDM_1::closeDatasets() {
  for (Dataset *d : mAll)
    d->close();
}

void TDM_1::connectTo(const QString &path, Database::Mode mode) {
  closeDatasets();
  mConnection.close();
  mConnection.open(path, mode);
}

void TDM_1::openDatasets() {
  const QList<Dataset *> order{mXy,      mDBLookbank1,  mDBLookbank2, mADOTShobe, mADOQShobe, mDastorpardakht,
                               mCheekIn, mADOCh_In_Out, mADOCh_IN,    mADOLogo,   mADObabat,  mADOOldBank,
                               mADOmosh, mADOSend_Sms,  mMoghayerat};
  for (Dataset *d : order) {
    if (d == mADOTShobe) {
      const bool hasTemplate = mDBLookbank2->isOpen() && !mDBLookbank2->isEmpty();
      d->setParams({hasTemplate ? mDBLookbank2->fieldValue(QStringLiteral("Name_Bank")) : QVariant()});
    }
    d->open();
  }
}

} // namespace tarvand
