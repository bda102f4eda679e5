// The rules of the download pipeline as tables: state mapping, the rules of
// every state and the queue's controls, album state, conversion decision,
// retry arithmetic, sizes, the intake's tables, file names, and the album
// list model's row signals.

#include "services/download/album_list_model.h"
#include "services/download/album_rows.h"
#include "services/download/file_names.h"
#include "services/download/library_service.h"
#include "services/download/purchase_intake.h"
#include "services/download/state_rules.h"
#include "services/download/transfer_progress.h"
#include "store_fixtures.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace zd;
namespace fx = zd::test::fixtures;

// Checks pure decisions and one list model without a network, a disk or a running service: each
// case builds its input in memory, calls one function and compares the result. Most cases come as
// pairs, where a slot ending in _data fills a table and the slot of the same name runs once per
// row. The helpers build albums from bare lists of states or from an id and a title, so a row
// needs to state just what its rule looks at. The model case is the exception to independent rows:
// its steps build on one another, since every list set is the starting point for the next. The
// metatype declarations let the enum and optional types travel through table columns and QFETCH.
Q_DECLARE_METATYPE(zd::ProductState)
Q_DECLARE_METATYPE(zd::DownloadState)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

using PS = ProductState;

// The album's own state is set apart from the states of its tracks and goodies and is not derived
// from them. A test can therefore hand in a combination that disagrees, or leave the album idle
// and look at the files alone.
AlbumModelPtr albumWith(const QList<PS>& tracks, const QList<PS>& goodies = {}, PS state = PS::idle) {
  auto a = std::make_shared<AlbumModel>();
  // The object's address serves as id, so two albums alive at the same time cannot share one and
  // be taken for the same entry.
  a->id = QStringLiteral("a%1").arg(qintptr(a.get()));
  a->currentState = state;
  for (PS s : tracks) {
    auto t = std::make_shared<TrackModel>();
    t->currentState = s;
    a->tracks.append(t);
  }
  for (PS s : goodies) {
    auto g = std::make_shared<GoodieModel>();
    g->currentState = s;
    a->goodies.append(g);
  }
  return a;
}

// For the list model tests, which need a chosen id: two objects made with the same id stand for an
// old and a new version of one album.
AlbumModelPtr titled(const QString& id, const QString& title) {
  auto a = std::make_shared<AlbumModel>();
  a->id = id;
  a->title = title;
  return a;
}

// Keeps the list's order, so comparing the result checks order and content at once.
QStringList ids(const AlbumList& list) {
  QStringList out;
  for (const auto& a : list) out << a->id;
  return out;
}

}  // namespace

// Qt Test calls the private slots by name, and a _data slot has to keep the exact name of its test
// plus the suffix, or the test runs without its rows.
class TestOrchestrationRules : public QObject {
  Q_OBJECT

 private slots:
  // What a task's state means for its track: waiting for a slot, receiving,
  // stopped or ended; a finished transfer still has conversion and tags ahead.
  void stateMapping_data() {
    QTest::addColumn<DownloadState>("reported");
    QTest::addColumn<PS>("product");
    QTest::addColumn<bool>("underWay");  // the queue counts it as in progress
    QTest::addColumn<bool>("ended");     // nothing more happens without the user
    QTest::newRow("waits for a free slot") << DownloadState::inQueue << PS::pending << true << false;
    QTest::newRow("bytes arriving") << DownloadState::downloading << PS::downloading << true << false;
    QTest::newRow("stopped by the user") << DownloadState::paused << PS::paused << false << false;
    QTest::newRow("transfer failed") << DownloadState::failed << PS::error << false << true;
    QTest::newRow("file complete, conversion ahead") << DownloadState::finished << PS::downloaded << true << false;
    QTest::newRow("dropped by the user") << DownloadState::canceled << PS::canceled << false << true;
  }
  void stateMapping() {
    QFETCH(DownloadState, reported);
    QFETCH(PS, product);
    QFETCH(bool, underWay);
    QFETCH(bool, ended);
    // The two flags below are asked of the mapped state, not of the reported one, so a wrong
    // mapping can also show up as a wrong flag.
    QCOMPARE(rules::productStateOf(reported), product);
    QCOMPARE(rules::isUnderWay(rules::productStateOf(reported)), underWay);
    QCOMPARE(rules::hasEnded(rules::productStateOf(reported)), ended);
  }

  // Every state through every rule, and the queue's controls for a queue
  // holding one album in that state.
  void stateRules_data() {
    QTest::addColumn<PS>("state");
    QTest::addColumn<QString>("flags");     // S startable, U under way, T to download, F finished, E ended
    QTest::addColumn<QString>("controls");  // button/press, R remove finished enabled
    // The flags are positional, with a dash for a rule that says no. Pending carries both U and T:
    // it occupies the queue and still has its download ahead, so it is counted under both
    // headings.
    const QMap<PS, std::pair<QString, QString>> table{
        {PS::idle, {"S-T--", "start/start"}},
        {PS::downloading, {"-U---", "pause/pause"}},
        {PS::downloaded, {"-U---", "pause/pause"}},
        {PS::paused, {"S-T--", "start/start"}},
        {PS::pending, {"-UT--", "pause/pause"}},
        {PS::converting, {"-U---", "pause/pause"}},
        {PS::converted, {"-U---", "pause/pause"}},
        {PS::finished, {"---FE", "start/none R"}},
        // Counted as finished, not as to download: the start button has nothing to start.
        {PS::canceled, {"S--FE", "start/none R"}},
        {PS::error, {"S-T-E", "start/start"}},
        {PS::inprogress, {"-U---", "pause/pause"}},
        {PS::addingMetadata, {"-U---", "pause/pause"}},
    };
    // A state missing from the table would read as a pair of empty strings through value().
    // Comparing the sizes first stops here with a clear failure when a state is added without its
    // row.
    QCOMPARE(table.size(), allProductStates().size());
    for (PS s : allProductStates())
      QTest::newRow(qPrintable(productStateName(s))) << s << table.value(s).first << table.value(s).second;
  }
  void stateRules() {
    QFETCH(PS, state);
    QFETCH(QString, flags);
    QFETCH(QString, controls);
    // Yields the letter or a dash, so the string keeps five places and the calls below must stay
    // in the column's order S, U, T, F, E.
    auto flag = [](bool on, char c) { return on ? QChar::fromLatin1(c) : QLatin1Char('-'); };
    QString got;
    got += flag(rules::isStartable(state), 'S');
    got += flag(rules::isUnderWay(state), 'U');
    got += flag(rules::isToDownload(state), 'T');
    got += flag(rules::countsAsFinished(state), 'F');
    got += flag(rules::hasEnded(state), 'E');
    QCOMPARE(got, flags);

    // The counters are the same rules over a list.
    const AlbumList one{albumWith({}, {}, state)};
    // The same list goes in for both arguments, so every counter speaks about this one album and
    // can be 1 or 0.
    const rules::ListCounts c = rules::countLists(one, one);
    // Narrower than startable: paused, canceled and error carry the S flag too, but idle alone
    // counts as awaiting.
    QCOMPARE(c.awaiting, state == PS::idle ? 1 : 0);
    QCOMPARE(c.toDownload, flags.contains('T') ? 1 : 0);
    QCOMPARE(c.inProgress, flags.contains('U') ? 1 : 0);
    QCOMPARE(c.finished, flags.contains('F') ? 1 : 0);

    const rules::QueueControls q = rules::queueControls(one, false);
    // Indexed by the enum's number, so the words must stand in the order of the enumerators.
    // Reordering DownloadButton or DownloadAction means reordering these lists.
    static const QStringList buttons{"start", "pause", "resume"};
    static const QStringList actions{"none", "start", "pause", "resume"};
    QString shown = buttons.at(int(q.button)) + QLatin1Char('/') + actions.at(int(q.press));
    if (q.canRemoveFinished) shown += QStringLiteral(" R");
    QCOMPARE(shown, controls);
    // Holds for every state, running ones included: one album in the queue is enough to allow
    // clearing it.
    QVERIFY(q.canClearQueue);
    // Paused, every queue offers to resume.
    const rules::QueueControls paused = rules::queueControls(one, true);
    QCOMPARE(paused.button, rules::DownloadButton::resume);
    QCOMPARE(paused.press, rules::DownloadAction::resume);
  }

  // The table above covers queues of one album. These cases show how the answers combine when
  // albums in different states share a queue, and what an empty queue gives.
  void queueControlsOfWholeQueues() {
    // Empty: start with nothing to start, both list buttons off.
    QCOMPARE(rules::queueControls({}, false), (rules::QueueControls{}));
    // One album running among finished and failed ones: pause; an error alone
    // does not enable "Empty downloaded content".
    const AlbumList mixed{albumWith({}, {}, PS::error), albumWith({}, {}, PS::downloading)};
    const rules::QueueControls q = rules::queueControls(mixed, false);
    QCOMPARE(q.button, rules::DownloadButton::pause);
    QVERIFY(!q.canRemoveFinished);
    // Each album supplies one half of the answer. The error is still to download and gives the
    // start action; the canceled one counts as finished and enables the removal. Alone, the
    // canceled album would give no action, and the error no removal.
    const AlbumList ended{albumWith({}, {}, PS::error), albumWith({}, {}, PS::canceled)};
    QCOMPARE(rules::queueControls(ended, false),
             (rules::QueueControls{rules::DownloadButton::start, rules::DownloadAction::start, true, true}));
  }

  // The rows with several kinds of state fix which one wins when they compete, and whether goodies
  // have a say at all.
  void albumState_data() {
    QTest::addColumn<QList<PS>>("tracks");
    QTest::addColumn<QList<PS>>("goodies");
    QTest::addColumn<bool>("goodiesDownload");
    QTest::addColumn<PS>("expected");
    QTest::newRow("all pending") << QList<PS>{PS::pending, PS::pending} << QList<PS>{PS::pending} << true
                                 << PS::pending;
    // With goodies switched on, a single idle goodie is enough to keep the album from being
    // pending. The next row has the same files with goodies off and gets pending.
    QTest::newRow("goodie not yet pending") << QList<PS>{PS::pending} << QList<PS>{PS::idle} << true << PS::inprogress;
    QTest::newRow("goodies ignored when off") << QList<PS>{PS::pending} << QList<PS>{PS::idle} << false << PS::pending;
    QTest::newRow("one downloading") << QList<PS>{PS::downloading, PS::pending} << QList<PS>{} << true
                                     << PS::inprogress;
    QTest::newRow("track error wins") << QList<PS>{PS::finished, PS::error} << QList<PS>{} << true << PS::error;
    // Tracks decide when an album is finished: a goodie still downloading does not hold it back. A
    // goodie in error does change the result, as the row after this one shows.
    QTest::newRow("all finished") << QList<PS>{PS::finished, PS::finished} << QList<PS>{PS::downloading} << true
                                  << PS::finished;
    QTest::newRow("goodie error after finish") << QList<PS>{PS::finished} << QList<PS>{PS::error} << true << PS::error;
    QTest::newRow("goodie error, goodies off")
        << QList<PS>{PS::finished} << QList<PS>{PS::error} << false << PS::finished;
    QTest::newRow("converting") << QList<PS>{PS::finished, PS::converting} << QList<PS>{} << true << PS::inprogress;
    // For an empty list both "all pending" and "all finished" hold trivially, so this row fixes
    // which of them wins.
    QTest::newRow("no tracks") << QList<PS>{} << QList<PS>{} << true << PS::pending;
  }
  void albumState() {
    QFETCH(QList<PS>, tracks);
    QFETCH(QList<PS>, goodies);
    QFETCH(bool, goodiesDownload);
    QFETCH(PS, expected);
    // The album itself stays idle here, a value no row expects, so returning the stored state
    // instead of a derived one would fail every row.
    QCOMPARE(rules::deriveAlbumState(*albumWith(tracks, goodies), goodiesDownload), expected);
  }

  // Two questions are combined: does the file already have the wanted codec, and, for a target
  // ending in CD, is it already in CD quality. A bypass comes with a log line that tells which of
  // the two settled it.
  void conversionDecision_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("hiRes");
    QTest::addColumn<bool>("needsConversion");
    QTest::addColumn<QString>("logLine");
    const QString desired = "Track already in the desired format. Bypassing conversion.";
    const QString cd = "Track already in CD Quality. Bypassing conversion.";
    // The file is hi-res, yet nothing is converted: a target without CD sets no limit on quality.
    QTest::newRow("flac to flac") << "/d/1-A.flac"
                                  << "FLAC" << true << false << desired;
    QTest::newRow("flac to mp3") << "/d/1-A.flac"
                                 << "MP3" << false << true << "";
    QTest::newRow("mp3 to mp3") << "/d/1-A.mp3"
                                << "MP3" << false << false << desired;
    QTest::newRow("cd flac, cd target") << "/d/1-A.flac"
                                        << "FLAC CD" << false << false << cd;
    // Same codec as the target, but the quality has to come down, so this converts where the
    // previous row did not.
    QTest::newRow("hi-res flac, cd target") << "/d/1-A.flac"
                                            << "FLAC CD" << true << true << "";
    // CD quality alone is no reason to bypass; the codec must match as well.
    QTest::newRow("flac to alac cd") << "/d/1-A.flac"
                                     << "ALAC CD" << false << true << "";
    QTest::newRow("alac to alac") << "/d/1-A.m4a"
                                  << "ALAC" << true << false << desired;
    QTest::newRow("cd alac to alac cd") << "/d/1-A.m4a"
                                        << "ALAC CD" << false << false << cd;
    // The mended case: same extension, other codec.
    QTest::newRow("alac to aac") << "/d/1-A.m4a"
                                 << "AAC" << false << true << "";
    QTest::newRow("wav to wav cd") << "/d/1-A.wav"
                                   << "WAV CD" << false << false << cd;
    QTest::newRow("wav to aiff") << "/d/1-A.wav"
                                 << "AIFF" << false << true << "";
    // The extension has to come from the file name. Searching the whole path for .flac would
    // wrongly find the folder and skip the conversion.
    QTest::newRow("folder named .flac") << "/d/x.flac/1-A.mp3"
                                        << "FLAC" << false << true << "";
    // A format the rules do not know leads to a conversion and no log line, not to a bypass.
    QTest::newRow("unknown format") << "/d/1-A.flac"
                                    << "OGG" << false << true << "";
  }
  void conversionDecision() {
    QFETCH(QString, path);
    QFETCH(QString, format);
    QFETCH(bool, hiRes);
    QFETCH(bool, needsConversion);
    QFETCH(QString, logLine);
    const rules::ConversionDecision d = rules::conversionDecision(path, format, hiRes);
    QCOMPARE(d.needsConversion, needsConversion);
    // An absent log line and an empty one compare equal here, so the empty text in a row means
    // that nothing is to be logged.
    QCOMPARE(d.logLine.value_or(QString()), logLine);
  }

  // The counter rises once when a retry is scheduled and once when it starts,
  // so the counter a failure meets follows from the attempts before it. The
  // sequence itself runs through the service in its own test.
  void retryArithmetic_data() {
    QTest::addColumn<int>("retryCount");
    QTest::addColumn<bool>("finalFailure");
    QTest::newRow("first attempt fails") << 0 << false;
    // One retry has been scheduled and started, so the counter went 0, 1, 2. The failure is not
    // final and another automatic retry may follow.
    QTest::newRow("first automatic retry fails") << 2 << false;
    // Two more steps lead from 2 to 4. Failures of automatic attempts meet even values, so they
    // step over the limit of 3 instead of landing on it.
    QTest::newRow("second automatic retry fails") << 4 << true;
    // Together with the row for 2 this pins the border: 2 is not final, 3 is.
    QTest::newRow("at the limit") << 3 << true;
    QTest::newRow("user retry after two automatic ones fails") << 5 << true;
  }
  void retryArithmetic() {
    QFETCH(int, retryCount);
    QFETCH(bool, finalFailure);
    QCOMPARE(rules::isFinalFailure(retryCount), finalFailure);
  }

  // Sizes arrive as text and are shown in steps of 1024. Text that is no number gives a dash,
  // while a real zero gives 0 B, so unknown and empty stay distinguishable.
  void filesize_data() {
    QTest::addColumn<QString>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("not a number") << "abc"
                                  << "-";
    QTest::newRow("empty") << ""
                           << "-";
    QTest::newRow("dash") << "-"
                          << "-";
    QTest::newRow("zero") << "0"
                          << "0 B";
    // The last value before the unit changes; plain bytes are shown without decimals.
    QTest::newRow("1023") << "1023"
                          << "1023 B";
    QTest::newRow("1024") << "1024"
                          << "1 KB";
    // 1536 / 1024 = 1.5, shown with two decimals, while the exact multiples around it have none.
    QTest::newRow("1536") << "1536"
                          << "1.50 KB";
    QTest::newRow("2048") << "2048"
                          << "2 KB";
    QTest::newRow("1 MiB") << "1048576"
                           << "1 MB";
    // 1049600 is 1025 * 1024 bytes, and 1049600 / 1048576 is about 1.001, yet no decimals appear.
    // The row for 1 TiB + 1 also rounds to 1 but shows 1.00. The rows agree with decimals
    // depending on whether the byte count divides by 1024, not on whether the shown value is
    // whole.
    QTest::newRow("1 MiB + 1 KiB") << "1049600"
                                   << "1 MB";
    QTest::newRow("1500000") << "1500000"
                             << "1.43 MB";
    // From here on the values no longer fit into 32 bits, so the text must be parsed as a wider
    // number.
    QTest::newRow("3 GiB") << "3221225472"
                           << "3 GB";
    QTest::newRow("1 TiB + 1") << "1099511627777"
                               << "1.00 TB";
    QTest::newRow("1 PiB") << "1125899906842624"
                           << "1 PB";
  }
  void filesize() {
    QFETCH(QString, bytes);
    QFETCH(QString, text);
    QCOMPARE(LibraryService::filesize(bytes), text);
  }

  void mimeTypes_data() {
    QTest::addColumn<std::optional<QString>>("mime");
    QTest::addColumn<QString>("extension");
    QTest::newRow("flac") << std::optional<QString>("audio/flac") << ".flac";
    QTest::newRow("mp3") << std::optional<QString>("audio/mp3") << ".mp3";
    QTest::newRow("wav") << std::optional<QString>("audio/wav") << ".wav";
    QTest::newRow("alac") << std::optional<QString>("audio/alac") << ".m4a";
    QTest::newRow("x-flac") << std::optional<QString>("audio/x-flac") << ".flac";
    // The comparison is case-sensitive: audio/MP3 is not recognised and gets .flac, the same
    // extension as a missing type.
    QTest::newRow("upper case") << std::optional<QString>("audio/MP3") << ".flac";
    QTest::newRow("none") << std::optional<QString>() << ".flac";
  }
  void mimeTypes() {
    QFETCH(std::optional<QString>, mime);
    QFETCH(QString, extension);
    QCOMPARE(intake::extensionForMimeType(mime), extension);
  }

  void discCountAndPurchase() {
    QList<Track> tracks;
    // An absent disc number is passed as nullopt, which is a case of its own and not disc 0.
    auto track = [](qint64 id, const QString& album, std::optional<qint64> disc) {
      return Track::fromJson(fx::trackJson(id, album, "T", disc));
    };
    tracks << track(1, "A", 1) << track(2, "A", 2) << track(3, "A", std::nullopt) << track(4, "B", std::nullopt)
           << track(5, "C", 3);
    // Album A has discs 1, 2 and one track without a number, giving 2. The disc 3 of album C must
    // not leak in, which it would if the album were ignored.
    QCOMPARE(intake::discCount(tracks, "A"), 2);
    // The count does not fall below 1, neither for an album whose track has no disc number nor, in
    // the next line, for one without tracks.
    QCOMPARE(intake::discCount(tracks, "B"), 1);
    QCOMPARE(intake::discCount(tracks, "missing"), 1);

    const QList<Purchase> purchases{Purchase::fromJson(fx::purchaseJson("X", 16, 44100)),
                                    Purchase::fromJson(fx::purchaseJson("A", 24, 96000))};
    // A is second in the list, so this passes by matching the album and not by taking the first
    // purchase.
    QCOMPARE(intake::purchaseFor(purchases, "A")->bitDepth, 24);
    // With no match the first purchase stands in. With no purchases at all there is nothing to
    // fall back on, and the result tests false.
    QCOMPARE(intake::purchaseFor(purchases, "other")->id, "X");
    QVERIFY(!intake::purchaseFor({}, "A"));
  }

  void buildAlbums() {
    // Two albums; the audios name tracks of the first only, one of them twice,
    // plus an audio of a track the answer does not hold.
    Json token = fx::tokenJson("p", 2, 2, "http://f");
    token["audios"] =
        Json::array({fx::audioJson(1002, "http://f/2", "t2", "audio/alac"), fx::audioJson(1001, "http://f/1", "t1"),
                     fx::audioJson(1002, "http://f/2b", "t2b"), fx::audioJson(999999, "http://f/x", "tx")});
    // Emptied so that the fallback to the first purchase has nothing to find; the quality fields
    // checked at the end must then stay unset.
    token["purchase"] = Json::array();
    const AlbumList albums = intake::buildAlbums({Token::fromJson(token)}, "FLAC CD", "/music");
    // The second album has no audio in the answer and is left out instead of appearing without
    // tracks.
    QCOMPARE(albums.size(), 1);
    const AlbumModel& a = *albums.first();
    QCOMPARE(a.zembraId, "alb000001");
    QCOMPARE(a.selectedFormat, "FLAC CD");
    QCOMPARE(a.baseFolder, "/music");
    // Four audios give three tracks: the unknown track 999999 is dropped without an error, the
    // repeated 1002 is kept twice. The order is that of the audios, 1002, 1001, 1002, not that of
    // the metadata.
    QCOMPARE(a.tracks.size(), 3);
    QCOMPARE(a.tracks[0]->trackId, "1002");
    QCOMPARE(a.tracks[0]->extension, ".m4a");
    QCOMPARE(a.tracks[0]->token, "t2");
    QCOMPARE(a.tracks[1]->trackId, "1001");
    // The second audio of track 1002 keeps its own address, so the two entries are separate
    // downloads.
    QCOMPARE(a.tracks[2]->downloadUrl, "http://f/2b");
    // Without purchases: no quality values.
    QVERIFY(!a.bitDepth && !a.tracks[0]->bitDepth && !a.tracks[0]->samplingRate);
    QCOMPARE(a.tracks[0]->trackArtist, "Claire Dumont");
  }

  void buildAlbumsFailures_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("message");
    QTest::newRow("no tracks") << "tracks"
                               << "No track detected in token";
    QTest::newRow("no albums") << "albums"
                               << "No audio detected in token";
    QTest::newRow("track of a missing album") << "album ref"
                                              << "No album other";
  }
  // Starts from a complete token and breaks one place in it, so the message can be traced to that
  // change.
  void buildAlbumsFailures() {
    QFETCH(QString, change);
    QFETCH(QString, message);
    Json token = fx::tokenJson("p", 1, 2, "http://f");
    if (change == "tracks") token["metadata"]["tracks"] = Json::array();
    if (change == "albums") token["metadata"]["albums"] = Json::array();
    // Track 1 now refers to an album the token does not list. The reference is checked while
    // building and ends in an error that names the id.
    if (change == "album ref") token["metadata"]["tracks"][1]["album"]["id"] = "other";
    try {
      intake::buildAlbums({Token::fromJson(token)}, "FLAC", "/m");
      QFAIL("no error");
    } catch (const IntakeError& e) {
      // Compares the beginning only, so the text may go on with further details.
      QVERIFY2(e.text().startsWith(message), qPrintable(e.text()));
    }
  }

  // The description gives the name and the address the extension. Without a description the last
  // segment of the address serves as the whole name, and the id is the last resort.
  void goodieNames_data() {
    QTest::addColumn<std::optional<QString>>("description");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("name");
    const std::optional<QString> none;
    QTest::newRow("description") << std::optional<QString>("Booklet") << "https://s/x/abc.pdf"
                                 << "Booklet.pdf";
    QTest::newRow("no description") << none << "https://s/x/abc.pdf"
                                    << "abc.pdf";
    // Colon and slash are removed, not replaced, so 1/2 becomes 12. The address without a scheme
    // still yields its extension.
    QTest::newRow("cleaned") << std::optional<QString>("Booklet: Vol 1/2") << "//static/x/abc.pdf"
                             << "Booklet Vol 12.pdf";
    // The query is cut off before the name is taken; otherwise the signature would end up in the
    // file name.
    QTest::newRow("signed address") << none << "https://s/x/abc.pdf?sig=SECRET&exp=1"
                                    << "abc.pdf";
    // The dot in the host must not count as the start of an extension. The last segment has none,
    // so the name stays bare.
    QTest::newRow("extension only from the last segment") << std::optional<QString>("B") << "https://s.x/dir/file"
                                                          << "B";
    // The address ends in a slash, which leaves an empty last segment, so the name is built from
    // the id 7.
    QTest::newRow("nothing usable") << none << "https://s/x/"
                                    << "goodie-7";
  }
  void goodieNames() {
    QFETCH(std::optional<QString>, description);
    QFETCH(QString, url);
    QFETCH(QString, name);
    GoodieModel g;
    g.id = 7;
    g.description = description;
    g.url = url;
    QCOMPARE(fileNames::goodieFileName(g), name);
  }

  // The set holds collision keys, not names, and the test adds to it by hand after each step, as a
  // caller has to do for the next name to avoid the previous ones.
  void distinctNames() {
    QSet<QString> taken;
    QCOMPARE(fileNames::distinctFileName("Booklet.pdf", taken), "Booklet.pdf");
    taken << fileNames::collisionKey("Booklet.pdf");
    // Names differing in case alone collide, yet the result keeps the spelling asked for. The
    // number goes before the extension, so the file type survives.
    QCOMPARE(fileNames::distinctFileName("booklet.PDF", taken), "booklet (2).PDF");
    taken << fileNames::collisionKey("Booklet (2).pdf");
    // Both the plain name and number 2 are taken by now, so counting goes on to 3.
    QCOMPARE(fileNames::distinctFileName("Booklet.pdf", taken), "Booklet (3).pdf");
    taken << fileNames::collisionKey("notes");
    QCOMPARE(fileNames::distinctFileName("notes", taken), "notes (2)");
  }

  // Every change of the list is signalled by rows; the tester checks consistency.
  void albumListModelRows() {
    AlbumListModel model;
    // Tester and spies are attached before the first change, so the whole life of the list is
    // observed. In this mode an inconsistent signal becomes a failure of the test.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy count(&model, &AlbumListModel::countChanged);

    const auto a = titled("a", "Delta"), b = titled("b", "Alpha"), c = titled("c", "Charlie"), d = titled("d", "Bravo");
    model.setAlbums({a, b, c});
    QCOMPARE(inserted.size(), 1);  // one run
    QCOMPARE(count.size(), 1);
    model.append({d});
    QCOMPARE(ids(model.albums()), (QStringList{"a", "b", "c", "d"}));

    // The same four albums in another order must be announced as moves. Removing and inserting
    // them again would make views drop what they hold for these rows, hence the check that nothing
    // was removed; how many moves it takes is left open.
    model.setAlbums({b, d, c, a});  // a sort
    QCOMPARE(ids(model.albums()), (QStringList{"b", "d", "c", "a"}));
    QVERIFY(moved.size() >= 1);
    QCOMPARE(removed.size(), 0);

    const auto e = titled("e", "Echo");
    // The list was b, d, c, a, so b and c leave from rows 0 and 2 with d between them. That makes
    // two runs and two signals.
    model.setAlbums({e, d, a});  // b and c go, e comes first
    QCOMPARE(ids(model.albums()), (QStringList{"e", "d", "a"}));
    QCOMPARE(removed.size(), 2);  // b and c were not neighbours

    changed.clear();
    // The model shares the object and cannot notice a write to its field. Whoever changes an album
    // has to call refresh with the roles concerned, or views keep showing the old text.
    a->title = "Zulu";
    model.refresh("a", {AlbumListModel::TitleRole});
    QCOMPARE(changed.size(), 1);
    // Album a stands in row 2 after the last change. Arguments 0 and 2 of dataChanged are the
    // first index and the list of roles.
    QCOMPARE(changed.first().at(0).value<QModelIndex>().row(), 2);
    QCOMPARE(changed.first().at(2).value<QList<int>>(), QList<int>{AlbumListModel::TitleRole});
    QCOMPARE(model.data(model.index(2), AlbumListModel::TitleRole).toString(), "Zulu");

    // The same object: the roles named; another object: every role.
    changed.clear();
    QVERIFY(model.replace(a, AlbumListModel::stateRoles()));
    // Same id, different object: replace finds the row by id and swaps the pointer. As any field
    // may differ now, the roles passed in are not enough and all of them are announced.
    const auto a2 = titled("a", "Replaced");
    QVERIFY(model.replace(a2, AlbumListModel::stateRoles()));
    QCOMPARE(changed.at(0).at(2).value<QList<int>>(), AlbumListModel::stateRoles());
    QCOMPARE(changed.at(1).at(2).value<QList<int>>(), AlbumListModel::allRoles());
    QCOMPARE(model.albums().at(2), a2);
    // An id the list does not hold is refused with false; replace does not append.
    QVERIFY(!model.replace(titled("zz", "nowhere"), AlbumListModel::stateRoles()));
    QCOMPARE(model.get(2).value("title").toString(), "Replaced");

    model.setAlbums({});
    QCOMPARE(model.rowCount(), 0);
    // Counted over the whole test, so even emptying the list had to go through row removal and not
    // through a reset.
    QCOMPARE(resets.size(), 0);
  }

  void albumListModelRoles() {
    AlbumListModel model;
    // The album state is set by hand and does not follow from the files, so the state role must
    // return the stored value.
    auto a = albumWith({PS::finished, PS::error}, {PS::downloading}, PS::inprogress);
    a->title = "T";
    a->size = "2048";
    a->tracks[0]->trackTitle = "One";
    a->tracks[0]->size = "1536";
    model.setAlbums({a});
    const QModelIndex i = model.index(0);
    QCOMPARE(model.data(i, AlbumListModel::StateRole).toInt(), int(PS::inprogress));
    QCOMPARE(model.data(i, AlbumListModel::SizeTextRole).toString(), "2 KB");
    const QVariantList tracks = model.data(i, AlbumListModel::TracksRole).toList();
    QCOMPARE(tracks.size(), 2);
    QCOMPARE(tracks[0].value<TrackRow>().trackTitle, "One");
    // What changes during a download is apart from what does not.
    QCOMPARE(TrackRow::staticMetaObject.indexOfProperty("state"), -1);
    // Entries stand in the order of the tracks, so index n here belongs to index n of the tracks
    // role.
    const QVariantList states = model.data(i, AlbumListModel::TrackStatesRole).toList();
    QCOMPARE(states[0].value<FileStatus>().sizeText, "1.50 KB");
    QCOMPARE(states[1].value<FileStatus>().state, PS::error);
    QCOMPARE(model.data(i, AlbumListModel::GoodieStatesRole).toList().first().value<FileStatus>().state,
             PS::downloading);
    const QHash<int, QByteArray> names = model.roleNames();
    // Equal size plus the loop below ties the two lists together: a role added to one and
    // forgotten in the other fails here.
    QCOMPARE(names.size(), AlbumListModel::allRoles().size());
    for (int role : AlbumListModel::allRoles()) QVERIFY(names.contains(role));
    QVERIFY(names.values().contains("currentState"));
  }

  // Bytes of an album's downloads in this run; tracks not started yet count
  // with the average size of the others, tracks finished earlier not at all.
  void albumTransfer_data() {
    QTest::addColumn<QList<PS>>("states");
    QTest::addColumn<QList<qint64>>("received");
    QTest::addColumn<QList<qint64>>("totals");  // -1: not known yet
    QTest::addColumn<qint64>("albumReceived");
    QTest::addColumn<qint64>("albumTotal");
    QTest::addColumn<bool>("estimate");
    using L = QList<qint64>;
    // 100 + 50 received of 100 + 200. The converting track has all its bytes and still counts, so
    // the album's progress does not drop when a transfer ends.
    QTest::newRow("all known") << QList<PS>{PS::converting, PS::downloading} << L{100, 50} << L{100, 200} << 150LL
                               << 300LL << false;
    // The only known size is 200, so the pending track is assumed to have 200 as well: 200 + 200 =
    // 400, marked as an estimate.
    QTest::newRow("one not started") << QList<PS>{PS::downloading, PS::pending} << L{50, 0} << L{200, -1} << 50LL
                                     << 400LL << true;
    // The finished track has no total from this run and is left out instead of being estimated, so
    // the total is exactly 100.
    QTest::newRow("finished in an earlier run")
        << QList<PS>{PS::finished, PS::downloading} << L{0, 10} << L{-1, 100} << 10LL << 100LL << false;
    // Without one known size there is no average to use. The total stays 0 and is not called an
    // estimate, so a caller must expect 0 before dividing by it.
    QTest::newRow("nothing known") << QList<PS>{PS::pending, PS::pending} << L{0, 0} << L{-1, -1} << 0LL << 0LL
                                   << false;
  }
  void albumTransfer() {
    QFETCH(QList<PS>, states);
    QFETCH(QList<qint64>, received);
    QFETCH(QList<qint64>, totals);
    QFETCH(qint64, albumReceived);
    QFETCH(qint64, albumTotal);
    QFETCH(bool, estimate);
    auto a = albumWith(states);
    for (int n = 0; n < states.size(); ++n) {
      a->tracks[n]->bytesReceived = received[n];
      // For -1 the field is left untouched, which is how an unknown size looks to the function
      // under test.
      if (totals[n] >= 0) a->tracks[n]->bytesTotal = totals[n];
    }
    // The qualifier is needed: inside the class the plain name finds this test slot, which hides
    // the function of the same name.
    const AlbumTransfer t = zd::albumTransfer(*a);
    QCOMPARE(t.received, albumReceived);
    QCOMPARE(t.total, albumTotal);
    QCOMPARE(t.totalIsEstimate, estimate);
  }
};

// Runs with a core application and no GUI, so no display is needed. The moc file has to be
// included because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestOrchestrationRules)
#include "test_orchestration_rules.moc"
