// A printer for the window suites that keeps each document as text: its
// title, its lines and the font sizes set while it was drawn. Install it with
// ui::ScopedPrinter; no dialog or device is touched.
#pragma once

#include <QSizeF>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "output/ui/printerport.h"
#include "platform/textsurface.h"

namespace mavrel::test {

class TextPrinter : public ui::PrinterPort {
public:
    struct Doc {
        QString title;
        std::string text;  // the lines, each followed by "\n"
        std::vector<std::string> lines;
        std::vector<float> sizes;  // every font size set, in order
    };

    bool isReady = true;        // what ready() answers
    bool refuseDoc = false;     // beginDoc starts nothing, as when the PDF name is cancelled
    QSizeF page{10800, 15600};  // printable page in twips
    int setups = 0;             // setup dialogs shown; in each the user turns the paper
    std::vector<Doc> docs;      // the documents ended, oldest first

    bool ready() override { return isReady; }
    QSizeF pageTwips() override { return page; }
    void setup(QWidget*) override {
        ++setups;
        page.transpose();
    }
    PrintSurface* beginDoc(QWidget*, const QString& title) override {
        if (refuseDoc) return nullptr;
        surface_ = std::make_unique<Surface>();
        title_ = title;
        return surface_.get();
    }
    void endDoc() override {
        docs.push_back({title_, surface_->text(), surface_->lines(), surface_->sizes});
        surface_.reset();
    }

private:
    struct Surface : TextSurface {
        void setFontSize(float points) override { sizes.push_back(points); }
        std::vector<float> sizes;
    };
    std::unique_ptr<Surface> surface_;
    QString title_;
};

}  // namespace mavrel::test
