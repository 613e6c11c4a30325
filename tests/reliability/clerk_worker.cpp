// One clerk of two on one register file (tests/reliability/test_two_clerks.cpp).
//
//   clerk_worker run DATABASE NAME COUNT
//
// Works as the program does, through its own functions: records COUNT
// cheques from the cheque screen's day list, edits and deletes some of its
// own in the register, adds customers from the customer list, claims
// document numbers as the forms do when they print, installs templates as the
// package installer writes them and deletes some from the template list.
// Each operation is acknowledged on standard output ("ack ...") only after
// its function returned. A write that did not get the file's lock in time is
// what the clerk sees as the busy message: it is counted ("busy ...") and
// tried again, as the clerk would. Any other failure ends the run with
// status 2 and the message on standard error.

#include "core/common_texts.h"
#include "core/error.h"
#include "data/database.h"
#include "data/dataset.h"
#include "data/document_counter.h"
#include "data/schema_upgrade.h"
#include "data/tdm_1.h"
#include "masterdata/master_list.h"
#include "printing/cheque_issue.h"
#include "registers/register_query.h"
#include "templates/template_writer.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QStringList>

#include <cstdio>
#include <functional>

using namespace tarvand;

namespace {

const QString kToday = QStringLiteral("1403/02/10");

void say(const QString &line) {
  std::printf("%s\n", line.toUtf8().constData());
  std::fflush(stdout);
}

// Runs `work` until it gets through the other program's lock.
void asClerk(const QString &kind, const std::function<void()> &work) {
  for (;;) {
    try {
      work();
      return;
    } catch (const Error &e) {
      if (e.message() != texts::kDatabaseBusy) throw;
      say(QStringLiteral("busy %1").arg(kind));
    }
  }
}

qint64 rowIdOf(Database &db, const QString &number) {
  QSqlQuery q = db.query(QStringLiteral("select rowid from D_Pardakht where Sh_Cheek = ?"), {number});
  if (!q.next()) throw Error(QStringLiteral("%1 is missing").arg(number));
  return q.value(0).toLongLong();
}

int run(const QString &database, const QString &name, int count) {
  TDM_1 dm;
  dm.connectTo(database);
  int updated = 1;
  upgradeSchema(dm, updated);
  dm.openDatasets();
  Database &db = dm.Connection();
  // The cheque screen shows the day's cheques and records into that list.
  Dataset &issued = *dm.Dastorpardakht();
  printing::showIssuedOn(issued, kToday);
  // This clerk's own counter of Config.ini; the file's counter is shared.
  qint64 local = 0;
  DocumentCounter counter(db, &local);
  const MasterListConfig customers = masterlist::customers();
  QStringList mine;      // recorded and not deleted
  QStringList installed; // templates installed and not deleted

  for (int i = 0; i < count; ++i) {
    const QString number = QStringLiteral("%1-%2").arg(name).arg(i);
    asClerk(QStringLiteral("record"), [&] {
      printing::IssuedCheque c;
      c.date = QStringLiteral("1403/05/%1").arg(i % 28 + 1, 2, 10, QLatin1Char('0'));
      c.templateName = QStringLiteral("چک نمونه");
      c.plainDigits = QString::number(1000 + i);
      c.grouped = c.plainDigits;
      c.payee = QStringLiteral("گيرنده %1").arg(number);
      c.purpose = QStringLiteral("P");
      c.chequeNumber = number;
      printing::recordIssuedCheque(issued, c, kToday);
    });
    mine << number;
    say(QStringLiteral("ack record %1").arg(number));

    if (i % 4 == 1) {
      const QString target = mine.at(mine.size() - 2);
      const QString purpose = QStringLiteral("E%1").arg(i);
      asClerk(QStringLiteral("edit"), [&] {
        const auto read = registers::rereadRow(db, registers::Register::Outgoing, rowIdOf(db, target));
        if (!read) throw Error(QStringLiteral("%1 cannot be read").arg(target));
        registers::RegisterRow changed = *read;
        changed.purpose = purpose;
        if (registers::updateIssuedCheque(db, *read, changed) != registers::WriteOutcome::Written)
          throw Error(QStringLiteral("%1 was not written").arg(target));
      });
      say(QStringLiteral("ack edit %1 %2").arg(target, purpose));
    }
    if (i % 10 == 2) {
      const QString target = mine.takeAt(mine.size() - 3);
      asClerk(QStringLiteral("delete"), [&] {
        const auto read = registers::rereadRow(db, registers::Register::Outgoing, rowIdOf(db, target));
        if (!read || registers::deleteRegisterRow(db, registers::Register::Outgoing, *read) !=
                         registers::WriteOutcome::Written)
          throw Error(QStringLiteral("%1 was not deleted").arg(target));
      });
      say(QStringLiteral("ack delete %1").arg(target));
    }
    if (i % 10 == 3) {
      QString id;
      asClerk(QStringLiteral("customer"), [&] {
        masterlist::appendRow(*dm.ADOmosh(), customers, {number});
        id = dm.ADOmosh()->field(QStringLiteral("ID"));
      });
      say(QStringLiteral("ack customer %1 %2").arg(number, id));
    }
    if (i % 10 == 4) {
      qint64 claimed = -1;
      asClerk(QStringLiteral("number"), [&] { claimed = counter.claim(counter.next()); });
      say(QStringLiteral("ack number %1").arg(claimed));
    }
    if (i % 50 == 5) {
      const QString templateName = QStringLiteral("قالب %1").arg(number);
      asClerk(QStringLiteral("template"), [&] {
        templates::insertFromPackage(*dm.xy(), {{QStringLiteral("Name_Bank"), templateName},
                                                {QStringLiteral("Date_Adad_x"), 10},
                                                {QStringLiteral("h_page"), QStringLiteral("85")}});
      });
      installed << templateName;
      say(QStringLiteral("ack template %1").arg(number));
    }
    if (i % 50 == 30 && installed.size() > 1) {
      const QString templateName = installed.takeFirst();
      asClerk(QStringLiteral("untemplate"), [&] {
        // As the template list deletes: its dataset on the row, remove.
        Dataset *list = dm.DBLookbank2();
        list->close();
        list->open();
        for (list->first(); !list->eof(); list->next())
          if (list->field(QStringLiteral("Name_Bank")) == templateName) break;
        if (list->eof()) throw Error(QStringLiteral("%1 is not in the list").arg(templateName));
        list->remove();
      });
      say(QStringLiteral("ack untemplate %1").arg(templateName.section(u' ', 1)));
    }
  }
  say(QStringLiteral("done"));
  return 0;
}

} // namespace

int main(int argc, char *argv[]) {
  QCoreApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  try {
    if (args.size() == 5 && args.at(1) == QLatin1String("run"))
      return run(args.at(2), args.at(3), args.at(4).toInt());
  } catch (const Error &e) {
    std::fprintf(stderr, "clerk_worker: %s\n", e.message().toUtf8().constData());
    return 2;
  }
  std::fprintf(stderr, "usage: clerk_worker run DATABASE NAME COUNT\n");
  return 2;
}
