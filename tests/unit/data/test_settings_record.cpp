/*
 * Checks how the program's settings and download history are turned into JSON and read back.
 * Settings are built from a locale, from stored text or field by field, then written through toMap
 * and toJson, where key order, nulls and exact text are compared. Reading is tested from both
 * sides: what a missing or null key means once AppSettings has loaded the record, and which
 * malformed input ends in a DecodeError. Smaller cases cover theme mode text, locale codes and the
 * text form of the history. The cases share no state, so they can run singly or in another order.
 */
#include "model/local/app_settings.h"
#include "model/local/history.h"
#include "model/local/settings.h"

#include <QFile>
#include <QTest>

using namespace zd;

namespace {
// The list follows the object's own iteration order, so comparing two lists checks the order of
// the keys as well as their presence.
QStringList keysOf(const Json& j) {
  QStringList keys;
  for (const auto& [k, v] : j.items()) keys << QString::fromStdString(k);
  return keys;
}

// A stored settings text as the program wrote it before the settings were
// declared in one table (tests/unit/data/stored).
QString storedSettings(const QString& name) {
  // ZD_SOURCE_DIR must name the source tree's root. When the file can't be opened the result is a
  // null string, which storedFilesRoundTrip turns into a failure before it parses anything.
  QFile f(qEnvironmentVariable("ZD_SOURCE_DIR") + "/tests/unit/data/stored/" + name);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
}  // namespace

// Qt Test runs each private slot as a case. A slot whose name ends in _data fills the rows for the
// slot of the same name without that ending, which then runs once per row, so the two must be
// renamed together.
class TestSettingsRecord : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void defaultsAndKeyOrder() {
    // Both parts of the locale reach the record: de_AT gives language "de" and country "AT" in the
    // text below.
    const Settings s = Settings::defaults("/home/u/Downloads", QLocale(QStringLiteral("de_AT")));
    const Json map = s.toMap();
    QCOMPARE(keysOf(map), QStringList({"settingsVersion",
                                       "openWithOS",
                                       "thememode",
                                       "language",
                                       "country",
                                       "defaultAudioFormat",
                                       "storageLocation",
                                       "directoryStructure",
                                       "fileStructure",
                                       "simultaneousDownload",
                                       "bandwidthLimit",
                                       "useProxy",
                                       "proxyAddress",
                                       "proxyPort",
                                       "proxyType",
                                       "proxyUsername",
                                       "proxyPassword",
                                       "coverDownload",
                                       "goodiesDownload",
                                       "isFirstLaunch",
                                       "lastToken",
                                       "desktopNotifications",
                                       "sleepWhileDownloading",
                                       "albumDoneCommand"}));
    // Compares values along with layout. Settings without a value, such as bandwidthLimit, are
    // still written as null rather than dropped.
    QCOMPARE(QString::fromStdString(map.dump()),
             QStringLiteral(
                 R"({"settingsVersion":null,"openWithOS":false,"thememode":"ThemeMode.system","language":"de",)"
                 R"("country":"AT","defaultAudioFormat":"FLAC","storageLocation":"/home/u/Downloads",)"
                 R"("directoryStructure":"#artist_name#|/|#album_title#|/|#track_disc#|/|",)"
                 R"("fileStructure":"#track_number#|-|#track_work#|:|#track_title#| |(|#track_version#|)|",)"
                 R"("simultaneousDownload":2,"bandwidthLimit":null,"useProxy":false,"proxyAddress":"",)"
                 R"("proxyPort":"","proxyType":"http","proxyUsername":"","proxyPassword":"","coverDownload":true,)"
                 R"("goodiesDownload":true,"isFirstLaunch":true,"lastToken":null,"desktopNotifications":true,)"
                 R"("sleepWhileDownloading":false,"albumDoneCommand":""})"));
    // Every value survives a round trip.
    QCOMPARE(Settings::fromJson(s.toJson()).toJson(), s.toJson());
  }

  // Files of the earlier program read back and write the same text, byte
  // for byte: key order, nulls of absent values, text outside ASCII; the
  // settings added since are not written into them. A file with the added
  // settings keeps them, in order.
  void storedFilesRoundTrip_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("first launch") << "settings_first_launch.json";
    QTest::newRow("changed, with absent values") << "settings_changed.json";
    QTest::newRow("with the added settings") << "settings_added_values.json";
  }
  void storedFilesRoundTrip() {
    QFETCH(QString, file);
    const QString stored = storedSettings(file);
    // Separates a missing or unreadable file from a real mismatch in the comparisons that follow.
    QVERIFY(!stored.isEmpty());
    const Settings s = Settings::fromJson(stored);
    QCOMPARE(s.toJson(), stored);
    // The text comparison above can't show that two records are equal as values; this one compares
    // them with the record's own equality.
    QCOMPARE(Settings::fromJson(s.toJson()), s);
  }

  void passwordNeverStored() {
    Settings s;
    // An unset password is written as null and a set one as empty text, so the output shows
    // whether one was set but not what it was.
    QVERIFY(s.toMap()["proxyPassword"].is_null());
    s.proxyPassword = "hunter2";
    QVERIFY(s.toMap()["proxyPassword"] == "");
    QVERIFY(!s.toJson().contains(QLatin1String("hunter2")));
  }

  void themeModes_data() {
    QTest::addColumn<QVariant>("stored");  // invalid: absent
    QTest::addColumn<int>("mode");         // -1: fails
    // Absent means light here, while Settings::defaults writes ThemeMode.system. A file lacking
    // the key therefore reads differently from a fresh record.
    QTest::newRow("absent") << QVariant() << int(ThemeMode::light);
    QTest::newRow("system") << QVariant("ThemeMode.system") << int(ThemeMode::system);
    QTest::newRow("light") << QVariant("ThemeMode.light") << int(ThemeMode::light);
    QTest::newRow("dark") << QVariant("ThemeMode.dark") << int(ThemeMode::dark);
    // The "ThemeMode." prefix is part of the stored form, so the bare name is refused.
    QTest::newRow("bare name") << QVariant("dark") << -1;
    QTest::newRow("unknown") << QVariant("ThemeMode.sepia") << -1;
  }
  void themeModes() {
    QFETCH(QVariant, stored);
    QFETCH(int, mode);
    Settings s;
    // An invalid QVariant leaves thememode unset, which is a different case from setting it to
    // empty text.
    if (stored.isValid()) s.thememode = stored.toString();
    if (mode < 0) {
      QVERIFY_THROWS_EXCEPTION(DecodeError, s.getThemeMode());
      return;
    }
    QCOMPARE(int(s.getThemeMode()), mode);
    // Writing the mode back must give the canonical text. In the absent row this takes thememode
    // from unset to the text for light.
    s.setThemeMode(ThemeMode(mode));
    QCOMPARE(s.thememode, themeModeText(ThemeMode(mode)));
  }

  // What an absent setting means, for every key: the observable settings
  // (what screens, services and the headless run read) give the same value
  // whether the key is missing or null, and only then does a stored value
  // take over.
  void absentMeans_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("absent");
    QTest::addColumn<QVariant>("stored");  // a present value other than the absent one
    const auto row = [](const char* key, const QVariant& absent, const QVariant& stored) {
      const QString name = QString::fromLatin1(key);
      // The JSON key is thememode but the property is themeMode. Property names are
      // case-sensitive, so the key can't be used for the lookup in that row.
      QTest::newRow(key) << name << (name == "thememode" ? QStringLiteral("themeMode") : name) << absent << stored;
    };
    row("settingsVersion", qint64(0), qint64(1));
    row("openWithOS", false, true);
    row("thememode", "ThemeMode.light", "ThemeMode.system");
    row("language", "", "de");
    row("country", "", "AT");
    row("defaultAudioFormat", "FLAC", "MP3 320");
    row("storageLocation", "", "/music");
    row("directoryStructure", "#artist_name#|/|#album_title#|/|#track_disc#|/|", "#album_title#|/|");
    row("fileStructure", "#track_number#|-|#track_work#|:|#track_title#| |(|#track_version#|)|", "#track_title#");
    row("simultaneousDownload", qint64(2), qint64(0));
    row("bandwidthLimit", "", "10");
    row("useProxy", false, true);
    row("proxyAddress", "", "proxy");
    row("proxyPort", "", "8080");
    row("proxyType", "http", "socks");
    row("proxyUsername", "", "me");
    row("proxyPassword", "", "");
    // For the two download switches absent means false, although Settings::defaults writes true
    // for both.
    row("coverDownload", false, true);
    row("goodiesDownload", false, true);
    row("isFirstLaunch", true, false);
    row("lastToken", "", "tok");
    row("desktopNotifications", true, false);
    row("sleepWhileDownloading", false, true);
    row("albumDoneCommand", "", "notify");
  }
  void absentMeans() {
    QFETCH(QString, key);
    QFETCH(QString, property);
    QFETCH(QVariant, absent);
    QFETCH(QVariant, stored);
    // Each read loads a new AppSettings, so no value from an earlier read can stand in for a
    // missing one.
    const auto read = [&property](const QString& json) {
      AppSettings settings;
      settings.load(Settings::fromJson(json));
      return settings.property(property.toLatin1().constData());
    };
    QCOMPARE(read(QStringLiteral("{}")), absent);
    QCOMPARE(read(QStringLiteral(R"({"%1":null})").arg(key)), absent);
    Json one = Json::object();
    // The JSON kind has to match the setting, since readingKinds shows that a switch given as a
    // number is refused. For simultaneousDownload the row's qint64(0) becomes
    // {"simultaneousDownload":0}, while false for isFirstLaunch stays a JSON boolean.
    one[key.toStdString()] = stored.typeId() == QMetaType::QString ? Json(stored.toString().toStdString())
                             : stored.typeId() == QMetaType::Bool  ? Json(stored.toBool())
                                                                   : Json(stored.toLongLong());
    QCOMPARE(read(QString::fromStdString(one.dump())), stored);
  }

  void readingKinds_data() {
    // Raw bytes rather than QString, because the last row holds a sequence that isn't valid UTF-8.
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("ok");
    QTest::newRow("empty object") << QByteArray("{}") << true;
    QTest::newRow("nulls") << QByteArray(R"({"language":null,"simultaneousDownload":null})") << true;
    // Keys the record doesn't know are accepted, not treated as errors.
    QTest::newRow("unknown key") << QByteArray(R"({"theme":"dark"})") << true;
    QTest::newRow("count as text") << QByteArray(R"({"simultaneousDownload":"2"})") << false;
    // A whole number written with a fraction is still refused; the kind of the JSON number counts,
    // not its value.
    QTest::newRow("count with fraction") << QByteArray(R"({"simultaneousDownload":2.0})") << false;
    // The largest unsigned 64-bit integer is 18446744073709551615, so these twenty nines don't fit
    // and must fail rather than be rounded.
    QTest::newRow("version beyond 64 bits") << QByteArray(R"({"settingsVersion":99999999999999999999})") << false;
    QTest::newRow("switch as text") << QByteArray(R"({"openWithOS":"false"})") << false;
    QTest::newRow("switch as number") << QByteArray(R"({"coverDownload":1})") << false;
    QTest::newRow("text as number") << QByteArray(R"({"language":7})") << false;
    QTest::newRow("array") << QByteArray("[]") << false;
    QTest::newRow("truncated") << QByteArray(R"({"language":"de")") << false;
    // Byte E9 opens a three-byte UTF-8 sequence, but a quote follows it. The literal is not a raw
    // string because the \x escape has to be interpreted.
    QTest::newRow("invalid utf-8") << QByteArray("{\"language\":\"d\xE9\"}") << false;
  }
  void readingKinds() {
    QFETCH(QByteArray, json);
    QFETCH(bool, ok);
    if (ok) {
      Settings::fromMap(parseJson(json));
    } else {
      // Parsing stays inside the checked expression, so bad JSON text and a wrong kind of value
      // must both surface as DecodeError.
      QVERIFY_THROWS_EXCEPTION(DecodeError, Settings::fromMap(parseJson(json)));
    }
  }

  void localeCodes_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("country");  // empty: none
    // The old codes iw and BU must come out as their present forms, he and MM.
    QTest::newRow("deprecated language") << QLocale(QStringLiteral("iw_IL")) << "he"
                                         << "IL";
    QTest::newRow("deprecated region") << QLocale(QStringLiteral("my_BU")) << "my"
                                       << "MM";
    QTest::newRow("plain") << QLocale(QStringLiteral("fr_CA")) << "fr"
                           << "CA";
    // The C locale names no country, yet its language is still English.
    QTest::newRow("posix C") << QLocale::c() << "en"
                             << "";
    // Esperanto belongs to no single country, so Qt gives it the world region, which must not be
    // passed on as a country code.
    QTest::newRow("world region") << QLocale(QStringLiteral("eo")) << "eo"
                                  << "";
  }
  void localeCodes() {
    QFETCH(QLocale, locale);
    QFETCH(QString, language);
    QFETCH(QString, country);
    QCOMPARE(localeLanguageCode(locale), language);
    QCOMPARE(localeCountryCode(locale).value_or(QString()), country);
    const Settings s = Settings::defaults("/d", locale);
    // The record always needs a country here: when the locale has none, as with eo, defaults falls
    // back to US.
    QCOMPARE(s.country, country.isEmpty() ? QStringLiteral("US") : country);
  }

  void historyForms() {
    History h;
    QCOMPARE(QString::fromStdString(h.toJson()), QStringLiteral(R"({"albums":null})"));
    QVERIFY(h.toAlbums().isEmpty());
    h = History::fromAlbums({});
    // The albums value is text that itself holds JSON, so an empty list is the string "[]",
    // distinct from the null of a history never filled.
    QCOMPARE(QString::fromStdString(h.toJson()), QStringLiteral(R"({"albums":"[]"})"));
    // A real JSON array in place of that text is refused, as is a top level that isn't an object.
    QVERIFY_THROWS_EXCEPTION(DecodeError, History::fromMap(parseJson(QByteArray(R"({"albums":[]})"))));
    QVERIFY_THROWS_EXCEPTION(DecodeError, History::fromMap(parseJson(QByteArray(R"("albums")"))));
    QVERIFY(!History::fromMap(parseJson(QByteArray(R"({"albums":null})"))).albums);
  }
};

// Runs with a core application only, so no display is needed. The moc include that follows is
// required because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestSettingsRecord)
#include "test_settings_record.moc"
