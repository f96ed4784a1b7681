#pragma once
// The settings/score file KD_MRK: an INI text with the section "Setup" holding the sound
// setting "Ton", the clock format "Anz" and the list values "BL1".."BL5" (name text + digest)
// and "PT1".."PT5" (score text + digest). While the program runs the file is plain; between
// runs it is scrambled byte by byte with the 14-byte key.
//
// Every routine opens the file, works and lets it go again; nothing is kept open. Writes
// replace the file atomically, so a killed process leaves the old or the new file.
#include "scores/best_list.h"

#include <QString>

namespace kadro {

QString scoreFileName();    // "KD_MRK"
QString scoreFileSection(); // "Setup"

// Where the file lives: next to the executable when that directory is writable (a portable
// installation), otherwise in dataDir (the user's application data directory), which is
// created when missing.
QString scoreFilePath(const QString& programDir, const QString& dataDir);

// Scrambles or unscrambles the file in place (the transformation is its own inverse): byte n
// is combined by exclusive or with key byte n mod 14. The transformed copy is written to a
// private temporary file in the same directory, flushed and renamed over the file. Returns
// false, with the file as it was, when it is missing, read-only or any step fails.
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
};
// Start-up read: removes every line that does not begin with "B", "T", "A", "P" or "[" from
// the file, then reads "Ton" (default on) and "anz" (default off).
StartSettings lesen(const QString& path);

// Reads and verifies the five places. On a wrong digest, a score that is not a number or out
// of range the reading stops and the list is put into the damaged state (fehler). Values
// without a digest part are taken unchecked (the defaults of a new file).
BestList lesenBL(const QString& path, ScoreFlags& flags);

// Writes "Ton". Throws IniWriteError when the file cannot be written.
void schreiben(const QString& path, bool ton);

// Writes "Ton", "Anz" and the ten list values with their digests and leaves the file plain,
// as it is while the program runs. Throws IniWriteError like schreibenBL.
void writeList(const QString& path, bool ton, bool anz, const BestList& list);
// Writes "Ton", "Anz" and the ten list values with their digests, then scrambles the file.
// Throws IniWriteError at the first value that cannot be written: the values after it are not
// written and the file is not scrambled. Returns whether the scrambling succeeded.
bool schreibenBL(const QString& path, bool ton, bool anz, const BestList& list);

// The name value as it is stored (without digest): cleaned and exactly 22 code units, so that
// the file reads back with the same name text and passes its digest.
QString storedNameText(const QString& nameText);

} // namespace kadro
