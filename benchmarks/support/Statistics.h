#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <vector>

namespace orbel::bench {

// The sample below which the fraction `q` of the samples lie; 0 without samples.
inline double quantile(std::vector<double> samples, double q) {
    std::sort(samples.begin(), samples.end());
    return samples.empty() ? 0
                           : samples[std::min(samples.size() - 1, std::size_t(q * double(samples.size())))];
}

// The load average over the last minute; -1 where the system does not tell it.
inline double loadAverage() {
    double load[1] = {-1};
    return getloadavg(load, 1) == 1 ? load[0] : -1;
}

} // namespace orbel::bench
