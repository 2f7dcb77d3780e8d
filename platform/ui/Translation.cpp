#include "Translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

// Qt's own translations folder first; then the "translations" folder beside the program, where
// the Windows setup program puts them (Qt's folder there is where Qt was built).
QStringList TranslationFolders() {
    return {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
            QCoreApplication::applicationDirPath() + QStringLiteral("/translations")};
}

} // namespace

bool InstallQtTranslation() {
    auto* translator = new QTranslator(QCoreApplication::instance());
    for (const QString& folder : TranslationFolders()) {
        if (translator->load(QStringLiteral("qtbase_ja"), folder) &&
            QCoreApplication::installTranslator(translator))
            return true;
    }
    delete translator;
    return false;
}
