// How tarvandctl reads a command line: the ways an option may be written,
// one line and status 2 for what it cannot read, each command's --help, and
// `tarvandctl help` listing exactly what the commands' own help says.

#include "cli/command_texts.h"
#include "tests/test_support.h"

#include <QFile>
#include <QProcess>
#include <QTest>

using namespace tarvand;

namespace {

struct Run {
  int status = -1;
  QString out;
  QString err;
};

Run tarvandctl(const QStringList &args) {
  QProcess process;
  process.start(test::binary(QStringLiteral("tarvandctl")), args);
  process.closeWriteChannel();
  process.waitForFinished(60000);
  return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
          QString::fromUtf8(process.readAllStandardError())};
}

const QString kTwoDays = QStringLiteral("2024-03-19\t1402/12/29\t4\t");

} // namespace

class CommandLineTest final : public QObject {
  Q_OBJECT
private slots:
  // Options in any order, as "--name value" or "--name=value"; given twice,
  // the last counts.
  void optionsAreReadInEveryForm_data() {
    QTest::addColumn<QStringList>("args");
    QTest::newRow("in order") << QStringList{"--from", "2024-03-19", "--to", "2024-03-20"};
    QTest::newRow("the other order") << QStringList{"--to", "2024-03-20", "--from", "2024-03-19"};
    QTest::newRow("with equals signs") << QStringList{"--from=2024-03-19", "--to=2024-03-20"};
    QTest::newRow("given twice") << QStringList{"--from",     "2000-01-01", "--to",
                                                "2024-03-20", "--from",     "2024-03-19"};
    QTest::newRow("Persian digits") << QStringList{"--from", "۲۰۲۴-۰۳-۱۹", "--to", "2024-03-20"};
  }
  void optionsAreReadInEveryForm() {
    QFETCH(QStringList, args);
    const Run run = tarvandctl(QStringList{QStringLiteral("calendar")} + args);
    QVERIFY2(run.status == 0, qPrintable(run.err));
    const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines.at(0).startsWith(kTwoDays), qPrintable(lines.at(0)));
  }

  // A positional argument may come before or after the options.
  void positionalArgumentsStandAnywhere_data() {
    QTest::addColumn<QStringList>("args");
    QTest::newRow("last") << QStringList{"--key", "/nonexistent/key", "--version", "2", "Downloader"};
    QTest::newRow("first") << QStringList{"Downloader", "--key", "/nonexistent/key", "--version", "2"};
    QTest::newRow("between") << QStringList{"--key", "/nonexistent/key", "Downloader", "--version", "2"};
  }
  void positionalArgumentsStandAnywhere() {
    QFETCH(QStringList, args);
    const Run run = tarvandctl(QStringList{QStringLiteral("sign")} + args);
    QCOMPARE(run.status, 2);
    // Read as a whole: the command got as far as the key.
    QCOMPARE(run.err, QStringLiteral("tarvandctl: cannot read the secret key /nonexistent/key\n"));
  }

  // What cannot be read is told in one line, the option as typed, and
  // nothing is done.
  void badCommandLines_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown option") << QStringList{"calendar", "--from", "2024-03-19", "--upto", "2024-03-20"}
                                    << cli::texts::kUnknownOption.arg("--upto");
    QTest::newRow("unknown option with a value")
        << QStringList{"calendar", "--from", "2024-03-19", "--upto=2024-03-20", "--to", "2024-03-21"}
        << cli::texts::kUnknownOption.arg("--upto");
    QTest::newRow("unknown option before a missing value")
        << QStringList{"calendar", "-x", "--from", "2024-03-19", "--to"}
        << cli::texts::kUnknownOption.arg("-x");
    QTest::newRow("no value") << QStringList{"calendar", "--from", "2024-03-19", "--to"}
                              << cli::texts::kMissingValue.arg("--to");
    QTest::newRow("a switch given a value")
        << QStringList{"read-package", "--password-stdin=yes", "a.zip", "b.db"}
        << cli::texts::kUnexpectedValue.arg("--password-stdin");
    QTest::newRow("unknown command") << QStringList{"calender"}
                                     << cli::texts::kUnknownCommand.arg("calender");
    QTest::newRow("an option missing") << QStringList{"calendar", "--from", "2024-03-19"}
                                       << QStringLiteral("usage: calendar --from D --to D");
    QTest::newRow("an option given empty") << QStringList{"calendar", "--from", "2024-03-19", "--to", ""}
                                           << QStringLiteral("usage: calendar --from D --to D");
    QTest::newRow("an argument too many") << QStringList{"to-solar", "2024-03-19", "2024-03-20"}
                                          << QStringLiteral("usage: to-solar YYYY-MM-DD");
    QTest::newRow("an argument missing")
        << QStringList{"sms-moment", "1395/01/10"} << QStringLiteral("usage: sms-moment DATE HH:MM");
    QTest::newRow("control characters escaped")
        << QStringList{"calendar", "--\x1b[2J"} << cli::texts::kUnknownOption.arg("--\\x1b[2J");
  }
  void badCommandLines() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const Run run = tarvandctl(args);
    QCOMPARE(run.status, 2);
    QCOMPARE(run.out, QString());
    QCOMPARE(run.err, QStringLiteral("tarvandctl: ") + message + u'\n');
  }

  // A command without options takes every argument as its own, also one that
  // looks like an option; a first --help still asks for help.
  void argumentsThatLookLikeOptions() {
    const Run negative = tarvandctl({QStringLiteral("words"), QStringLiteral("-5")});
    QCOMPARE(negative.status, 1); // a negative amount has no words
    QCOMPARE(negative.out, QStringLiteral("\n"));
    const Run dashes = tarvandctl({QStringLiteral("words"), QStringLiteral("--5")});
    QCOMPARE(dashes.status, 2);
    QVERIFY2(dashes.err.contains(QLatin1String("not an integer")), qPrintable(dashes.err));
    const Run help = tarvandctl({QStringLiteral("words"), QStringLiteral("--help")});
    QCOMPARE(help.status, 0);
    QVERIFY2(help.out.startsWith(QLatin1String("usage: tarvandctl words [N...]\n")), qPrintable(help.out));
  }

  // `tarvandctl help` lists every form of every command with what it does,
  // as the command's own --help writes it; --help names every option the
  // usage shows.
  void helpListsWhatEachCommandTakes() {
    const Run list = tarvandctl({QStringLiteral("help")});
    QCOMPARE(list.status, 0);
    QStringList lines = list.out.split(u'\n', Qt::SkipEmptyParts);
    QVERIFY(lines.size() > 25);
    QVERIFY2(lines.takeFirst().startsWith(QLatin1String("usage: tarvandctl COMMAND")), qPrintable(list.out));
    QStringList names;
    for (const QString &line : lines) {
      QVERIFY2(line.startsWith(QLatin1String("  ")) && !line.at(2).isSpace(), qPrintable(line));
      const QString name = line.mid(2).section(u' ', 0, 0);
      if (!names.contains(name)) names << name;
    }
    for (const char *name : {"compose", "export", "sayad-sheet", "words", "verify", "backup", "restore"})
      QVERIFY2(names.contains(QLatin1String(name)), name);
    for (const QString &name : names) {
      const Run help = tarvandctl({name, QStringLiteral("--help")});
      QCOMPARE(help.status, 0);
      QCOMPARE(help.err, QString());
      const QStringList helpLines = help.out.split(u'\n');
      QStringList listed;
      for (const QString &line : lines)
        if (line.mid(2).section(u' ', 0, 0) == name) listed << line.mid(2);
      // A form's usage, then what it does.
      QStringList own;
      for (qsizetype i = 0; i + 1 < helpLines.size(); ++i) {
        if (!helpLines.at(i).startsWith(QLatin1String("usage: tarvandctl "))) continue;
        const QString usage = helpLines.at(i).mid(18);
        const QString what = helpLines.at(i + 1).trimmed();
        own << usage + QStringLiteral("  ") + what;
        // Every option of the usage is explained below it.
        for (const QString &word : usage.split(u' '))
          if (word.startsWith(QLatin1String("--")) || word.startsWith(QLatin1String("[--"))) {
            const QString option = word.mid(word.indexOf(QLatin1String("--"))).remove(u']');
            QVERIFY2(help.out.contains(QStringLiteral("\n  ") + option), qPrintable(name + u' ' + option));
          }
      }
      QCOMPARE(own.size(), listed.size());
      for (qsizetype i = 0; i < own.size(); ++i)
        QCOMPARE(listed.at(i).simplified(), own.at(i).simplified());
    }
  }

  // A command that takes --db and is given none works on the server the
  // working folder's Config.ini names (here a port where nothing listens);
  // a --db given wins, and without a server the command asks for one.
  void configuredServerStandsForDb_data() {
    QTest::addColumn<bool>("server");
    QTest::addColumn<QStringList>("db");
    QTest::addColumn<QString>("says");
    QTest::newRow("the configured server") << true << QStringList() << "port 1 failed";
    QTest::newRow("--db given") << true << QStringList{"--db", "/nonexistent/Cheek.mdb"} << "/nonexistent";
    QTest::newRow("--db= given") << true << QStringList{"--db=/nonexistent/Cheek.mdb"} << "/nonexistent";
    QTest::newRow("no server") << false << QStringList() << "usage: export";
  }
  void configuredServerStandsForDb() {
    QFETCH(bool, server);
    QFETCH(QStringList, db);
    QFETCH(QString, says);
    test::TempHome home;
    if (server)
      home.write(QStringLiteral("Config.ini"),
                 "[Database]\r\nEngine=postgresql\r\nHost=127.0.0.1\r\nPort=1\r\nDatabase=cheques\r\n");
    const Run run = tarvandctl(QStringList{"export", "--register", "out", "--out", home.file("x.csv")} + db);
    QCOMPARE(run.status, 2);
    QVERIFY2(run.err.contains(says), qPrintable(run.err));
    QVERIFY(!QFile::exists(home.file("x.csv")));
  }

  void version() {
    const Run run = tarvandctl({QStringLiteral("--version")});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QStringLiteral("tarvandctl " TARVAND_VERSION "\n"));
  }
};

QTEST_GUILESS_MAIN(CommandLineTest)
#include "command_line_test.moc"
