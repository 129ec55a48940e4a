// Reads the key-cast's chip from the root window's pixels in a few milliseconds, where a screenshot
// tool takes seconds on a loaded machine and the chip fades two seconds after its key.
//   chip-strip extent <row>          prints the left and right ends of the chip's backdrop
//                                    (28,28,30) on that row; exits 1 when no chip shows there.
//   chip-strip still <row> <file>    follows the 90 rows around that row until the chip goes away,
//                                    writes them as last seen with the chip (every key sent had
//                                    come) to the file and prints the chip's width there; exits 1
//                                    when no chip came.
//   chip-strip widest <row>          waits for the chip, follows it until it goes away and prints
//                                    the widest it was: every key sent has shown by then.
//   chip-strip ripple <x> <y>        exits 0 when a click's yellow ring shows around the point.
// Exits 2 without a display.
#include "XcbConnection.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {
struct Screen {
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
    std::uint16_t width = 0;
};

// Rows [top, top + count) as 32-bit pixels (blue, green, red, unused), empty on an error.
std::vector<std::uint8_t> readRows(const Screen& screen, int top, int count) {
    auto* reply = xcb_get_image_reply(screen.connection,
                                      xcb_get_image(screen.connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen.root, 0,
                                                    std::int16_t(top), screen.width, std::uint16_t(count), ~0u),
                                      nullptr);
    if (!reply)
        return {};
    const std::uint8_t* data = xcb_get_image_data(reply);
    std::vector<std::uint8_t> pixels(data, data + xcb_get_image_data_length(reply));
    std::free(reply);
    return pixels;
}

// The chip's left and right ends on one row of pixels.
std::optional<std::pair<int, int>> chipExtent(const std::uint8_t* row, int width) {
    std::optional<std::pair<int, int>> extent;
    for (int x = 0; x < width; ++x) {
        const std::uint8_t* pixel = row + 4 * x;
        if (pixel[2] != 28 || pixel[1] != 28 || pixel[0] != 30)
            continue;
        if (!extent)
            extent = std::make_pair(x, x);
        extent->second = x;
    }
    return extent;
}
} // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        return 2;
    const bool still = std::strcmp(argv[1], "still") == 0;
    const int row = std::atoi(argv[2]);
    const XcbConnection owned = connectToDisplay();
    Screen screen;
    screen.connection = owned.get();
    if (xcb_connection_has_error(screen.connection))
        return 2;
    const xcb_screen_t& first = *xcb_setup_roots_iterator(xcb_get_setup(screen.connection)).data;
    screen.root = first.root;
    screen.width = first.width_in_pixels;
    if (std::strcmp(argv[1], "ripple") == 0 && argc >= 4) {
        constexpr int kHalf = 38;
        const int x = std::atoi(argv[2]);
        const int y = std::atoi(argv[3]);
        const auto pixels = readRows(screen, y - kHalf, 2 * kHalf);
        int yellow = 0;
        for (int dy = 0; !pixels.empty() && dy < 2 * kHalf; ++dy) {
            for (int dx = -kHalf; dx < kHalf; ++dx) {
                const std::uint8_t* pixel = pixels.data() + 4 * (dy * screen.width + x + dx);
                if (pixel[2] > 200 && pixel[1] > 140 && pixel[0] < 90)
                    ++yellow;
            }
        }
        return yellow > 10 ? 0 : 1;
    }
    if (std::strcmp(argv[1], "widest") == 0) {
        constexpr int kReads = 12000;
        int widest = 0;
        for (int read = 0; read < kReads; ++read) {
            const auto pixels = readRows(screen, row, 1);
            const auto extent = pixels.empty() ? std::nullopt : chipExtent(pixels.data(), screen.width);
            if (extent)
                widest = std::max(widest, extent->second - extent->first + 1);
            else if (widest > 0)
                break;
            usleep(5000);
        }
        if (widest == 0)
            return 1;
        std::printf("%d\n", widest);
        return 0;
    }
    if (!still) {
        const auto pixels = readRows(screen, row, 1);
        const auto extent = pixels.empty() ? std::nullopt : chipExtent(pixels.data(), screen.width);
        if (extent)
            std::printf("%d %d\n", extent->first, extent->second);
        return extent ? 0 : 1;
    }
    if (argc < 4)
        return 2;
    constexpr int kAbove = 50;
    constexpr int kRows = 90;
    constexpr int kReads = 12000;
    // The strip as last seen before the chip went: every key sent had come by then.
    std::vector<std::uint8_t> last;
    int width = 0;
    for (int read = 0; read < kReads; ++read) {
        auto pixels = readRows(screen, row - kAbove, kRows);
        const auto extent =
            pixels.empty() ? std::nullopt : chipExtent(pixels.data() + 4 * kAbove * screen.width, screen.width);
        if (extent) {
            last = std::move(pixels);
            width = extent->second - extent->first + 1;
        } else if (!last.empty()) {
            std::FILE* file = std::fopen(argv[3], "wb");
            if (!file)
                return 2;
            std::fwrite(last.data(), 1, last.size(), file);
            std::fclose(file);
            std::printf("%d\n", width);
            return 0;
        }
        usleep(5000);
    }
    return 1;
}
