// The sound cues, synthesized: sine and FM voices with smooth envelopes, a touch of room for
// the longer ones, faded in and out so no cue starts or ends with a click. 16-bit PCM mono.
#include "art.h"
#include "generator.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace kadro::gen {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kRate = 44100;

class Track {
  public:
    explicit Track(double seconds) : s_(std::size_t(seconds * kRate + 0.5), 0.0) {}

    std::vector<double>& samples() { return s_; }
    double seconds() const { return double(s_.size()) / kRate; }

    // Adds a voice from `start` for `length` seconds. freq(t) in Hz, env(t) its amplitude,
    // `mod` (ratio to the carrier) and index(t) an optional FM modulator.
    void voice(double start, double length, const std::function<double(double)>& freq,
               const std::function<double(double)>& env, double modRatio = 0.0,
               const std::function<double(double)>& index = {}) {
        double phase = 0, modPhase = 0;
        const std::size_t first = std::size_t(std::max(0.0, start) * kRate);
        const std::size_t count = std::size_t(length * kRate);
        for (std::size_t i = 0; i < count && first + i < s_.size(); ++i) {
            const double t = double(i) / kRate;
            const double f = freq(t);
            double m = 0;
            if (modRatio > 0 && index) {
                m = index(t) * std::sin(modPhase);
                modPhase += 2 * kPi * f * modRatio / kRate;
            }
            s_[first + i] += env(t) * std::sin(phase + m);
            phase += 2 * kPi * f / kRate;
        }
    }

    // Band-limited noise (a one-pole low-pass over white noise) under an envelope.
    void noise(double start, double length, double cutoffHz, const std::function<double(double)>& env,
               std::uint32_t seed) {
        Rng rng(seed);
        const double a = std::exp(-2 * kPi * cutoffHz / kRate);
        double y = 0;
        const std::size_t first = std::size_t(start * kRate);
        for (std::size_t i = 0; i < std::size_t(length * kRate) && first + i < s_.size(); ++i) {
            y = a * y + (1 - a) * (rng.uniform() * 2 - 1);
            s_[first + i] += env(double(i) / kRate) * y * 3.0;
        }
    }

    // A small room: a few feedback combs through an all-pass, mixed in at `wet`.
    void room(double wet, double decay) {
        const int delays[] = {1557, 1617, 1491, 1422};
        std::vector<double> out(s_.size(), 0.0);
        for (int d : delays) {
            std::vector<double> buf(std::size_t(d), 0.0);
            std::size_t k = 0;
            for (std::size_t i = 0; i < s_.size(); ++i) {
                const double y = buf[k];
                buf[k] = s_[i] + y * decay;
                out[i] += y * 0.25;
                k = (k + 1) % buf.size();
            }
        }
        for (std::size_t i = 0; i < s_.size(); ++i)
            s_[i] = s_[i] * (1 - wet) + out[i] * wet;
    }

    // Removes any offset, fades the ends and scales the peak to `peak` of full scale.
    QByteArray wav(double peak) {
        double mean = 0;
        for (double v : s_)
            mean += v;
        mean /= double(std::max<std::size_t>(1, s_.size()));
        const std::size_t fadeIn = kRate * 3 / 1000, fadeOut = kRate * 12 / 1000;
        double maxAbs = 1e-9;
        for (std::size_t i = 0; i < s_.size(); ++i) {
            double v = s_[i] - mean;
            if (i < fadeIn) v *= double(i) / fadeIn;
            const std::size_t fromEnd = s_.size() - 1 - i;
            if (fromEnd < fadeOut) v *= 0.5 - 0.5 * std::cos(kPi * double(fromEnd) / fadeOut);
            s_[i] = v;
            maxAbs = std::max(maxAbs, std::abs(v));
        }
        const double gain = peak / maxAbs;
        QByteArray pcm(qsizetype(s_.size() * 2), '\0');
        for (std::size_t i = 0; i < s_.size(); ++i) {
            const double v = std::clamp(s_[i] * gain, -1.0, 1.0);
            qToLittleEndian<qint16>(qint16(std::lround(v * 32767)), pcm.data() + i * 2);
        }
        return wavFile(pcm);
    }

  private:
    static QByteArray wavFile(const QByteArray& pcm) {
        QByteArray out(44, '\0');
        char* h = out.data();
        auto u32 = [&](int at, quint32 v) { qToLittleEndian<quint32>(v, h + at); };
        auto u16 = [&](int at, quint16 v) { qToLittleEndian<quint16>(v, h + at); };
        memcpy(h, "RIFF", 4);
        u32(4, quint32(36 + pcm.size()));
        memcpy(h + 8, "WAVEfmt ", 8);
        u32(16, 16);
        u16(20, 1); // PCM
        u16(22, 1); // mono
        u32(24, kRate);
        u32(28, kRate * 2); // bytes per second
        u16(32, 2);         // block align
        u16(34, 16);        // bits per sample
        memcpy(h + 36, "data", 4);
        u32(40, quint32(pcm.size()));
        return out + pcm;
    }
    std::vector<double> s_;
};

auto constant(double v) {
    return [v](double) { return v; };
}
// Attack in seconds, then an exponential decay with time constant tau.
auto pluck(double attack, double tau, double level = 1.0) {
    return [=](double t) { return level * (t < attack ? t / attack : std::exp(-(t - attack) / tau)); };
}
// Attack, hold at level, release over the last `release` seconds of `length`.
auto swell(double attack, double length, double release, double level = 1.0) {
    return [=](double t) {
        if (t < attack) return level * (0.5 - 0.5 * std::cos(kPi * t / attack));
        if (t > length - release) return level * std::max(0.0, (length - t) / release);
        return level;
    };
}
double note(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// A soft bell: FM with a non-integer ratio whose brightness fades faster than the tone.
void bell(Track& tr, double at, double f, double level, double tau = 0.45) {
    tr.voice(at, tau * 5, constant(f), pluck(0.004, tau, level), 3.5,
             [=](double t) { return 1.6 * std::exp(-t / (tau * 0.35)); });
    tr.voice(at, tau * 4, constant(f * 2.0), pluck(0.004, tau * 0.5, level * 0.18));
}
// A mellow mallet: FM at ratio 1 with a quick fall of brightness.
void mallet(Track& tr, double at, double f, double level, double tau = 0.25) {
    tr.voice(at, tau * 5, constant(f), pluck(0.003, tau, level), 1.0,
             [=](double t) { return 1.2 * std::exp(-t / 0.05); });
}

QByteArray klick() {
    Track tr(0.06);
    tr.voice(0, 0.06, constant(1250), pluck(0.0008, 0.007, 1.0));
    tr.voice(0, 0.06, constant(2750), pluck(0.0005, 0.003, 0.5));
    tr.noise(0, 0.01, 5000, pluck(0.0003, 0.0015, 0.35), 11);
    return tr.wav(0.55);
}

QByteArray plup() {
    Track tr(0.13);
    tr.voice(
        0, 0.13, [](double t) { return 330 * std::pow(3.2, std::min(t, 0.09) / 0.09); },
        [](double t) { return (t < 0.004 ? t / 0.004 : 1.0) * std::exp(-t / 0.045); });
    tr.voice(
        0, 0.13, [](double t) { return 660 * std::pow(3.2, std::min(t, 0.09) / 0.09); },
        [](double t) { return 0.15 * (t < 0.004 ? t / 0.004 : 1.0) * std::exp(-t / 0.03); });
    return tr.wav(0.6);
}

QByteArray stoss() {
    Track tr(0.09);
    tr.voice(
        0, 0.09, [](double t) { return 110 + 150 * std::exp(-t / 0.02); }, pluck(0.002, 0.028, 1.0));
    tr.voice(0, 0.09, constant(1500), pluck(0.0005, 0.0025, 0.2));
    return tr.wav(0.6);
}

QByteArray blub() {
    Track tr(0.12);
    auto bubble = [&](double at, double f0, double f1, double level) {
        tr.voice(
            at, 0.06, [=](double t) { return f0 * std::pow(f1 / f0, std::min(t, 0.045) / 0.045); },
            [=](double t) { return level * (t < 0.004 ? t / 0.004 : 1.0) * std::exp(-t / 0.022); });
    };
    bubble(0.0, 520, 1250, 1.0);
    bubble(0.052, 430, 1000, 0.7);
    return tr.wav(0.55);
}

QByteArray laser() {
    Track tr(0.30);
    // A falling zap: the pitch and the FM brightness both drop, with a fast warble.
    tr.voice(
        0, 0.30, [](double t) { return 260 + 2100 * std::exp(-t / 0.07) + 40 * std::sin(2 * kPi * 32 * t); },
        swell(0.004, 0.30, 0.12, 1.0), 0.5, [](double t) { return 2.8 * std::exp(-t / 0.12) + 0.4; });
    tr.voice(
        0, 0.30, [](double t) { return 520 + 4200 * std::exp(-t / 0.06); }, swell(0.003, 0.30, 0.2, 0.22));
    return tr.wav(0.62);
}

QByteArray schalt() {
    Track tr(0.10);
    for (double at : {0.0, 0.045}) {
        tr.voice(at, 0.05, constant(3100), pluck(0.0005, 0.002, 0.6));
        tr.voice(at, 0.05, constant(900), pluck(0.0008, 0.006, 1.0));
    }
    return tr.wav(0.5);
}

QByteArray start() {
    Track tr(1.15);
    const int notes[] = {72, 76, 79, 84}; // C5 E5 G5 C6
    for (int i = 0; i < 4; ++i)
        bell(tr, 0.11 * i, note(notes[i]), i == 3 ? 1.0 : 0.8, i == 3 ? 0.38 : 0.25);
    // A soft chord under the last note.
    for (int m : {60, 67, 72})
        tr.voice(0.33, 0.8, constant(note(m)), swell(0.06, 0.8, 0.5, 0.12));
    tr.room(0.25, 0.55);
    return tr.wav(0.7);
}

QByteArray aus() {
    Track tr(1.0);
    const int notes[] = {84, 79, 76, 72}; // C6 G5 E5 C5
    for (int i = 0; i < 4; ++i)
        mallet(tr, 0.13 * i, note(notes[i]), i == 3 ? 1.0 : 0.75, i == 3 ? 0.3 : 0.18);
    tr.room(0.25, 0.5);
    return tr.wav(0.65);
}

QByteArray ende() {
    Track tr(1.2);
    // G4, E flat 4, C4: a gentle falling minor figure in a hollow, clarinet-like voice.
    const struct {
        double at, len;
        int midi;
    } notes[] = {{0.0, 0.26, 67}, {0.26, 0.26, 63}, {0.52, 0.68, 60}};
    for (const auto& n : notes) {
        const double f = note(n.midi);
        for (int h = 1; h <= 7; h += 2)
            tr.voice(
                n.at, n.len, [=](double t) { return f * h * (1 + 0.004 * std::sin(2 * kPi * 5.5 * t)); },
                swell(0.03, n.len, std::min(0.25, n.len * 0.6), 0.8 / (h * h * 0.6 + 0.4)));
    }
    tr.room(0.22, 0.5);
    return tr.wav(0.62);
}

QByteArray app() {
    Track tr(1.2);
    // A bright fanfare: quick rising triad, then the full chord, with sparkles on top.
    const int run[] = {72, 76, 79};
    for (int i = 0; i < 3; ++i) {
        const double f = note(run[i]);
        tr.voice(0.085 * i, 0.2, constant(f), swell(0.01, 0.2, 0.08, 0.7), 1.0,
                 [](double t) { return 1.8 * std::exp(-t / 0.15); });
    }
    for (int m : {72, 76, 79, 84}) {
        const double f = note(m);
        tr.voice(
            0.27, 0.93, [=](double t) { return f * (1 + 0.003 * std::sin(2 * kPi * 5 * t)); },
            swell(0.02, 0.93, 0.55, 0.45), 1.0, [](double t) { return 2.0 * std::exp(-t / 0.4) + 0.3; });
    }
    Rng rng(0xA99);
    for (int i = 0; i < 9; ++i) {
        const double at = 0.3 + i * 0.085 + rng.range(0, 0.03);
        tr.voice(at, 0.2, constant(rng.range(2200, 4200)), pluck(0.002, 0.04, 0.22));
    }
    tr.room(0.25, 0.55);
    return tr.wav(0.7);
}

QByteArray ee() {
    Track tr(0.62);
    // A soft rising whoosh, then a two-note chime: the game screen is ready.
    tr.noise(
        0, 0.2, 2500, [](double t) { return 0.25 * std::sin(kPi * std::min(t / 0.2, 1.0)); }, 77);
    tr.voice(
        0, 0.2, [](double t) { return 300 * std::pow(3.0, t / 0.2); },
        [](double t) { return 0.35 * std::sin(kPi * std::min(t / 0.2, 1.0)); });
    bell(tr, 0.16, note(79), 0.8, 0.2);
    bell(tr, 0.28, note(84), 1.0, 0.28);
    tr.room(0.22, 0.5);
    return tr.wav(0.65);
}

QByteArray error() {
    Track tr(0.5);
    // Two falling tones with a slightly reedy timbre: a friendly warning, not a siren.
    const struct {
        double at;
        int midi;
    } notes[] = {{0.0, 64}, {0.2, 60}};
    for (const auto& n : notes) {
        const double f = note(n.midi);
        for (int h = 1; h <= 5; ++h)
            tr.voice(n.at, 0.28, constant(f * h), swell(0.012, 0.28, 0.12, 0.7 / (h * h)));
    }
    return tr.wav(0.6);
}

} // namespace

Blobs makeSounds() {
    Blobs b;
    b.insert("APP", app());
    b.insert("AUS", aus());
    b.insert("BLUB", blub());
    b.insert("EE", ee());
    b.insert("ENDE", ende());
    b.insert("ERROR", error());
    b.insert("KLICK", klick());
    b.insert("LASER", laser());
    b.insert("PLUP", plup());
    b.insert("SCHALT", schalt());
    b.insert("START", start());
    b.insert("STOSS", stoss());
    return b;
}

} // namespace kadro::gen
