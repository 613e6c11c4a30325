#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace tarvand {

class Dataset;
class TDM_1;

// What sets the three small lists (accounts, descriptions, customers) apart:
// their table and shared dataset, grid headings, search column, new-row
// inputs, button captions, the message of a pick from an empty list and the
// help topic. The screen is one design configured by this.
struct MasterListConfig {
  enum class Layout { None, Persian, English };

  struct Column {
    QString field; // "Num" or a column of the table
    QString heading;
    // A value typed into the cell is checked before it is stored: the message
    // that refuses it, or empty with `value` made the form to store.
    std::function<QString(QString &value)> check = {};
  };
  struct Input {
    QString name; // object name of the input
    QString label;
    QString field;
    Layout layout = Layout::Persian;
  };

  QString objectName; // TDefOldBank, TBabat, Tmoshtari
  QString caption;
  QString table;
  std::function<Dataset *(const TDM_1 &)> dataset;
  QList<Column> columns;
  QString searchLabel;
  QString searchField;
  Layout searchLayout = Layout::Persian;
  QString newRowGroup; // empty: the single input stands alone
  QList<Input> inputs;
  // The order in which empty inputs are looked for (indexes into inputs).
  QList<int> checkOrder;
  QString searchButton, deleteButton, pickButton, backButton, saveButton;
  std::optional<QString> emptyPickMessage; // none: picking from an empty list is silent
  QString helpTopic;
};

namespace masterlist {

MasterListConfig accounts();     // TDefOldBank
MasterListConfig descriptions(); // TBabat
MasterListConfig customers();    // Tmoshtari

// Sets the list's query to the rows whose search column contains `text`
// (bound, never part of the statement), in the table's own order, and opens
// it. An empty text gives every row whose column is not null.
void search(Dataset &dataset, const MasterListConfig &config, const QString &text);

// The first input (in the list's check order) that is empty, or -1.
int firstEmptyInput(const MasterListConfig &config, const QStringList &values);

// Appends one row with `values` (in the order of config.inputs) and posts it;
// the row comes at the end of the rows shown. Opens the dataset if needed.
void appendRow(Dataset &dataset, const MasterListConfig &config, const QStringList &values);

} // namespace masterlist

} // namespace tarvand
