#pragma once

#include "data/database.h"

#include <QList>
#include <QObject>

namespace tarvand {

class Dataset;

// The data module: the one connection and the shared datasets every screen
// works on. A screen sets the query text it needs on a dataset and reopens it;
// the text stays until the next screen sets its own, so each screen sets its
// query before relying on the rows. Each dataset starts with its first query
// text and declares the columns of its table, so that a table missing one of
// them is reported when the dataset opens.
class TDM_1 final : public QObject {
  Q_OBJECT

public:
  explicit TDM_1(QObject *parent = nullptr);
  ~TDM_1() override;
  TDM_1(const TDM_1 &) = delete;
  TDM_1 &operator=(const TDM_1 &) = delete;

  Database &Connection() { return mConnection; }

  Dataset *xy() const { return mXy; }
  Dataset *DBLookbank1() const { return mDBLookbank1; }
  Dataset *DBLookbank2() const { return mDBLookbank2; }
  Dataset *ADOTShobe() const { return mADOTShobe; }
  Dataset *ADOQShobe() const { return mADOQShobe; }
  Dataset *Dastorpardakht() const { return mDastorpardakht; }
  Dataset *CheekIn() const { return mCheekIn; }
  Dataset *Sum() const { return mSum; }
  Dataset *Moghayerat() const { return mMoghayerat; }
  Dataset *ADOOldBank() const { return mADOOldBank; }
  Dataset *ADObabat() const { return mADObabat; }
  Dataset *ADOCh_In_Out() const { return mADOCh_In_Out; }
  Dataset *ADOCh_IN() const { return mADOCh_IN; }
  Dataset *ADOLogo() const { return mADOLogo; }
  Dataset *ADOmosh() const { return mADOmosh; }
  Dataset *ADOlogin() const { return mADOlogin; }
  Dataset *ADOSend_Sms() const { return mADOSend_Sms; }

  QList<Dataset *> datasets() const { return mAll; }
  Dataset *dataset(const QString &name) const; // nullptr when unknown

  // Closes every dataset and the connection, then opens `path`. Query texts
  // that screens set stay as they were.
  void connectTo(const QString &path, Database::Mode mode = Database::Mode::ReadWrite);
  // Opens the datasets the program keeps open, in the start's order:
  // templates, the two template-name lists, branch table and query, issued
  // cheques, the legacy cheque table, received cheques, the legacy received
  // cheque table, company details, descriptions, accounts, customers, sent
  // messages, and the legacy Moghayerat table. Stops at the first failure.
  void openDatasets();
  void closeDatasets();

private:
  Dataset *make(const QString &name, const QString &sql, const QString &table, bool num);
  void followTemplateBranch();

  Database mConnection;
  QList<Dataset *> mAll;
  Dataset *mXy = nullptr;
  Dataset *mDBLookbank1 = nullptr;
  Dataset *mDBLookbank2 = nullptr;
  Dataset *mADOTShobe = nullptr;
  Dataset *mADOQShobe = nullptr;
  Dataset *mDastorpardakht = nullptr;
  Dataset *mCheekIn = nullptr;
  Dataset *mSum = nullptr;
  Dataset *mMoghayerat = nullptr;
  Dataset *mADOOldBank = nullptr;
  Dataset *mADObabat = nullptr;
  Dataset *mADOCh_In_Out = nullptr;
  Dataset *mADOCh_IN = nullptr;
  Dataset *mADOLogo = nullptr;
  Dataset *mADOmosh = nullptr;
  Dataset *mADOlogin = nullptr;
  Dataset *mADOSend_Sms = nullptr;
};

} // namespace tarvand
