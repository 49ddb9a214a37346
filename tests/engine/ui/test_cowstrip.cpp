// The cow strip of the main window: entry rules of the five fields, the key
// filters, the lactation stage and pregnancy lists and the range help boxes.
#include "tests/support/ui/mainpartshost.h"

#include "engine/resulttext.h"
#include "tests/support/ui/scriptedresponder.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>

using mavrel::test::MainPartsHost;
using mavrel::test::ScriptedResponder;
namespace ui = mavrel::ui;

namespace {

enum class Path { Enter, Leave, EnterThenLeave };

// Replaces the field's text by typing: the field gains the focus (and selects
// its text), then each character is keyed; an empty text is a Backspace.
void TypeInto(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Backspace);
    else
        QTest::keyClicks(field, text);
}

void Finish(MainPartsHost& h, QLineEdit* field, Path path) {
    if (path != Path::Leave) QTest::keyClick(field, Qt::Key_Return);
    if (path != Path::Enter) h.elsewhere->setFocus();
}

enum Field { BW, San, Milk, Fat, After };

QLineEdit* FieldOf(MainPartsHost& h, Field f) {
    switch (f) {
        case BW:
            return h.strip->TxtBW();
        case San:
            return h.strip->TxtSanreki();
        case Milk:
            return h.strip->TxtMilk();
        case Fat:
            return h.strip->TxtFat();
        default:
            return h.strip->txtAfter();
    }
}

double Stored(const mavrel::CowState& c, Field f) {
    switch (f) {
        case BW:
            return c.BW;
        case San:
            return c.San;
        case Milk:
            return c.Milk;
        case Fat:
            return c.Fat;
        default:
            return c.Dafter;
    }
}

class CowStripTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An early lactation cow, so that every field is shown.
        h.model.cow.DairyStage = mavrel::kEarlyLactation;
        h.model.cow.Dafter = 20;
        h.strip->ShowCowState();
        ASSERT_TRUE(h.activate());
        h.recalculations = 0;
    }
    MainPartsHost h;
};

TEST_F(CowStripTest, EntryRulesByPath) {
    // Start: BW 600, San 3, Milk 30, Fat 3.8, Dafter 20.
    struct Case {
        Field field;
        const char* typed;
        Path path;
        double stored;
        const char* shown;
    };
    const Case cases[] = {
        // Body weight: Enter up to 800, leaving only up to 700; 750 by Enter stays.
        {BW, "750", Path::Enter, 750, "750"},
        {BW, "750", Path::EnterThenLeave, 750, "750"},
        {BW, "750", Path::Leave, 600, "600"},
        {BW, "700", Path::Leave, 700, "700"},
        {BW, "800", Path::Enter, 800, "800"},
        {BW, "801", Path::Enter, 600, "600"},
        {BW, "149", Path::Enter, 600, "600"},
        {BW, "150", Path::Leave, 150, "150"},
        // Parity: "0" only by leaving.
        {San, "45", Path::Enter, 3, "3"},
        {San, "0", Path::Enter, 3, "3"},
        {San, "0", Path::Leave, 0, "0"},
        {San, "", Path::Leave, 3, "3"},
        {San, "24", Path::Enter, 24, "24"},
        {San, "02", Path::Leave, 2, "02"},
        // Milk: the text "0" is accepted, an empty text is not; leaving
        // always rewrites the text from the stored value.
        {Milk, "0", Path::Enter, 0, "0"},
        {Milk, "", Path::Leave, 30, "30"},
        {Milk, "", Path::Enter, 30, "30"},
        {Milk, "07", Path::Enter, 7, "07"},
        {Milk, "07", Path::Leave, 7, "7"},
        {Milk, "71", Path::Enter, 30, "30"},
        {Milk, "70", Path::EnterThenLeave, 70, "70"},
        {Milk, "3.5", Path::Enter, 35, "35"},  // "." is not typed in milk
        // Fat: decimals; rewritten on leaving.
        {Fat, "4.25", Path::Enter, 4.25, "4.25"},
        {Fat, "3.50", Path::Leave, 3.5, "3.5"},
        {Fat, "5.1", Path::Enter, 3.8, "3.8"},
        {Fat, "0", Path::Leave, 0, "0"},
        {Fat, "00", Path::Enter, 3.8, "3.8"},
        {Fat, ".", Path::Leave, 3.8, "3.8"},
        // Days after calving: empty counts as 0 only when leaving.
        {After, "", Path::Leave, 0, ""},
        {After, "", Path::Enter, 20, "20"},
        {After, "0", Path::Enter, 0, "0"},
        {After, "100", Path::Leave, 100, "100"},
        {After, "101", Path::Leave, 20, "20"},
        {After, "101", Path::Enter, 20, "20"},
        {After, "045", Path::Enter, 45, "045"},
    };
    const mavrel::CowState start = h.model.cow;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "field " << c.field << " typed '" << c.typed << "' path "
                                        << static_cast<int>(c.path));
        h.model.cow = start;
        h.strip->ShowCowState();
        QLineEdit* field = FieldOf(h, c.field);
        TypeInto(field, QString::fromUtf8(c.typed));
        Finish(h, field, c.path);
        EXPECT_DOUBLE_EQ(Stored(h.model.cow, c.field), c.stored);
        EXPECT_EQ(field->text(), QString::fromUtf8(c.shown));
        // No other field of the cow was touched.
        for (Field other : {BW, San, Milk, Fat, After})
            if (other != c.field) {
                EXPECT_DOUBLE_EQ(Stored(h.model.cow, other), Stored(start, other));
            }
    }
}

TEST_F(CowStripTest, CommittedEntryReachesTheResults) {
    const QString before = h.results->GrdResult()->TextMatrix(2, 1);  // CP requirement
    TypeInto(h.strip->TxtMilk(), QStringLiteral("35"));
    QTest::keyClick(h.strip->TxtMilk(), Qt::Key_Return);
    EXPECT_DOUBLE_EQ(h.model.cow.Milk, 35);
    EXPECT_NE(h.results->GrdResult()->TextMatrix(2, 1), before);
    mavrel::Model fresh = h.model;
    mavrel::Recalculate(fresh);
    EXPECT_EQ(h.results->GrdResult()->TextMatrix(2, 1), QString::fromStdString(mavrel::BalanceCellText(fresh, 2, 1)));
}

TEST_F(CowStripTest, ACowReadFromADesignShowsItsTextAndSurvivesATabThrough) {
    // The numbers of a design are singles, marked as ReadDesign marks them.
    mavrel::CowState& c = h.model.cow;
    c.BW = 652.0f;
    c.Milk = 32.6f;
    c.Fat = 3.8f;
    c.Single.set();
    const mavrel::CowState read = c;
    h.strip->ShowCowState();
    EXPECT_EQ(h.strip->TxtBW()->text(), "652");
    EXPECT_EQ(h.strip->TxtMilk()->text(), "32.6");
    EXPECT_EQ(h.strip->TxtFat()->text(), "3.8");
    for (Field f : {BW, San, Milk, Fat}) {
        FieldOf(h, f)->setFocus();
        Finish(h, FieldOf(h, f), Path::EnterThenLeave);
        EXPECT_EQ(Stored(c, f), Stored(read, f)) << f;
    }
    EXPECT_EQ(c.Fat, 3.8f);
    EXPECT_TRUE(c.Single.all());
    EXPECT_EQ(h.strip->TxtFat()->text(), "3.8");
}

TEST_F(CowStripTest, RecalculationAfterKeys) {
    // Every key press in the four whole-number fields recalculates; the fat
    // field only on Enter (and on leaving).
    struct Case {
        Field field;
        const char* keys;
        int afterKeys;
    };
    const Case cases[] = {{BW, "65", 2}, {San, "2", 1}, {Milk, "3x", 2}, {After, "12", 2}, {Fat, "3.5", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        QLineEdit* field = FieldOf(h, c.field);
        field->setFocus();
        h.recalculations = 0;
        QTest::keyClicks(field, QString::fromUtf8(c.keys));
        EXPECT_EQ(h.recalculations, c.afterKeys);
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(h.recalculations, c.afterKeys + 1);
        h.elsewhere->setFocus();
        EXPECT_EQ(h.recalculations, c.afterKeys + 2);
    }
}

TEST_F(CowStripTest, KeyFilters) {
    // Letters and signs are discarded as typed; "." only in the fat field.
    struct Case {
        Field field;
        const char* keys;
        const char* text;
    };
    const Case cases[] = {
        {BW, "6a0-0", "600"}, {San, "x2", "2"},      {Milk, "2.5", "25"}, {Fat, "3.8e", "3.8"},
        {Fat, "a.b5", ".5"},  {After, "1+2 ", "12"}, {BW, ",7", "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        QLineEdit* field = FieldOf(h, c.field);
        field->setFocus();
        field->clear();
        QTest::keyClicks(field, QString::fromUtf8(c.keys));
        EXPECT_EQ(field->text(), QString::fromUtf8(c.text));
    }
}

TEST_F(CowStripTest, PasteCannotBringInLetters) {
    QApplication::clipboard()->setText(QStringLiteral("abc"));
    QLineEdit* field = h.strip->TxtMilk();
    field->setFocus();
    field->setText(QStringLiteral("30"));
    field->selectAll();
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    field->insert(QStringLiteral("abc"));  // the editing call itself is validated too
    EXPECT_EQ(field->text(), QStringLiteral("30"));
}

// Which controls show for each lactation stage.
struct Visibility {
    bool milk, days, pregnancy, tmr;
};

Visibility Shown(const ui::CowStrip& s) {
    Visibility v{!s.TxtMilk()->isHidden(), !s.txtAfter()->isHidden(), !s.cmbNinsin()->isHidden(),
                 !s.chkTMR()->isHidden()};
    // Each group shows or hides as one.
    for (QWidget* w :
         {static_cast<QWidget*>(s.lblstates(2)), static_cast<QWidget*>(s.lbl(1)), static_cast<QWidget*>(s.TxtFat()),
          static_cast<QWidget*>(s.lblstates(3)), static_cast<QWidget*>(s.lbl(2))})
        EXPECT_EQ(!w->isHidden(), v.milk) << w->metaObject()->className();
    for (QWidget* w : {static_cast<QWidget*>(s.lblstates(4)), static_cast<QWidget*>(s.lbl(3))})
        EXPECT_EQ(!w->isHidden(), v.days);
    for (QWidget* w : {static_cast<QWidget*>(s.lblstates(5)), static_cast<QWidget*>(s.cmbFetus()),
                       static_cast<QWidget*>(s.lblstates(6))})
        EXPECT_EQ(!w->isHidden(), v.pregnancy);
    return v;
}

TEST(CowStripLoad, FirstShowAppliesTheStageRules) {
    // The lists start without a selection, so the first ShowCowState runs the
    // stage handler even for the first entry of the list.
    struct Case {
        int stage;
        int nin;
        Visibility expected;
        bool fetusEnabled;
    };
    const Case cases[] = {
        {mavrel::kDry, 2, {false, false, true, false}, true},
        {mavrel::kDry, 0, {false, false, true, false}, false},
        {mavrel::kEarlyLactation, 0, {true, true, false, true}, false},
        {mavrel::kMidLateLactation, 0, {true, false, false, true}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        mavrel::Model m;
        m.cow = mavrel::sample::Cow(600, 3, 25, 3.5, c.stage, c.nin, 0, 1, 10);
        ui::Document doc(m);
        QWidget form;
        ui::CowStrip strip(doc, &form);
        strip.ShowCowState();
        const Visibility v = Shown(strip);
        EXPECT_EQ(v.milk, c.expected.milk);
        EXPECT_EQ(v.days, c.expected.days);
        EXPECT_EQ(v.pregnancy, c.expected.pregnancy);
        EXPECT_EQ(v.tmr, c.expected.tmr);
        EXPECT_EQ(strip.cmbFetus()->isEnabled(), c.fetusEnabled);
        EXPECT_EQ(strip.cmbDairyStage()->currentIndex(), c.stage);
        EXPECT_EQ(strip.cmbNinsin()->currentIndex(), c.nin);
        EXPECT_EQ(m.cow.TMR, c.stage == mavrel::kDry ? 0 : 1);
        EXPECT_EQ(m.cow.Milk, c.stage == mavrel::kDry ? 0 : 25);
    }
}

TEST_F(CowStripTest, ChoosingDryThenEarlyLactation) {
    h.model.cow.TMR = 1;
    h.model.cow.DairyStage = mavrel::kMidLateLactation;
    h.strip->ShowCowState();
    ASSERT_TRUE(h.strip->chkTMR()->isChecked());

    h.strip->cmbDairyStage()->setCurrentIndex(mavrel::kDry);
    EXPECT_EQ(h.model.cow.DairyStage, mavrel::kDry);
    EXPECT_EQ(h.model.cow.Milk, 0);
    EXPECT_EQ(h.model.cow.TMR, 0);
    EXPECT_FALSE(h.strip->chkTMR()->isChecked());
    Visibility v = Shown(*h.strip);
    EXPECT_FALSE(v.milk);
    EXPECT_FALSE(v.tmr);
    EXPECT_TRUE(v.pregnancy);

    // A pregnant dry cow of a beef fetus, then back to early lactation.
    h.strip->cmbNinsin()->setCurrentIndex(2);
    h.strip->cmbFetus()->setCurrentIndex(2);
    ASSERT_EQ(h.model.cow.Nin, 2);
    ASSERT_EQ(h.model.cow.Fetus, 2);
    h.strip->cmbDairyStage()->setCurrentIndex(mavrel::kEarlyLactation);
    EXPECT_EQ(h.model.cow.Nin, 0);
    EXPECT_EQ(h.model.cow.Fetus, 0);
    EXPECT_EQ(h.strip->TxtMilk()->text(), QStringLiteral("0"));
    v = Shown(*h.strip);
    EXPECT_TRUE(v.milk);
    EXPECT_TRUE(v.days);
    EXPECT_FALSE(v.pregnancy);
    EXPECT_TRUE(v.tmr);
    // Nothing is added for pregnancy any more: the requirement is that of
    // the same cow never pregnant.
    mavrel::Model plain = h.model;
    plain.cow.Nin = 0;
    plain.cow.Fetus = 0;
    mavrel::Recalculate(plain);
    for (int n = mavrel::nDM; n <= mavrel::nP; ++n)
        EXPECT_DOUBLE_EQ(h.model.balance.at(n, mavrel::kRequirement), plain.balance.at(n, mavrel::kRequirement));
}

TEST_F(CowStripTest, PregnancyStageEnablesFetusList) {
    h.strip->cmbDairyStage()->setCurrentIndex(mavrel::kDry);
    const struct {
        int index;
        bool enabled;
    } cases[] = {{1, true}, {0, false}, {2, true}, {0, false}};
    for (const auto& c : cases) {
        h.recalculations = 0;
        h.strip->cmbNinsin()->setCurrentIndex(c.index);
        EXPECT_EQ(h.model.cow.Nin, c.index);
        EXPECT_EQ(h.strip->cmbFetus()->isEnabled(), c.enabled) << c.index;
        EXPECT_GE(h.recalculations, 1);
    }
    // No pregnancy stage chosen (-1) shows no selection and disables the list.
    h.model.cow.Nin = 2;
    h.strip->ShowCowState();
    ASSERT_TRUE(h.strip->cmbFetus()->isEnabled());
    h.model.cow.Nin = -1;
    h.strip->ShowCowState();
    EXPECT_EQ(h.strip->cmbNinsin()->currentIndex(), -1);
    EXPECT_FALSE(h.strip->cmbFetus()->isEnabled());
    EXPECT_EQ(h.model.cow.Nin, -1);
}

TEST_F(CowStripTest, CodeSetValuesRunHandlersOnlyOnChange) {
    h.strip->ShowCowState();
    EXPECT_EQ(h.recalculations, 0) << "nothing changed";

    h.model.cow.TMR = 1;
    h.strip->ShowCowState();
    EXPECT_EQ(h.recalculations, 1);
    EXPECT_TRUE(h.strip->chkTMR()->isChecked());

    h.model.cow.TMR = 0;
    h.model.cow.DairyStage = mavrel::kMidLateLactation;
    h.recalculations = 0;
    h.strip->ShowCowState();
    EXPECT_FALSE(h.strip->chkTMR()->isChecked());
    EXPECT_TRUE(h.strip->txtAfter()->isHidden());
    EXPECT_GE(h.recalculations, 2);  // the box and the stage handler
}

TEST_F(CowStripTest, TmrBox) {
    h.strip->chkTMR()->click();
    EXPECT_EQ(h.model.cow.TMR, 1);
    EXPECT_EQ(h.recalculations, 1);
    h.strip->chkTMR()->click();
    EXPECT_EQ(h.model.cow.TMR, 0);
    EXPECT_EQ(h.recalculations, 2);
}

TEST_F(CowStripTest, LabelHelpBoxes) {
    const struct {
        int label;
        const char* title;
        const char* text;
    } cases[] = {
        {0, "体重(kg)", "150–800 kg (移動時 700 まで)"},
        {1, "産歴", "1–24 産"},
        {2, "乳量(kg)", "0–70 kg"},
        {3, "乳脂率(%)", "0–5 %"},
        {4, "分娩後", "0–100 日"},
    };
    for (const auto& c : cases) {
        ScriptedResponder r;
        r.expectMessage(QString::fromUtf8(c.text), ui::Answer::Ok);
        QTest::mouseDClick(h.strip->lblstates(c.label), Qt::LeftButton);
        ASSERT_EQ(r.shown().size(), 1u) << c.label;
        EXPECT_EQ(r.shown()[0].title, QString::fromUtf8(c.title));
        EXPECT_EQ(r.shown()[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(r.shown()[0].icon, ui::Icon::Information);
        EXPECT_EQ(r.shown()[0].buttons, ui::Buttons::Ok);
    }
    // The pregnancy and fetus labels show nothing (the responder fails on any box).
    h.strip->cmbDairyStage()->setCurrentIndex(mavrel::kDry);
    ScriptedResponder none;
    QTest::mouseDClick(h.strip->lblstates(5), Qt::LeftButton);
    QTest::mouseDClick(h.strip->lblstates(6), Qt::LeftButton);
    EXPECT_TRUE(none.shown().empty());
}

}  // namespace
