#include "VistrelKit/Editor/ImageFilters.h"
#include "tests/support/SimTest.h"

#include <cmath>

namespace orbel::vistrel {
namespace {

class ImageFiltersTest : public test::SimTest {};

// The blur of a single bright point keeps its total, stays centred and spreads by sigma.
TEST_F(ImageFiltersTest, BlurOfAPointIsAGaussianOfTheAskedSpread) {
    for (const double sigma : {1.5, 4.0, 9.0}) {
        const int size = 81;
        std::vector<float> data(static_cast<std::size_t>(size) * size, 0.0f);
        data[static_cast<std::size_t>(40 * size + 40)] = 1000.0f;
        filters::boxBlur(data, size, size, 1, sigma);

        double total = 0, meanX = 0, meanY = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const double v = data[static_cast<std::size_t>(y * size + x)];
                total += v;
                meanX += v * x;
                meanY += v * y;
            }
        meanX /= total;
        meanY /= total;
        double varX = 0, varY = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const double v = data[static_cast<std::size_t>(y * size + x)];
                varX += v * (x - meanX) * (x - meanX);
                varY += v * (y - meanY) * (y - meanY);
            }
        EXPECT_NEAR(total, 1000, 0.5) << sigma;
        EXPECT_NEAR(meanX, 40, 1e-3) << sigma;
        EXPECT_NEAR(meanY, 40, 1e-3) << sigma;
        EXPECT_NEAR(std::sqrt(varX / total), sigma, 0.15 * sigma) << sigma;
        EXPECT_NEAR(std::sqrt(varY / total), sigma, 0.15 * sigma) << sigma;
    }
}

TEST_F(ImageFiltersTest, BlurRepeatsTheBufferEdges) {
    // A ramp along y, blurred: the first and last rows stay close to their values, since the
    // rows beyond the ends count as copies of them, and the middle is unchanged (a ramp is linear).
    const int width = 3, height = 60;
    std::vector<float> data(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c)
                data[static_cast<std::size_t>((y * width + x) * 4 + c)] = static_cast<float>(y);
    filters::boxBlur(data, width, height, 4, 3);
    const auto at = [&](int x, int y, int c) {
        return data[static_cast<std::size_t>((y * width + x) * 4 + c)];
    };
    EXPECT_NEAR(at(1, 30, 2), 30, 1e-3);
    EXPECT_GT(at(0, 0, 0), 0.5);
    EXPECT_LT(at(0, 0, 0), 2.5);
    EXPECT_LT(at(2, 59, 3), 58.5);
    EXPECT_GT(at(2, 59, 3), 56.5);
}

TEST_F(ImageFiltersTest, BoxRadiiGrowWithSigma) {
    EXPECT_EQ(filters::boxRadii(0), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(filters::boxRadii(std::nan("")), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(filters::boxRadii(1.5), (std::array<int, 3>{1, 1, 1}));
    const auto wide = filters::boxRadii(30);
    EXPECT_GE(wide[0], 25);
    EXPECT_LE(wide[2], 32);
}

} // namespace
} // namespace orbel::vistrel
