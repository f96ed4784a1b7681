#pragma once
// Sound cues by resource name on one channel: a new cue ends the one playing.
// A missing cue, or no audio device at all, is silence, never an error.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace kadro {

class Loop;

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

// Looks up a cue's WAV bytes by name (names compared without regard to case).
using CueSource = std::function<QByteArray(const QString& name)>;

// Qt Multimedia backend: every cue preloaded once so the first play does not lag.
class QtSound final : public Sound {
public:
    QtSound(Loop& loop, CueSource source, const QStringList& preload);
    ~QtSound() override;
    void play(const QString& name, bool wait) override;
    void stopAll() override;
    bool hasDevice() const { return device_; }

private:
    struct Cue;
    Cue* cue(const QString& name);
    Loop& loop_;
    CueSource source_;
    bool device_ = false;
    QHash<QString, std::shared_ptr<Cue>> cues_;
    Cue* playing_ = nullptr;
};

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
