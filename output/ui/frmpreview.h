// The preview window: the chosen report drawn on a white picture the size of
// the printer page, scaled by the zoom, in a scrollable dark frame.
#pragma once

#include <QDialog>
#include <QImage>
#include <vector>

#include "engine/model.h"
#include "output/ui/reportpage.h"
#include "platform/ui/paintersurface.h"

class QLabel;
class QPushButton;
class QScrollBar;

namespace mavrel::ui {

class PreviewPicture;

// Top, left, width and height in twips, kept while the program runs.
struct PreviewPlace {
    double top = 0, left = 0, width = 0, height = 0;
};
PreviewPlace RememberedPreviewPlace();
void SetRememberedPreviewPlace(const PreviewPlace& place);

class FrmPreview : public QDialog {
    Q_OBJECT
public:
    // The report of m.ReportKind.
    FrmPreview(Model& m, QWidget* mainWindow);
    // Any other page, such as the mixer loading sheet.
    FrmPreview(ReportPage page, QWidget* mainWindow);
    ~FrmPreview() override;

    double zoom() const { return zoom_; }
    void zoomIn();    // "拡大"
    void zoomOut();   // "縮小"
    void stepZoom();  // a click on the picture
    void printerSetup();
    void printReport();

    // Lays the window out for its size and zoom (no redraw).
    void layOut();
    // Draws the page on the picture afresh.
    void redraw();

    QPushButton* cmdSetup() const { return setup_; }
    QPushButton* cmdPrint() const { return print_; }
    QPushButton* cmdClose() const { return close_; }
    QPushButton* cmdZoomIn() const { return zoomIn_; }
    QPushButton* cmdZoomOut() const { return zoomOut_; }
    QLabel* zoomLabel() const { return zoomLabel_; }
    QWidget* toolStrip() const { return strip_; }
    QWidget* frame() const { return frame_; }
    QWidget* picture() const;
    QScrollBar* verticalBar() const { return vbar_; }
    QScrollBar* horizontalBar() const { return hbar_; }
    // The picture: the report's pages one under the other, a dark gap between.
    const QImage& image() const;
    // What the last redraw drew, and on how many pages.
    const std::vector<DrawnText>& drawn() const { return drawn_; }
    int pageCount() const { return pageCount_; }

    void done(int result) override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void placePicture();
    // One page at the zoom, and the gap between two pages, in pixels.
    QSize pagePixels() const;
    int pageGapPixels() const;

    ReportPage page_;
    double zoom_ = 0.6;
    QWidget* strip_ = nullptr;
    QPushButton* setup_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* close_ = nullptr;
    QPushButton* zoomIn_ = nullptr;
    QPushButton* zoomOut_ = nullptr;
    QLabel* zoomLabel_ = nullptr;
    QWidget* frame_ = nullptr;
    PreviewPicture* picture_ = nullptr;
    QScrollBar* vbar_ = nullptr;
    QScrollBar* hbar_ = nullptr;
    std::vector<DrawnText> drawn_;
    int pageCount_ = 1;
    bool loaded_ = false;
};

}  // namespace mavrel::ui
