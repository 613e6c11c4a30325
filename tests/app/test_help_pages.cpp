#include "tests/test_support.h"
#include "widgets/help_window.h"
#include "widgets/interface_font.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QQueue>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QStringDecoder>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>

using namespace tarvand;

// The manual as it ships (resources/home/Help): every topic that a screen
// opens with F1 or its help button has its page, every page loads in the help
// window, and every link from page to page (and to an anchor in it) leads
// somewhere. The topics are read from the program's sources, not listed here,
// so a screen that gains a help key without a page fails this test.

namespace {

QString sourceDir() {
  return qEnvironmentVariable("TARVAND_SOURCE_DIR");
}

QString helpDir() {
  return sourceDir() + QStringLiteral("/resources/home/Help");
}

QByteArray readAll(const QString &path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The folders of the program's own sources: not the tests (whose pages are
// made up), not a build tree, not hidden ones.
bool isProgramSource(const QFileInfo &folder) {
  const QString name = folder.fileName();
  return !name.startsWith(QLatin1Char('.')) && name != QLatin1String("tests") &&
         !QFileInfo::exists(folder.filePath() + QStringLiteral("/CMakeCache.txt"));
}

// Every string literal of a C++ source that names a page ("ChOut.htm"): the
// topics handed to openHelp and installHelpKey, the constants that hold them
// and the help window's first page.
QSet<QString> topicsInSources() {
  static const QRegularExpression literal(QStringLiteral(R"re("([^"\\/\s]+\.htm)")re"));
  QSet<QString> topics;
  const QFileInfoList top = QDir(sourceDir()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QFileInfo &folder : top) {
    if (!isProgramSource(folder)) continue;
    QDirIterator it(folder.filePath(), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString text = QString::fromUtf8(readAll(it.next()));
      for (const QRegularExpressionMatch &m : literal.globalMatch(text))
        topics.insert(m.captured(1));
    }
  }
  return topics;
}

// The pages as named in the folder, letter case and all: a link to "chout.htm"
// finds nothing where names are case-sensitive.
QStringList pageNames() {
  return QDir(helpDir()).entryList({QStringLiteral("*.htm")}, QDir::Files, QDir::Name);
}

// The targets of the links of a page, as written.
QStringList linksOf(const QString &html) {
  static const QRegularExpression href(QStringLiteral(R"re(\bhref\s*=\s*"([^"]*)")re"),
                                       QRegularExpression::CaseInsensitiveOption);
  QStringList links;
  for (const QRegularExpressionMatch &m : href.globalMatch(html))
    links << m.captured(1);
  return links;
}

bool isExternal(const QString &link) {
  const QString scheme = QUrl(link).scheme().toLower();
  return scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
         scheme == QLatin1String("mailto");
}

// The anchors a page has as the help window reads it: the names that
// QTextBrowser scrolls to for "page.htm#name".
QSet<QString> anchorsOf(const QString &page) {
  QTextBrowser browser;
  browser.setSource(QUrl::fromLocalFile(helpDir() + QLatin1Char('/') + page));
  QSet<QString> names;
  for (QTextBlock block = browser.document()->begin(); block.isValid(); block = block.next()) {
    for (const QString &n : block.charFormat().anchorNames())
      names.insert(n);
    for (auto it = block.begin(); !it.atEnd(); ++it)
      for (const QString &n : it.fragment().charFormat().anchorNames())
        names.insert(n);
  }
  return names;
}

// Where the tags of `html` do not pair up (an element closed that was not
// open, one left open at the end), or an empty text when they all do.
QString unbalancedTags(QString html) {
  static const QRegularExpression comment(QStringLiteral("<!--.*?-->"),
                                          QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression tag(QStringLiteral(R"re(<(/?)([A-Za-z][A-Za-z0-9]*)\b[^>]*?(/?)>)re"));
  static const QSet<QString> empty = {
      QStringLiteral("meta"),  QStringLiteral("br"),   QStringLiteral("hr"),
      QStringLiteral("img"),   QStringLiteral("link"), QStringLiteral("col"),
      QStringLiteral("input"), QStringLiteral("wbr"),  QStringLiteral("base")};
  html.remove(comment);
  QStringList open;
  for (const QRegularExpressionMatch &m : tag.globalMatch(html)) {
    const QString name = m.captured(2).toLower();
    if (empty.contains(name) || !m.captured(3).isEmpty()) continue;
    const int line = int(html.left(m.capturedStart()).count(QLatin1Char('\n'))) + 1;
    if (m.captured(1).isEmpty()) {
      open << name;
    } else if (open.isEmpty() || open.last() != name) {
      return QStringLiteral("line %1: </%2> closes %3")
          .arg(line)
          .arg(name, open.isEmpty() ? QStringLiteral("nothing") : u'<' + open.last() + u'>');
    } else {
      open.removeLast();
    }
  }
  return open.isEmpty() ? QString() : QStringLiteral("left open: <%1>").arg(open.join(QStringLiteral("> <")));
}

} // namespace

class TestHelpPages : public QObject {
  Q_OBJECT

private Q_SLOTS:
  void initTestCase() {
    QVERIFY2(!sourceDir().isEmpty(), "TARVAND_SOURCE_DIR is not set (ctest sets it)");
    QVERIFY2(QFileInfo(helpDir()).isDir(), qPrintable(helpDir()));
    // The face and the direction the program starts with.
    QApplication::setLayoutDirection(Qt::RightToLeft);
    ui::useInterfaceFont();
  }

  // The scan itself: it must find the topics of screens known to have help
  // (the main window's first page, the cheque issue screen, the registers),
  // or every test below could pass on nothing.
  void sourcesNameTheScreensTopics() {
    const QSet<QString> topics = topicsInSources();
    for (const char *known : {"index.htm", "chequeprint.htm", "ChOut.htm", "ChIn.htm", "backup.htm"})
      QVERIFY2(topics.contains(QString::fromLatin1(known)), known);
    QVERIFY2(topics.size() >= 13, qPrintable(QStringList(topics.cbegin(), topics.cend()).join(u' ')));
  }

  void everyTopicHasItsPage_data() {
    QTest::addColumn<QString>("topic");
    QStringList topics(topicsInSources().cbegin(), topicsInSources().cend());
    topics.sort();
    for (const QString &t : topics)
      QTest::newRow(qPrintable(t)) << t;
  }
  // F1 on the screen opens its page in the help window, not the notice that
  // the page was not found.
  void everyTopicHasItsPage() {
    QFETCH(QString, topic);
    QVERIFY2(pageNames().contains(topic), qPrintable(topic + QStringLiteral(" is not in ") + helpDir()));

    test::TempHome home;
    const QByteArray page = readAll(helpDir() + QLatin1Char('/') + topic);
    QVERIFY(!page.isEmpty());
    home.write(QStringLiteral("Help/") + topic, page);
    HelpWindow window;
    window.showTopic(topic);
    QCOMPARE(window.currentSource(), home.file(QStringLiteral("Help/") + topic));
    QVERIFY(!window.browser()->document()->toPlainText().trimmed().isEmpty());
  }

  void everyPageLoads_data() {
    QTest::addColumn<QString>("page");
    const QStringList pages = pageNames();
    QVERIFY(!pages.isEmpty());
    for (const QString &p : pages)
      QTest::newRow(qPrintable(p)) << p;
  }
  // Plain HTML that QTextBrowser shows right to left: UTF-8, a title and a
  // heading, every element closed where it was opened, no scripts. The
  // letters are those of the program's texts (ARABIC YEH, KEHEH), so that a
  // word reads and looks the same on a page and on the screen it explains.
  // In the help window the page fits the window's width: a line or a table
  // wider than the window would be cut at its edge until the reader scrolls
  // sideways. TARVAND_SCREENSHOTS names a folder for a picture of each page
  // as the window shows it.
  void everyPageLoads() {
    QFETCH(QString, page);
    const QByteArray bytes = readAll(helpDir() + QLatin1Char('/') + page);
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString html = utf8(bytes);
    QVERIFY2(!utf8.hasError(), "not UTF-8");
    QVERIFY(html.startsWith(QLatin1String("<!DOCTYPE html>")));
    QVERIFY(html.contains(QLatin1String("<meta charset=\"utf-8\">")));
    QVERIFY(html.contains(QLatin1String("<html dir=\"rtl\" lang=\"fa\">")));
    QVERIFY(html.contains(QLatin1String("<body dir=\"rtl\">")));
    const QString unbalanced = unbalancedTags(html);
    QVERIFY2(unbalanced.isEmpty(), qPrintable(unbalanced));
    QVERIFY(!html.contains(QLatin1String("<script"), Qt::CaseInsensitive));
    QVERIFY(!html.contains(QLatin1String("javascript:"), Qt::CaseInsensitive));
    for (const char16_t other : {u'\u06CC', u'\u0643', u'\u0649'}) {
      const qsizetype at = html.indexOf(QChar(other));
      QVERIFY2(at < 0, qPrintable(QStringLiteral("U+%1 at line %2")
                                      .arg(int(other), 4, 16, QLatin1Char('0'))
                                      .arg(html.left(at).count(QLatin1Char('\n')) + 1)));
    }

    test::TempHome home;
    for (const QString &p : pageNames())
      home.write(QStringLiteral("Help/") + p, readAll(helpDir() + QLatin1Char('/') + p));
    HelpWindow window;
    window.showTopic(page);
    QCOMPARE(window.currentSource(), home.file(QStringLiteral("Help/") + page));
    QTextBrowser *browser = window.browser();
    QVERIFY2(!browser->documentTitle().trimmed().isEmpty(), "no title");
    QVERIFY(html.contains(QLatin1String("<h1>")));
    QVERIFY(browser->document()->toPlainText().size() > 200);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(browser->horizontalScrollBar()->maximum(), 0);

    if (const QString dir = qEnvironmentVariable("TARVAND_SCREENSHOTS"); !dir.isEmpty()) {
      QTest::qWait(200); // let the window paint
      QDir().mkpath(dir);
      const QString name = QFileInfo(page).completeBaseName() + QStringLiteral(".png");
      QVERIFY(window.grab().save(QDir(dir).filePath(name)));
    }
  }

  void everyLinkLeadsToAPage_data() { everyPageLoads_data(); }
  void everyLinkLeadsToAPage() {
    QFETCH(QString, page);
    const QStringList pages = pageNames();
    const QString html = QString::fromUtf8(readAll(helpDir() + QLatin1Char('/') + page));
    QStringList broken;
    for (const QString &link : linksOf(html)) {
      if (isExternal(link)) continue;
      const qsizetype hash = link.indexOf(QLatin1Char('#'));
      const QString target = hash < 0 ? link : link.left(hash);
      const QString anchor = hash < 0 ? QString() : link.mid(hash + 1);
      const QString targetPage = target.isEmpty() ? page : target;
      if (!pages.contains(targetPage)) {
        broken << link + QStringLiteral(" (no page ") + targetPage + u')';
        continue;
      }
      if (!anchor.isEmpty() && !anchorsOf(targetPage).contains(anchor))
        broken << link + QStringLiteral(" (no anchor ") + anchor + QStringLiteral(" in ") + targetPage + u')';
    }
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QStringLiteral("; "))));
  }

  // Nothing in the manual is out of reach: every page can be found from the
  // first one by following links.
  void everyPageIsReachedFromTheFirst() {
    const QStringList pages = pageNames();
    const QString first = QString::fromLatin1(HelpWindow::kIndexPage);
    QVERIFY(pages.contains(first));
    QSet<QString> reached{first};
    QQueue<QString> todo;
    todo.enqueue(first);
    while (!todo.isEmpty()) {
      const QString page = todo.dequeue();
      for (const QString &link : linksOf(QString::fromUtf8(readAll(helpDir() + QLatin1Char('/') + page)))) {
        if (isExternal(link)) continue;
        const QString target = link.section(QLatin1Char('#'), 0, 0);
        if (target.isEmpty() || !pages.contains(target) || reached.contains(target)) continue;
        reached.insert(target);
        todo.enqueue(target);
      }
    }
    QStringList unreached;
    for (const QString &p : pages)
      if (!reached.contains(p)) unreached << p;
    QVERIFY2(unreached.isEmpty(), qPrintable(unreached.join(u' ')));
  }
};

QTEST_MAIN(TestHelpPages)
#include "test_help_pages.moc"
