// Texts that fit their controls. The windows are laid out in twips for a
// font whose metrics the desktop's substitute need not share; the sizes laid
// out are minimums, and a control whose whole text needs more room grows:
// a label or an option two lines high wraps its text, any other widens
// (away from its aligned edge), and a frame or window grows to hold what
// grew inside it.
#pragma once

#include <QString>

class QFontMetrics;
class QWidget;

namespace mavrel::ui {

// Fits every label, check box, option button, push button and frame title
// below `window` (the window itself included). Run once a window is built;
// SetUpApplication arranges it for every window as it is first shown.
void FitTexts(QWidget& window);

// `text` with line breaks so that no line is wider than `width` pixels
// (breaking between any two characters, as Japanese text does; a mnemonic
// "&X" counts as the X it shows). A single character wider stays alone.
QString BrokenToWidth(const QString& text, const QFontMetrics& fm, int width);

// Installs the fitting of every window as it is first shown.
void FitTextsOfEveryWindow();

}  // namespace mavrel::ui
