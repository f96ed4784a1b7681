#include "sound.h"
#include "loop.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QThread>
#include <QTimer>
#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace kadro {

Q_LOGGING_CATEGORY(lcCues, "kadro.sound.cues", QtWarningMsg)

Pcm wavSamples(const QByteArray& wav) {
    // RIFF/WAVE chunks: "fmt " for the format and "data" for the samples.
    Pcm pcm;
    if (wav.size() < 12 || !wav.startsWith("RIFF") || wav.mid(8, 4) != "WAVE") return pcm;
    const auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(wav.constData() + at); };
    const auto u16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(wav.constData() + at); };
    quint32 rate = 0, channels = 0, bits = 0, format = 0;
    qsizetype pos = 12;
    while (pos + 8 <= wav.size()) {
        const QByteArray id = wav.mid(pos, 4);
        const quint32 len = u32(pos + 4);
        const qsizetype body = pos + 8;
        if (id == "fmt " && len >= 16 && body + 16 <= wav.size()) {
            format = u16(body);
            channels = u16(body + 2);
            rate = u32(body + 4);
            bits = u16(body + 14);
        } else if (id == "data") {
            // Plain PCM (1) or its extensible form (0xFFFE), 16 bits a sample.
            if (!rate || !channels || channels > 8 || bits != 16 || (format != 1 && format != 0xFFFE)) return pcm;
            const qint64 frame = qint64(channels) * 2;
            const qint64 avail = std::min<qint64>(len, wav.size() - body);
            pcm.samples = wav.mid(body, avail / frame * frame);
            pcm.rate = int(rate);
            pcm.channels = int(channels);
            // What the file holds, a half sample at its end included.
            pcm.lengthMs = int(avail * 1000 / (qint64(rate) * frame));
            return pcm;
        }
        if (len > quint32(wav.size())) return pcm;
        pos = body + len + (len & 1);
    }
    return pcm;
}

int wavDurationMs(const QByteArray& wav) { return wavSamples(wav).durationMs(); }

// ---- the voice

CueVoice::CueVoice() { open(QIODevice::ReadOnly | QIODevice::Unbuffered); }

void CueVoice::play(const QByteArray* samples) {
    samples_ = samples && !samples->isEmpty() ? samples : nullptr;
    pos_ = 0;
}

qint64 CueVoice::bytesAvailable() const {
    // Never runs dry: silence follows every cue.
    return QIODevice::bytesAvailable() + (qint64(1) << 20);
}

qint64 CueVoice::readData(char* data, qint64 maxSize) {
    maxSize &= ~qint64(1); // whole 16-bit samples
    qint64 n = 0;
    if (samples_) {
        n = std::min(maxSize, samples_->size() - pos_);
        std::memcpy(data, samples_->constData() + pos_, size_t(n));
        pos_ += n;
        if (pos_ >= samples_->size()) play(nullptr);
    }
    std::memset(data + n, 0, size_t(maxSize - n));
    return maxSize;
}

// ---- the output

namespace {
qint64 monotonicMs() {
    // QElapsedTimer's reference is the system's monotonic clock, which tests read too.
    QElapsedTimer t;
    t.start();
    return t.msecsSinceReference();
}

QtMessageHandler previousHandler = nullptr;

void dropAudioNoise(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const QLatin1String category(context.category ? context.category : "");
    if (category.startsWith(QLatin1String("qt.multimedia")) || message.startsWith(QLatin1String("PulseAudioService:")))
        return;
    if (previousHandler) previousHandler(type, context, message);
}
} // namespace

void hushAudioLibrary() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    // Qt hands back its default handler when none was installed before.
    previousHandler = qInstallMessageHandler(dropAudioNoise);
}

// The output's side, in its own thread: the sink, the voice it reads, and the quiet.
class QtSound::Output final : public QObject {
public:
    explicit Output(const QAudioFormat& format) : format_(format) {
        // Children, so that they move to the output's thread with it.
        voice_.setParent(this);
        quiet_.setParent(this);
        quiet_.setSingleShot(true);
        QObject::connect(&quiet_, &QTimer::timeout, this, [this] { quiet(); });
    }
    ~Output() override {
        if (sink_) sink_->stop();
    }

    // In the output's thread: opens the output, playing silence, so that a stream's first
    // moments (when it may run short for an instant) have passed when the first cue comes.
    void open() {
        if (sink_) return;
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull()) return;
        sink_ = std::make_unique<QAudioSink>(device, format_);
        // A short buffer: a cue asked for goes out after at most this much of what is queued.
        sink_->setBufferSize(format_.bytesForDuration(kBufferMs * 1000));
        sink_->setVolume(level());
        sink_->start(&voice_);
        quiet_.start(kQuietAfterMs);
    }

    // In the output's thread: the cue to play now (nullptr: silence).
    void play(const Pcm* cue, int percent) {
        ++asked_;
        if (percent != percent_) {
            percent_ = percent;
            if (sink_) sink_->setVolume(level());
        }
        if (!sink_ && cue) {
            // Gone quiet: open again, and let the cue follow the stream's first moments.
            open();
            const quint64 asked = asked_;
            voice_.play(nullptr);
            QTimer::singleShot(kOpeningMs, this, [this, cue, asked] {
                if (asked == asked_) voice_.play(&cue->samples);
            });
        } else {
            voice_.play(cue ? &cue->samples : nullptr);
        }
        if (cue && sink_) quiet_.start(cue->durationMs() + kOpeningMs + kQuietAfterMs);
    }

private:
    // The player's volume (0..100) on the output's own level.
    qreal level() const { return 0.8 * percent_ / 100.0; }

    void quiet() {
        if (voice_.busy()) {
            quiet_.start(kQuietAfterMs);
            return;
        }
        // Closed rather than suspended: a stream resumed later played its first moments late.
        // The next cue opens a new one.
        sink_->stop();
        sink_.reset();
    }

    // A stream's first moments may run short for an instant: a cue waits them out.
    static constexpr int kOpeningMs = 40;

    QAudioFormat format_;
    int percent_ = 100;
    quint64 asked_ = 0; // cues asked for so far: a cue waiting for the opening may be overtaken
    CueVoice voice_;
    std::unique_ptr<QAudioSink> sink_;
    QTimer quiet_;
};

QtSound::QtSound(Loop& loop, CueSource source, const QStringList& preload)
    : loop_(loop), source_(std::move(source)) {
    for (const QString& n : preload) cue(n);
    if (QMediaDevices::defaultAudioOutput().isNull() || rate_ <= 0) return;
    QAudioFormat format;
    format.setSampleRate(rate_);
    format.setChannelCount(channels_);
    format.setSampleFormat(QAudioFormat::Int16);
    thread_ = std::make_unique<QThread>();
    thread_->setObjectName(QStringLiteral("kadro-sound"));
    output_ = new Output(format);
    output_->moveToThread(thread_.get());
    QObject::connect(thread_.get(), &QThread::finished, output_, &QObject::deleteLater);
    thread_->start();
    Output* out = output_;
    QMetaObject::invokeMethod(out, [out] { out->open(); }, Qt::QueuedConnection);
}

QtSound::~QtSound() {
    if (!thread_) return;
    // The end of the last cue may still be in the output's buffer: let that reach the speakers
    // (the closing cue waits its length before the end), no more (Esc ends at once).
    const qint64 left = lastEnds_ + kBufferMs + 40 - monotonicMs();
    if (left > 0) QThread::msleep(static_cast<unsigned long>(std::min<qint64>(left, kBufferMs + 40)));
    // The output ends in its own thread (its sink with it) as the thread finishes.
    thread_->quit();
    thread_->wait();
}

const Pcm* QtSound::cue(const QString& name) {
    const QString key = name.toUpper();
    if (auto it = cues_.find(key); it != cues_.end()) return it->get();
    std::shared_ptr<Pcm> c;
    if (source_) {
        Pcm pcm = wavSamples(source_(key));
        if (!pcm.samples.isEmpty() && rate_ == 0) {
            rate_ = pcm.rate;
            channels_ = pcm.channels;
        }
        // One output, one format: the cues are made alike.
        if (!pcm.samples.isEmpty() && pcm.rate == rate_ && pcm.channels == channels_)
            c = std::make_shared<Pcm>(std::move(pcm));
    }
    cues_.insert(key, c);
    return c.get();
}

void QtSound::play(const QString& name, bool wait) {
    qCDebug(lcCues, "cue %s %s at %lld", qPrintable(name.toLower()), wait ? "wait" : "async", monotonicMs());
    if (!output_) return;
    // A cue that was not preloaded is looked up here, in the game's thread, and stays.
    const Pcm* c = cue(name);
    Output* out = output_;
    // A missing cue ends the one playing too.
    const int percent = volume();
    QMetaObject::invokeMethod(out, [out, c, percent] { out->play(c, percent); }, Qt::QueuedConnection);
    if (c) lastEnds_ = monotonicMs() + c->durationMs();
    if (wait && c && c->durationMs() > 0) loop_.block(c->durationMs());
}

void QtSound::stopAll() {
    if (!output_) return;
    Output* out = output_;
    const int percent = volume();
    QMetaObject::invokeMethod(out, [out, percent] { out->play(nullptr, percent); }, Qt::QueuedConnection);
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
