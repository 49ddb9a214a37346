// The main window's two print entries open the print dialog for their report
// and print it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "engine/model.h"
#include "output/resultreport.h"
#include "output/ui/frmprint.h"
#include "output/ui/printerport.h"
#include "platform/textsurface.h"
#include "shell/ui/frmmain.h"
#include "shell/ui/printmenu.h"
#include "tests/support/ui/scriptedresponder.h"
#include "tests/support/ui/textprinter.h"

namespace mavrel {
namespace {

// Builds its own model and main window in a temporary directory and installs a text printer, so
// each printed report is captured in printer.docs instead of being sent out.
TEST(PrintMenu, EntriesOpenTheDialogForTheirReport) {
    test::ScriptedResponder guard{false};
    QTemporaryDir dir;
    auto m = std::make_unique<Model>();
    auto main = std::make_unique<ui::FrmMain>(*m, dir.path());
    main->load();
    test::TextPrinter printer;
    // The scoped installation is declared after the printer, so it is destroyed first and never
    // outlives the printer it points to.
    ui::ScopedPrinter install(printer);
    // The print entries must be installed before the loop below looks them up by name.
    ui::InstallPrintMenu(*main, *m);

    struct Case {
        const char* item;
        const char* caption;
        const char* title;
    } cases[] = {{"MnuPrintResult", "結果印刷", "乳牛飼料計算"}, {"MnuPrintSeibun", "成分印刷", "給与飼料成分"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        QAction* item = main->action(c.item);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->isEnabled());
        QString caption;
        // trigger() opens the print dialog modally and blocks inside its event loop. This
        // zero-delay shot runs within that loop, so it can fill in the name and press Return.
        // Without it, trigger() would not return.
        QTimer::singleShot(0, [&caption] {
            auto* d = qobject_cast<ui::FrmPrint*>(QApplication::activeModalWidget());
            // An assertion inside the lambda only leaves the lambda. The caption then stays empty,
            // and the check after trigger() reports the failure.
            ASSERT_NE(d, nullptr);
            caption = d->windowTitle();
            d->txtName()->setText("佐藤");
            QTest::keyClick(d->txtName(), Qt::Key_Return);
        });
        item->trigger();
        EXPECT_EQ(caption, QString::fromUtf8(c.caption));
        ASSERT_FALSE(printer.docs.empty());
        EXPECT_EQ(printer.docs.back().title, QString::fromUtf8(c.title));
        // The printed text is a std::string, so the UTF-8 bytes of the title are searched for
        // directly.
        EXPECT_NE(printer.docs.back().text.find(c.title), std::string::npos);
        // The name typed into the dialog must reach the printed text in the form the report prints
        // it.
        EXPECT_NE(printer.docs.back().text.find("佐藤  様"), std::string::npos);
    }
    // Exactly one document per entry: a second print from either entry would make this three or
    // more.
    EXPECT_EQ(printer.docs.size(), 2u);
}

}  // namespace
}  // namespace mavrel
