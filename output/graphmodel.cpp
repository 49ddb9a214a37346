/*
 * Converts the sufficiency column of a nutrient balance into bars on the graph's user scale, and
 * maps user coordinates to pixels inside a drawing area.
 */
#include "output/graphmodel.h"

#include <algorithm>
#include <cmath>

namespace mavrel {

std::vector<GraphBar> SufficiencyBars(const NutrientBalance& balance) {
    std::vector<GraphBar> bars;
    for (int i = nDM; i <= nP; ++i) {
        const double s = balance.at(i, kSufficiency);
        if (!(s > 0)) continue;
        const double left = 100.0 * (i - 1);
        // Nutrient i owns the 100-wide slot starting at 100 * (i - 1), and its bar covers the
        // middle half. For example, i = 3 gives 225..275. The top is capped at 200.
        bars.push_back({i, left + 25, left + 75, std::min(s, kGraphScaleHeight)});
    }
    return bars;
}

int GraphPixelX(double x, int width) {
    if (width <= 0) return 0;
    const int px = static_cast<int>(std::floor(x * width / kGraphScaleWidth));
    return std::clamp(px, 0, width - 1);
}

int GraphPixelY(double y, int height) {
    if (height <= 0) return 0;
    // The y axis is flipped: y 200 maps to row 0, and y 0 maps to row height, which is clamped to
    // height - 1.
    const int px = static_cast<int>(std::floor((kGraphScaleHeight - y) * height / kGraphScaleHeight));
    return std::clamp(px, 0, height - 1);
}

}  // namespace mavrel
