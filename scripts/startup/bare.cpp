// The yardstick of scripts/bench-startup: a bare Qt Widgets program that
// shows one table, the same 300 feeds MAVREL starts with (a name and 12
// values each), in a window of about the main window's size, and ends once
// it is painted, measured as MAVREL is. Both thus draw Japanese text, which
// a Japanese window cannot do without.
#include <QApplication>
#include <QTableWidget>

#include "platform/ui/shownprobe.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTableWidget table(300, 13);
    for (int row = 0; row < table.rowCount(); ++row) {
        const int feed = row + 1;
        table.setItem(row, 0, new QTableWidgetItem(QStringLiteral("飼料その%1").arg(feed)));
        for (int v = 1; v <= 12; ++v) table.setItem(row, v, new QTableWidgetItem(QString::number(1.5 * v + feed % 17)));
    }
    table.resize(644, 460);
    table.show();
    if (mavrel::ui::ShownProbeRequested()) mavrel::ui::ArmShownProbe(table);
    return app.exec();
}
