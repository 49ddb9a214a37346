// The installed program's layout, run by check_install.sh against a fresh
// `cmake --install` into MAVREL_PREFIX: a program in PREFIX/bin finds the
// help installed under PREFIX/share, keeps its settings in the user's
// configuration folder (XDG_CONFIG_HOME) and its first data files in the
// documents folder, and writes nothing beside itself, even as root; the
// desktop knows the installed file types (XDG_DATA_DIRS names PREFIX/share).
#include <gtest/gtest.h>

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMimeDatabase>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>

#include "engine/model.h"
#include "output/cliptable.h"
#include "shell/ui/frmmain.h"
#include "shell/ui/startup.h"
#include "tests/support/ui/scriptedresponder.h"

using namespace mavrel;
using namespace mavrel::ui;
using mavrel::test::ScriptedResponder;

namespace {

// Converts a UTF-8 literal, which the Japanese texts below need.
QString U(const char* s) { return QString::fromUtf8(s); }

// Empty when MAVREL_PREFIX is unset; each test asserts it is set first.
QString Prefix() { return qEnvironmentVariable("MAVREL_PREFIX"); }

// Records the documents the desktop was asked to open.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // Registers this object for file URLs, so opening a help file through QDesktopServices calls
    // open and records it instead of launching a viewer. The destructor unregisters it.
    UrlRecorder() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~UrlRecorder() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.push_back(url); }
};

// Lists hidden entries too, without . and .., sorted by name, so two listings are equal only when
// the folder holds the same names.
QStringList Entries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

TEST(Installed, FindsItsHelpAndKeepsSettingsAndDataInTheUsersFolders) {
    ASSERT_FALSE(Prefix().isEmpty()) << "MAVREL_PREFIX names the installed prefix";
    const QString bin = Prefix() + U("/bin");
    // Taken before the run and compared at the end, to show that nothing was written into bin.
    const QStringList binBefore = Entries(bin);
    ASSERT_TRUE(binBefore.contains(U("mavrel")));

    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // HOME and XDG_CONFIG_HOME point into a fresh temporary folder, so the expected settings and
    // data folders follow from it.
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(U("config"))));
    const QString settings = home.filePath(U("config/MAVREL"));
    const QString data = home.filePath(U("Documents/MAVREL"));

    const StartFolders folders = LocateStartFolders(bin);
    EXPECT_EQ(QString::fromStdString(folders.settingsFolder), settings);
    EXPECT_EQ(QString::fromStdString(folders.dataFolder), data);

    Model m;
    std::unique_ptr<FrmMain> main;
    {
        // The first start must show exactly one message, the welcome, answered Ok, and its text
        // must name the data folder. The block ends the responder before the next steps.
        ScriptedResponder r;
        r.expectMessage(U("MAVREL へようこそ"), Answer::Ok);
        main = StartUp(m, bin, folders);
        ASSERT_TRUE(main);
        ASSERT_EQ(r.shown().size(), 1u);
        EXPECT_TRUE(r.shown()[0].text.contains(data)) << r.shown()[0].text.toStdString();
    }
    // The first start created the settings file and both data files.
    EXPECT_TRUE(QFile::exists(settings + U("/mavrel.ini")));
    EXPECT_TRUE(QFile::exists(data + U("/MvlFood.mvf")));
    EXPECT_TRUE(QFile::exists(data + U("/MvlFeed.mvp")));

    {
        UrlRecorder urls;
        ScriptedResponder r;
        main->showHelp();
        main->showContextHelp();
        // Two documents must be opened: the general help first, then the context help, both under
        // PREFIX/share. cleanPath normalises the expected paths.
        ASSERT_EQ(urls.opened.size(), 2);
        EXPECT_EQ(urls.opened[0], QUrl::fromLocalFile(QDir::cleanPath(Prefix() + U("/share/mavrel/help/mavrel.html"))));
        EXPECT_EQ(urls.opened[1], QUrl::fromLocalFile(QDir::cleanPath(Prefix() + U("/share/mavrel/help/mvl.html"))));
    }

    // The settings bytes before quitting; an empty array if the file cannot be opened.
    const QByteArray settingsBefore = [&] {
        QFile f(settings + U("/mavrel.ini"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    main->move(main->pos() + QPoint(30, 20));  // the end sequence stores the new place
    {
        ScriptedResponder r;
        EXPECT_TRUE(main->quit());
    }
    QFile ini(settings + U("/mavrel.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // The changed bytes show that quitting rewrote the settings after the move. The bin listing
    // must be unchanged.
    EXPECT_NE(ini.readAll(), settingsBefore);
    EXPECT_EQ(Entries(bin), binBefore);
}

TEST(Installed, TheDesktopKnowsTheFileTypes) {
    ASSERT_FALSE(Prefix().isEmpty()) << "MAVREL_PREFIX names the installed prefix";
    // The Japanese locale makes comment() return the Japanese descriptions checked below.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    QMimeDatabase db;
    struct Case {
        const char* file;
        const char* type;
        const char* comment;
    };
    for (const Case& c : {Case{"a.mvp", "application/x-mavrel-design", "給与設計ファイル"},
                          Case{"a.MVF", "application/x-mavrel-feeds", "飼料成分ファイル"},
                          Case{"a.mvc", "application/x-mavrel-clip", "クリップファイル (給与比較)"}}) {
        SCOPED_TRACE(c.file);
        const QMimeType t = db.mimeTypeForFile(U(c.file), QMimeDatabase::MatchExtension);
        EXPECT_EQ(t.name(), U(c.type));
        EXPECT_EQ(t.comment(), U(c.comment));
    }
    // A clip file is recognised by its contents too.
    QTemporaryDir dir;
    const QString clip = dir.filePath(U("clip-without-extension"));
    // An empty table written to a file with no extension must still be recognised as a clip file
    // by its contents alone.
    ASSERT_TRUE(WriteClipFile(clip.toStdString(), ClipTable{}).ok());
    EXPECT_EQ(db.mimeTypeForFile(clip, QMimeDatabase::MatchContent).name(), U("application/x-mavrel-clip"));
}

#include "test_installed.moc"
