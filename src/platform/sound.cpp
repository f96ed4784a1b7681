#include "sound.h"
#include "loop.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>
#include <QtEndian>

namespace kadro {

int wavDurationMs(const QByteArray& wav) {
    // RIFF/WAVE chunks: find "fmt " for the format and "data" for the length.
    if (wav.size() < 12 || !wav.startsWith("RIFF") || wav.mid(8, 4) != "WAVE") return 0;
    const auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(wav.constData() + at); };
    const auto u16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(wav.constData() + at); };
    quint32 rate = 0, channels = 0, bits = 0;
    qsizetype pos = 12;
    while (pos + 8 <= wav.size()) {
        const QByteArray id = wav.mid(pos, 4);
        const quint32 len = u32(pos + 4);
        const qsizetype body = pos + 8;
        if (id == "fmt " && len >= 16 && body + 16 <= wav.size()) {
            channels = u16(body + 2);
            rate = u32(body + 4);
            bits = u16(body + 14);
        } else if (id == "data") {
            if (!rate || !channels || bits != 16) return 0;
            const qint64 avail = std::min<qint64>(len, wav.size() - body);
            return int(avail * 1000 / (qint64(rate) * channels * 2));
        }
        if (len > quint32(wav.size())) return 0;
        pos = body + len + (len & 1);
    }
    return 0;
}

struct QtSound::Cue {
    QSoundEffect effect;
    int durationMs = 0;
};

QtSound::QtSound(Loop& loop, CueSource source, const QStringList& preload)
    : loop_(loop), source_(std::move(source)) {
    device_ = !QMediaDevices::audioOutputs().isEmpty();
    if (!device_) return;
    for (const QString& n : preload) cue(n);
}

QtSound::~QtSound() = default;

QtSound::Cue* QtSound::cue(const QString& name) {
    const QString key = name.toUpper();
    if (auto it = cues_.find(key); it != cues_.end()) return it->get();
    std::shared_ptr<Cue> c;
    const QByteArray wav = source_ ? source_(key) : QByteArray();
    if (!wav.isEmpty()) {
        c = std::make_shared<Cue>();
        c->durationMs = wavDurationMs(wav);
        // The cues live in the resource system; QSoundEffect reads them from a qrc URL.
        c->effect.setSource(QUrl(QStringLiteral("qrc:/sounds/%1.wav").arg(key)));
        c->effect.setVolume(0.8f);
    }
    cues_.insert(key, c);
    return c.get();
}

void QtSound::play(const QString& name, bool wait) {
    if (!device_) {
        return;
    }
    if (playing_) playing_->effect.stop();
    Cue* c = cue(name);
    playing_ = c;
    if (!c) return;
    // A silent cue still takes its time: the game waits for it as ever.
    c->effect.setVolume(0.8f * float(volume()) / 100.0f);
    c->effect.play();
    if (wait && c->durationMs > 0) loop_.block(c->durationMs);
}

void QtSound::stopAll() {
    if (playing_) playing_->effect.stop();
    playing_ = nullptr;
}

RecordingSound::RecordingSound(Loop& loop, CueSource source) : loop_(loop), source_(std::move(source)) {}

void RecordingSound::play(const QString& name, bool wait) {
    played_.push_back({loop_.now(), name.toLower(), wait, volume()});
    if (wait && source_) {
        const int ms = wavDurationMs(source_(name.toUpper()));
        if (ms > 0) loop_.block(ms);
    }
}

} // namespace kadro
