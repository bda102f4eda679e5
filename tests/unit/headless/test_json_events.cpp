// The --json events: one parsable object per line, each told once, whatever
// the store's texts hold.
#include "core/json.h"
#include "headless/json_events.h"

#include <QDateTime>
#include <QTest>

#include <cstdio>

using namespace zd;

namespace {

// Owns a temporary file that the C library deletes on close, so nothing is left behind. Declare it
// before the writer that uses it, so that the file outlives that writer.
struct Capture {
  FILE* file = std::tmpfile();
  ~Capture() { std::fclose(file); }
  QList<Json> events() {
    // The same stream is written and read, and C requires a flush or a reposition between the two.
    std::fflush(file);
    std::rewind(file);
    QByteArray all;
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, file)) all.append(buffer, qsizetype(n));
    QList<Json> out;
    // The text after the last line break is empty and skipped. A raw line break inside a title
    // would cut an object in two, and parseJson would fail on the halves.
    for (const QByteArray& line : all.split('\n'))
      if (!line.isEmpty()) out << parseJson(line);
    return out;
  }
};

QStringList kinds(const QList<Json>& events) {
  QStringList out;
  for (const Json& e : events) out << toQString(e.at("event").get<std::string>());
  return out;
}

}  // namespace

class TestJsonEvents : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // An album from added to done: each change once, the failing step named,
  // the store's wait with its seconds, and texts with quotes, line breaks,
  // control characters and non-Latin letters kept exactly.
  void albumLife() {
    Capture out;
    JsonEvents json(out.file);
    auto a = std::make_shared<AlbumModel>();
    a->id = QStringLiteral("a1");
    a->title = QStringLiteral("\"Live\"\nat 東京\x1b[2J");
    a->artist = QStringLiteral("Чайковский");
    for (int i = 1; i <= 2; ++i) {
      auto t = std::make_shared<TrackModel>();
      t->trackId = QString::number(i);
      t->trackNumber = i;
      t->trackTitle = QStringLiteral("T%1").arg(i);
      t->currentState = ProductState::pending;
      a->tracks << t;
    }
    const AlbumList albums{a};
    json.update(albums);
    // Nothing has changed since the call before, so this update must add no event.
    json.update(albums);
    // The seconds are rounded up: 4500 ms, less the moment that passes before the update, gives 5.
    // Up to half a second of delay does not change the result.
    a->storeWaitUntil = QDateTime::currentMSecsSinceEpoch() + 4500;
    json.update(albums);
    // The end of a wait has no event of its own; the next one expected is the track's change to
    // converting.
    a->storeWaitUntil = 0;
    a->tracks[0]->currentState = ProductState::converting;
    json.update(albums);
    // The model now says just error, so the reason "The conversion failed" depends on the
    // converting state seen in the previous update.
    a->tracks[0]->currentState = ProductState::error;
    a->currentState = ProductState::error;
    json.update(albums);
    a->tracks[0]->currentState = ProductState::finished;
    a->tracks[1]->currentState = ProductState::finished;
    a->currentState = ProductState::finished;
    a->outputFolder = QStringLiteral("/music/Чайковский/\"Live\"");
    json.update(albums);
    json.end(1);

    const QList<Json> events = out.events();
    // By update: four events for the new album, none for the repeat, one wait, one trackState,
    // then a trackState with an error each for track and album, then two trackStates and
    // albumDone. The last comes from end.
    QCOMPARE(kinds(events),
             QStringList({"albumAdded", "trackState", "trackState", "progress", "wait", "trackState", "trackState",
                          "error", "error", "trackState", "trackState", "albumDone", "end"}));
    QCOMPARE(toQString(events[0].at("title").get<std::string>()), a->title);
    QCOMPARE(toQString(events[0].at("artist").get<std::string>()), QStringLiteral("Чайковский"));
    QVERIFY(events[0].at("tracks") == 2);
    QVERIFY(events[4].at("seconds") == 5);
    QVERIFY(events[7].at("track") == "1");
    QVERIFY(events[7].at("reason") == "The conversion failed");
    QVERIFY(events[8].at("reason") == "A track could not be downloaded");
    QCOMPARE(toQString(events[11].at("folder").get<std::string>()), *a->outputFolder);
    QVERIFY(events[12].at("status") == 1);
  }
};

QTEST_GUILESS_MAIN(TestJsonEvents)
#include "test_json_events.moc"
