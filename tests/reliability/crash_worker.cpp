// The writer and the judge of the crash test (scripts/crash-test.sh).
//
//   crash_worker init  FOLDER        a working folder with a database, Config.ini, Rep/RSP.fr3
//   crash_worker run   FOLDER FIRST  writes in a loop until it is killed
//   crash_worker check FOLDER LOG    compares the folder with what LOG says was done
//
// `run` goes through the program's own write functions (the issue screen's
// recording, the register's edit and delete, the package installer, the
// template list's delete, the settings file, the report designer's save)
// and prints "ack ..." on standard output only after the function returned.
// Before each operation it prints "begin KIND", so that the judge knows
// which operation may have been cut off. The kill can come at any moment,
// the write of an acknowledgement included: a line without its end does not
// count.

#include "core/error.h"
#include "data/database.h"
#include "data/dataset.h"
#include "data/ini_file.h"
#include "data/settings.h"
#include "data/tdm_1.h"
#include "forms/builtin_forms.h"
#include "forms/form_kind.h"
#include "forms/report.h"
#include "forms/report_file.h"
#include "printing/cheque_issue.h"
#include "registers/register_query.h"
#include "templates/sample_template.h"
#include "templates/template_package.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <cstdio>
#include <unistd.h>

using namespace tarvand;

namespace {

// The package the installer takes again and again, and its template's name.
const QString kPackagePassword = QStringLiteral("Pkg-Test-2026");
const QString kPackageTemplate = QStringLiteral("بانک نمونه - بسته الف");

struct Folder {
  explicit Folder(const QString &root) : root(root) {}
  QString database() const { return root + QStringLiteral("/Date/Cheek.mdb"); }
  QString config() const { return root + QStringLiteral("/Config.ini"); }
  QString report() const { return root + QStringLiteral("/Rep/RSP.fr3"); }
  QString package() const { return root + QStringLiteral("/Saman.zip"); }
  QString root;
};

// One line, written with one system call, only once what it reports is done.
void say(const QString &line) {
  const QByteArray bytes = line.toUtf8() + '\n';
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(STDOUT_FILENO, bytes.constData() + done, size_t(bytes.size() - done));
    if (n <= 0) std::_Exit(3);
    done += n;
  }
}

QString chequeNumber(qint64 n) {
  return QStringLiteral("C%1").arg(n);
}

int init(const Folder &f, const QString &package) {
  QDir().mkpath(f.root + QStringLiteral("/Date"));
  templates::createDatabaseWithSample(f.database());
  Settings{}.save(f.config());
  forms::saveReport(forms::builtinForm(forms::FormKind::RSP), f.report());
  if (!QFile::copy(package, f.package())) throw Error(QStringLiteral("cannot copy %1").arg(package));
  return 0;
}

std::optional<qint64> rowIdOf(Database &db, const QString &number) {
  QSqlQuery q = db.query(QStringLiteral("select rowid from D_Pardakht where Sh_Cheek = ?"), {number});
  if (!q.next()) return std::nullopt;
  return q.value(0).toLongLong();
}

bool templateInstalled(Database &db) {
  QSqlQuery q = db.query(QStringLiteral("select count(*) from XY where Name_Bank = ?"), {kPackageTemplate});
  return q.next() && q.value(0).toInt() > 0;
}

[[noreturn]] void run(const Folder &f, qint64 first) {
  TDM_1 dm;
  dm.connectTo(f.database());
  dm.openDatasets();
  Database &db = dm.Connection();
  // Cheques of this run, oldest first: some are edited, some deleted.
  QList<qint64> recorded;
  QList<qint64> edited;
  for (qint64 n = first;; ++n) {
    switch (n % 6) {
    case 0:
    case 3: {
      say(QStringLiteral("begin record %1").arg(chequeNumber(n)));
      printing::IssuedCheque c;
      c.date = QStringLiteral("1404/05/%1").arg(n % 28 + 1, 2, 10, QLatin1Char('0'));
      c.templateName = QStringLiteral("ملت");
      c.plainDigits = QString::number(1000 + n % 1000);
      c.grouped = c.plainDigits;
      c.payee = QStringLiteral("گيرنده %1").arg(n);
      c.purpose = QStringLiteral("P%1").arg(n);
      c.chequeNumber = chequeNumber(n);
      printing::recordIssuedCheque(*dm.Dastorpardakht(), c, QStringLiteral("1404/05/01"));
      recorded << n;
      say(QStringLiteral("ack record %1").arg(chequeNumber(n)));
      break;
    }
    case 1: {
      if (recorded.isEmpty()) break;
      const qint64 m = recorded.takeFirst();
      say(QStringLiteral("begin edit %1 E%2").arg(chequeNumber(m)).arg(n));
      const auto id = rowIdOf(db, chequeNumber(m));
      if (!id) throw Error(QStringLiteral("%1 is missing").arg(chequeNumber(m)));
      const std::optional<registers::RegisterRow> read =
          registers::rereadRow(db, registers::Register::Outgoing, *id);
      if (!read) throw Error(QStringLiteral("%1 cannot be read").arg(chequeNumber(m)));
      registers::RegisterRow changed = *read;
      changed.purpose = QStringLiteral("E%1").arg(n);
      if (registers::updateIssuedCheque(db, *read, changed) != registers::WriteOutcome::Written)
        throw Error(QStringLiteral("%1 was not written").arg(chequeNumber(m)));
      edited << m;
      say(QStringLiteral("ack edit %1 E%2").arg(chequeNumber(m)).arg(n));
      break;
    }
    case 2: {
      if (edited.isEmpty()) break;
      // Every other edited cheque goes, so that edits stay to be checked.
      const qint64 m = edited.takeFirst();
      if (m % 4 != 0) break;
      say(QStringLiteral("begin delete %1").arg(chequeNumber(m)));
      const auto id = rowIdOf(db, chequeNumber(m));
      if (!id) throw Error(QStringLiteral("%1 is missing").arg(chequeNumber(m)));
      const std::optional<registers::RegisterRow> read =
          registers::rereadRow(db, registers::Register::Outgoing, *id);
      if (!read || registers::deleteRegisterRow(db, registers::Register::Outgoing, *read) !=
                       registers::WriteOutcome::Written)
        throw Error(QStringLiteral("%1 was not deleted").arg(chequeNumber(m)));
      say(QStringLiteral("ack delete %1").arg(chequeNumber(m)));
      break;
    }
    case 4: {
      say(QStringLiteral("begin template"));
      if (templateInstalled(db)) {
        // As the template list deletes: its dataset on the row, remove.
        Dataset *list = dm.DBLookbank2();
        list->close();
        list->open();
        for (list->first(); !list->eof(); list->next()) {
          if (list->field(QStringLiteral("Name_Bank")) == kPackageTemplate) break;
        }
        if (list->eof()) throw Error(QStringLiteral("the template list lacks the package's template"));
        list->remove();
        say(QStringLiteral("ack template absent"));
      } else {
        const templates::PackageInstall done =
            templates::installPackage(*dm.xy(), f.package(), kPackagePassword);
        if (!done.installed || done.templateName != kPackageTemplate)
          throw Error(QStringLiteral("the package was not installed"));
        say(QStringLiteral("ack template present"));
      }
      break;
    }
    case 5: {
      say(QStringLiteral("begin files"));
      Settings settings = Settings::load(f.config());
      settings.shsanad = n;
      settings.save(f.config());
      say(QStringLiteral("ack config %1").arg(n));
      forms::Report report = forms::loadReport(f.report());
      report.setText(QStringLiteral("shsanad"), QString::number(n));
      forms::saveReport(report, f.report());
      say(QStringLiteral("ack report %1").arg(n));
      break;
    }
    }
  }
}

// What the log says must be there.
struct Expected {
  QHash<QString, QString> cheques; // number -> purpose ("" while not edited), while not deleted
  QSet<QString> deleted;
  // Operations begun and never acknowledged: each may or may not have happened.
  QHash<QString, QString> cutEdits; // number -> the purpose it was being given
  QSet<QString> cutDeletes;
  bool templateCut = false; // after the last acknowledged template operation
  std::optional<bool> templatePresent;
  qint64 config = -1;
  qint64 report = -1;
  QHash<QString, int> acks; // by kind
  int acknowledged = 0;
};

Expected readLog(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw Error(QStringLiteral("cannot read %1").arg(path));
  Expected e;
  QStringList open; // the operation begun and not yet acknowledged
  auto cut = [&e, &open] {
    if (open.value(1) == QLatin1String("edit")) e.cutEdits.insert(open.value(2), open.value(3));
    if (open.value(1) == QLatin1String("delete")) e.cutDeletes.insert(open.value(2));
    if (open.value(1) == QLatin1String("template")) e.templateCut = true;
    open.clear();
  };
  const QByteArray all = file.readAll();
  // Only whole lines: the last one may have been cut short by the kill.
  for (const QByteArray &raw : all.split('\n').mid(0, all.count('\n'))) {
    const QStringList w = QString::fromUtf8(raw).split(QLatin1Char(' '));
    if (w.first() == QLatin1String("begin")) {
      cut();
      open = w;
      continue;
    }
    if (w.first() != QLatin1String("ack")) continue;
    ++e.acknowledged;
    const QString kind = w.value(1);
    ++e.acks[kind];
    if (kind != QLatin1String("config")) open.clear(); // the files' step ends with the report
    if (kind == QLatin1String("record")) {
      e.cheques.insert(w.value(2), QString());
    } else if (kind == QLatin1String("edit")) {
      e.cheques.insert(w.value(2), w.value(3));
    } else if (kind == QLatin1String("delete")) {
      e.cheques.remove(w.value(2));
      e.deleted.insert(w.value(2));
    } else if (kind == QLatin1String("template")) {
      e.templatePresent = w.value(2) == QLatin1String("present");
      e.templateCut = false;
    } else if (kind == QLatin1String("config")) {
      e.config = w.value(2).toLongLong();
    } else if (kind == QLatin1String("report")) {
      e.report = w.value(2).toLongLong();
    }
  }
  cut();
  return e;
}

int check(const Folder &f, const QString &log) {
  const Expected e = readLog(log);
  int found = 0;
  QStringList faults;

  // Opened as the program's next start opens it: a transaction the kill cut
  // off is rolled back from its journal here.
  Database db;
  db.open(f.database());
  QString integrity;
  {
    QSqlQuery q = db.query(QStringLiteral("PRAGMA integrity_check"));
    while (q.next())
      integrity += (integrity.isEmpty() ? QString() : QStringLiteral("; ")) + q.value(0).toString();
  }
  QHash<QString, QStringList> rows; // number -> purposes
  {
    QSqlQuery q = db.query(QStringLiteral("select Sh_Cheek, Babat from D_Pardakht where Sh_Cheek like 'C%'"));
    while (q.next())
      rows[q.value(0).toString()] << q.value(1).toString();
  }
  int chequeAcks = 0;
  for (auto it = e.cheques.cbegin(); it != e.cheques.cend(); ++it) {
    const QString number = it.key();
    const int acked = it.value().isEmpty() ? 1 : 2; // recorded, and edited when it was
    const QStringList there = rows.value(number);
    if (there.isEmpty() && e.cutDeletes.contains(number)) {
      chequeAcks += acked; // a later delete happened without its acknowledgement
      continue;
    }
    if (there.size() != 1) {
      faults << QStringLiteral("%1: %2 rows, acknowledged as recorded").arg(number).arg(there.size());
      continue;
    }
    const QString purpose = there.first();
    const QString own = it.value().isEmpty() ? QStringLiteral("P") + number.mid(1) : it.value();
    if (purpose == own || (e.cutEdits.contains(number) && purpose == e.cutEdits.value(number)))
      chequeAcks += acked;
    else
      faults << QStringLiteral("%1: purpose %2, acknowledged %3").arg(number, purpose, own);
  }
  for (const QString &gone : e.deleted) {
    // A deleted cheque was recorded and edited before, each acknowledged.
    if (rows.contains(gone))
      faults << QStringLiteral("%1: still there, acknowledged as deleted").arg(gone);
    else
      chequeAcks += 3;
  }
  found += chequeAcks;
  for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
    if (it.value().size() > 1) faults << QStringLiteral("%1: %2 rows").arg(it.key()).arg(it.value().size());
  }

  if (e.templatePresent) {
    QSqlQuery q = db.query(QStringLiteral("select count(*) from XY where Name_Bank = ?"), {kPackageTemplate});
    const int count = q.next() ? q.value(0).toInt() : -1;
    if (count > 1)
      faults << QStringLiteral("the package's template is there %1 times").arg(count);
    else if ((count == 1) == *e.templatePresent || e.templateCut)
      found += e.acks.value(QStringLiteral("template"));
    else
      faults << QStringLiteral("the package's template is %1, acknowledged %2")
                    .arg(count == 1 ? QStringLiteral("present") : QStringLiteral("absent"),
                         *e.templatePresent ? QStringLiteral("present") : QStringLiteral("absent"));
  }
  db.close();

  // Config.ini whole: read back and written again, it gives the very same bytes.
  const QByteArray configBytes = [&] {
    QFile file(f.config());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }();
  try {
    IniFile ini = IniFile::load(f.config());
    Settings settings;
    settings.read(ini);
    settings.write(ini);
    if (ini.toBytes() != configBytes)
      faults << QStringLiteral("Config.ini is not whole (%1 bytes)").arg(configBytes.size());
    else if (settings.shsanad < e.config)
      faults << QStringLiteral("Config.ini holds %1, acknowledged %2").arg(settings.shsanad).arg(e.config);
    else
      found += e.acks.value(QStringLiteral("config"));
  } catch (const Error &error) {
    faults << QStringLiteral("Config.ini does not load: %1").arg(error.message());
  }

  try {
    const forms::Report report = forms::loadReport(f.report());
    const forms::ReportObject *memo = report.find(QStringLiteral("shsanad"));
    const qint64 value = memo ? memo->text.toLongLong() : -1;
    if (value < e.report)
      faults << QStringLiteral("RSP.fr3 holds %1, acknowledged %2").arg(value).arg(e.report);
    else
      found += e.acks.value(QStringLiteral("report"));
  } catch (const Error &error) {
    faults << QStringLiteral("RSP.fr3 does not load: %1").arg(error.message());
  }

  std::printf("operations acknowledged: %d\noperations found: %d\nintegrity check: %s\n", e.acknowledged,
              found, integrity.toUtf8().constData());
  for (const QString &fault : faults)
    std::printf("LOST: %s\n", fault.toUtf8().constData());
  return faults.isEmpty() && integrity == QLatin1String("ok") && found == e.acknowledged ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[]) {
  // The report and template code measure text: fonts want a GUI application.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  try {
    if (args.size() == 4 && args.at(1) == QLatin1String("init")) return init(Folder(args.at(2)), args.at(3));
    if (args.size() == 4 && args.at(1) == QLatin1String("run"))
      run(Folder(args.at(2)), args.at(3).toLongLong());
    if (args.size() == 4 && args.at(1) == QLatin1String("check"))
      return check(Folder(args.at(2)), args.at(3));
  } catch (const Error &e) {
    std::fprintf(stderr, "crash_worker: %s\n", e.message().toUtf8().constData());
    return 2;
  }
  std::fprintf(stderr, "usage: crash_worker init FOLDER PACKAGE | run FOLDER FIRST | check FOLDER LOG\n");
  return 2;
}
