// Writes a window's pixels to a binary PPM file in a few milliseconds, where a screenshot tool
// takes seconds on a loaded machine: long enough for a key's chip, which fades two seconds after
// its key, to go while the picture is taken.
//   window-shot <window id> <file>
// Exits 1 when the window cannot be read, 2 without a display or with other arguments.
#include "XcbConnection.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    const auto window = xcb_window_t(std::strtoul(argv[1], nullptr, 0));
    const XcbConnection owned = connectToDisplay();
    xcb_connection_t* connection = owned.get();
    if (xcb_connection_has_error(connection))
        return 2;
    auto* geometry = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    if (!geometry)
        return 1;
    const int width = geometry->width;
    const int height = geometry->height;
    std::free(geometry);
    auto* image = xcb_get_image_reply(connection,
                                      xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0,
                                                    std::uint16_t(width), std::uint16_t(height), ~0u),
                                      nullptr);
    // 32 bits a pixel (blue, green, red, unused), as a 24- or 32-bit deep window has on Xvfb.
    if (!image || xcb_get_image_data_length(image) != 4 * width * height) {
        std::free(image);
        return 1;
    }
    const std::uint8_t* pixels = xcb_get_image_data(image);
    std::string ppm = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    for (int i = 0; i < width * height; ++i) {
        ppm += char(pixels[4 * i + 2]);
        ppm += char(pixels[4 * i + 1]);
        ppm += char(pixels[4 * i]);
    }
    std::free(image);
    std::FILE* file = std::fopen(argv[2], "wb");
    if (!file)
        return 1;
    const bool written = std::fwrite(ppm.data(), 1, ppm.size(), file) == ppm.size();
    return std::fclose(file) == 0 && written ? 0 : 1;
}
