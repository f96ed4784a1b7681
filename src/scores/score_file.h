#pragma once
// The settings/score file KD_MRK: an INI text with the section "Setup" holding the sound
// setting "Ton", the clock format "Anz" and the list values "BL1".."BL5" (name text + digest)
// and "PT1".."PT5" (score text + digest). While the program runs the file is plain; between
// runs it is scrambled byte by byte with the 14-byte key.
//
// Every routine opens the file, works and lets it go again; nothing is kept open. Every write
// builds the whole file in memory (scrambled where it is stored scrambled) and replaces the file
// once (replaceFile), so a killed process leaves the old or the new file, never a mix of two.
// Reads take a file that is still scrambled (its start-up unscrambling could not be written) in
// its unscrambled form, so a full disk or a read-only file loses nothing.
//
// Every read goes through readRegularFile: what is not a regular file (a FIFO, a device) is
// never opened in a way that could block, and reads as an unreadable file that cannot be
// written. A file larger than kMaxIniFileSize (64 KiB; a score file is under 1 KiB) is no file
// of ours: it is not read, reads as a damaged list and is never rewritten (each write is
// refused with the usual message), so a foreign file put there is not lost.
//
// An empty path means that there is no usable place for the file (see locateScoreFile): reads
// give the defaults and writes do nothing, silently; the caller tells the player once.
#include "scores/best_list.h"

#include <QString>

namespace kadro {

QString scoreFileName();    // "KD_MRK"
QString scoreFileSection(); // "Setup"

// The user's data folder for the file (QStandardPaths' AppDataLocation, so the application's
// and organisation's names must be set), or "" when there is none: on Linux and the other
// XDG systems when XDG_DATA_HOME is not an absolute path and HOME is unset, empty, relative or
// not an existing folder (Qt would then fall back to the file system's root).
QString userDataDir();

struct ScoreLocation {
    QString path;    // the score file; "" when the scores cannot be kept
    QString message; // when path is "" or readOnly: what to tell the player, once
    bool readOnly = false; // path is only read: the list is shown, nothing is written
};
// Where the file lives. Per user by default: in dataDir (userDataDir()), which is created when
// missing. A KD_MRK already next to the program (a regular file, in a folder the program may
// write) makes a portable copy that keeps its file there; so does the file an earlier version
// wrote next to the program of a build folder. A portable file whose folder cannot be written
// gives way to the user's file, which starts as a copy of it when there is none yet. A data
// folder that is missing ("") or cannot be created or written gives the message
// noDataFolderMessage(dataDir) and no path; the game then plays without keeping scores or
// settings. A readable list in a data folder that cannot be written (or else the portable one)
// is still shown for the run: its path then comes with the message and readOnly.
ScoreLocation locateScoreFile(const QString& programDir, const QString& dataDir);
// "Kein Ordner für die Punkteliste gefunden: Punkte und Einstellungen werden nicht gespeichert."
// (no dataDir), or "Der Ordner <dataDir> für die Punkteliste kann nicht angelegt oder beschrieben
// werden: ..." (the same ending).
QString noDataFolderMessage(const QString& dataDir);

// Removes what killed writes of the file left behind: regular files named as replaceFile names
// its temporary files (".KD_MRK.kadro-" + six letters or digits + ".tmp", isTemporaryFileName)
// in the file's folder, owned by this user; nothing else (a user's "KD_MRK.backup" stays).
// Returns how many were removed.
int removeLeftovers(const QString& path);

// Scrambles or unscrambles the file in place (the transformation is its own inverse): byte n
// is combined by exclusive or with key byte n mod 14. The file is replaced once (replaceFile).
// Returns false, with the file as it was, when it is missing, a link, read-only or any step
// fails (a full disk included).
bool verschl(const QString& path);

// True when the file's bytes are the plain form: they hold a "[Setup]" section line and
// their unscrambled form does not.
bool isPlainScoreFile(const QString& path);

enum class StartForm {
    Missing,      // no file: nothing to do
    Unscrambled,  // it was scrambled and now is plain
    AlreadyPlain, // the last run ended without scrambling it (killed); left as it is
    Failed,       // it could not be transformed and stays as it was
};
// Start-up: unscrambles the file unless it already is plain.
StartForm unscrambleAtStart(const QString& path);

struct StartSettings {
    bool ton = true;  // sound on
    bool anz = false; // clock as minutes and seconds
    bool nix = false; // the file existed but no usable line was left
    bool writeFailed = false; // the filtered lines could not be written back (read all the same)
};
// Start-up read: removes every line that does not begin with "B", "T", "A", "P" or "[" from
// the file, then reads "Ton" (default on) and "anz" (default off). A file too large to be a
// score file gives the defaults and nix, and stays as it is. Without writeBack the file is only
// read (the filter works on the lines read).
StartSettings lesen(const QString& path, bool writeBack = true);

struct ScoreStartUp {
    StartForm form = StartForm::Missing;
    StartSettings settings;
    QString error; // "In <path> kann nicht geschrieben werden" when a start-up write failed
};
// The program's start-up steps on the file: removeLeftovers, unscrambleAtStart, lesen. A write
// that fails on the way (a full disk, a read-only file, a link) leaves the file as it was and
// gives the message to show; the settings and the list are read all the same. readOnly (a file
// in a folder that cannot be written, ScoreLocation::readOnly): the settings are read, nothing
// is written, and the form is that of the file as it stands.
ScoreStartUp startScoreFile(const QString& path, bool readOnly = false);

// Reads and verifies the five places. On a wrong digest, a score that is not a number or out
// of range the reading stops and the list is put into the damaged state (fehler); so does a
// file too large to be a score file. A value whose digest fails read as UTF-8 is read again as
// Windows-1252 before it counts as wrong. Values without a digest part are taken unchecked
// (the defaults of a new file).
BestList lesenBL(const QString& path, ScoreFlags& flags);

// Writes "Ton". Throws IniWriteError when the file cannot be written.
void schreiben(const QString& path, bool ton);

// Writes "Ton", "Anz" and the ten list values with their digests and leaves the file plain,
// as it is while the program runs: one replacement. Throws IniWriteError like schreibenBL.
void writeList(const QString& path, bool ton, bool anz, const BestList& list);
// Writes "Ton", "Anz" and the ten list values with their digests, scrambled: the whole file is
// built in memory and replaces the old one in one step. Throws IniWriteError when the file
// cannot be read or written; the old file then stays as it was. Returns true.
bool schreibenBL(const QString& path, bool ton, bool anz, const BestList& list);

// The name value as it is stored (without digest): cleaned and exactly 22 code units, so that
// the file reads back with the same name text and passes its digest.
QString storedNameText(const QString& nameText);

} // namespace kadro
