// Every window and dialog, walked with figures as large as a ration can give:
// no label, option, button, frame title or grid cell may show less than its
// whole text.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionGroupBox>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

#include "engine/calc.h"
#include "engine/ui/document.h"
#include "engine/ui/frmcowmvs.h"
#include "feeds/ui/frmfeedimport.h"
#include "feeds/ui/frmfoodedit.h"
#include "feeds/ui/frmfoodselect.h"
#include "feeds/ui/frmkakaku.h"
#include "feeds/ui/frmkyuyo.h"
#include "output/ui/frmclip.h"
#include "output/ui/frmgraph.h"
#include "output/ui/frmhojohyou.h"
#include "output/ui/frmpreview.h"
#include "output/ui/frmprint.h"
#include "platform/ui/grid.h"
#include "scripted_responder.h"
#include "shell/feedfile.h"
#include "shell/fileio.h"
#include "shell/settingsfile.h"
#include "shell/ui/frmaboutmvs.h"
#include "shell/ui/frmend.h"
#include "shell/ui/frmini.h"
#include "shell/ui/frmmain.h"
#include "shell/ui/frmsekkei.h"
#include "shell/ui/startup.h"
#include "shell/ui/toolwindows.h"

using namespace mavrel;
using namespace mavrel::ui;

namespace {

// Strips mnemonic ampersands the way a caption is shown. A doubled "&&" is first parked as the
// control character \x01, every remaining single "&" is removed, and the parked marks come back as
// one literal "&". For example "Save && &Quit" becomes "Save & Quit". Without the placeholder,
// remove(u'&') would also drop literal ampersands, and the measured caption would come out too
// narrow.
QString Shown(const QString& caption) {
    QString s = caption;
    s.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    s.remove(u'&');
    s.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return s;
}

// One line per text that its control cuts.
void CollectCut(QWidget& root, QStringList& cut) {
    // Every reported line starts with the root's object name, so a failure message shows which
    // window held the cut control.
    const QString where = root.objectName() + QStringLiteral(": ");
    QList<QWidget*> all = root.findChildren<QWidget*>();
    // findChildren returns only descendants. The root is put in front of them so that a root which
    // is itself one of the checked kinds is measured too.
    all.prepend(&root);
    for (QWidget* w : all) {
        // Visibility is judged relative to the root, so children hidden inside a shown window are
        // skipped. The root itself is never skipped.
        if (!w->isVisibleTo(&root) && w != &root) continue;
        const QString name = where + w->metaObject()->className() + u' ' + w->objectName() + u' ';
        if (auto* l = qobject_cast<QLabel*>(w)) {
            // Empty labels and labels explicitly set to rich text are not measured. Plain and
            // auto-format labels are compared against their size hint.
            if (l->text().isEmpty() || l->textFormat() == Qt::RichText) continue;
            // A non-wrapping label counts as cut when its hint is wider than the label, or more
            // than 2 pixels taller. A hint 1 or 2 pixels taller than the label still passes.
            const QRect room = l->contentsRect();
            if (l->wordWrap()) {
                // A wrapping label may be narrower than its one-line hint. It is judged instead by
                // the height heightForWidth says the wrapped text needs at the label's present
                // width.
                if (l->heightForWidth(l->width()) > l->height())
                    cut << name + l->text() + QStringLiteral(" (wrapped, too low)");
            } else if (l->sizeHint().width() > l->width() || l->sizeHint().height() > l->height() + 2) {
                cut << name + l->text() + QStringLiteral(" (%1 > %2)").arg(l->sizeHint().width()).arg(room.width());
            }
        } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
            // Both kinds derive from QAbstractButton, so once qobject_cast has confirmed either
            // type, one static_cast serves both.
            auto* b = static_cast<QAbstractButton*>(w);
            if (b->sizeHint().width() > b->width())
                cut << name + b->text() + QStringLiteral(" (%1 > %2)").arg(b->sizeHint().width()).arg(b->width());
        } else if (auto* p = qobject_cast<QPushButton*>(w)) {
            if (p->text().isEmpty()) continue;
            // Push buttons are measured on the shown caption alone plus 4 pixels, not on sizeHint.
            // A caption 60 pixels wide thus needs a button at least 64 pixels wide.
            const int need = p->fontMetrics().horizontalAdvance(Shown(p->text())) + 4;
            if (need > p->width()) cut << name + p->text() + QStringLiteral(" (%1 > %2)").arg(need).arg(p->width());
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            // The style is asked where it places the title, because the label's left offset
            // depends on the style. The title fits when that offset plus the caption width stays
            // within the box width.
            QStyleOptionGroupBox opt;
            opt.initFrom(g);
            opt.text = g->title();
            opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
            const int need = g->fontMetrics().horizontalAdvance(Shown(g->title()));
            const QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
            if (label.left() + need > g->width()) cut << name + g->title();
        } else if (auto* grid = qobject_cast<Grid*>(w)) {
            // Grid cells are checked row by row, skipping hidden rows. Each cell for which
            // TextFits is false reports its row, column, text, and TextPixels against the column
            // width.
            for (int r = 0; r < grid->Rows(); ++r) {
                if (grid->isRowHidden(r)) continue;
                for (int c = 0; c < grid->Cols(); ++c)
                    if (!grid->TextFits(r, c))
                        cut << name + QStringLiteral("(%1,%2) ").arg(r).arg(c) + grid->TextMatrix(r, c) +
                                   QStringLiteral(" (%1 > %2)").arg(grid->TextPixels(r, c)).arg(grid->columnWidth(c));
            }
        }
    }
}

// Writes a settings file and a feed file into a temporary directory, starts the main window on
// them and fills a ration with the largest figures. Each test then measures controls showing those
// widest values.
class TextsFit : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The old working directory is saved and the temporary one made current, so files opened
        // relative to it resolve inside the temporary directory. TearDown restores the old one.
        oldCwd = QDir::currentPath();
        QDir::setCurrent(dir.path());
        Settings s;
        ApplyFirstRunValues(s);
        s.FoodFile = dir.filePath(QStringLiteral("feeds.mvf")).toStdString();
        s.SekkeiFile = dir.filePath(QStringLiteral("designs.mvp")).toStdString();
        s.Ml = s.Mt = 0;
        ASSERT_TRUE(ReplaceFile(SettingsPathFor(dir.path().toStdString()), FormatSettings(s)).ok);
        // Feeds with names of ten full-width characters and large values.
        Model src;
        // Feeds 1 to 40 all get the same name followed by one digit from i % 10 (1 to 9, then 0
        // for feeds 10, 20, 30 and 40). The names are therefore all equally long, and several are
        // identical.
        for (int i = 1; i <= 40; ++i) {
            FeedRecord& r = src.feeds[i];
            r.Name = "ルーサンヘイキューブ" + std::to_string(i % 10);
            r.Values[kDM] = 88.8;
            r.Values[kCP] = 44.4;
            r.Values[kDCP] = 33.3;
            r.Values[kTDN] = 88.8;
            r.Values[kDE] = 3.88;
            r.Values[kME] = 3.33;
            r.Values[kCa] = 8.88;
            r.Values[kP] = 8.88;
            r.Values[kPrice] = 9999;
        }
        ASSERT_TRUE(ReplaceFile(s.FoodFile, FormatFeedFile(src.feeds)).ok);
        // StartUp runs only after both files are written, because it is pointed at the temporary
        // directory that holds them. The assertion stops the test when it returns null.
        main = StartUp(m, dir.path(), dir.path());
        ASSERT_TRUE(main);
        // A heavy ration: every slot filled, the largest amount the amount
        // box takes in the first, and dear feeds; large sums in every grid.
        Document& doc = main->document();
        // Slot n gets feed n; slot 1 takes 9999.9 and every other slot 99.9. Each slot gets pack
        // fields 20 and 9999. takeOverPrices is called once, after the loop, when every slot's
        // pack fields are set.
        for (int slot = 1; slot <= kSlotCount; ++slot) {
            doc.putFeed(slot, slot);
            doc.setAmount(slot, slot == 1 ? 9999.9 : 99.9);
            doc.setPackFields(slot, 20, 9999);
        }
        doc.takeOverPrices();
        main->show();
    }
    void TearDown() override {
        // The window is destroyed before the working directory is restored, so whatever it does
        // while closing still runs with the temporary directory current.
        main.reset();
        QDir::setCurrent(oldCwd);
    }

    // Shows the widget and processes pending events first, so layouts have given every child its
    // final geometry before widths are compared. The failure message lists every cut text, one per
    // line.
    void expectFits(QWidget& w) {
        w.show();
        QApplication::processEvents();
        QStringList cut;
        CollectCut(w, cut);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral("\n")).toStdString();
    }

    QTemporaryDir dir;
    QString oldCwd;
    Model m;
    std::unique_ptr<FrmMain> main;
    test::ScriptedResponder responder{false};
};

// The main window is measured twice, before and after the MnuNR action. Then each tool window is
// opened by its menu action and fetched with toolWindow under the same name.
TEST_F(TextsFit, MainWindowAndToolWindows) {
    expectFits(*main);
    main->action("MnuNR")->trigger();
    expectFits(*main);
    for (const char* item : {"MnuGraph", "MnuHojo", "MnuClip"}) {
        SCOPED_TRACE(item);
        main->action(item)->trigger();
        QWidget* w = main->toolWindow(item);
        ASSERT_TRUE(w);
        if (auto* clip = qobject_cast<FrmClip*>(w))
            for (int n = 1; n <= 8; ++n) clip->storeSlot(n);
        expectFits(*w);
    }
}

TEST_F(TextsFit, Dialogs) {
    Document& doc = main->document();
    // Each dialog comes from its own factory lambda, so every one is built fresh after the ration
    // is loaded. FrmEnd appears twice, once for each ExitQuestion value.
    const std::function<QDialog*()> makers[] = {
        [&] { return new FrmCowMvs(doc, main.get()); },
        [&] { return new FrmFoodSelect(doc, main.get()); },
        [&] { return new FrmFoodEdit(m, main.get()); },
        [&] { return new FrmFoodShow(m, main.get()); },
        [&] { return new FrmFeedImport(m.feeds, main.get()); },
        [&] { return new FrmKyuyo(doc, main.get()); },
        [&] { return new FrmKakaku(doc, main.get()); },
        [&] { return new FrmSekkei(doc, main.get()); },
        [&] { return new FrmIni(m, main->feedList(), main.get()); },
        [&] { return new FrmEnd(m, main->feedList(), ExitQuestion::FeedList, main.get()); },
        [&] { return new FrmEnd(m, main->feedList(), ExitQuestion::Design, main.get()); },
        [&] { return new FrmAboutMvs(main.get()); },
        [&] { return new FrmPrint(m, main.get()); },
        [&] { return new FrmPreview(m, main.get()); },
    };
    for (const auto& make : makers) {
        // The unique_ptr deletes each dialog at the end of its pass even though the dialog is
        // parented to the main window. Deleting a QWidget removes it from its parent's children,
        // so nothing is deleted twice.
        std::unique_ptr<QDialog> d(make());
        SCOPED_TRACE(d->objectName().toStdString());
        expectFits(*d);
        d->hide();
    }
}

}  // namespace
