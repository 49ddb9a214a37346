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
#include "planning/ui/frmmilksweep.h"
#include "planning/ui/frmmixer.h"
#include "platform/fileio.h"
#include "platform/ui/grid.h"
#include "shell/feedfile.h"
#include "shell/settingsfile.h"
#include "shell/ui/frmaboutmvs.h"
#include "shell/ui/frmend.h"
#include "shell/ui/frmini.h"
#include "shell/ui/frmmain.h"
#include "shell/ui/frmsekkei.h"
#include "shell/ui/mixerwindow.h"
#include "shell/ui/startup.h"
#include "shell/ui/sweepwindow.h"
#include "shell/ui/toolwindows.h"
#include "tests/support/ui/scriptedresponder.h"

using namespace mavrel;
using namespace mavrel::ui;

namespace {

// Turns a caption into the text drawn: a single & (a mnemonic marker) is dropped and && becomes
// one &. The \x01 placeholder keeps doubled ampersands through the removal. Example: "&File &&
// Edit" gives "File & Edit".
QString Shown(const QString& caption) {
    QString s = caption;
    s.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    s.remove(u'&');
    s.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return s;
}

// One line per text that its control cuts.
void CollectCut(QWidget& root, QStringList& cut) {
    // Every line starts with the root's object name, so the failure report shows which window it
    // came from.
    const QString where = root.objectName() + QStringLiteral(": ");
    QList<QWidget*> all = root.findChildren<QWidget*>();
    all.prepend(&root);
    for (QWidget* w : all) {
        // Widgets hidden under the root draw nothing and are skipped; the root itself is always
        // examined.
        if (!w->isVisibleTo(&root) && w != &root) continue;
        const QString name = where + w->metaObject()->className() + u' ' + w->objectName() + u' ';
        if (auto* l = qobject_cast<QLabel*>(w)) {
            if (l->text().isEmpty() || l->textFormat() == Qt::RichText) continue;
            const QRect room = l->contentsRect();
            if (l->wordWrap()) {
                // A wrapped label is cut when the height needed at its current width exceeds its
                // height.
                if (l->heightForWidth(l->width()) > l->height())
                    cut << name + l->text() + QStringLiteral(" (wrapped, too low)");
            } else if (l->sizeHint().width() > l->width() || l->sizeHint().height() > l->height() + 2) {
                cut << name + l->text() + QStringLiteral(" (%1 > %2)").arg(l->sizeHint().width()).arg(room.width());
            }
        } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
            auto* b = static_cast<QAbstractButton*>(w);
            if (b->sizeHint().width() > b->width())
                cut << name + b->text() + QStringLiteral(" (%1 > %2)").arg(b->sizeHint().width()).arg(b->width());
        } else if (auto* p = qobject_cast<QPushButton*>(w)) {
            if (p->text().isEmpty()) continue;
            // A button needs the advance of its shown text plus 4 pixels: text 60 pixels wide
            // needs a button at least 64 wide.
            const int need = p->fontMetrics().horizontalAdvance(Shown(p->text())) + 4;
            if (need > p->width()) cut << name + p->text() + QStringLiteral(" (%1 > %2)").arg(need).arg(p->width());
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            QStyleOptionGroupBox opt;
            opt.initFrom(g);
            opt.text = g->title();
            opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
            const int need = g->fontMetrics().horizontalAdvance(Shown(g->title()));
            const QRect label = g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
            // The title fits when its left edge, as the style places it, plus its text width stays
            // within the box's width.
            if (label.left() + need > g->width()) cut << name + g->title();
        } else if (auto* grid = qobject_cast<Grid*>(w)) {
            for (int r = 0; r < grid->Rows(); ++r) {
                // Hidden rows are skipped, and the grid itself decides per cell whether its text
                // fits.
                if (grid->isRowHidden(r)) continue;
                for (int c = 0; c < grid->Cols(); ++c)
                    if (!grid->TextFits(r, c))
                        cut << name + QStringLiteral("(%1,%2) ").arg(r).arg(c) + grid->TextMatrix(r, c) +
                                   QStringLiteral(" (%1 > %2)").arg(grid->TextPixels(r, c)).arg(grid->columnWidth(c));
            }
        }
    }
}

// Where a control draws its text, in its parent's coordinates.
QRect TextArea(QWidget& w) {
    if (auto* l = qobject_cast<QLabel*>(&w)) {
        const QRect room = l->contentsRect();
        const int flags = int(l->alignment()) | (l->wordWrap() ? int(Qt::TextWordWrap) : 0);
        // The shown text is laid out in the contents rectangle with the label's alignment and
        // wrapping, clipped to that rectangle, and moved into the parent's coordinates.
        const QRect text = l->fontMetrics().boundingRect(room, flags, Shown(l->text()));
        return text.intersected(room).translated(l->pos());
    }
    if (qobject_cast<QCheckBox*>(&w) || qobject_cast<QRadioButton*>(&w)) {
        // The indicator and the text, centred in the button's height.
        const QSize hint = w.sizeHint().boundedTo(w.size());
        return QRect(w.x(), w.y() + (w.height() - hint.height()) / 2, hint.width(), hint.height());
    }
    if (auto* g = qobject_cast<QGroupBox*>(&w)) {
        QStyleOptionGroupBox opt;
        opt.initFrom(g);
        opt.text = g->title();
        opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        return g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g).translated(g->pos());
    }
    return w.geometry();  // a push button shows its text across its face
}

bool HasText(QWidget& w) {
    // Rich-text labels are left out here, just as CollectCut leaves them out.
    if (auto* l = qobject_cast<QLabel*>(&w)) return !l->text().isEmpty() && l->textFormat() != Qt::RichText;
    if (auto* b = qobject_cast<QAbstractButton*>(&w)) return !b->text().isEmpty();
    if (auto* g = qobject_cast<QGroupBox*>(&w)) return !g->title().isEmpty();
    return false;
}

// The parts of `w` that paint over what lies under them, in its parent's
// coordinates: a widget painting its own face, or else (a plain container)
// those of its children.
void Covering(QWidget& w, QPoint offset, QList<QRect>& out) {
    // Only a group box or a widget of exactly class QWidget that does not fill its background
    // counts as a container; subclasses of QWidget do not.
    const bool container =
        !w.autoFillBackground() &&
        (qobject_cast<QGroupBox*>(&w) || QString::fromLatin1(w.metaObject()->className()) == QLatin1String("QWidget"));
    if (!container) {
        // A label or an option paints its text alone; other controls their face.
        const bool textOnly = (qobject_cast<QLabel*>(&w) && !w.autoFillBackground()) || qobject_cast<QCheckBox*>(&w) ||
                              qobject_cast<QRadioButton*>(&w);
        out << (textOnly ? TextArea(w) : w.geometry()).translated(offset);
        return;
    }
    // A group box covers with its title; its frame counts only through its children.
    if (auto* g = qobject_cast<QGroupBox*>(&w); g && !g->title().isEmpty()) out << TextArea(*g).translated(offset);
    for (QObject* o : w.children()) {
        auto* c = qobject_cast<QWidget*>(o);
        // Adding w.pos() at each level keeps every part in the coordinates of the parent of the
        // widget first passed in. Separate windows are skipped.
        if (c && !c->isWindow() && c->isVisibleTo(&w)) Covering(*c, offset + w.pos(), out);
    }
}

// One line per text a sibling made after it (so drawn over it) covers.
void CollectCovered(QWidget& root, QStringList& covered) {
    QList<QWidget*> all = root.findChildren<QWidget*>();
    all.prepend(&root);
    for (QWidget* parent : all) {
        QList<QWidget*> kids;
        for (QObject* o : parent->children())
            if (auto* c = qobject_cast<QWidget*>(o); c && !c->isWindow() && c->isVisibleTo(&root)) kids << c;
        for (qsizetype i = 0; i < kids.size(); ++i) {
            if (!HasText(*kids[i])) continue;
            const QRect text = TextArea(*kids[i]);
            for (qsizetype j = i + 1; j < kids.size(); ++j) {
                QList<QRect> parts;
                Covering(*kids[j], QPoint(), parts);
                for (const QRect& part : parts) {
                    if (!part.intersects(text)) continue;
                    covered << root.objectName() + QStringLiteral(": ") + kids[i]->metaObject()->className() + u' ' +
                                   kids[i]->objectName() + QStringLiteral(" under ") +
                                   kids[j]->metaObject()->className() + u' ' + kids[j]->objectName() +
                                   QStringLiteral(" (%1,%2 %3x%4 meets %5,%6 %7x%8)")
                                       .arg(text.x())
                                       .arg(text.y())
                                       .arg(text.width())
                                       .arg(text.height())
                                       .arg(part.x())
                                       .arg(part.y())
                                       .arg(part.width())
                                       .arg(part.height());
                    // One line per covering sibling is enough, so the remaining parts are not
                    // checked.
                    break;
                }
            }
        }
    }
}

// The fixture starts the program on a feed table of 40 long-named, high-valued feeds, then fills
// every ration slot. This way every window shows figures as wide as they get.
class TextsFit : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        oldCwd = QDir::currentPath();
        // The current directory is moved into the temporary directory, so relative paths resolve
        // there. TearDown restores it after the window is gone.
        QDir::setCurrent(dir.path());
        Settings s;
        ApplyFirstRunValues(s);
        s.FoodFile = dir.filePath(QStringLiteral("feeds.mvf")).toStdString();
        s.SekkeiFile = dir.filePath(QStringLiteral("designs.mvp")).toStdString();
        s.Ml = s.Mt = 0;
        ASSERT_TRUE(SaveFile(SettingsPathFor(dir.path().toStdString()), FormatSettings(s)));
        // Feeds with names of ten full-width characters and large values.
        Model src;
        for (int i = 1; i <= 40; ++i) {
            FeedRecord& r = src.feeds[i];
            // i % 10 appends one digit, so every name has the same length.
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
        ASSERT_TRUE(SaveFile(s.FoodFile, FormatFeedFile(src.feeds)));
        main = StartUp(m, dir.path(), dir.path());
        ASSERT_TRUE(main);
        // A heavy ration: every slot filled, the largest amount the amount
        // box takes in the first, and dear feeds; large sums in every grid.
        Document& doc = main->document();
        for (int slot = 1; slot <= kSlotCount; ++slot) {
            doc.putFeed(slot, slot);
            // Slot 1 takes the largest amount the box accepts, and the rest take 99.9, so the sums
            // run large.
            doc.setAmount(slot, slot == 1 ? 9999.9 : 99.9);
            doc.setPackFields(slot, 20, 9999);
        }
        doc.takeOverPrices();
        // The window is shown so its layout gets real geometry before anything is measured.
        main->show();
    }
    void TearDown() override {
        main.reset();
        QDir::setCurrent(oldCwd);
    }

    void expectFits(QWidget& w) {
        w.show();
        // Processing events lets the layouts settle before sizes are read. All cut or covered
        // texts are then reported together in one failure.
        QApplication::processEvents();
        QStringList cut;
        CollectCut(w, cut);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral("\n")).toStdString();
        QStringList covered;
        CollectCovered(w, covered);
        EXPECT_TRUE(covered.isEmpty()) << covered.join(QStringLiteral("\n")).toStdString();
    }

    QTemporaryDir dir;
    QString oldCwd;
    Model m;
    std::unique_ptr<FrmMain> main;
    test::ScriptedResponder responder{false};
};

TEST_F(TextsFit, MainWindowAndToolWindows) {
    expectFits(*main);
    // The entry is triggered and the main window checked again after it.
    main->action("MnuNR")->trigger();
    expectFits(*main);
    for (const char* item : {"MnuGraph", "MnuHojo", "MnuClip", "MnuLeastCost"}) {
        SCOPED_TRACE(item);
        main->action(item)->trigger();
        QWidget* w = main->toolWindow(item);
        ASSERT_TRUE(w);
        expectFits(*w);  // fresh
        if (auto* clip = qobject_cast<FrmClip*>(w)) {
            // Storing all eight slots fills every clip column with figures, so the clip window is
            // checked both empty and full.
            for (int n = 1; n <= 8; ++n) clip->storeSlot(n);
            expectFits(*w);
        }
    }
}

TEST_F(TextsFit, WindowsOfTheViewMenu) {
    main->action("MnuMixer")->trigger();
    QWidget* mixer = MixerWindow(*main);
    ASSERT_TRUE(mixer);
    expectFits(*mixer);
    main->action("MnuMilkSweep")->trigger();
    QWidget* sweep = MilkSweepWindow(*main);
    ASSERT_TRUE(sweep);
    expectFits(*sweep);
}

TEST_F(TextsFit, Dialogs) {
    Document& doc = main->document();
    // Each maker builds one dialog fresh. FrmEnd appears twice, once for each exit question.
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
    // The dialog is shown without a modal loop by expectFits, hidden, and deleted before the next
    // is built.
    for (const auto& make : makers) {
        std::unique_ptr<QDialog> d(make());
        SCOPED_TRACE(d->objectName().toStdString());
        expectFits(*d);
        d->hide();
    }
}

}  // namespace
