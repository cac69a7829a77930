#include "effects.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>

#include "prng.h"
#include "wav.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kPeak = 0.89;  // about -1 dBFS, headroom for the mixer

class LowPass {
public:
    double Process(double input, double cutoffHz) {
        const double a = 1.0 - std::exp(-kTwoPi * cutoffHz / kSampleRate);
        state_ += a * (input - state_);
        return state_;
    }

private:
    double state_ = 0.0;
};

// Phase accumulation rather than sin(2*pi*f*t), so a swept frequency glides
// instead of jumping in phase.
class SineOsc {
public:
    double Process(double frequencyHz) {
        const double out = std::sin(phase_);
        phase_ = std::fmod(phase_ + kTwoPi * frequencyHz / kSampleRate, kTwoPi);
        return out;
    }

private:
    double phase_ = 0.0;
};

std::size_t SamplesFor(double seconds) { return static_cast<std::size_t>(seconds * kSampleRate); }

double Attack(double t, double seconds) { return std::min(1.0, t / seconds); }

void Finish(std::vector<double>& samples, double fadeInSeconds, double fadeOutSeconds) {
    const std::size_t fadeIn = SamplesFor(fadeInSeconds);
    const std::size_t fadeOut = SamplesFor(fadeOutSeconds);
    for (std::size_t i = 0; i < fadeIn && i < samples.size(); ++i)
        samples[i] *= static_cast<double>(i) / static_cast<double>(fadeIn);
    for (std::size_t i = 0; i < fadeOut && i < samples.size(); ++i)
        samples[samples.size() - 1 - i] *= static_cast<double>(i) / static_cast<double>(fadeOut);

    double peak = 0.0;
    for (double s : samples) peak = std::max(peak, std::fabs(s));
    if (peak > 0.0)
        for (double& s : samples) s *= kPeak / peak;
}

}  // namespace

std::vector<double> MakeSaucerExplosion() {
    std::vector<double> out(SamplesFor(0.85));
    Prng noise(0x5A0CE12ull);
    LowPass body, smooth;
    SineOsc sweep;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double cutoff = 180.0 + 6000.0 * std::exp(-t * 7.0);
        const double hiss = smooth.Process(body.Process(noise.Bipolar(), cutoff), cutoff * 1.5);
        // Lowering the cutoff also lowers the noise level; compensate so the
        // tail stays audible as a rumble rather than vanishing.
        const double hissGain = 1.0 + 3.0 * (1.0 - std::exp(-t * 7.0));
        const double tone = sweep.Process(45.0 + 420.0 * std::exp(-t * 9.0));
        const double envelope = Attack(t, 0.003) * std::exp(-t * 5.0);
        out[i] = envelope * (hissGain * hiss + 0.45 * tone);
    }
    Finish(out, 0.002, 0.04);
    return out;
}

std::vector<double> MakeSuperBombExplosion() {
    std::vector<double> out(SamplesFor(2.7));
    Prng noise(0xB0B0B0ull);
    LowPass crackFilter, rumbleFilter, rumbleSmooth;
    SineOsc boom, wobbleA, wobbleB;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double white = noise.Bipolar();

        const double boomTone = boom.Process(26.0 + 74.0 * std::exp(-t * 2.2)) * std::exp(-t * 1.9);
        const double crack = crackFilter.Process(white, 2500.0 * std::exp(-t * 4.0) + 300.0) * std::exp(-t * 9.0);

        const double rumbleCutoff = 90.0 + 700.0 * std::exp(-t * 2.5);
        // A darker filter passes less noise power; make up for it so the
        // rumble rolls on after the flash instead of dying with the treble.
        const double makeUp = std::sqrt(790.0 / rumbleCutoff);
        const double rumble = makeUp * rumbleSmooth.Process(rumbleFilter.Process(white, rumbleCutoff), rumbleCutoff);
        // Two slow, unrelated wobbles make the rumble roll instead of hiss evenly.
        const double roll = 0.7 + 0.3 * wobbleA.Process(3.1) * wobbleB.Process(0.73);
        const double rumbleEnvelope = Attack(t, 0.02) * std::exp(-t * 0.8) * roll;

        out[i] = Attack(t, 0.004) * (0.9 * boomTone + 1.5 * crack) + 9.0 * rumble * rumbleEnvelope;
    }
    Finish(out, 0.003, 0.4);
    return out;
}

std::vector<double> MakeBombPickupChime() {
    struct Partial {
        double ratio, level, decay;
    };
    // Slightly stretched upper partials give a bell colour without sounding sour.
    const Partial partials[] = {{1.0, 1.0, 7.0}, {2.0, 0.4, 11.0}, {3.01, 0.18, 16.0}, {4.23, 0.08, 24.0}};
    const double notesHz[] = {1046.50, 1318.51, 1567.98, 2093.00};  // C major arpeggio
    const double noteSpacing = 0.065;

    std::vector<double> out(SamplesFor(0.6));
    for (std::size_t n = 0; n < std::size(notesHz); ++n) {
        const bool last = n + 1 == std::size(notesHz);
        const std::size_t start = SamplesFor(noteSpacing * static_cast<double>(n));
        for (const Partial& p : partials) {
            SineOsc osc;
            for (std::size_t i = start; i < out.size(); ++i) {
                const double t = static_cast<double>(i - start) / kSampleRate;
                // The top note rings longer so the chime resolves instead of stopping.
                const double decay = last ? p.decay * 0.6 : p.decay;
                out[i] += 0.5 * p.level * Attack(t, 0.004) * std::exp(-t * decay) * osc.Process(notesHz[n] * p.ratio);
            }
        }
    }
    Finish(out, 0.001, 0.05);
    return out;
}
