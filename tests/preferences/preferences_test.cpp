// The program's own settings file: off by default, kept across runs, readable both ways with the
// QSettings files of earlier builds, and whatever lies at its place (a FIFO, a folder, a link, a
// huge or garbled file, lock files of QSettings, a read-only file, a full disk) never holds the
// program up: the defaults are used, the file stays as it is, and why is said once.
#include "platform/ini.h"
#include "preferences/preferences.h"
#include "preferences/settings_file.h"

#include "../scores/tiny_file_system.h"
#include "../support/scoped_env.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSettings>
#include <QSize>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <iostream>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace kadro;
using kadro::test::ScopedEnv;

namespace {

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void put(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// What was said, in order.
struct Said {
    QStringList messages;
    Preferences::Report report() {
        return [this](const QString& m) { messages << m; };
    }
};

} // namespace

TEST(Preferences, ShapesAreOffUntilSwitchedAndKeptAcrossRuns) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ZEL-Software/KALEIDROP.conf"));
    EXPECT_FALSE(Preferences(path).shapes());
    EXPECT_FALSE(QFile::exists(path)); // reading writes nothing
    {
        Preferences p(path);
        p.setShapes(true);
        EXPECT_TRUE(p.shapes()); // at once, before it is written
        EXPECT_TRUE(p.flush());
    }
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(Preferences(path).shapes()); // the next run
    Preferences(path).setShapes(false);      // written before the object is gone
    EXPECT_FALSE(Preferences(path).shapes());
#ifdef Q_OS_UNIX
    // The file and the folder made for it are the user's alone.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(path).path()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
#endif
    // No lock file and no temporary file is left beside it.
    EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("KALEIDROP.conf")});
}

TEST(Preferences, TypedValuesByKeyWithDefaultsAndOneNoticePerChange) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("KALEIDROP.conf"));
    QStringList seen;
    {
        Preferences p(path);
        QObject::connect(&p, &Preferences::changed, [&](const QString& key) { seen << key; });
        EXPECT_EQ(p.integer(QStringLiteral("Sound/Volume"), 80), 80);
        EXPECT_EQ(p.string(QStringLiteral("Player/Name"), QStringLiteral("root")), QStringLiteral("root"));
        p.setInteger(QStringLiteral("Sound/Volume"), 35);
        p.setInteger(QStringLiteral("Sound/Volume"), 35); // no change, no notice
        p.setString(QStringLiteral("Player/Name"), QStringLiteral("Zoë, \"the best\"; =1"));
        p.setBoolean(QStringLiteral("Look/Guide"), true);
        p.setBoolean(QStringLiteral("Look/Guide"), true);
        p.setString(QStringLiteral("Language"), QStringLiteral("en"));
        p.remove(QStringLiteral("Language"));
        p.remove(QStringLiteral("Language"));
    }
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Sound/Volume"), QStringLiteral("Player/Name"), QStringLiteral("Look/Guide"),
                                 QStringLiteral("Language"), QStringLiteral("Language")}));
    const Preferences again(path);
    EXPECT_EQ(again.integer(QStringLiteral("Sound/Volume"), 80), 35);
    EXPECT_EQ(again.integer(QStringLiteral("Sound/Volume"), 80, 0, 30), 80); // out of its range
    EXPECT_EQ(again.string(QStringLiteral("Player/Name")), QStringLiteral("Zoë, \"the best\"; =1"));
    EXPECT_TRUE(again.boolean(QStringLiteral("Look/Guide"), false));
    EXPECT_FALSE(again.contains(QStringLiteral("Language")));
    // A value of the wrong type reads as the default.
    EXPECT_EQ(again.integer(QStringLiteral("Player/Name"), 7), 7);
    EXPECT_TRUE(again.boolean(QStringLiteral("Player/Name"), true));
}

// Files of earlier builds were written by QSettings; what is written now must read the same in
// them. Both directions, for the awkward texts and names.
TEST(Preferences, FilesOfQSettingsReadTheSameAndOursReadBackInQSettings) {
    const std::vector<std::pair<QString, QString>> table = {
        {QStringLiteral("Look/Shapes"), QStringLiteral("true")},
        {QStringLiteral("Player/Name"), QStringLiteral("René Weiß")},
        {QStringLiteral("Player/Motto"), QStringLiteral("a, b; c = d")},
        {QStringLiteral("Player/Quote"), QStringLiteral("\"quoted\" \\ back")},
        {QStringLiteral("Player/Spaces"), QStringLiteral("  padded  ")},
        {QStringLiteral("Player/At"), QStringLiteral("@Variant(not one)")},
        {QStringLiteral("Player/Lines"), QStringLiteral("one\ntwo\tthree\x01" "4")},
        {QStringLiteral("Player/Empty"), QString()},
        {QStringLiteral("Keys/Drop/Primary"), QStringLiteral("Space")},
        {QStringLiteral("Odd Group/Key with space"), QStringLiteral("x")},
        {QStringLiteral("Top"), QStringLiteral("level")},
        {QStringLiteral("General/Named"), QStringLiteral("general group")},
        {QStringLiteral("Über/Schlüssel€"), QStringLiteral("日本語")},
    };
    QTemporaryDir dir;
    const QString theirs = dir.filePath(QStringLiteral("theirs.conf"));
    {
        QSettings s(theirs, QSettings::IniFormat);
        for (const auto& [key, value] : table) s.setValue(key, value);
        s.setValue(QStringLiteral("Other/List"), QStringList{QStringLiteral("a"), QStringLiteral("b")});
        s.setValue(QStringLiteral("Other/Size"), QSize(3, 4));
        s.setValue(QStringLiteral("Other/Count"), 12);
        s.sync();
        ASSERT_EQ(s.status(), QSettings::NoError);
    }
    {
        Said said;
        Preferences p(theirs, said.report());
        EXPECT_TRUE(said.messages.isEmpty()) << said.messages.join(u'\n').toStdString();
        for (const auto& [key, value] : table)
            EXPECT_EQ(p.string(key, QStringLiteral("<missing>")), value) << key.toStdString();
        EXPECT_TRUE(p.shapes());
        EXPECT_EQ(p.integer(QStringLiteral("Other/Count"), 0), 12);
        // What is no single text reads as the default, and stays in the file when it changes.
        EXPECT_EQ(p.string(QStringLiteral("Other/List"), QStringLiteral("-")), QStringLiteral("-"));
        EXPECT_EQ(p.string(QStringLiteral("Other/Size"), QStringLiteral("-")), QStringLiteral("-"));
        p.setShapes(false);
        ASSERT_TRUE(p.flush());
    }
    {
        const QSettings s(theirs, QSettings::IniFormat);
        EXPECT_FALSE(s.value(QStringLiteral("Look/Shapes")).toBool());
        EXPECT_EQ(s.value(QStringLiteral("Other/List")).toStringList(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        EXPECT_EQ(s.value(QStringLiteral("Other/Size")).toSize(), QSize(3, 4));
    }

    const QString ours = dir.filePath(QStringLiteral("ours.conf"));
    {
        Preferences p(ours);
        for (const auto& [key, value] : table) p.setString(key, value);
        ASSERT_TRUE(p.flush());
    }
    const QSettings s(ours, QSettings::IniFormat);
    ASSERT_EQ(s.status(), QSettings::NoError);
    for (const auto& [key, value] : table) EXPECT_EQ(s.value(key).toString(), value) << key.toStdString();
    EXPECT_TRUE(s.value(QStringLiteral("Look/Shapes")).toBool());
}

TEST(Preferences, AChangeRewritesOnlyItsLineAndKeepsWhatItDoesNotKnow) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("KALEIDROP.conf"));
    put(path, "; the player's own note\r\n[Look]\r\nShapes=false\r\nFuture=@Variant(\\0\\0\\0\\x7f)\r\n\r\n[Later]\r\nx=1\r\n");
    {
        Preferences p(path);
        p.setShapes(true);
        p.setInteger(QStringLiteral("Look/Size"), 2);
        p.setString(QStringLiteral("New/Key"), QStringLiteral("v"));
    }
    EXPECT_EQ(contents(path), QByteArray("; the player's own note\n[Look]\nShapes=true\nFuture=@Variant(\\0\\0\\0\\x7f)\n"
                                         "Size=2\n\n[Later]\nx=1\n\n[New]\nKey=v\n"));
}

TEST(Preferences, TheFormOfNamesAndValuesTakesEveryText) {
    const QStringList texts = {QString(), QStringLiteral(" "), QStringLiteral("@"), QStringLiteral("@@x"),
                               QStringLiteral("\\x41"), QStringLiteral("\x01" "a"), QStringLiteral("\"\""),
                               QStringLiteral(";"), QStringLiteral("a,b"), QStringLiteral("tab\there"),
                               QString(QChar(0x7f)) + QStringLiteral("f"), QStringLiteral("€uro ")};
    for (const QString& t : texts) {
        SettingsDocument doc;
        doc.setText(QStringLiteral("G/K"), t);
        const auto back = SettingsDocument::parse(doc.toBytes());
        ASSERT_TRUE(back) << doc.toBytes().toStdString();
        EXPECT_EQ(back->text(QStringLiteral("G/K")), t) << doc.toBytes().toStdString();
    }
    // Lines end in LF, CR LF or a lone CR, as QSettings read them: a CR never ends up in a value.
    for (const QByteArray& bytes : {QByteArray("[G]\rK=v\r"), QByteArray("[G]\r\nK=v\r\r\n"), QByteArray("[G]\nK=v\r\n\r")}) {
        const auto doc = SettingsDocument::parse(bytes);
        ASSERT_TRUE(doc) << bytes.toStdString();
        EXPECT_EQ(doc->text(QStringLiteral("G/K")), QStringLiteral("v"));
    }
    for (const QString& name : {QStringLiteral("a b"), QStringLiteral("a/b/c"), QStringLiteral("%41"), QStringLiteral("ä€")})
        EXPECT_EQ(SettingsDocument::unescapedName(SettingsDocument::escapedName(name)), name) << name.toStdString();
}

TEST(Preferences, NoPathKeepsNothing) {
    Said said;
    Preferences none({}, said.report());
    none.setShapes(true);
    EXPECT_TRUE(none.shapes()); // for the run
    EXPECT_FALSE(none.flush());
    EXPECT_TRUE(said.messages.isEmpty());
}

// Whatever lies at the file's place. Each case is measured from the outside: the time to read
// the settings (the start) and the time a change takes on the caller's thread (the key F);
// both are reported, not asserted.
TEST(Preferences, HostileFilesNeverHoldTheProgramUp) {
    struct Case {
        const char* name;
        std::function<void(const QString& path)> make; // what lies at the place
        bool readsDefaults;                            // the settings are the defaults (else shapes on)
        bool written;                                  // a change reaches the file
        bool saysWhy;                                  // one message
    };
    const auto regular = [](const QString& path) { put(path, "[Look]\nShapes=true\n"); };
    const std::vector<Case> table = {
#ifdef Q_OS_UNIX
        {"fifo", [](const QString& p) { ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0); }, true, false, true},
        {"link to a device", [](const QString& p) { ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(p).constData()), 0); },
         true, false, true},
#endif
        {"folder", [](const QString& p) { ASSERT_TRUE(QDir().mkpath(p)); }, true, false, true},
        {"symlink to a settings file",
         [&](const QString& p) {
             const QString target = QFileInfo(p).dir().filePath(QStringLiteral("target.conf"));
             regular(target);
             ASSERT_TRUE(QFile::link(target, p));
         },
         false, false, true},
        {"huge", [](const QString& p) { put(p, "[Look]\nShapes=true\n" + QByteArray(100 << 20, ' ') + '\n'); }, true, false, true},
        {"garbage",
         [](const QString& p) {
             QByteArray bytes(4096, 0);
             for (char& b : bytes) b = char(QRandomGenerator::global()->bounded(256));
             put(p, bytes);
         },
         true, false, true},
        {"not of the form", [](const QString& p) { put(p, "[Look]\nShapes=true\nhello world\n"); }, true, false, true},
        // QSettings' lock: of another host (a shared home), a folder, a FIFO, a chain of stale
        // .rmlock files. No lock is taken, so none of them matters.
        {"lock of another host",
         [&](const QString& p) {
             regular(p);
             put(p + QStringLiteral(".lock"), "4242\nkadro\nsomewhere-else\n");
         },
         false, true, false},
        {"lock that is a folder",
         [&](const QString& p) {
             regular(p);
             ASSERT_TRUE(QDir().mkpath(p + QStringLiteral(".lock")));
         },
         false, true, false},
#ifdef Q_OS_UNIX
        {"lock that is a FIFO",
         [&](const QString& p) {
             regular(p);
             ASSERT_EQ(::mkfifo(QFile::encodeName(p + QStringLiteral(".lock")).constData(), 0600), 0);
         },
         false, true, false},
#endif
        {"a chain of stale rmlocks",
         [&](const QString& p) {
             regular(p);
             QString lock = p + QStringLiteral(".lock");
             put(lock, "1\nkadro\nhere\n");
             // As long as a name may be (255 bytes): 33 levels.
             while (QFileInfo(lock).fileName().size() + 7 <= 255) {
                 lock += QStringLiteral(".rmlock");
                 put(lock, "1\nkadro\nhere\n");
             }
         },
         false, true, false},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("KALEIDROP.conf"));
        c.make(path);
        const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        const QByteArray target = QFileInfo(path).isFile() ? contents(QFileInfo(path).canonicalFilePath()) : QByteArray();
        Said said;
        QElapsedTimer clock;
        clock.start();
        Preferences p(path, said.report());
        const qint64 readNs = clock.nsecsElapsed();
        EXPECT_EQ(p.shapes(), !c.readsDefaults);
        clock.restart();
        p.setShapes(!p.shapes());
        const qint64 changeNs = clock.nsecsElapsed();
        EXPECT_EQ(p.flush(), c.written);
        EXPECT_EQ(said.messages.size(), c.saysWhy ? 1 : 0) << said.messages.join(u'\n').toStdString();
        if (c.written) {
            EXPECT_EQ(Preferences(path).shapes(), p.shapes());
        } else {
            // Left as it was: the same entries, and a file's (or a link's target's) bytes.
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), before);
            if (!target.isEmpty()) {
                EXPECT_EQ(contents(QFileInfo(path).canonicalFilePath()), target);
            }
        }
        std::cout << "  " << c.name << ": read " << readNs / 1000 << " us, change " << changeNs / 1000 << " us\n";
    }
}

// A file that cannot be written: read-only, in a folder that cannot be written, a full disk (a
// real one where the test may mount one, else the write seam). The change lasts for the run,
// the old file stays, and it is said once however often the player changes the setting.
TEST(Preferences, AChangeThatCannotBeKeptIsSaidOnceAndTheOldFileStays) {
    struct Case {
        const char* name;
        std::function<QString()> place; // the file's path, prepared
    };
    QTemporaryDir dir;
    const auto settingsIn = [](const QString& folder) {
        const QString path = QDir(folder).filePath(QStringLiteral("KALEIDROP.conf"));
        put(path, "[Look]\nShapes=false\n");
        return path;
    };
#ifdef Q_OS_LINUX
    kadro::test::TinyFileSystem tiny, readOnlyFs;
#endif
    std::optional<ScopedWriteFault> fault;
    const std::vector<Case> table = {
        {"read-only",
         [&]() -> QString {
#ifdef Q_OS_LINUX
             // Root may write a file marked read-only: for root, a read-only file system.
             if (readOnlyFs.mounted()) {
                 const QString path = settingsIn(readOnlyFs.path());
                 return readOnlyFs.makeReadOnly() ? path : QString();
             }
#endif
             const QString path = settingsIn(dir.filePath(QStringLiteral("ro")));
             QFile::setPermissions(path, QFileDevice::ReadOwner);
             return QFileInfo(path).isWritable() ? QString() : path;
         }},
        {"full disk",
         [&]() -> QString {
#ifdef Q_OS_LINUX
             if (tiny.mounted()) {
                 const QString path = settingsIn(tiny.path());
                 tiny.fill();
                 return path;
             }
#endif
             fault.emplace([](const QString&, WriteStep step) { return step != WriteStep::Write; });
             return settingsIn(dir.filePath(QStringLiteral("full")));
         }},
        {"failed sync",
         [&] {
             fault.emplace([](const QString&, WriteStep step) { return step != WriteStep::Flush; });
             return settingsIn(dir.filePath(QStringLiteral("sync")));
         }},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        const QString path = c.place();
        if (path.isEmpty()) {
            std::cout << "  " << c.name << ": not possible for this user here\n";
            continue;
        }
        const QByteArray old = contents(path);
        Said said;
        {
            Preferences p(path, said.report());
            for (int i = 0; i < 5; ++i) p.setShapes(!p.shapes());
            EXPECT_TRUE(p.shapes()); // for the run
            EXPECT_FALSE(p.flush());
        }
        EXPECT_EQ(said.messages.size(), 1) << said.messages.join(u'\n').toStdString();
        EXPECT_EQ(contents(path), old);
        // No temporary file is left behind.
        EXPECT_EQ(QDir(QFileInfo(path).path()).entryList({QStringLiteral(".KALEIDROP*")}, QDir::Files | QDir::Hidden),
                  QStringList());
        fault.reset();
    }
}

TEST(Preferences, TheUsersFileLiesInTheConfigurationFolder) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    const ScopedEnv home("HOME", QByteArray("/home/player"));
    {
        const ScopedEnv config("XDG_CONFIG_HOME", QByteArray("/srv/config/"));
        EXPECT_EQ(Preferences::defaultPath(), QStringLiteral("/srv/config/ZEL-Software/KALEIDROP.conf"));
    }
    // The XDG rules: a relative path is ignored, as an unset one.
    for (const std::optional<QByteArray>& config : {std::optional<QByteArray>(), std::optional<QByteArray>("rel/config"),
                                                    std::optional<QByteArray>("")}) {
        const ScopedEnv c("XDG_CONFIG_HOME", config);
        EXPECT_EQ(Preferences::defaultPath(), QStringLiteral("/home/player/.config/ZEL-Software/KALEIDROP.conf"));
    }
    const ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
    const ScopedEnv noHome("HOME", QByteArray("relative"));
    EXPECT_EQ(Preferences::defaultPath(), QString());
#else
    const QString path = Preferences::defaultPath();
    EXPECT_TRUE(path.endsWith(QStringLiteral("/ZEL-Software/KALEIDROP.conf"))) << path.toStdString();
#endif
}
