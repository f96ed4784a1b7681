#pragma once
// Sound cues by resource name on one channel: a new cue ends the one playing.
// A missing cue, or no audio device at all, is silence, never an error.
#include <QByteArray>
#include <QHash>
#include <QIODevice>
#include <QLoggingCategory>
#include <QString>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

class QThread;

namespace kadro {

class Loop;

// Each cue asked of the real output, with the time on the system's monotonic clock in
// milliseconds, as debug messages ("cue stoss async at 123456"); off unless the logging rules
// switch it on (QT_LOGGING_RULES="kadro.sound.cues.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcCues)

class Sound {
public:
    virtual ~Sound() = default;
    // Plays the cue; with wait the call returns when the cue has ended (nothing else runs meanwhile).
    virtual void play(const QString& name, bool wait) = 0;
    virtual void stopAll() = 0;
    // How loud every cue plays, 0 (silent) to 100 (as the program was made to sound); each
    // output applies it to the cues it plays from then on.
    void setVolume(int percent) { volume_ = std::clamp(percent, 0, 100); }
    int volume() const { return volume_; }

private:
    int volume_ = 100;
};

// Length of a 16-bit PCM WAV in milliseconds, 0 when the data is not such a file.
int wavDurationMs(const QByteArray& wav);

// The samples of a 16-bit PCM WAV and their format; empty samples when it is not such a file.
struct Pcm {
    QByteArray samples; // interleaved, little-endian 16-bit
    int rate = 0;
    int channels = 0;
    int lengthMs = 0;
    int durationMs() const { return samples.isEmpty() ? 0 : lengthMs; }
};
Pcm wavSamples(const QByteArray& wav);

// Looks up a cue's WAV bytes by name (names compared without regard to case).
using CueSource = std::function<QByteArray(const QString& name)>;

// The one voice the output plays: what the audio output reads. It hands out the samples of the
// cue it was last given, from the cue's first sample on, and silence before and after; a new
// cue ends the one playing at once.
class CueVoice final : public QIODevice {
public:
    CueVoice();
    // Plays samples (which stay alive meanwhile) from their start; nullptr is silence.
    void play(const QByteArray* samples);
    bool busy() const { return samples_ != nullptr; }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    const QByteArray* samples_ = nullptr;
    qint64 pos_ = 0;
};

// The real output: one QAudioSink of the program's own, kept open and fed by its CueVoice, so a
// cue starts within the output's short buffer of being asked for and plays whole (a cue given
// to the desktop's sound effects one at a time was often cut or lost). The output lives in a
// thread of its own: the game's thread is at times busy for longer than the buffer lasts (a
// screen unfolding), and an output fed from there ran dry in the middle of a cue. The game's
// thread only hands over which cue to play; the cues' samples are read-only from the start.
// After ten seconds without a cue the output is stopped, so that an idle program wakes
// nothing; the next cue opens it again. Without an audio device (no sound server) every cue
// is silence and says nothing.
class QtSound final : public Sound {
public:
    QtSound(Loop& loop, CueSource source, const QStringList& preload);
    ~QtSound() override;
    void play(const QString& name, bool wait) override;
    void stopAll() override;
    bool hasDevice() const { return output_ != nullptr; }

    // How much the output holds ahead of the speakers: a cue starts at most about this late.
    static constexpr int kBufferMs = 60;
    // Silence for this long stops the output.
    static constexpr int kQuietAfterMs = 10000;

    class Output;

private:
    const Pcm* cue(const QString& name);

    Loop& loop_;
    CueSource source_;
    QHash<QString, std::shared_ptr<Pcm>> cues_; // by upper-case name; null: no such cue
    int rate_ = 0, channels_ = 0;               // the output's format, from the first cue
    std::unique_ptr<QThread> thread_;
    Output* output_ = nullptr; // lives in thread_
    qint64 lastEnds_ = 0;      // when the last cue asked for ends (monotonic clock, ms)
};

// The audio library's complaints that concern no player: no sound server ("PulseAudioService:
// pa_context_connect() failed"), Qt Multimedia's own categories. The program plays silently
// then; these messages are dropped, everything else goes on to the handler before.
void hushAudioLibrary();

// Records every cue with its virtual time; a synchronous cue blocks the loop for its length.
class RecordingSound final : public Sound {
public:
    struct Played {
        qint64 at;
        QString name; // lower case
        bool wait;
        int volume; // 0..100
    };
    explicit RecordingSound(Loop& loop, CueSource source = {});
    void play(const QString& name, bool wait) override;
    void stopAll() override {}
    const std::vector<Played>& played() const { return played_; }
    void clear() { played_.clear(); }

private:
    Loop& loop_;
    CueSource source_;
    std::vector<Played> played_;
};

} // namespace kadro
