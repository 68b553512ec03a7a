/*
 * Trains a kernel machine by changing two multipliers at a time until no example breaks its
 * condition by more than the tolerance. Run sweeps over the examples, ExamineExample finds a
 * partner for one that breaks it, and TakeStep moves the pair and brings the bias and cached
 * errors up to date. All three share m_alpha, m_errors and m_bias, and a cached error counts only
 * while its multiplier lies strictly between 0 and m_c. At the end Run hands the machine the
 * inputs with positive multipliers.
 */
#include "recognition/SequentialMinimalOptimization.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <stdexcept>

namespace ImageRecognition {

namespace {

// Starts from a fixed seed, so an unseeded program trains the same way each time it makes the same
// calls in the same order. The state is shared without a lock, so trainers must not run on several
// threads at once.
std::mt19937& Generator() {
    static std::mt19937 generator(0);
    return generator;
}

int RandomIndex(int n) { return n > 0 ? static_cast<int>(Generator()() % static_cast<unsigned>(n)) : 0; }

}  // namespace

void SequentialMinimalOptimization::Seed(unsigned seed) { Generator().seed(seed); }

SequentialMinimalOptimization::SequentialMinimalOptimization(std::shared_ptr<KernelSupportVectorMachine> machine,
                                                             std::vector<std::vector<double>> inputs,
                                                             std::vector<int> outputs)
    : m_machine(std::move(machine)), m_inputs(std::move(inputs)), m_outputs(std::move(outputs)) {
    if (!m_machine) throw std::invalid_argument("machine");
    if (m_inputs.size() != m_outputs.size())
        throw std::invalid_argument("outputs: The number of inputs and outputs does not match.");
    for (int y : m_outputs)
        if (y != 1 && y != -1)
            throw std::invalid_argument("outputs: One of the labels in the output vector is neither +1 or -1.");
    if (m_machine->Inputs() > 0)
        for (const auto& x : m_inputs)
            if (static_cast<int>(x.size()) != m_machine->Inputs())
                throw std::invalid_argument(
                    "inputs: The size of the input vectors does not match the expected number of inputs of the "
                    "machine");
    // Taken once, so a kernel set on the machine later would be used by its Compute but not by
    // this training.
    m_kernel = m_machine->Kernel();
}

double SequentialMinimalOptimization::K(int a, int b) const {
    const std::size_t n = m_inputs.size();
    constexpr std::size_t MAX_CACHED = 4096;
    if (n > MAX_CACHED) return m_kernel->Function(m_inputs[a], m_inputs[b]);
    // The inputs do not change after construction, so the table stays valid from one Run to the
    // next. At the 4096 limit its doubles take 128 MiB.
    if (m_kernelCache.size() != n * n) {
        m_kernelCache.assign(n * n, 0.0);
        m_cached.assign(n * n, false);
    }
    // Ordering the pair makes (5, 2) and (2, 5) share one cell: with n = 10 both use 2 * 10 + 5 =
    // 25.
    const std::size_t lo = static_cast<std::size_t>(std::min(a, b)), hi = static_cast<std::size_t>(std::max(a, b));
    const std::size_t at = lo * n + hi;
    if (!m_cached[at]) {
        m_kernelCache[at] = m_kernel->Function(m_inputs[lo], m_inputs[hi]);
        m_cached[at] = true;
    }
    return m_kernelCache[at];
}

double SequentialMinimalOptimization::Output(int k) const {
    double sum = -m_bias;
    for (std::size_t i = 0; i < m_inputs.size(); ++i)
        if (m_alpha[i] > 0) sum += m_alpha[i] * m_outputs[i] * K(static_cast<int>(i), k);
    return sum;
}

double SequentialMinimalOptimization::Run(bool computeError) {
    const int n = static_cast<int>(m_inputs.size());
    // Overwrites any complexity set before with one over the mean of K(i, i): values 2, 4 and 6
    // give 3 / 12 = 0.25.
    if (m_useComplexityHeuristic) {
        double sum = 0;
        for (int i = 0; i < n; ++i) sum += K(i, i);
        m_c = sum > 0 ? n / sum : 1;
    }
    m_alpha.assign(n, 0.0);
    m_errors.assign(n, 0.0);
    m_bias = 0;

    // Passes over the non-bound examples repeat until one changes nothing, then a full pass
    // follows. Only a full pass without change ends the loop, since bound examples may have begun
    // to break their condition meanwhile.
    int changed = 0;
    bool examineAll = true;
    while (changed > 0 || examineAll) {
        changed = 0;
        if (examineAll) {
            for (int j = 0; j < n; ++j) changed += ExamineExample(j) ? 1 : 0;
        } else {
            for (int j = 0; j < n; ++j)
                if (NonBound(j)) changed += ExamineExample(j) ? 1 : 0;
        }
        if (examineAll)
            examineAll = false;
        else if (changed == 0)
            examineAll = true;
    }

    std::vector<std::vector<double>> vectors;
    std::vector<double> weights;
    // A multiplier of 0.5 with label -1 becomes the weight -0.5. The bias changes sign because
    // Output subtracts it while the machine adds its threshold.
    for (int i = 0; i < n; ++i)
        if (m_alpha[i] > 0) {
            vectors.push_back(m_inputs[i]);
            weights.push_back(m_alpha[i] * m_outputs[i]);
        }
    m_machine->m_supportVectors = std::move(vectors);
    m_machine->m_weights = std::move(weights);
    m_machine->m_threshold = -m_bias;

    if (!computeError || n == 0) return 0;
    int wrong = 0;
    for (int i = 0; i < n; ++i) {
        const double out = m_machine->Compute(m_inputs[i]);
        // An output of exactly 0 counts as +1 here, while the machine's Predict gives 0 for it.
        if ((out >= 0 ? 1 : -1) != (m_outputs[i] >= 0 ? 1 : -1)) ++wrong;
    }
    return static_cast<double>(wrong) / n;
}

bool SequentialMinimalOptimization::ExamineExample(int j) {
    const int n = static_cast<int>(m_inputs.size());
    const double yj = m_outputs[j], aj = m_alpha[j];
    const double ej = NonBound(j) ? m_errors[j] : Output(j) - yj;
    // This equals label times output, minus 1. Label 1 with output 0.4 and multiplier 0 gives
    // -0.6, and the multiplier can grow, so work goes on; output 1.5 gives 0.5, but a multiplier
    // of 0 cannot shrink, so the example is left alone.
    const double rj = ej * yj;
    if (!((rj < -m_tolerance && aj < m_c) || (rj > m_tolerance && aj > 0))) return false;

    // The non-bound example whose error differs most.
    int best = -1;
    double maxDiff = 0;
    for (int i = 0; i < n; ++i)
        if (NonBound(i)) {
            const double d = std::fabs(ej - m_errors[i]);
            if (d > maxDiff) {
                maxDiff = d;
                best = i;
            }
        }
    if (best >= 0 && TakeStep(best, j)) return true;

    // The fallbacks try the non-bound examples, then all of them, each from a random start and
    // wrapping round so that none is missed. The first successful step returns, because it makes
    // ej out of date.
    const int start = RandomIndex(n);
    for (int k = 0; k < n; ++k) {
        const int i = (start + k) % n;
        if (NonBound(i) && TakeStep(i, j)) return true;
    }
    const int start2 = RandomIndex(n);
    for (int k = 0; k < n; ++k) {
        const int i = (start2 + k) % n;
        if (TakeStep(i, j)) return true;
    }
    return false;
}

bool SequentialMinimalOptimization::TakeStep(int i, int j) {
    if (i == j) return false;
    const int n = static_cast<int>(m_inputs.size());
    const double ai = m_alpha[i], aj = m_alpha[j];
    const double yi = m_outputs[i], yj = m_outputs[j];
    const double ei = NonBound(i) ? m_errors[i] : Output(i) - yi;
    const double ej = NonBound(j) ? m_errors[j] : Output(j) - yj;
    const double s = yi * yj;

    // The range for the new aj that keeps both multipliers within 0 and m_c while yi * ai + yj *
    // aj stays the same. With m_c = 1, ai = 0.3 and aj = 0.5, unlike labels give 0.2 to 1 and like
    // labels 0 to 0.8.
    double L, H;
    if (yi != yj) {
        L = std::max(0.0, aj - ai);
        H = std::min(m_c, m_c + aj - ai);
    } else {
        L = std::max(0.0, ai + aj - m_c);
        H = std::min(m_c, ai + aj);
    }
    if (L == H) return false;

    const double kii = K(i, i), kjj = K(j, j), kij = K(i, j);
    // Zero for two identical inputs, where the division below would fail; the ends of the range
    // are compared instead.
    const double eta = kii + kjj - 2 * kij;
    double ajNew;
    if (eta > 0) {
        ajNew = std::clamp(aj + yj * (ei - ej) / eta, L, H);
    } else {
        // The objective at both ends of the segment.
        const double fi = yi * (ei + m_bias) - ai * kii - s * aj * kij;
        const double fj = yj * (ej + m_bias) - s * ai * kij - aj * kjj;
        const double li = ai + s * (aj - L), hi = ai + s * (aj - H);
        const double lObj = li * fi + L * fj + 0.5 * li * li * kii + 0.5 * L * L * kjj + s * L * li * kij;
        const double hObj = hi * fi + H * fj + 0.5 * hi * hi * kii + 0.5 * H * H * kjj + s * H * hi * kij;
        if (lObj < hObj - m_epsilon)
            ajNew = L;
        else if (lObj > hObj + m_epsilon)
            ajNew = H;
        else
            ajNew = aj;
    }
    // A tiny move counts as no progress, which would otherwise keep Run sweeping: from 0.5 to
    // 0.5005 is refused, as the limit there is about 0.001.
    if (std::fabs(ajNew - aj) < m_epsilon * (aj + ajNew + m_epsilon)) return false;

    double aiNew = ai + s * (aj - ajNew);
    // Rounding can push aiNew just outside its range; the excess goes back to ajNew so that the
    // weighted sum still holds.
    if (aiNew < 0) {
        ajNew += s * aiNew;
        aiNew = 0;
    } else if (aiNew > m_c) {
        ajNew += s * (aiNew - m_c);
        aiNew = m_c;
    }

    const double dAi = aiNew - ai, dAj = ajNew - aj;
    // bi is the bias that makes the error of i zero, bj the same for j. One whose multiplier ends
    // strictly inside the range decides, which is why both errors can be set to 0 below.
    const double bi = ei + yi * dAi * kii + yj * dAj * kij + m_bias;
    const double bj = ej + yi * dAi * kij + yj * dAj * kjj + m_bias;
    const double oldBias = m_bias;
    if (aiNew > 0 && aiNew < m_c)
        m_bias = bi;
    else if (ajNew > 0 && ajNew < m_c)
        m_bias = bj;
    else
        m_bias = (bi + bj) / 2;

    m_alpha[i] = aiNew;
    m_alpha[j] = ajNew;
    // Bound examples are skipped, as their errors are worked out afresh by Output when needed.
    for (int k = 0; k < n; ++k)
        if (k != i && k != j && NonBound(k))
            m_errors[k] += yi * dAi * K(i, k) + yj * dAj * K(j, k) - (m_bias - oldBias);
    m_errors[i] = 0;
    m_errors[j] = 0;
    return true;
}

}  // namespace ImageRecognition
