#include "platform/ui/appsetup.h"
#include "platform/ui/qtext.h"
#include "platform/ui/textfit.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QIconEngine>
#include <QLibraryInfo>
#include <QTranslator>
#include <optional>
#include <utility>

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

// The program's icon, one picture per size, read only when a picture is
// first asked for: a window's icon is handed to the desktop as it is shown
// (X11), or never (offscreen, Wayland's menu entry), and reading the eight
// sizes would otherwise come first on every start.
class ProgramIconEngine : public QIconEngine {
public:
    explicit ProgramIconEngine(QList<std::pair<QString, QSize>> files) : files_(std::move(files)) {}
    Q_DISABLE_COPY_MOVE(ProgramIconEngine)

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        loaded().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return loaded().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return loaded().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        return loaded().pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        if (mode != QIcon::Normal || state != QIcon::Off) return loaded().availableSizes(mode, state);
        QList<QSize> sizes;
        for (const auto& file : files_) sizes.push_back(file.second);
        return sizes;
    }
    bool isNull() override { return files_.isEmpty(); }
    QString key() const override { return QStringLiteral("MavrelProgramIcon"); }
    QIconEngine* clone() const override { return new ProgramIconEngine(files_); }

private:
    const QIcon& loaded() {
        if (!icon_) {
            icon_.emplace();
            for (const auto& [file, size] : files_) icon_->addFile(file, size);
        }
        return *icon_;
    }

    QList<std::pair<QString, QSize>> files_;
    std::optional<QIcon> icon_;
};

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
    // One icon shared by the application and every window, so that its
    // pictures are read once; kept to the end of the process, past the
    // application object.
    static const QIcon* const icon = [] {
        QList<std::pair<QString, QSize>> files;
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            const QString file = QStringLiteral(":/mavrel/icons/mavrel-%1.png").arg(size);
            if (QFile::exists(file)) files.push_back({file, QSize(size, size)});
        }
        return new QIcon(new ProgramIconEngine(std::move(files)));
    }();
    return *icon;
}

QFont FormFont(double points, bool bold) {
    QFont font(toQString(kFormFontFamily));
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

}  // namespace mavrel::ui
