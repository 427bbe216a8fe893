#include "core/FftPlan.h"

#include <cmath>
#include <map>
#include <memory>
#include <mutex>

static_assert(kFftMaxSide <= 65536, "positions are 16-bit");

namespace {

// Chunk limits in slot rows of 128 bytes: 32 KiB for the L1 cache, 512 KiB for the L2 cache.
constexpr int kL1Rows = 256;
constexpr int kL2Rows = 4096;

int Level(int group) {
    return group <= kL1Rows ? 0 : group <= kL2Rows ? 1 : 2;
}

std::unique_ptr<TFftPlan> MakePlan(int n) {
    auto plan = std::make_unique<TFftPlan>();
    plan->n = n;
    int block = 1, log2 = 0;
    while (n % (2 * block) == 0) {
        block *= 2;
        ++log2;
    }
    std::vector<int> radices;
    for (int r : {3, 5})
        for (int rest = n / block; rest % r == 0; rest /= r)
            radices.push_back(r);

    // Input j of a transform whose last stage has radix r belongs to sub-transform j mod r,
    // which sits at rows (j mod r) n/r onward, at the place j div r has in that sub-transform.
    plan->position.resize(n);
    for (int j = 0; j < n; ++j) {
        int rest = j, length = n, row = 0;
        for (auto r = radices.rbegin(); r != radices.rend(); ++r) {
            length /= *r;
            row += (rest % *r) * length;
            rest /= *r;
        }
        unsigned reversed = 0;
        for (int b = 0; b < log2; ++b)
            reversed |= ((static_cast<unsigned>(rest) >> b) & 1u) << (log2 - 1 - b);
        plan->position[j] = static_cast<std::uint16_t>(row + static_cast<int>(reversed));
    }

    int group = block;
    if (log2 > 0)
        plan->steps.push_back({0, 0, block, log2, 0});
    const double twoPi = 2.0 * 3.14159265358979323846;
    for (int r : radices) {
        TFftStep step{r, group, group * r, 0, plan->twiddles.size()};
        for (int m = 0; m < step.span; ++m)
            for (int q = 1; q < r; ++q) {
                const double angle = twoPi * (q * m) / step.group;
                plan->twiddles.push_back(static_cast<float>(std::cos(angle)));
                plan->twiddles.push_back(static_cast<float>(-std::sin(angle)));
            }
        plan->steps.push_back(step);
        group = step.group;
    }

    const int count = static_cast<int>(plan->steps.size());
    for (int first = 0; first < count;) {
        const int level = Level(plan->steps[first].group);
        int end = first + 1;
        while (end < count && Level(plan->steps[end].group) == level)
            ++end;
        plan->passes.push_back({first, end, level == 2 ? n : plan->steps[end - 1].group});
        first = end;
    }
    return plan;
}

} // namespace

bool FftSideSupported(int n) {
    if (n < 1 || n > kFftMaxSide)
        return false;
    for (int f : {2, 3, 5})
        while (n % f == 0)
            n /= f;
    return n == 1;
}

const TFftPlan& FftPlanFor(int n) {
    static std::mutex lock;
    static std::map<int, std::unique_ptr<TFftPlan>> plans;
    const std::lock_guard guard(lock);
    std::unique_ptr<TFftPlan>& plan = plans[n];
    if (!plan)
        plan = MakePlan(n);
    return *plan;
}
