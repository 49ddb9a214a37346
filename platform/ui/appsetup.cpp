#include "platform/ui/appsetup.h"
#include "platform/ui/qtext.h"
#include "platform/ui/textfit.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QTranslator>

namespace mavrel::ui {

namespace {

constexpr const char* kSubstituteFamily = "IPAGothic";
constexpr const char* kSubstituteFile = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

// Make sure the fixed-pitch Japanese font is known, even where fontconfig
// has not indexed it.
void RegisterSubstituteFont() {
    if (QFontDatabase::families().contains(QString::fromLatin1(kSubstituteFamily))) return;
    if (QFile::exists(QString::fromLatin1(kSubstituteFile)))
        QFontDatabase::addApplicationFont(QString::fromLatin1(kSubstituteFile));
}

void LoadTranslation(QApplication& app, const QString& name) {
    auto* translator = new QTranslator(&app);
    if (translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    else
        delete translator;
}

}  // namespace

void SetUpApplication(QApplication& app) {
    // Only the name: a display name would be appended to every window caption.
    QApplication::setApplicationName(QStringLiteral("MAVREL"));
    RegisterSubstituteFont();
    QFont::insertSubstitution(toQString(kFormFontFamily), QString::fromLatin1(kSubstituteFamily));
    LoadTranslation(app, QStringLiteral("qtbase_ja"));
    FitTextsOfEveryWindow();
}

QIcon ProgramIcon() {
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString file = QStringLiteral(":/mavrel/icons/mavrel-%1.png").arg(size);
        if (QFile::exists(file)) icon.addFile(file, QSize(size, size));
    }
    return icon;
}

QFont FormFont(double points, bool bold) {
    QFont font(toQString(kFormFontFamily));
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

}  // namespace mavrel::ui
