#include "widgets/qt_translation.h"

#include "platform/app_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QLibraryInfo>
#include <QTranslator>

namespace tarvand {

namespace {

// Texts of Qt's print dialog that qtbase_fa (Qt 6.4) leaves in English. A
// translator asked first answers them and nothing else, so every other text
// still comes from qtbase_fa.
class MissingQtTexts final : public QTranslator {
public:
  using QTranslator::QTranslator;

  bool isEmpty() const override { return false; }

  QString translate(const char *context, const char *sourceText, const char * /*disambiguation*/,
                    int /*n*/) const override {
    if (!context || !sourceText) return {};
    return texts().value(Key{QByteArray(context), QByteArray(sourceText)});
  }

private:
  using Key = std::pair<QByteArray, QByteArray>;

  static const QHash<Key, QString> &texts() {
    static const QHash<Key, QString> table{
        {{"QPrintSettingsOutput", "Double Sided Printing"}, QStringLiteral(u"چاپ دورو")},
        {{"QPrintSettingsOutput", "Off"}, QStringLiteral(u"یک‌رو")},
        {{"QPrintSettingsOutput", "Long side binding"}, QStringLiteral(u"صحافی از لبهٔ بلند")},
        {{"QPrintSettingsOutput", "Short side binding"}, QStringLiteral(u"صحافی از لبهٔ کوتاه")},
        {{"QPrintSettingsOutput", "Pages"}, QStringLiteral(u"صفحه‌ها")},
        {{"QPrintSettingsOutput",
          "Specify pages or ranges separated by commas. Ranges are specified by two numbers separated by a "
          "hyphen. E.g: 3,5-7,9 prints pages 3, 5, 6, 7 and 9."},
         QStringLiteral(
             u"صفحه‌ها یا بازه‌ها را با ویرگول از هم جدا کنید؛ هر بازه دو عدد است با خط "
             u"تیره "
             u"میان "
             u"آن‌ها. برای نمونه 3,5-7,9 صفحه‌های 3، 5، 6، 7 و 9 را چاپ "
             u"می‌کند.")},
        // The file chooser of "print to file".
        {{"QAbstractFileIconProvider", "Folder"}, QStringLiteral(u"پوشه")},
        {{"QAbstractFileIconProvider", "Drive"}, QStringLiteral(u"درایو")},
    };
    return table;
  }
};

bool loadQtBase(QTranslator &translator) {
  const QString name = QStringLiteral("qtbase_fa");
  // The system's catalogue first; the copy shipped with the program (beside a
  // portable executable, in share/tarvand of an installed one) where the
  // system has none.
  for (const QString &folder : {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                                QDir(paths::shippedDataFolder()).filePath(QStringLiteral("translations"))}) {
    if (translator.load(name, folder)) return true;
  }
  return false;
}

} // namespace

bool installPersianQtTexts(QCoreApplication &app) {
  auto *qtBase = new QTranslator(&app);
  const bool found = loadQtBase(*qtBase);
  if (found)
    QCoreApplication::installTranslator(qtBase);
  else
    delete qtBase;
  // Installed last, so asked first.
  QCoreApplication::installTranslator(new MissingQtTexts(&app));
  return found;
}

} // namespace tarvand
