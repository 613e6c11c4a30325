#include "masterdata/master_list.h"

#include "data/dataset.h"
#include "data/tdm_1.h"
#include "masterdata/master_texts.h"
#include "text/letter_fold.h"
#include "text/payee_id.h"

namespace tarvand::masterlist {

using namespace mdtexts;
using Layout = MasterListConfig::Layout;

MasterListConfig accounts() {
  MasterListConfig c;
  c.objectName = QStringLiteral("TDefOldBank");
  c.caption = kAccountsCaption;
  c.table = QStringLiteral("OldBank");
  c.dataset = [](const TDM_1 &dm) { return dm.ADOOldBank(); };
  c.columns = {{QStringLiteral("Num"), kHeadingNum},
               {QStringLiteral("Name_bank"), kHeadingBank},
               {QStringLiteral("Shobe"), kHeadingBranch},
               {QStringLiteral("Sn_hessab"), kHeadingAccountNo}};
  c.searchLabel = kSearchBank;
  c.searchField = QStringLiteral("Name_bank");
  c.newRowGroup = kNewAccountGroup;
  c.inputs = {{QStringLiteral("sEdit1"), kInputBank, QStringLiteral("Name_bank"), Layout::Persian},
              {QStringLiteral("sEdit2"), kInputBranch, QStringLiteral("Shobe"), Layout::Persian},
              {QStringLiteral("sEdit3"), kInputAccountNo, QStringLiteral("Sn_hessab"), Layout::English}};
  // The account number is what users forget most; it is asked for first.
  c.checkOrder = {2, 0, 1};
  c.searchButton = kSearchButton;
  c.deleteButton = kDeleteButton;
  c.pickButton = kAccountsPickButton;
  c.backButton = kAccountsBackButton;
  c.saveButton = kSaveButton;
  c.emptyPickMessage = kNothingFound;
  c.helpTopic = kAccountsHelp;
  return c;
}

MasterListConfig descriptions() {
  MasterListConfig c;
  c.objectName = QStringLiteral("TBabat");
  c.caption = kDescriptionsCaption;
  c.table = QStringLiteral("babat");
  c.dataset = [](const TDM_1 &dm) { return dm.ADObabat(); };
  c.columns = {{QStringLiteral("Num"), kHeadingNum}, {QStringLiteral("Sharh"), kHeadingDescription}};
  c.searchLabel = kSearchDescription;
  c.searchField = QStringLiteral("Sharh");
  c.newRowGroup = kNewDescriptionGroup;
  c.inputs = {{QStringLiteral("sEdit1"), kInputDescription, QStringLiteral("Sharh"), Layout::Persian}};
  c.checkOrder = {0};
  c.searchButton = kSearchButton;
  c.deleteButton = kDeleteButton;
  c.pickButton = kDescriptionsPickButton;
  c.backButton = kDescriptionsBackButton;
  c.saveButton = kSaveButton;
  c.emptyPickMessage = kNothingFound;
  c.helpTopic = kDescriptionsHelp;
  return c;
}

MasterListConfig customers() {
  MasterListConfig c = descriptions();
  c.objectName = QStringLiteral("Tmoshtari");
  c.caption = kCustomersCaption;
  c.table = QStringLiteral("Skin");
  c.dataset = [](const TDM_1 &dm) { return dm.ADOmosh(); };
  // An empty national ID is allowed (not known yet); a typed one is checked
  // and kept in Latin digits.
  auto nationalId = [](QString &value) {
    if (value.trimmed().isEmpty()) {
      value.clear();
      return QString();
    }
    const nationalid::Check check = nationalid::checkPayee(value);
    if (check.valid) value = check.digits;
    return check.message;
  };
  c.columns = {{QStringLiteral("Num"), kHeadingNum},
               {QStringLiteral("skin"), kHeadingCustomer},
               {QStringLiteral("CodeMelli"), kHeadingNationalId, nationalId}};
  c.searchLabel = kSearchCustomer;
  c.searchField = QStringLiteral("skin");
  c.searchLayout = Layout::None;
  c.newRowGroup.clear();
  c.inputs = {{QStringLiteral("sEdit1"), kNewCustomer, QStringLiteral("skin"), Layout::Persian}};
  c.emptyPickMessage.reset();
  return c;
}

void search(Dataset &dataset, const MasterListConfig &config, const QString &text) {
  // Table and column come from the configuration, never from the user.
  dataset.close();
  // "%" and "_" the user types stay wildcards; a backslash is taken as it
  // is, which PostgreSQL would otherwise read as its escape character. Both
  // yehs and both kafs find each other.
  QString pattern = text::foldLetters(text);
  pattern.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
  dataset.setSql(QStringLiteral("select * from %1 where %2 like ? escape '\\'")
                     .arg(config.table, text::foldedSql(config.searchField)));
  dataset.setParams({QStringLiteral("%") + pattern + QStringLiteral("%")});
  dataset.open();
}

int firstEmptyInput(const MasterListConfig &config, const QStringList &values) {
  for (int i : config.checkOrder)
    if (i >= values.size() || values.at(i).isEmpty()) return i;
  return -1;
}

void appendRow(Dataset &dataset, const MasterListConfig &config, const QStringList &values) {
  if (!dataset.isOpen()) dataset.open();
  dataset.append();
  try {
    for (int i = 0; i < config.inputs.size() && i < values.size(); ++i)
      dataset.setField(config.inputs.at(i).field, values.at(i));
    dataset.post();
  } catch (...) {
    // A refused row must not stay half-inserted in the shared dataset.
    dataset.cancel();
    throw;
  }
}

} // namespace tarvand::masterlist
