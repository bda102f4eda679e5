// Naming templates, file names and the album folder layout.

#include "core/naming/naming.h"
#include "core/naming/output_folders.h"
#include "coro_test.h"
#include "log_capture.h"
#include "model/model_naming.h"
#include "model/product_model.h"
#include "services/download/file_names.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

using namespace zd;

// Lets the data tables carry this type. Qt Test compares the type of each cell with its column, so
// the rows write std::optional<QString>(...) out in full where a bare string would not fit. The
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Without a track the disc is empty, which leaves two slashes in a row at the end; the tests
// expect them as one: "The Band/Greatest Hits/".
const QString kFolderTemplate = QStringLiteral("#artist_name#|/|#album_title#|/|#track_disc#|/|");
// Punctuation around empty tags must not survive. With neither work nor version the result is
// "7-Intro", without the colon, the space or the empty brackets.
const QString kFileTemplate = QStringLiteral("#track_number#|-|#track_work#|:|#track_title#| |(|#track_version#|)|");

NamingAlbum band(std::optional<QString> artist = QStringLiteral("The Band"),
                 std::optional<QString> title = QStringLiteral("Greatest Hits")) {
  return NamingAlbum{std::move(artist), std::move(title)};
}

// Disc 2 and number 7 differ on purpose of the checks: the disc shows up in folders ("2/") and the
// number in file names ("7-"), so a mix-up would be seen.
NamingTrack intro(QString title = QStringLiteral("Intro"), std::optional<QString> version = std::nullopt,
                  std::optional<QString> work = std::nullopt) {
  return NamingTrack{2, 7, std::move(title), std::move(version), std::move(work)};
}

// File system limits count bytes, whereas QString::size counts UTF-16 units: "é" is one unit but
// two bytes.
int utf8Size(const QString& s) { return int(s.toUtf8().size()); }

// Text with characters written as {XXXX} (hex code units), so that the
// invisible ones show in the test rows.
QString coded(const char* text) {
  QString out;
  for (const char* p = text; *p; ++p) {
    if (*p == '{') {
      // Each "{" needs its "}"; the code between them is measured by the distance to it.
      const char* end = std::strchr(p, '}');
      // The number is a whole code point, so {1f3b5} works as well; fromUcs4 turns it into the two
      // surrogates that a QString needs.
      const char32_t code = QByteArray(p + 1, int(end - p - 1)).toUInt(nullptr, 16);
      out += QString::fromUcs4(&code, 1);
      p = end;
    } else {
      // Takes one byte as one character, so anything outside ASCII has to be written in braces.
      out += QLatin1Char(*p);
    }
  }
  return out;
}

}  // namespace

class TestNaming : public QObject {
  Q_OBJECT

 private slots:
  // One table for both templates. A row without a track still fills the track columns, but
  // replaceTags then gets a null pointer and those values play no part.
  void replaceTags_data() {
    QTest::addColumn<QString>("templ");
    QTest::addColumn<std::optional<QString>>("artist");
    QTest::addColumn<QString>("albumTitle");
    QTest::addColumn<bool>("withTrack");
    QTest::addColumn<QString>("trackTitle");
    QTest::addColumn<std::optional<QString>>("version");
    QTest::addColumn<std::optional<QString>>("work");
    QTest::addColumn<QString>("expected");

    const std::optional<QString> none;
    const std::optional<QString> theBand = QStringLiteral("The Band");
    const QString gh = QStringLiteral("Greatest Hits");
    const QString i = QStringLiteral("Intro");
    QTest::newRow("album folder") << kFolderTemplate << theBand << gh << false << i << none << none
                                  << "The Band/Greatest Hits/";
    QTest::newRow("track folder") << kFolderTemplate << theBand << gh << true << i << none << none
                                  << "The Band/Greatest Hits/2/";
    QTest::newRow("file, no work or version")
        << kFileTemplate << theBand << gh << true << i << none << none << "7-Intro";
    QTest::newRow("file, version") << kFileTemplate << theBand << gh << true << i
                                   << std::optional<QString>(QStringLiteral("Live")) << none << "7-Intro (Live)";
    QTest::newRow("file, work and version")
        << kFileTemplate << theBand << gh << true << i << std::optional<QString>(QStringLiteral("Live"))
        << std::optional<QString>(QStringLiteral("Suite")) << "7-SuiteIntro (Live)";
    // A slash inside a value is dropped, so an artist cannot add a folder level; the space before
    // the separator goes too.
    QTest::newRow("AC/DC with trailing space") << kFolderTemplate << std::optional<QString>(QStringLiteral("AC/DC "))
                                               << gh << false << i << none << none << "ACDC/Greatest Hits/";
    // A missing artist and an empty one are different cases: nullopt becomes "Unknown artist",
    // while the empty string of the next row stays empty and leaves the path starting with "/".
    QTest::newRow("no artist") << kFolderTemplate << none << gh << false << i << none << none
                               << "Unknown artist/Greatest Hits/";
    QTest::newRow("empty artist stays empty") << kFolderTemplate << std::optional<QString>(QString()) << gh << false
                                              << i << none << none << "/Greatest Hits/";
    QTest::newRow("question mark") << kFileTemplate << theBand << gh << true << "What?" << none << none << "7-What";
    // Here an apostrophe or a backslash turns into a space and trailing dots go. getValidFilename
    // treats the same characters differently, see validFilename_data.
    QTest::newRow("apostrophe") << kFileTemplate << theBand << gh << true << "Don't" << none << none << "7-Don t";
    QTest::newRow("backslash") << kFileTemplate << theBand << gh << true << "A\\B" << none << none << "7-A B";
    QTest::newRow("ellipsis") << kFileTemplate << theBand << gh << true << "Live..." << none << none << "7-Live";
    // The first dash goes together with the space after it; the second dash stays.
    QTest::newRow("one leading dash dropped")
        << "#album_title#" << theBand << "- -Rock" << false << i << none << none << "-Rock";
    // Pairs of slashes are replaced in a single pass: of "///" the first two become one and the
    // third is left, which gives "//".
    QTest::newRow("double slash, one pass") << "a|///|b" << theBand << gh << false << i << none << none << "a//b";
    QTest::newRow("brackets and quotes") << "#album_title#" << theBand << "[]{}A<b>\"c\"*|" << false << i << none
                                         << none << "Abc";
    // A colon or dash right after an underscore vanishes and the underscore stays; the colon
    // between c and d vanishes as well, giving "a_b_cd".
    QTest::newRow("underscore keeps before colon")
        << "#album_title#" << theBand << "a_:b_-c:d" << false << i << none << none << "a_b_cd";
    // Tabs and line breaks are removed like other control characters, not replaced by spaces, so
    // "Ti\ttle\n" becomes "Title".
    QTest::newRow("control characters removed")
        << kFolderTemplate << std::optional<QString>(QStringLiteral("Ba\x01nd\x7F")) << QStringLiteral("Ti\ttle\n")
        << false << i << none << none << "Band/Title/";
    QTest::newRow("slash in track title") << kFileTemplate << theBand << gh << true << "1/2" << none << none << "7-12";
  }

  void replaceTags() {
    QFETCH(QString, templ);
    QFETCH(std::optional<QString>, artist);
    QFETCH(QString, albumTitle);
    QFETCH(bool, withTrack);
    QFETCH(QString, trackTitle);
    QFETCH(std::optional<QString>, version);
    QFETCH(std::optional<QString>, work);
    QFETCH(QString, expected);
    const NamingAlbum album{artist, albumTitle};
    const NamingTrack track = intro(trackTitle, version, work);
    // The zd:: is needed: inside the class the plain name would find the test slot replaceTags
    // instead of the function under test.
    QCOMPARE(zd::replaceTags(templ, album, withTrack ? &track : nullptr), expected);
  }

  void replaceTagsNeedsTitlesAndNumber() {
    NamingAlbum noTitle = band();
    noTitle.title.reset();
    // An album without a title is an error, unlike one without an artist, which replaceTags_data
    // shows getting a default name.
    QVERIFY_THROWS_EXCEPTION(NamingError, zd::replaceTags(kFolderTemplate, noTitle));
    NamingTrack track = intro();
    track.trackOriginalTitle.reset();
    QVERIFY_THROWS_EXCEPTION(NamingError, zd::replaceTags(kFileTemplate, band(), &track));
    // A missing disc is only an empty tag, and a number is never zero-padded.
    NamingTrack three{std::nullopt, 3, QStringLiteral("X"), std::nullopt, std::nullopt};
    // The absent disc leaves an empty level, so the track folder is the same as the album folder.
    QCOMPARE(zd::replaceTags(kFolderTemplate, band(), &three), QStringLiteral("The Band/Greatest Hits/"));
    QCOMPARE(zd::replaceTags(kFileTemplate, band(), &three), QStringLiteral("3-X"));
  }

  // getValidFilename cleans a ready-made name and is milder than replaceTags: it keeps
  // apostrophes, dots before the extension, single angle brackets and outer spaces.
  void validFilename_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    // The colon and the slash are removed without a replacement, so "1/2" becomes "12".
    QTest::newRow("booklet") << "Booklet: Part 1/2.pdf"
                             << "Booklet Part 12.pdf";
    QTest::newRow("leading dash once") << "--Notes.pdf"
                                       << "Notes.pdf";
    // Only the empty pair "<>" is taken out; brackets with something else beside them stay.
    QTest::newRow("lone angle brackets stay") << "a<b>c<>.pdf"
                                              << "a<b>c.pdf";
    QTest::newRow("ellipsis and apostrophe stay") << "Don't stop....pdf"
                                                  << "Don't stop....pdf";
    QTest::newRow("backslash removed") << "A\\B.pdf"
                                       << "AB.pdf";
    QTest::newRow("no trimming") << " x.pdf "
                                 << " x.pdf ";
    // A name of dots alone has a meaning in the file system, so each dot becomes an underscore
    // instead of being dropped, which would leave the name empty.
    QTest::newRow("dot") << "."
                         << "_";
    QTest::newRow("dot dot") << ".."
                             << "__";
    // Without its slashes the name reads "....x"; the leading dots go too, and "x" is left.
    QTest::newRow("traversal") << "../../x"
                               << "x";
    QTest::newRow("hidden") << ".hidden.pdf"
                            << "hidden.pdf";
    // Only the escape character itself disappears. The printable rest of the sequence, "[2J",
    // stays in the name.
    QTest::newRow("control characters") << "a\x1b[2Jb\x7f.pdf"
                                        << "a[2Jb.pdf";
  }

  void validFilename() {
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(getValidFilename(name), expected);
  }

  // The file system allows 255 bytes; the name must fit with ".partial" added.
  void trackFilenameLength_data() {
    // The limit for a name is 247 bytes, since ".partial" adds 8 and 247 + 8 = 255. With 240
    // letters it is 2 + 240 + 5 = 247 and stays; one letter more and the title is cut.
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("expected");
    const QString a = QStringLiteral("a");
    // "7-" + title + ".flac"
    QTest::newRow("247 bytes: unchanged") << a.repeated(240) << "7-" + a.repeated(240) + ".flac";
    // After the cut it is 2 + 235 + 5 for "(...)" + 5 for ".flac" = 247 bytes. Longer titles in
    // the rows below come out the same.
    QTest::newRow("248 bytes: shortened") << a.repeated(241) << "7-" + a.repeated(235) + "(...).flac";
    QTest::newRow("256 units") << a.repeated(249) << "7-" + a.repeated(235) + "(...).flac";
    QTest::newRow("257 units") << a.repeated(250) << "7-" + a.repeated(235) + "(...).flac";
    QTest::newRow("300 units") << a.repeated(293) << "7-" + a.repeated(235) + "(...).flac";
    // Cut by bytes: 117 characters take 234, and 2 + 234 + 10 = 246. One more would make 248, over
    // the limit of 247.
    QTest::newRow("two-byte characters") << QStringLiteral("é").repeated(200)
                                         << "7-" + QStringLiteral("é").repeated(117) + "(...).flac";
    // Each emoji takes 4 bytes, so 58 of them give 2 + 232 + 10 = 244 and a 59th would give 248.
    // The cut has to fall between characters, never inside a surrogate pair.
    QTest::newRow("surrogate pairs kept whole")
        << QStringLiteral("😀").repeated(100) << "7-" + QStringLiteral("😀").repeated(58) + "(...).flac";
  }

  void trackFilenameLength() {
    QFETCH(QString, title);
    QFETCH(QString, expected);
    const QString name = getTrackFilename(kFileTemplate, band(), NamingTrack{1, 7, title, {}, {}}, ".flac");
    QCOMPARE(name, expected);
    QVERIFY(utf8Size(name) + utf8Size(".partial") <= 255);
    // A second bound in UTF-16 units, apart from the one in bytes above.
    QVERIFY(name.size() <= 256);
  }

  // No name may be hidden, name the folder itself or its parent.
  void trackFilenameDotNames_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<std::optional<QString>>("extension");
    QTest::addColumn<QString>("expected");
    const std::optional<QString> none;
    const std::optional<QString> flac = QStringLiteral(".flac");
    QTest::newRow("dot dot, no extension") << ".." << none << "__";
    QTest::newRow("dot dot") << ".." << flac << "__.flac";
    QTest::newRow("dot") << "." << flac << "_.flac";
    QTest::newRow("leading dot") << ".x" << flac << "x.flac";
    QTest::newRow("leading dots") << "..x.y" << flac << "x.y.flac";
    // An empty title gets an underscore, as the extension alone would be the hidden file ".flac".
    QTest::newRow("empty") << "" << flac << "_.flac";
    QTest::newRow("empty, no extension") << "" << none << "_";
  }
  void trackFilenameDotNames() {
    QFETCH(QString, title);
    QFETCH(std::optional<QString>, extension);
    QFETCH(QString, expected);
    // The template is the title alone, so the dots really come first; with kFileTemplate the "7-"
    // in front would hide the problem.
    QCOMPARE(getTrackFilename(QStringLiteral("#track_title#"), band(), NamingTrack{1, 1, title, {}, {}}, extension),
             expected);
  }

  // A file template is one name: a "/" in it neither makes folders nor leads out with "..".
  void trackFilenameTemplateSlashes() {
    const NamingTrack track{1, 1, QStringLiteral("T"), {}, {}};
    // Without slashes the text reads "..T..x"; the leading dots are dropped and those in the
    // middle stay. The second template shrinks to ".." and so becomes "__".
    QCOMPARE(getTrackFilename(QStringLiteral("../#track_title#/../x"), band(), track, QStringLiteral(".flac")),
             QStringLiteral("T..x.flac"));
    QCOMPARE(getTrackFilename(QStringLiteral("/../"), band(), track, QStringLiteral(".flac")),
             QStringLiteral("__.flac"));
  }

  void joinPath_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("expected");
    // The rows fix when a slash is put in: one between the two parts, none if the first already
    // ends with it, and none before an empty second part. Backslashes in either part become
    // slashes.
    QTest::newRow("plain") << "B/x"
                           << "original"
                           << "B/x/original";
    QTest::newRow("first ends with slash") << "B/x/"
                                           << "cover.jpg"
                                           << "B/x/cover.jpg";
    QTest::newRow("second keeps trailing slash") << "B"
                                                 << "x/"
                                                 << "B/x/";
    QTest::newRow("empty second") << "B/x"
                                  << ""
                                  << "B/x";
    QTest::newRow("backslashes") << "C:\\Music"
                                 << "a\\b.flac"
                                 << "C:/Music/a/b.flac";
  }

  void joinPath() {
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, expected);
    QCOMPARE(zd::joinPath(first, second), expected);
  }

  void folderLayout() {
    QTemporaryDir tmp;
    // The base folder does not exist yet, so the calls below have to create it along with the
    // levels under it.
    const QString base = tmp.path() + "/B";
    const NamingTrack track = intro();
    const QString album = test::runTask(getDestinationFolderPath(kFolderTemplate, base, band()));
    const QString trackFolder = test::runTask(getDestinationFolderPath(kFolderTemplate, base, band(), track));
    const QString download = test::runTask(getDownloadFolderPath(kFolderTemplate, base, band()));
    QCOMPARE(album, base + "/The Band/Greatest Hits/");
    QCOMPARE(trackFolder, base + "/The Band/Greatest Hits/2/");
    // The album and track folders end with a slash, the download folder does not; it is the album
    // folder with "original" appended.
    QCOMPARE(download, base + "/The Band/Greatest Hits/original");
    // The functions do more than compute a path: each of the folders must exist on disk when the
    // task has finished.
    for (const QString& p : {album, trackFolder, download}) QVERIFY2(QFileInfo(p).isDir(), qPrintable(p));
  }

  // Names come from the store: whatever they hold, the album's folders stay
  // strictly inside the base folder, and the track folder inside the album's.
  void hostileNamesStayInside_data() {
    QTest::addColumn<std::optional<QString>>("artist");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("expectedAlbum");
    // Holds an empty string and not nullopt, which would be replaced by "Unknown artist" and leave
    // the empty case untested.
    const std::optional<QString> empty = QString();
    QTest::newRow("no artists, empty title") << empty << ""
                                             << "Unknown album/";
    QTest::newRow("dots") << std::optional<QString>(".") << "."
                          << "_/_/";
    QTest::newRow("dot dots") << std::optional<QString>("..") << ".."
                              << "__/__/";
    // The text starts as "__///", because title and disc are both empty. One pass over the slash
    // pairs leaves "__//", which the file system reads as the folder "__".
    QTest::newRow("dot dot, empty title") << std::optional<QString>("..") << ""
                                          << "__//";
    // Here the empty artist leaves a slash at the front. It has to go, or the result would look
    // like an absolute path.
    QTest::newRow("empty artist, dot dot title") << empty << ".."
                                                 << "__/";
    QTest::newRow("traversal") << std::optional<QString>("../../x") << "../../etc"
                               << "x/etc/";
    QTest::newRow("hidden") << std::optional<QString>(".x") << "..y.z"
                            << "x/y.z/";
    QTest::newRow("absolute title") << empty << "/etc"
                                    << "etc/";
    QTest::newRow("only separators") << std::optional<QString>("/") << "//"
                                     << "Unknown album/";
    // Control characters are removed before the dots are judged: "\x01..\x02" turns into ".." and
    // then "__", while the title ends up empty.
    QTest::newRow("control characters") << std::optional<QString>("\x01..\x02") << "\x1f"
                                        << "__//";
    // 248 letters and the 5 bytes of "(...)" make 253, within the 255 bytes that a folder name may
    // have.
    QTest::newRow("long title") << std::optional<QString>("A") << QString(300, 'x')
                                << "A/" + QString(248, 'x') + "(...)/";
  }

  void hostileNamesStayInside() {
    QFETCH(std::optional<QString>, artist);
    QFETCH(QString, title);
    QFETCH(QString, expectedAlbum);
    QTemporaryDir tmp;
    // The temporary directory may be reached through a symbolic link. The checks below compare
    // resolved paths by prefix, so base must be resolved too.
    const QString base = QDir(tmp.path()).canonicalPath() + "/base";
    QVERIFY(QDir().mkpath(base));
    const NamingAlbum album{artist, title};
    // The title ".." must not influence the folders, and without a disc the track folder falls
    // together with the album folder.
    const NamingTrack track{std::nullopt, 1, QStringLiteral(".."), std::nullopt, std::nullopt};

    const QString albumFolder = test::runTask(getDestinationFolderPath(kFolderTemplate, base, album));
    QCOMPARE(albumFolder, base + "/" + expectedAlbum);
    const QString trackFolder = test::runTask(getDestinationFolderPath(kFolderTemplate, base, album, track));
    const QString download = test::runTask(getDownloadFolderPath(kFolderTemplate, base, album));
    const QString albumReal = QFileInfo(albumFolder).canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist, so this also fails if the folder
    // was not made. The size check demands a real level below base, not base itself.
    QVERIFY2(albumReal.startsWith(base + "/") && albumReal.size() > base.size() + 1, qPrintable(albumReal));
    QVERIFY2(QFileInfo(trackFolder).canonicalFilePath().startsWith(albumReal), qPrintable(trackFolder));
    QCOMPARE(QFileInfo(download).canonicalFilePath(), albumReal + "/original");
    for (const QString& name : QDir(albumReal).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
      QVERIFY(utf8Size(name) <= 255);
    // Hidden entries have to be asked for, otherwise the iterator would skip exactly the dot names
    // that the loop looks for.
    QDirIterator all(base, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (all.hasNext())
      QVERIFY2(!all.next().section(QLatin1Char('/'), -1).startsWith(QLatin1Char('.')), qPrintable(all.filePath()));
  }

  // Names keep no character that shows other than it is (controls, bidi
  // marks, overrides and isolates, zero-width ones) and are composed (NFC):
  // the same title sent decomposed or composed names the same file. Names
  // that were clean already come out unchanged.
  void invisibleCharactersLeaveNames_data() {
    QTest::addColumn<QString>("artist");
    QTest::addColumn<QString>("albumTitle");
    QTest::addColumn<QString>("trackTitle");
    QTest::addColumn<QString>("booklet");
    QTest::addColumn<QString>("expectedPath");  // below the base folder
    QTest::addColumn<QString>("expectedBooklet");
    // Control row: accents, Chinese characters and a symbol beyond 16 bits pass through untouched.
    QTest::newRow("clean names unchanged")
        << coded("Sigur R{f3}s") << coded("{6771}{4eac} Caf{e9}") << coded("Fl{fc}gel {1f3b5}") << "Booklet"
        << coded("Sigur R{f3}s/{6771}{4eac} Caf{e9}/2/7-Fl{fc}gel {1f3b5}.flac") << "Booklet.pdf";
    QTest::newRow("C1 controls") << coded("The{9b} Band{85}") << coded("Greatest{80} Hits") << coded("In{9f}tro")
                                 << coded("Book{9b}let") << "The Band/Greatest Hits/2/7-Intro.flac"
                                 << "Booklet.pdf";
    // An override can make the end of a name display reversed, so that its extension looks like
    // another. With the mark gone, "calf.exe" reads as it is and the real extension follows it.
    QTest::newRow("bidi overrides and embeddings")
        << coded("{202e}The Band{202c}") << coded("Greatest {202d}Hits") << coded("Intro{202e}calf.exe")
        << coded("Booklet{202e}fdp.exe") << "The Band/Greatest Hits/2/7-Introcalf.exe.flac"
        << "Bookletfdp.exe.pdf";
    QTest::newRow("bidi isolates") << coded("{2066}The Band{2069}") << coded("{2067}Greatest{2068} Hits{2069}")
                                   << coded("Intro{2069}") << coded("{2068}Booklet")
                                   << "The Band/Greatest Hits/2/7-Intro.flac"
                                   << "Booklet.pdf";
    QTest::newRow("bidi marks") << coded("The Band{200e}") << coded("Greatest{200f} Hits") << coded("{61c}Intro")
                                << coded("Booklet{200e}") << "The Band/Greatest Hits/2/7-Intro.flac"
                                << "Booklet.pdf";
    QTest::newRow("zero-width") << coded("The{200b} Band") << coded("Greatest{feff} Hits") << coded("In{2060}tro")
                                << coded("{200b}Booklet") << "The Band/Greatest Hits/2/7-Intro.flac"
                                << "Booklet.pdf";
    // Artist and title both end up empty, hence "Unknown album". The track keeps "7-" from the
    // template and needs no underscore; the booklet is left with ".pdf", which loses its leading
    // dot.
    QTest::newRow("only invisible characters")
        << coded("{200b}") << coded("{202e}{200f}") << coded("{feff}") << coded("{2066}") << "Unknown album/2/7-.flac"
        << "pdf";
    // A letter followed by the combining accent {301} must come out as the single character {e9}.
    // Otherwise two names that look alike would be two files.
    QTest::newRow("decomposed becomes composed")
        << coded("Beyonce{301}") << coded("Cafe{301} Ame{301}lie") << coded("Fu{308}r Elise")
        << coded("Re{301}sume{301}") << coded("Beyonc{e9}/Caf{e9} Am{e9}lie/2/7-F{fc}r Elise.flac")
        << coded("R{e9}sum{e9}.pdf");
    // The joiners {200d} and {200c} are invisible as well but carry meaning: they hold the family
    // emoji together and shape the Persian word, so they must stay, unlike {200b}.
    QTest::newRow("joiners of scripts and emoji kept")
        << coded("{1f468}{200d}{1f469}{200d}{1f467}") << coded("{645}{6cc}{200c}{62e}{648}{627}{647}{645}") << "Intro"
        << "Booklet"
        << coded("{1f468}{200d}{1f469}{200d}{1f467}/{645}{6cc}{200c}{62e}{648}{627}{647}{645}/2/7-Intro.flac")
        << "Booklet.pdf";
  }
  void invisibleCharactersLeaveNames() {
    QFETCH(QString, artist);
    QFETCH(QString, albumTitle);
    QFETCH(QString, trackTitle);
    QFETCH(QString, booklet);
    QFETCH(QString, expectedPath);
    QFETCH(QString, expectedBooklet);
    QTemporaryDir tmp;
    const QString base = tmp.path() + "/B";
    AlbumModel album;
    album.artist = artist;
    album.title = albumTitle;
    album.baseFolder = base;
    TrackModel track;
    track.trackOriginalTitle = trackTitle;
    track.trackNumber = 7;
    track.trackDisc = 2;
    track.extension = QStringLiteral(".flac");

    // Uses the overloads that take the models; the base folder comes from album.baseFolder and not
    // from an argument.
    const QString folder = test::runTask(zd::getDestinationFolderPath(kFolderTemplate, album, &track));
    const QString path = zd::joinPath(folder, zd::getTrackFilename(kFileTemplate, album, track));
    QCOMPARE(path, base + "/" + expectedPath);
    QVERIFY2(QFileInfo(folder).isDir(), qPrintable(folder));
    // Asks the disk for the folder under its expected spelling; section drops the last part, the
    // file name, since no file is written here.
    QVERIFY(QDir(base).exists(expectedPath.section(QLatin1Char('/'), 0, -2)));

    GoodieModel goodie;
    goodie.id = 909;
    goodie.description = booklet;
    // The description has no extension and the address has one followed by a query. The expected
    // names end in pdf and must carry nothing of the query.
    goodie.url = QStringLiteral("https://static.example/goodies/909.pdf?sig=1");
    QCOMPARE(fileNames::goodieFileName(goodie), expectedBooklet);
  }

  // The whole layout of the example album, from the models.
  void modelLayout() {
    QTemporaryDir tmp;
    AlbumModel album;
    album.title = QStringLiteral("Greatest Hits");
    album.artist = QStringLiteral("The Band");
    album.baseFolder = tmp.path() + "/B";
    album.cover = QStringLiteral("https://img.example/600.jpg");
    album.originalCover = QStringLiteral("https://img.example/org.jpg");
    TrackModel track;
    track.trackOriginalTitle = QStringLiteral("Intro");
    track.trackTitle = QStringLiteral("Intro");
    track.trackNumber = 7;
    track.trackDisc = 2;
    track.extension = QStringLiteral(".flac");

    // The results are stored back into the models because the path methods checked below build on
    // these fields; they must be filled first.
    album.outputFolder = test::runTask(zd::getDestinationFolderPath(kFolderTemplate, album));
    album.downloadFolder = test::runTask(zd::getDownloadFolderPath(kFolderTemplate, album));
    track.outputFolder = test::runTask(zd::getDestinationFolderPath(kFolderTemplate, album, &track));
    // Tracks are downloaded into the album's one "original" folder, whatever their disc; only the
    // output folder has a level for the disc.
    track.downloadFolder = album.downloadFolder;
    track.downloadFilename = zd::getTrackFilename(kFileTemplate, album, track);

    const QString b = tmp.path() + "/B/The Band/Greatest Hits/";
    QCOMPARE(track.downloadFilename, std::optional<QString>("7-Intro.flac"));
    QCOMPARE(track.downloadFullPath(), std::optional<QString>(b + "original/7-Intro.flac"));
    QCOMPARE(track.outputFullPath(), std::optional<QString>(b + "2/7-Intro.flac"));
    // The two covers share a folder while downloading and must differ in name: folder.jpg for
    // cover, cover.jpg for originalCover. The latter keeps its name in the album folder.
    QCOMPARE(album.coverTmpPath(), std::optional<QString>(b + "original/folder.jpg"));
    QCOMPARE(album.originalCoverTmpPath(), std::optional<QString>(b + "original/cover.jpg"));
    QCOMPARE(album.originalCoverPath(), std::optional<QString>(b + "cover.jpg"));
    QCOMPARE(album.goodiesFolder(), std::optional<QString>(b + "goodies"));
    QCOMPARE(zd::replaceTags(kFolderTemplate, album, nullptr), QStringLiteral("The Band/Greatest Hits/"));
  }

  void modelPathsAbsent() {
    TrackModel track;
    track.downloadFilename = QStringLiteral("1.flac");
    track.outputFolder = QStringLiteral("C:\\Music\\x");
    // A file name alone is not enough: without a download folder there is no path, and nullopt is
    // returned instead of a partial one.
    QVERIFY(!track.downloadFullPath());
    // The output path needs only the output folder and the file name, so the missing download
    // folder does not matter; backslashes come out as slashes.
    QCOMPARE(track.outputFullPath(), std::optional<QString>("C:/Music/x/1.flac"));
    track.downloadFilename.reset();
    QVERIFY(!track.outputFullPath());

    AlbumModel album;
    album.outputFolder = QStringLiteral("O");
    album.downloadFolder = QStringLiteral("O/original");
    // Both folders are set here, yet there is no cover path, because no cover address is known.
    // The next two checks show the same for the original cover.
    QVERIFY(!album.coverTmpPath());
    QVERIFY(!album.originalCoverTmpPath());
    QVERIFY(!album.originalCoverPath());
    // The goodies folder depends on the output folder alone and is given even if the album has no
    // covers.
    QCOMPARE(album.goodiesFolder(), std::optional<QString>("O/goodies"));
    album.cover = QStringLiteral("u");
    album.downloadFolder.reset();
    // The opposite case: the cover is known now but the download folder is gone.
    QVERIFY(!album.coverTmpPath());
    album.outputFolder.reset();
    QVERIFY(!album.goodiesFolder());
  }

  void folderFailures() {
    // Has to exist before the first failing call, as it collects the log records that are counted
    // at the end.
    test::LogCapture logs;
    QVERIFY_THROWS_EXCEPTION(FolderError,
                             test::runTask(getDestinationFolderPath(kFolderTemplate, std::nullopt, band())));
    QVERIFY_THROWS_EXCEPTION(FolderError, test::runTask(getDestinationFolderPath(std::nullopt, "/tmp", band())));
    QTemporaryDir tmp;
    // A plain file stands where the base folder should be, so no folder can be made below it.
    // Opening it for writing is what creates it.
    QFile blocker(tmp.path() + "/file");
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    QVERIFY_THROWS_EXCEPTION(FolderError,
                             test::runTask(getDownloadFolderPath(kFolderTemplate, blocker.fileName(), band())));
    const auto severe = logs.atLevel(Level::severe);
    // Each of the three failures, no base folder, no template and a blocked path, logs exactly one
    // severe record besides throwing.
    QCOMPARE(severe.size(), 3);
    for (const auto& r : severe) QCOMPARE(r.loggerName, QStringLiteral("DownloadService"));
  }
};

// Nothing here needs a window system, so the tests run with a QCoreApplication.
QTEST_GUILESS_MAIN(TestNaming)
#include "test_naming.moc"
