#pragma once

#include <QString>

#include <optional>
#include <stdexcept>

namespace zd {

// The album values the naming templates read.
struct NamingAlbum {
  std::optional<QString> artist;
  std::optional<QString> title;
};

// The track values the naming templates read.
struct NamingTrack {
  std::optional<int> trackDisc;
  std::optional<int> trackNumber;
  std::optional<QString> trackOriginalTitle;
  std::optional<QString> trackVersion;
  std::optional<QString> trackWork;
};

// A value the templates need is missing (album title, track title or number).
class NamingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The most a file name may take on disk, in bytes of UTF-8.
inline constexpr int kMaxNameBytes = 255;

// Evaluates a folder or file template for an album and, optionally, a track
// (without a track every track tag is empty); the result is a clean name (see
// cleanName). Throws NamingError when a value it needs is missing.
QString replaceTags(const QString& templ, const NamingAlbum& album, const NamingTrack* track = nullptr);

// Cleans a goodie's name for use as a file name (no leading dots either).
QString getValidFilename(const QString& name);

// The track's file name: the file template evaluated for album and track
// (without "/" and leading dots, "_" when nothing is left), then the source extension
// (with its dot); shortened to "head(...).ext" when
// longer than 256 UTF-16 units or when it would not fit the file system with
// ".partial" appended.
QString getTrackFilename(const QString& fileTemplate, const NamingAlbum& album, const NamingTrack& track,
                         const std::optional<QString>& extension);

// The shortening rule of getTrackFilename on a finished name.
QString shortenFileName(const QString& name);

// Shortens one folder name to fit the file system ("head(...)").
QString shortenFolderName(const QString& name);

// Joins two path parts with one "/" (none added when the first ends with one;
// an empty second part adds nothing) and turns every backslash into "/".
QString joinPath(const QString& first, const QString& second);

// One component of a path built from store names: its leading dots removed,
// since they would hide the file or folder; a name made only of dots ("." is
// "here", ".." the parent) becomes as many "_". The empty name stays empty.
QString withoutLeadingDots(const QString& name);

// Whether the character is one that names never keep: a control character
// (C0, DEL, C1), a bidirectional mark, embedding, override or isolate
// (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069), or an
// invisible separator (U+200B, U+2060, U+FEFF). They can make a name show
// differently from what it is ("song\u202Ecalf.exe" shows as "songexe.flac")
// and reach terminals through the album-done command. The joiners U+200C and
// U+200D stay: scripts and emoji sequences need them.
bool isHiddenCharacter(char16_t c);

// Text as names come from the store: the characters above removed.
QString removeHiddenCharacters(const QString& text);

// A name as the naming gives it: hidden characters removed and the text in
// Unicode NFC, so that a title sent decomposed ("e" and a combining accent)
// names the same file as the same title sent composed. A name that is
// already both comes back unchanged.
QString cleanName(const QString& name);

}  // namespace zd
