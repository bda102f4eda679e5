/*
 * Builds file and folder names from templates and store texts, and keeps them within the file
 * system's limits. replaceTags() fills in the tags and then tidies the whole text;
 * getTrackFilename() reduces that to a single name, adds the extension and has shortenFileName()
 * cut it. getValidFilename() cleans a plain name with its own replacement list and does not
 * shorten it. The functions share no changing state, but their inner order matters: hidden
 * characters go first, and leading dots are removed after the steps that could expose them.
 */
#include "core/naming/naming.h"

#include <QList>
#include <QPair>

#include <algorithm>

namespace zd {

namespace {

using Replacement = QPair<QString, QString>;

// Each pair works on the result of the pairs before it, so list order counts: in both lists below
// "_:-" first becomes "_-" and then "_".
QString applyAll(QString text, const QList<Replacement>& replacements) {
  for (const auto& [from, to] : replacements) text.replace(from, to);
  return text;
}

// An empty first tag can leave a dash in front: "#track_disc#-#track_number#" without a disc gives
// "-5", which becomes "5". One dash is removed, not a run of them.
QString dropLeadingDash(QString text) {
  if (text.startsWith(QLatin1Char('-'))) text.remove(0, 1);
  return text;
}

// Applied to values but not to templates: a "/" in a template separates folders, while one inside
// a title must not add a level.
QString withoutSlashes(const QString& text) {
  QString t = text;
  return t.remove(QLatin1Char('/'));
}

QString clean(const std::optional<QString>& value) { return removeHiddenCharacters(value.value_or(QString())); }

int utf8Size(const QString& text) { return int(text.toUtf8().size()); }

// The longest start of text with at most maxUnits UTF-16 units and maxBytes
// bytes of UTF-8, never splitting a surrogate pair.
QString headOf(const QString& text, int maxUnits, int maxBytes) {
  int units = 0;
  int bytes = 0;
  while (units < text.size()) {
    const bool pair =
        text.at(units).isHighSurrogate() && units + 1 < text.size() && text.at(units + 1).isLowSurrogate();
    const int step = pair ? 2 : 1;
    const int size = utf8Size(text.mid(units, step));
    if (units + step > maxUnits || bytes + size > maxBytes) break;
    units += step;
    bytes += size;
  }
  return text.left(units);
}

const QString kEllipsis = QStringLiteral("(...)");
constexpr int kPartialSuffixBytes = 8;  // ".partial", added while a download runs
constexpr int kMaxUnits = 256;
constexpr int kHeadUnits = 248;

}  // namespace

QString withoutLeadingDots(const QString& name) {
  qsizetype dots = 0;
  while (dots < name.size() && name.at(dots) == QLatin1Char('.')) ++dots;
  // The empty name also ends here, with zero dots and so zero underscores.
  if (dots == name.size()) return QString(dots, QLatin1Char('_'));
  return name.mid(dots);
}

// Works on single UTF-16 units; surrogate halves match none of the ranges, so characters outside
// the basic plane are kept.
bool isHiddenCharacter(char16_t c) {
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;
  switch (c) {
    case 0x061C:  // Arabic letter mark
    case 0x200B:  // zero-width space
    case 0x200E:  // left-to-right mark
    case 0x200F:  // right-to-left mark
    case 0x2060:  // word joiner
    case 0xFEFF:  // zero-width no-break space
      return true;
    default:
      return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
  }
}

QString removeHiddenCharacters(const QString& text) {
  const auto hidden = [](QChar c) { return isHiddenCharacter(c.unicode()); };
  // The common case returns the shared string as it is, without making a changed copy.
  if (std::none_of(text.begin(), text.end(), hidden)) return text;
  QString out = text;
  out.removeIf(hidden);
  return out;
}

// Removal comes first because a hidden character between a base letter and its accent would keep
// NFC from joining them.
QString cleanName(const QString& name) { return removeHiddenCharacters(name).normalized(QString::NormalizationForm_C); }

QString replaceTags(const QString& templ, const NamingAlbum& album, const NamingTrack* track) {
  QString text = removeHiddenCharacters(templ);
  text.remove(QLatin1Char('|'));

  const QString artist =
      album.artist ? withoutSlashes(clean(album.artist).trimmed()) : QStringLiteral("Unknown artist");
  text.replace(QStringLiteral("#artist_name#"), artist);
  text = text.trimmed();

  // Required even when the template does not use the title; the same goes for the track's number
  // and title below.
  if (!album.title) throw NamingError("the album has no title");
  text.replace(QStringLiteral("#album_title#"), withoutSlashes(clean(album.title)).trimmed());

  // These stay empty without a track, so track tags vanish from a folder name instead of remaining
  // as literal text.
  QString disc, number, title, version, work;
  if (track) {
    if (!track->trackNumber) throw NamingError("the track has no number");
    if (!track->trackOriginalTitle) throw NamingError("the track has no title");
    if (track->trackDisc) disc = QString::number(*track->trackDisc);
    number = QString::number(*track->trackNumber);
    title = withoutSlashes(clean(track->trackOriginalTitle)).trimmed();
    version = withoutSlashes(clean(track->trackVersion)).trimmed();
    work = withoutSlashes(clean(track->trackWork)).trimmed();
  }
  text.replace(QStringLiteral("#track_disc#"), disc);
  text.replace(QStringLiteral("#track_number#"), number);
  text.replace(QStringLiteral("#track_title#"), title);
  text.replace(QStringLiteral("#track_version#"), version);
  text.replace(QStringLiteral("#track_work#"), work);

  // Applied to template and values alike. The bracket pairs clear what an empty tag leaves behind:
  // "Title (#track_version#)" without a version becomes "Title ()", then "Title " and, after the
  // final trim, "Title".
  static const QList<Replacement> replacements{
      {QStringLiteral("-:"), QStringLiteral("-")},
      {QStringLiteral("()"), QString()},
      {QStringLiteral("{}"), QString()},
      {QStringLiteral("[]"), QString()},
      {QStringLiteral("\\"), QStringLiteral(" ")},
      {QStringLiteral("<"), QString()},
      {QStringLiteral(">"), QString()},
      {QStringLiteral("--"), QStringLiteral("-")},
      {QStringLiteral("_:"), QStringLiteral("_")},
      {QStringLiteral("_-"), QStringLiteral("_")},
      {QStringLiteral(":"), QString()},
      {QStringLiteral("?"), QString()},
      {QStringLiteral("*"), QString()},
      {QStringLiteral("|"), QString()},
      {QStringLiteral("..."), QString()},
      {QStringLiteral("\""), QString()},
      {QStringLiteral("'"), QStringLiteral(" ")},
  };
  text = dropLeadingDash(applyAll(text, replacements));
  // Closes the gap of a folder level that came out empty: "A//B" becomes "A/B".
  text.replace(QStringLiteral("//"), QStringLiteral("/"));
  // Composed last: the replacements can bring a base letter and a combining accent together.
  return text.normalized(QString::NormalizationForm_C).trimmed();
}

QString getValidFilename(const QString& name) {
  // Unlike the list in replaceTags(), this one removes both kinds of slash, since the result is a
  // single name and not a path.
  static const QList<Replacement> replacements{
      {QStringLiteral("-:"), QStringLiteral("-")},
      {QStringLiteral("()"), QString()},
      {QStringLiteral("{}"), QString()},
      {QStringLiteral("[]"), QString()},
      {QStringLiteral("<>"), QString()},
      {QStringLiteral("--"), QStringLiteral("-")},
      {QStringLiteral("_:"), QStringLiteral("_")},
      {QStringLiteral("_-"), QStringLiteral("_")},
      {QStringLiteral(":"), QString()},
      {QStringLiteral("?"), QString()},
      {QStringLiteral("*"), QString()},
      {QStringLiteral("|"), QString()},
      {QStringLiteral("\""), QString()},
      {QStringLiteral("/"), QString()},
      {QStringLiteral("\\"), QString()},
  };
  // The dots go last because dropping a dash can expose them: "-.x" becomes ".x" and then "x".
  return withoutLeadingDots(cleanName(dropLeadingDash(applyAll(removeHiddenCharacters(name), replacements))));
}

QString getTrackFilename(const QString& fileTemplate, const NamingAlbum& album, const NamingTrack& track,
                         const std::optional<QString>& extension) {
  // One name: a "/" of the template would make folders of it (and ".." parts lead out of the album's folder).
  QString stem =
      withoutLeadingDots(cleanName(replaceTags(fileTemplate, album, &track).remove(QLatin1Char('/'))).trimmed());
  // Nothing before the extension would leave a hidden file (".flac"), or none at all.
  if (stem.isEmpty()) stem = QStringLiteral("_");
  // The extension is joined after the cleaning, so the stem's rules do not touch it, but it does
  // count towards the length.
  return shortenFileName(stem + extension.value_or(QString()));
}

QString shortenFileName(const QString& name) {
  // 255 - 8 leaves 247 bytes, so the name still fits while ".partial" is attached.
  const int maxBytes = kMaxNameBytes - kPartialSuffixBytes;
  if (name.size() <= kMaxUnits && utf8Size(name) <= maxBytes) return name;
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  QString extension = dot >= 0 ? name.mid(dot) : QString();
  const int room = maxBytes - utf8Size(kEllipsis);
  // A dot early in a long name makes nearly all of it the extension. Cutting that to the room left
  // keeps the head's byte limit from going negative; the head may then be empty.
  if (utf8Size(extension) > room) extension = headOf(extension, kMaxUnits, room);
  // For ".flac" the head gets 242 - 5 = 237 bytes, and 237 + 5 + 5 gives the 247 allowed.
  return headOf(name, kHeadUnits, room - utf8Size(extension)) + kEllipsis + extension;
}

QString shortenFolderName(const QString& name) {
  if (utf8Size(name) <= kMaxNameBytes) return name;
  // Folders need no room for ".partial", so the head may take 250 bytes but at most 248 units: 300
  // ASCII letters become 248 plus the 5 of the ellipsis, 253 in all.
  return headOf(name, kHeadUnits, kMaxNameBytes - utf8Size(kEllipsis)) + kEllipsis;
}

QString joinPath(const QString& first, const QString& second) {
  QString joined = first;
  if (!second.isEmpty()) {
    // An empty first part gets no slash, since that would turn a relative path into an absolute
    // one. A trailing backslash counts as a separator because the last step turns it into one.
    if (!joined.isEmpty() && !joined.endsWith(QLatin1Char('/')) && !joined.endsWith(QLatin1Char('\\')))
      joined += QLatin1Char('/');
    joined += second;
  }
  return joined.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

}  // namespace zd
