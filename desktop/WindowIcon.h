#pragma once

#include <QIcon>
#include <cstdint>
#include <vector>

// The program's icon at each size it is drawn in, simpler at the small sizes, as pixels compiled
// in from desktop/icons at build time: decoding the PNGs would cost every start-up a few
// milliseconds.
struct WindowIconPixels
{
    int size;
    // size × size values 0xAARRGGBB, row by row.
    const std::uint32_t* argb;
};
extern const std::vector<WindowIconPixels> windowIconPixels;

// The icon for every window the program opens.
QIcon windowIcon();
