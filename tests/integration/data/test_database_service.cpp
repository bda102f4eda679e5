/*
 * Runs the database service over a KeyValueStore in a temporary directory and checks three results
 * of each step: the text in the store, the objects read back and the analytics reports. Settings
 * and history are each one text, under the keys "settings" and "history", so tests write raw text
 * there to play older, partial or broken data before they call the service. Fresh objects are
 * built for each test, and reopen() swaps in a new store and service, so that what follows is read
 * from disk. The two registry tests instead let the bindings make the services over the same
 * store.
 */
#include "core/app_localizations.h"
#include "core/globals.h"
#include "core/key_value_store.h"
#include "coro_test.h"
#include "log_capture.h"
#include "model/local/history.h"
#include "model/store/token.h"
#include "services/analytics/analitycs_service.h"
#include "services/database/database_service_impl.h"
#include "services/services_bindings.h"
#include "services/startup/startup_service.h"
#include "services/tag_manager/tag_manager_service.h"
#include "store_fixtures.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace zd;
using namespace zd::test;
namespace fx = zd::test::fixtures;

namespace {

// The services the registry made, in order, without the shared objects
// (values, store, dialogs, theme) that they take from it.
QStringList servicesMade(const Registry& registry) {
  // Matched by exact name: another shared object made by the registry would turn up in both order
  // tests until it is listed here.
  static const QStringList shared{QStringLiteral("Globals"), QStringLiteral("KeyValueStore"), QStringLiteral("Dialogs"),
                                  QStringLiteral("ThemeManager"), QStringLiteral("Toasts")};
  QStringList made = registry.creationOrder();
  made.removeIf([](const QString& name) { return shared.contains(name); });
  return made;
}

class RecordingAnalytics : public AnalitycsService {
 public:
  // One row for each trackSettings call, values in parameter order. Tests index into a row: 1 is
  // the display mode, 5 the simultaneous downloads, 7 the goodies switch.
  QList<QVariantList> settingsEvents;
  void initMixpanel() override {}
  void trackSettings(bool openWithOS, const QString& displayMode, const QString& language, const QString& defaultFormat,
                     const QString& storageLocation, qint64 simultaneousDownload, bool coverDownload,
                     bool goodiesDownload) override {
    settingsEvents.append({openWithOS, displayMode, language, defaultFormat, storageLocation, simultaneousDownload,
                           coverDownload, goodiesDownload});
  }
  void trackDownload(const QString&, const QString&, const QString&) override {}
  void trackDownloadStep(const QString&, const QString&, const QString&, const QString&, const QString&,
                         const QString&) override {}
};

// Goes through the token decoder, so the album and its tracks carry the fixture's values. The
// number ends up in the title: album(2, 3) is "Album 2" with three tracks.
AlbumModelPtr album(int n, int tracks = 2) {
  const Token token = Token::fromJson(fx::tokenJson("t", 1, tracks, "https://f", n));
  auto a = AlbumModel::create(token.metadata.albums.first(), 1, "FLAC", "/m", token.metadata.albums.first().goodies,
                              token.purchase.first());
  for (const Track& t : token.metadata.tracks)
    a->tracks.append(TrackModel::create(t, "A", "https://f/x", "tt", ".flac", "FLAC", a->genre, a->releaseDate,
                                        token.purchase.first()));
  return a;
}

QStringList titles(const AlbumList& list) {
  QStringList out;
  for (const auto& a : list) out << a->title;
  return out;
}

}  // namespace

class TestDatabaseService : public QObject {
  Q_OBJECT
  std::unique_ptr<QTemporaryDir> dir;
  // The service gets plain pointers to the store and the analytics object, so both must outlive
  // it.
  std::unique_ptr<KeyValueStore> store;
  std::unique_ptr<RecordingAnalytics> analytics;
  std::unique_ptr<DatabaseServiceImpl> service;
  // Read through a callback at the time of loading, so a test may change it after the service is
  // made, as long as it does so before getSettings().
  QLocale systemLocale;
  Globals globals;

  void makeService() {
    // A fixed folder and locale keep the expected values the same on each machine.
    DatabaseServiceImpl::Environment env;
    env.downloadsFolder = [] { return QStringLiteral("/home/u/Downloads"); };
    env.systemLocale = [this] { return systemLocale; };
    service = std::make_unique<DatabaseServiceImpl>(globals, analytics.get(), store.get(), env);
  }
  // The store as a new run finds it on disk.
  void reopen() {
    // The service goes before the store it points to. The flush puts waiting writes on disk;
    // without it the new store could load an older file.
    service.reset();
    store->flush();
    store = std::make_unique<KeyValueStore>("downloader", dir->path());
    store->load();
    makeService();
  }
  // Parses the raw text of the store, not the service's own record. The key must exist, since the
  // optional is dereferenced unchecked.
  Json storedSettings() const { return parseJson(*store->read("settings")); }

 private Q_SLOTS:
  void init() {
    dir = std::make_unique<QTemporaryDir>();
    store = std::make_unique<KeyValueStore>("downloader", dir->path());
    store->load();
    analytics = std::make_unique<RecordingAnalytics>();
    systemLocale = QLocale(QStringLiteral("fr_CA"));
    // The globals belong to the test object and live through all tests, so a token left by one
    // test would reach the next.
    globals.token.reset();
    makeService();
  }
  void cleanup() {
    service.reset();
    store.reset();
    analytics.reset();
  }

  void firstLaunchStoresCompleteRecord() {
    // The store has no settings yet: the load builds the record from the defaults, the locale and
    // the downloads folder, and saves it.
    auto s = runTask(service->getSettings());
    QCOMPARE(service->appSettings().record(), *s);
    const Json stored = storedSettings();
    // Counts keys, not set values: absent ones such as lastToken are stored as null and count too.
    // Adding a stored setting changes this number.
    QCOMPARE(stored.size(), std::size_t(24));
    QVERIFY(stored["desktopNotifications"] == true);
    QVERIFY(stored["sleepWhileDownloading"] == false && stored["albumDoneCommand"] == "");
    QVERIFY(stored["settingsVersion"] == 1);
    QVERIFY(stored["defaultAudioFormat"] == "FLAC");
    QVERIFY(stored["simultaneousDownload"] == 2);
    QVERIFY(stored["thememode"] == "ThemeMode.system");
    QVERIFY(stored["proxyType"] == "http");
    QVERIFY(stored["coverDownload"] == true && stored["goodiesDownload"] == true && stored["isFirstLaunch"] == true);
    QVERIFY(stored["directoryStructure"] == Settings::kDefaultDirectoryStructure.toStdString());
    QVERIFY(stored["fileStructure"] == Settings::kDefaultFileStructure.toStdString());
    QVERIFY(stored["language"] == "fr" && stored["country"] == "CA");
    QVERIFY(stored["storageLocation"] == "/home/u/Downloads");
    QVERIFY(stored["bandwidthLimit"].is_null() && stored["lastToken"].is_null());
    // The save was reported with the saved values, in order.
    QCOMPARE(analytics->settingsEvents.size(), 1);
    QCOMPARE(analytics->settingsEvents.first(),
             QVariantList({false, "ThemeMode.system", "fr", "FLAC", "/home/u/Downloads", qint64(2), true, true}));
    // ... and it is on disk for the next run.
    reopen();
    // The record on disk already has version 1, so this second load saves nothing and the report
    // count stays at 1.
    QCOMPARE(runTask(service->getSettings())->settingsVersion, 1);
    QCOMPARE(analytics->settingsEvents.size(), 1);
  }

  // Stored records and how they load. "saved": whether loading wrote them back.
  void loadStoredRecord_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("country");
    QTest::addColumn<bool>("saved");
    QTest::newRow("version 1 keeps its language")
        << QByteArray(R"({"settingsVersion":1,"language":"de","country":"DE"})") << "fr_CA"
        << "de"
        << "DE" << false;
    // A version below 1 makes the system locale win: the stored de/DE gives way to fr/CA.
    QTest::newRow("version 0 takes the system's and saves")
        << QByteArray(R"({"settingsVersion":0,"language":"de","country":"DE"})") << "fr_CA"
        << "fr"
        << "CA" << true;
    QTest::newRow("no version upgrades") << QByteArray(R"({"language":"de"})") << "ja_JP"
                                         << "ja"
                                         << "JP" << true;
    // QLocale reads the old codes: iw comes out as he, and in the next row BU comes out as MM. The
    // record gets the current codes.
    QTest::newRow("canonical codes") << QByteArray(R"({})") << "iw_IL"
                                     << "he"
                                     << "IL" << true;
    QTest::newRow("canonical region") << QByteArray(R"({})") << "my_BU"
                                      << "my"
                                      << "MM" << true;
    // The C locale names no country, and the result is en/US.
    QTest::newRow("no country") << QByteArray(R"({})") << "C"
                                << "en"
                                << "US" << true;
  }
  void loadStoredRecord() {
    QFETCH(QByteArray, stored);
    QFETCH(QString, locale);
    QFETCH(QString, language);
    QFETCH(QString, country);
    QFETCH(bool, saved);
    systemLocale = QLocale(locale);
    // Written after the service was made, which works because the service reads the text when
    // getSettings() is called.
    store->write("settings", QString::fromUtf8(stored));
    auto s = runTask(service->getSettings());
    QCOMPARE(s->language, language);
    QCOMPARE(s->country, country);
    QCOMPARE(s->settingsVersion, 1);
    // Records from before the notifications switch read it as on, and the
    // load does not complete them.
    QVERIFY(!s->desktopNotifications);
    QCOMPARE(service->appSettings().desktopNotifications(), true);
    // A write shows as a changed text: an upgraded record is stored with its new version and
    // locale, so it cannot equal the short input.
    QCOMPARE(*store->read("settings") != QString::fromUtf8(stored), saved);
  }

  void loadAppliesRunValues() {
    // The stored structures differ from the defaults and the audio format is missing. The load
    // replaces the former and fills in the latter, in memory only, while isFirstLaunch keeps its
    // stored value.
    store->write("settings", R"({"settingsVersion":1,"directoryStructure":"#album_title#|/|","fileStructure":"x",)"
                             R"("lastToken":"old","isFirstLaunch":false})");
    // The token of this run takes the place of the stored "old".
    globals.token = QStringLiteral("tok-123");
    auto s = runTask(service->getSettings());
    QCOMPARE(s->directoryStructure, Settings::kDefaultDirectoryStructure);
    QCOMPARE(s->fileStructure, Settings::kDefaultFileStructure);
    QCOMPARE(s->lastToken, QStringLiteral("tok-123"));
    QCOMPARE(s->defaultAudioFormat, QStringLiteral("FLAC"));
    QCOMPARE(s->isFirstLaunch, false);
    // Nothing of that was saved.
    QVERIFY(!store->read("settings")->contains(QLatin1String("FLAC")));
    // Without a token in this run the record has none, although the store still holds "old".
    globals.token.reset();
    QVERIFY(!runTask(service->getSettings())->lastToken);
  }

  void unreadableSettingsFailAndStay_data() {
    QTest::addColumn<QString>("stored");
    QTest::newRow("not json") << "settings?";
    QTest::newRow("truncated") << R"({"settingsVersion":1,)";
    // Valid JSON, but a number in quotes is not converted: it fails like broken text.
    QTest::newRow("wrong kind") << R"({"settingsVersion":1,"simultaneousDownload":"2"})";
    QTest::newRow("array") << "[1]";
    // Deep enough to exhaust the stack of a parser that recurses without a limit. The load has to
    // end in the same DecodeError as the other rows.
    QTest::newRow("deep nesting") << QString(100000, QLatin1Char('[')) + QString(100000, QLatin1Char(']'));
  }
  void unreadableSettingsFailAndStay() {
    QFETCH(QString, stored);
    store->write("settings", stored);
    QVERIFY_THROWS_EXCEPTION(DecodeError, runTask(service->getSettings()));
    // A failed load must not put defaults over the user's text. The empty list of reports shows
    // that no save took place.
    QCOMPARE(store->read("settings"), stored);
    QVERIFY(analytics->settingsEvents.isEmpty());
    // The start of the service logs it and goes on without settings.
    LogCapture logs;
    // Here the DecodeError must not come out: runTask would pass it on and fail the test.
    runTask(service->onInit());
    QCOMPARE(logs.withMessage("Settings could not be read").size(), 1);
    reopen();
    // Checked again after a reload, so the file on disk has kept the text as well.
    QCOMPARE(store->read("settings"), stored);
  }

  void saveReportsAfterWriting() {
    // The first launch saves and reports once, so the update below brings the count to 2. Its two
    // changed fields make one save and one report.
    runTask(service->getSettings());
    service->appSettings().update([](Settings& s) {
      s.simultaneousDownload = 4;
      s.thememode = "ThemeMode.dark";
    });
    QVERIFY(storedSettings()["simultaneousDownload"] == 4);
    QCOMPARE(analytics->settingsEvents.size(), 2);
    QCOMPARE(analytics->settingsEvents.last()[5], QVariant(qint64(4)));
    QCOMPARE(analytics->settingsEvents.last()[1], QVariant("ThemeMode.dark"));

    // A record lacking a reported value is still stored; the report is skipped with a warning.
    LogCapture logs;
    service->appSettings().update([](Settings& s) {
      // The report takes a plain bool and has nothing to pass for an absent value. The new number
      // is stored all the same, and the count stays at 2.
      s.coverDownload.reset();
      s.simultaneousDownload = 3;
    });
    QVERIFY(storedSettings()["simultaneousDownload"] == 3);
    QCOMPARE(analytics->settingsEvents.size(), 2);
    QCOMPARE(logs.withMessage("Analytics not sent").size(), 1);
  }

  // A settings file of the earlier program loads and, saved again, is the
  // same text: nothing is stored by the load itself, the settings added since
  // included (the notifications switch reads as on while absent).
  void storedFileWrittenBackUnchanged_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("token");       // carried over from the launch
    QTest::addColumn<int>("reported");        // a record without cover choice is not reported
    QTest::addColumn<bool>("notifications");  // what the switch reads
    QTest::newRow("first launch") << "settings_first_launch.json" << QString() << 1 << true;
    QTest::newRow("changed, with absent values") << "settings_changed.json"
                                                 << "tok-2f9c" << 0 << true;
    QTest::newRow("with the added settings") << "settings_added_values.json"
                                             << "tok-2f9c" << 0 << false;
  }
  void storedFileWrittenBackUnchanged() {
    QFETCH(QString, file);
    QFETCH(QString, token);
    QFETCH(int, reported);
    QFETCH(bool, notifications);
    // ZD_SOURCE_DIR must name the root of the source tree; when it is unset the path starts at
    // /tests and the open fails.
    QFile f(qEnvironmentVariable("ZD_SOURCE_DIR") + "/tests/unit/data/stored/" + file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString stored = QString::fromUtf8(f.readAll());
    store->write("settings", stored);
    // A load takes lastToken from the globals, not from the file, so the row's token has to be
    // there for the saved text to match.
    if (!token.isEmpty()) globals.token = token;
    runTask(service->getSettings());
    // Cleared before the save, which must write the token of the loaded record and not look at the
    // globals again.
    globals.token.reset();
    QVERIFY(analytics->settingsEvents.isEmpty());
    QCOMPARE(service->appSettings().desktopNotifications(), notifications);
    runTask(service->saveSettings());
    // Compares the whole text, so key order, spacing and number format count as well as the
    // values.
    QCOMPARE(*store->read("settings"), stored);
    QCOMPARE(analytics->settingsEvents.size(), reported);
  }

  // A property of the settings object, changed as a screen changes it: stored
  // (and reported) before its signal goes out, once; the same value again does nothing.
  void changedValueIsStoredOnce() {
    runTask(service->getSettings());  // the first launch stores once
    AppSettings& settings = service->appSettings();
    QSignalSpy changed(&settings, &AppSettings::goodiesDownloadChanged);
    QSignalSpy others(&settings, &AppSettings::coverDownloadChanged);
    std::optional<Json> storedWhenAnnounced;
    // The lambda runs while the signal is being sent and reads the store at that moment. Finding
    // false there proves that the write came first.
    connect(&settings, &AppSettings::goodiesDownloadChanged, this,
            [&] { storedWhenAnnounced = storedSettings()["goodiesDownload"]; });

    // Set by name through Qt's property system; this returns false if the property is missing or
    // cannot be written.
    QVERIFY(settings.setProperty("goodiesDownload", false));
    QCOMPARE(changed.size(), 1);
    QVERIFY(others.isEmpty());
    QVERIFY(storedWhenAnnounced && *storedWhenAnnounced == false);
    QCOMPARE(analytics->settingsEvents.size(), 2);
    QCOMPARE(analytics->settingsEvents.last()[7], QVariant(false));
    reopen();
    QVERIFY(storedSettings()["goodiesDownload"] == false);

    // The reopen destroyed the earlier service, so its settings object is gone and the reference
    // has to be taken anew. The load then fills this same object.
    AppSettings& loaded = service->appSettings();
    runTask(service->getSettings());
    QSignalSpy again(&loaded, &AppSettings::goodiesDownloadChanged);
    const QString before = *store->read("settings");
    loaded.setGoodiesDownload(false);
    QVERIFY(again.isEmpty());
    QCOMPARE(*store->read("settings"), before);
    // Still 2: neither loading the version 1 record nor setting the same value made a report.
    QCOMPARE(analytics->settingsEvents.size(), 2);
  }

  void initAppliesThemeAndLocale() {
    // The language is stored in capitals and has to come out as "de", both in the signal and from
    // interfaceLocale().
    store->write("settings", R"({"settingsVersion":1,"thememode":"ThemeMode.dark","language":"DE","country":"AT"})");
    // Both spies are attached before onInit(), which sends the signals while it runs.
    QSignalSpy theme(service.get(), &DatabaseService::themeModeChanged);
    QSignalSpy locale(service.get(), &DatabaseService::interfaceLocaleChanged);
    runTask(service->onInit());
    QCOMPARE(theme.size(), 1);
    QCOMPARE(service->themeMode(), ThemeMode::dark);
    QCOMPARE(locale.size(), 1);
    QCOMPARE(locale.first(), QVariantList({"de", "AT"}));
    QCOMPARE(service->interfaceLocale(), (LocaleCode{"de", "AT"}));
  }

  void historyRoundTrip() {
    // A store without the key and a saved empty list both read as an empty history.
    QVERIFY(runTask(service->getHistory()).isEmpty());
    runTask(service->saveHistory({}));
    QVERIFY(runTask(service->getHistory()).isEmpty());

    AlbumList list{album(1), album(2, 3), album(3)};
    list[1]->currentState = ProductState::finished;
    list[1]->tracks[2]->currentState = ProductState::error;
    runTask(service->saveHistory(list));
    reopen();
    const AlbumList back = runTask(service->getHistory());
    QCOMPARE(titles(back), QStringList({"Album 1", "Album 2", "Album 3"}));
    // The loaded albums are new objects behind pointers, so their JSON is compared. It covers the
    // states set above on the second album and its third track.
    for (int i = 0; i < 3; ++i) QCOMPARE(back[i]->toJson(), list[i]->toJson());
  }

  // The stored text is the list encoded three times over.
  void historyStoredForm() {
    AlbumList list{album(1)};
    runTask(service->saveHistory(list));
    const Json outer = parseJson(*store->read("history"));
    QCOMPARE(outer.size(), std::size_t(1));
    // The layers, from the outside: an object whose "albums" is a text, that text an array, and
    // each entry again a text with the JSON of one album.
    QVERIFY(outer["albums"].is_string());
    const Json texts = parseJson(std::string_view(outer["albums"].get<std::string>()));
    QVERIFY(texts.is_array() && texts.size() == 1 && texts[0].is_string());
    QCOMPARE(QString::fromStdString(texts[0].get<std::string>()), list[0]->toJson());
    // The same content in another JSON layout reads the same.
    Json spaced = Json::object();
    spaced["other"] = 1;
    // Indented at two of the layers and given an unknown key, so a reader that relied on the
    // compact layout or on a lone key would fail.
    spaced["albums"] = Json(texts).dump(1);
    store->write("history", QString::fromStdString(spaced.dump(2)));
    const AlbumList back = runTask(service->getHistory());
    QCOMPARE(back.size(), 1);
    QCOMPARE(back.first()->toJson(), list[0]->toJson());
  }

  void historyWithoutAlbums_data() {
    QTest::addColumn<QString>("stored");
    QTest::newRow("no albums key") << "{}";
    QTest::newRow("albums null") << R"({"albums":null})";
    // The array must be inside a text. A bare [] is an error, as the unreadable rows below show.
    QTest::newRow("empty array text") << R"({"albums":"[]"})";
  }
  void historyWithoutAlbums() {
    QFETCH(QString, stored);
    store->write("history", stored);
    QVERIFY(runTask(service->getHistory()).isEmpty());
  }

  void unreadableHistoryFailsAndStays_data() {
    QTest::addColumn<QString>("stored");
    // A valid history that several rows damage in one place each, so that only the damage can
    // cause the failure.
    const QString good = QString::fromStdString(History::fromAlbums({album(1)}).toJson());
    QTest::newRow("not json") << "history";
    QTest::newRow("truncated") << good.left(good.size() - 3);
    QTest::newRow("not an object") << R"(["x"])";
    QTest::newRow("albums not text") << R"({"albums":[]})";
    QTest::newRow("albums text not an array") << R"({"albums":"{}"})";
    QTest::newRow("entry not text") << R"({"albums":"[1]"})";
    // The stored text is {"albums":"[\"{\"]"}: the object and the array parse, and only the entry,
    // a lone brace, fails.
    QTest::newRow("entry not json") << "{\"albums\":\"[\\\"{\\\"]\"}";
    // Keys of an album map sit three escapes deep in the stored text.
    const QString noId =
        QString(good).replace(QLatin1String("\\\\\\\"id\\\\\\\":"), QLatin1String("\\\\\\\"x\\\\\\\":"));
    // replace() changes nothing when the pattern is not found; this check keeps the row from
    // holding a good history if the escaping changes.
    QVERIFY(noId != good);
    QTest::newRow("album without id") << noId;
    QTest::newRow("unknown state") << QString(good).replace(QLatin1String("ProductState.idle"), QLatin1String("Nope"));
    // The nesting is inside the text of "albums", so the outer object parses and the second layer
    // has to refuse it.
    QTest::newRow("deep nesting") << "{\"albums\":\"" + QString(50000, QLatin1Char('[')) +
                                         QString(50000, QLatin1Char(']')) + "\"}";
  }
  void unreadableHistoryFailsAndStays() {
    QFETCH(QString, stored);
    store->write("history", stored);
    QVERIFY_THROWS_EXCEPTION(DecodeError, runTask(service->getHistory()));
    // Flushes and loads again, so the comparison is with the text on disk.
    reopen();
    QCOMPARE(store->read("history"), stored);
  }

  // Registered by the bindings, the database service is made after the analytics
  // service it looks up, loads the settings as it starts and switches the
  // interface to the stored language.
  void registeredService() {
    store->write("settings", R"({"settingsVersion":1,"language":"ja","country":"JP"})");
    {
      // The registry lives in its own scope, so its services end before the store, which the test
      // still owns, and before the language is put back.
      Registry registry;
      registry.putInstance<KeyValueStore>(store.get());
      ServicesBindings::dependencies(registry);
      // Registering alone makes nothing; the first find() does.
      QVERIFY(!registry.isCreated<DatabaseService>());
      DatabaseService& database = registry.find<DatabaseService>();
      QCOMPARE(servicesMade(registry), QStringList({"AnalitycsService", "DatabaseService"}));
      // The settings are loaded by a task that may still be running when find() returns.
      QVERIFY(waitUntil([&] { return database.appSettings().isLoaded(); }));
      // The stored record names no theme, so this value is the default.
      QVERIFY(database.themeMode().has_value());
      QCOMPARE(AppLocalizations::instance().currentLocale(), QStringLiteral("ja_JP"));
      QCOMPARE(qtTrId("settings_title"), QStringLiteral("設定"));
    }
    // The localizations are one object for the whole process, so later tests would otherwise run
    // in Japanese.
    AppLocalizations::instance().setLocale("en", "US");
  }

  // The first lookup of the start-up service makes the services it needs in
  // this order; the tag manager waits until the track pipeline first needs it.
  void startupMakesTheServicesInOrder() {
    // A default-made QLocale copies the current default. It is restored at the end, in case the
    // started services set another.
    const QLocale before;
    {
      Registry registry;
      registry.putInstance<KeyValueStore>(store.get());
      ServicesBindings::dependencies(registry);
      registry.find<StartupService>();
      // A service is listed after those it looks up while being made, which is why StartupService,
      // asked for first, comes last.
      QCOMPARE(servicesMade(registry),
               QStringList({"AnalitycsService", "DatabaseService", "DownloadListsService", "PurchaseIntakeService",
                            "LibraryService", "DownloadManager", "ExtrasService", "AudioConvertService",
                            "TrackPipelineService", "DownloadQueueService", "StartupService"}));
      QVERIFY(!registry.isCreated<TagManagerService>());
      // Runs the event loop, so tasks that the constructors only queued get their turn.
      QTest::qWait(50);  // the initialisations started; none made the tag manager either
      QVERIFY(!registry.isCreated<TagManagerService>());
    }
    QLocale::setDefault(before);
  }

  // A burst of saves: the latest list is what reaches the disk, without a flush.
  void historyBurstKeepsLatest() {
    AlbumList list;
    for (int i = 1; i <= 100; ++i) {
      list.append(album(i, 1));
      runTask(service->saveHistory(list));
    }
    // The list holds pointers, so the service's albums change too. The file must show this state,
    // which means the text is made when it is written, not when saveHistory() is called.
    list.first()->currentState = ProductState::finished;  // changed in place after the last save
    // The store's own delayed write takes it to the disk: nothing here forces a flush.
    QVERIFY(waitUntil([&] {
      // The title "Album 100" is only in the last list. A file that does not exist yet fails to
      // open, and the wait goes on.
      QFile f(store->filePath());
      return f.open(QIODevice::ReadOnly) && f.readAll().contains("Album 100");
    }));
    // A second store on the same folder sees only the file, not what the first one holds in
    // memory.
    KeyValueStore disk("downloader", dir->path());
    disk.load();
    DatabaseServiceImpl reader(globals, analytics.get(), &disk);
    const AlbumList back = runTask(reader.getHistory());
    QCOMPARE(back.size(), 100);
    QCOMPARE(back.first()->currentState, ProductState::finished);
  }
};

QTEST_GUILESS_MAIN(TestDatabaseService)
#include "test_database_service.moc"
