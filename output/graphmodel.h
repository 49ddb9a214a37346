// Geometry of the sufficiency graph: eight bars over reference lines, in a
// user scale of x 0..800 (100 per nutrient) and y 0..200 (one per percent).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/model.h"

namespace mavrel {

constexpr double kGraphScaleWidth = 800;
constexpr double kGraphScaleHeight = 200;

// Colours as 0xRRGGBB.
constexpr std::uint32_t kGraphBackground = 0xC0FFFF;
constexpr std::uint32_t kGraphBarColour = 0x0000FF;
constexpr std::uint32_t kGraphLightLine = 0x118888;
constexpr std::uint32_t kGraphDarkLine = 0x111111;

struct GraphLine {
    double y;
    std::uint32_t rgb;
};
// In drawing order: the dark 100 % line last, over the others.
constexpr GraphLine kGraphLines[] = {{50, kGraphLightLine}, {150, kGraphLightLine}, {100, kGraphDarkLine}};

struct GraphBar {
    int nutrient;  // 1..8
    double left, right;
    double top;  // sufficiency, cut at the top of the scale
};

// One bar per nutrient whose sufficiency is above 0.
std::vector<GraphBar> SufficiencyBars(const NutrientBalance& balance);

// User scale to pixels of an area width x height: the pixel column of x and
// the pixel row of y (row 0 at the top), both kept inside the area.
int GraphPixelX(double x, int width);
int GraphPixelY(double y, int height);

}  // namespace mavrel
