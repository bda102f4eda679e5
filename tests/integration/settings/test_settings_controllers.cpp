/*
 * Drives the controllers of the settings page and compares what a choice does in three places: the
 * settings in memory, the row in the database and the running part it governs, such as the theme,
 * the download queue or the autostart entry. Each test gets a fresh profile from init, builds
 * controllers on that profile's services and calls them as the page would. Awaitable calls are run
 * to their end with runTask, while effects that land later are polled with QTRY_COMPARE.
 * Controllers are released before a profile restart, and cleanup takes down the launcher before
 * the profile whose folder it uses.
 */
#include "linux/linux_launch_at_login.h"
#include "log_capture.h"
#include "settings_profile.h"

#include "core/app_localizations.h"
#include "core/theme/theme_manager.h"
#include "views/settings/settings_application_part_controller.h"
#include "views/settings/settings_download_controller.h"
#include "views/settings/settings_network_controller.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace zd;
using namespace zd::test;

namespace {

// Puts headers in brackets, so one list comparison checks wording, order and which entries are
// headers: the header Lossless becomes "[Lossless]", the format FLAC stays "FLAC".
QStringList texts(const QVariantList& entries) {
  QStringList out;
  for (const QVariant& e : entries) {
    const QVariantMap m = e.toMap();
    out << (m.value(QStringLiteral("header")).toBool() ? QStringLiteral("[%1]") : QStringLiteral("%1"))
               .arg(m.value(QStringLiteral("text")).toString());
  }
  return out;
}

// An entry without a value gives an empty string and isn't skipped, so positions match those of
// texts().
QStringList values(const QVariantList& entries) {
  QStringList out;
  for (const QVariant& e : entries) out << e.toMap().value(QStringLiteral("value")).toString();
  return out;
}

}  // namespace

// The controllers of the settings page on the real database and download
// services: what each choice stores, and what it changes at once.
class TestSettingsControllers : public QObject {
  Q_OBJECT
  std::unique_ptr<SettingsProfile> profile;
  // Its entry folder lies inside the profile, so it is created after the profile and released
  // before it.
  std::unique_ptr<PluginGuard<host::LinuxLaunchAtLogin>> launcher;

  // Inside the temporary profile, so the tests leave the user's own autostart folder alone.
  QString autostartFolder() const { return profile->dir.filePath(QStringLiteral("config/autostart")); }

  // Looked up on every call, because each test has a new profile and a kept reference would
  // outlive the old one.
  ThemeManager& theme() { return profile->registry.find<ThemeManager>(); }

  // Picks the constructor arguments by type. The choice must be made with if constexpr: a plain if
  // would compile every branch for every controller and fail on constructors that don't exist. The
  // controller comes back uninitialised, which about() relies on.
  template <typename Controller>
  std::unique_ptr<Controller> made() {
    DatabaseService& database = profile->registry.find<DatabaseService>();
    if constexpr (std::is_same_v<Controller, SettingsNetworkController>)
      return std::make_unique<Controller>(database, profile->queue());
    else if constexpr (std::is_same_v<Controller, SettingsApplicationPartController>)
      return std::make_unique<Controller>(database, theme());
    else if constexpr (std::is_same_v<Controller, SettingsDownloadController>)
      return std::make_unique<Controller>(database, *profile->dialogs);
    else
      return std::make_unique<Controller>(database);
  }
  // Runs initialize to its end before handing the controller out, so a test sees loaded values and
  // not the state before loading.
  template <typename Controller>
  std::unique_ptr<Controller> started() {
    auto controller = made<Controller>();
    runTask(controller->initialize());
    return controller;
  }

 private Q_SLOTS:
  // The profile comes first because autostartFolder() reads its directory.
  void init() {
    profile = std::make_unique<SettingsProfile>();
    launcher = std::make_unique<PluginGuard<host::LinuxLaunchAtLogin>>(
        std::make_shared<host::LinuxLaunchAtLogin>(QStringLiteral("com.zembra.Downloader"), autostartFolder()));
    // Keeps theme changes away from the application object; the tests read the outcome from the
    // manager's isDark().
    theme().setApplyToApplication(false);
  }
  void cleanup() {
    launcher.reset();
    profile.reset();
    // The locale belongs to a process-wide instance. Left in French or German, it would break the
    // English texts that the next test expects.
    AppLocalizations::instance().setLocale(QStringLiteral("en"), QStringLiteral("US"));
  }

  // The stored language and country select their entry of the language
  // list; anything else selects English (United States).
  void languageSelection_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("country");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("index");
    QTest::newRow("fr-CA") << "fr"
                           << "CA"
                           << "Français (CA)" << 3;
    QTest::newRow("de-DE") << "de"
                           << "DE"
                           << "Deutsch (DE)" << 4;
    QTest::newRow("en-GB") << "en"
                           << "GB"
                           << "English (GB)" << 1;
    QTest::newRow("ja-JP") << "ja"
                           << "JP"
                           << "日本語 (JP)" << 8;
    QTest::newRow("unknown language") << "xx"
                                      << ""
                                      << "English (US)" << 0;
    // Language and country have to match together: French with a country that isn't listed falls
    // back to entry 0, although French with CA is entry 3.
    QTest::newRow("language without its country") << "fr"
                                                  << "BE"
                                                  << "English (US)" << 0;
  }
  void languageSelection() {
    QFETCH(QString, language);
    QFETCH(QString, country);
    QFETCH(QString, shown);
    QFETCH(int, index);
    // Stored before the controller starts, because the selection under test is the one made while
    // it initialises.
    profile->settings().setLanguage(language);
    profile->settings().setCountry(country);
    auto controller = started<SettingsController>();
    QCOMPARE(controller->selectedLanguageName(), shown);
    QCOMPARE(controller->selectedLanguageIndex(), index);
    QCOMPARE(controller->sectionIndex(), 1);
  }

  // Stored theme mode ↔ selected card, both ways; a choice applies at once.
  void themeMode_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("dark");
    // The stored text is compared literally, so these strings are a storage format and not just
    // labels. The system row expects a light theme because the test pins the system appearance to
    // light.
    QTest::newRow("light") << "ThemeMode.light" << 0 << false;
    QTest::newRow("dark") << "ThemeMode.dark" << 1 << true;
    QTest::newRow("system") << "ThemeMode.system" << 2 << false;
  }
  void themeMode() {
    QFETCH(QString, stored);
    QFETCH(int, index);
    QFETCH(bool, dark);
    profile->settings().setThemeMode(stored);
    auto opened = started<SettingsApplicationPartController>();
    QCOMPARE(opened->selectedTheme(), index);

    // Choosing the card from another one.
    profile->settings().setThemeMode(QStringLiteral("ThemeMode.bogus"));
    // The mode just set matches no card, and the controller falls back to card 0. This gives each
    // row the same start, whatever it stored before.
    auto controller = started<SettingsApplicationPartController>();
    QCOMPARE(controller->selectedTheme(), 0);
    // Makes the system row independent of the machine it runs on.
    theme().setSystemAppearance([] { return false; });
    // Starts from the opposite appearance, so isDark() can't pass by chance: the dark row begins
    // light, while the light and system rows begin dark.
    theme().setTheme(index == 1 ? ThemeMode::light : ThemeMode::dark);
    runTask(controller->updateThemeMode(index));
    QCOMPARE(controller->selectedTheme(), index);
    QCOMPARE(theme().isDark(), dark);
    QCOMPARE(profile->settings().themeMode(), stored);
    // The setting in memory is compared directly, the database row is polled, as the write may
    // finish later.
    QTRY_COMPARE(profile->stored().thememode, std::optional<QString>(stored));

    // Cards run from 0 to 2, so 3 is the first index past the end. It has to leave the selection
    // as it was.
    runTask(controller->updateThemeMode(3));  // no such card
    QCOMPARE(controller->selectedTheme(), index);
  }

  // A language choice stores language and country, switches every text at
  // once and renames the theme cards.
  void languageChoice() {
    auto controller = started<SettingsApplicationPartController>();
    // Nine languages make 0 to 8 the valid indexes, which is why 9 serves as the refused choice
    // below.
    QCOMPARE(controller->languages().size(), 9);
    QCOMPARE(controller->themeChoices().at(1).toMap().value(QStringLiteral("name")).toString(), QStringLiteral("Dark"));
    controller->chooseLanguage(3);  // Français (CA)
    // chooseLanguage gives the test nothing to wait on, so the first check polls. Once the country
    // is in the database, the checks after it compare directly.
    QTRY_COMPARE(profile->stored().country, std::optional<QString>(QStringLiteral("CA")));
    QCOMPARE(profile->stored().language, std::optional<QString>(QStringLiteral("fr")));
    QCOMPARE(AppLocalizations::instance().currentLocale(), QStringLiteral("fr_CA"));
    QCOMPARE(controller->selectedLanguageName(), QStringLiteral("Français (CA)"));
    // Looks a text up through the installed translators, which shows that the interface really
    // switched and not just the stored locale.
    QCOMPARE(qtTrId("copyright_title"), QStringLiteral("Droit de l'entreprise"));
    QCOMPARE(controller->themeChoices().at(1).toMap().value(QStringLiteral("name")).toString(),
             QStringLiteral("Sombre"));
    controller->chooseLanguage(9);  // out of the list: nothing
    QCOMPARE(AppLocalizations::instance().currentLocale(), QStringLiteral("fr_CA"));
  }

  // The format list: groups with disabled headers; the CD-quality FLAC
  // stores "FLAC CD"; the first choice ends the first launch.
  void formatGroups() {
    profile->settings().setIsFirstLaunch(true);
    auto controller = started<SettingsDownloadController>();
    // Opening the page isn't a choice: the first launch lasts until a format is picked.
    QVERIFY(profile->settings().isFirstLaunch());
    // The same four names appear under Lossless and CD Quality, so the text can't identify a
    // format. The values compared next can: the second FLAC has the value "FLAC CD".
    QCOMPARE(texts(controller->formatEntries()),
             QStringList({"[Lossless]", "FLAC", "ALAC", "AIFF", "WAV", "[CD Quality]", "FLAC", "ALAC", "AIFF", "WAV",
                          "[Lossy]", "MP3", "AAC"}));
    QCOMPARE(values(controller->formatEntries()), QStringList({"", "FLAC", "ALAC", "AIFF", "WAV", "", "FLAC CD",
                                                               "ALAC CD", "AIFF CD", "WAV CD", "", "MP3", "AAC"}));
    QVERIFY(controller->otherFormats().isEmpty());

    // Headers carry an empty value, so picking one arrives as an empty string. Like the unlisted
    // "ORIGINAL" below, it must change neither the format nor the first-launch flag.
    controller->selectedFormatChanged(QString());  // a header
    controller->selectedFormatChanged(QStringLiteral("ORIGINAL"));
    QVERIFY(profile->settings().isFirstLaunch());
    QCOMPARE(profile->settings().defaultAudioFormat(), QStringLiteral("FLAC"));

    controller->selectedFormatChanged(QStringLiteral("FLAC CD"));
    QVERIFY(!profile->settings().isFirstLaunch());
    QCOMPARE(profile->settings().defaultAudioFormat(), QStringLiteral("FLAC CD"));
    QTRY_COMPARE(profile->stored().defaultAudioFormat, std::optional<QString>(QStringLiteral("FLAC CD")));
    QCOMPARE(profile->stored().isFirstLaunch, std::optional<bool>(false));

    // The headers follow the interface language.
    AppLocalizations::instance().setLocale(QStringLiteral("de"), QStringLiteral("DE"));
    // Polled, since the entries may be rebuilt some time after the locale has changed.
    QTRY_COMPARE(texts(controller->formatEntries()).first(), QStringLiteral("[Verlustfrei]"));
  }

  // The browse button: a cancelled choice keeps an existing folder and
  // replaces a vanished one by Downloads; a folder that cannot be written is
  // refused with the dialog.
  void folderRules_data() {
    QTest::addColumn<bool>("storedExists");
    QTest::addColumn<QString>("answer");  // "" cancelled, "/" relative to the profile
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("refused");
    QTest::newRow("cancel, folder exists") << true << ""
                                           << "music" << false;
    QTest::newRow("cancel, folder vanished") << false << ""
                                             << "Downloads" << false;
    QTest::newRow("chosen") << true << "/elsewhere"
                            << "elsewhere" << false;
    // The chosen path lies below a plain file, so no folder can be made there. Unlike removed
    // write permission, this also holds when the tests run as root.
    QTest::newRow("chosen inside a file") << true << "/blocker/inside"
                                          << "music" << true;
  }
  void folderRules() {
    QFETCH(bool, storedExists);
    QFETCH(QString, answer);
    QFETCH(QString, expected);
    QFETCH(bool, refused);
    const QString music = profile->dir.filePath(QStringLiteral("music"));
    // For the vanished row the folder is never created; its path is stored all the same, which is
    // how a deleted folder looks to the controller.
    if (storedExists) QVERIFY(QDir().mkpath(music));
    QVERIFY(QDir().mkpath(profile->dir.filePath(QStringLiteral("elsewhere"))));
    QFile blocker(profile->dir.filePath(QStringLiteral("blocker")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    profile->settings().setStorageLocation(music);
    // Puts the starting folder into the database as well, before the controller loads.
    runTask(profile->registry.find<DatabaseService>().saveSettings());
    auto controller = started<SettingsDownloadController>();
    // Starting the controller keeps even a vanished folder. The replacement by Downloads belongs
    // to the browse button.
    QCOMPARE(profile->settings().storageLocation(), music);

    // No value stands for a cancelled chooser. Otherwise the answer is appended to the profile's
    // path, so "/elsewhere" names the folder created above.
    profile->chooser->answer = answer.isEmpty() ? std::nullopt : std::optional<QString>(profile->dir.path() + answer);
    runTask(controller->selectDownloadFolder());
    // The chooser opened once and began at the stored folder, whether or not that folder still
    // exists.
    QCOMPARE(profile->chooser->startedIn, QStringList{music});
    const QString want = profile->dir.filePath(expected);
    QCOMPARE(profile->settings().storageLocation(), want);
    QTRY_COMPARE(profile->stored().storageLocation, std::optional<QString>(want));
    // One dialog in the refused row and none in the others: falling back to Downloads happens
    // without a message.
    QCOMPARE(profile->dialogs->notWritable.size(), refused ? 1 : 0);
  }

  // Each switch stores its value before it shows it.
  void switchesStoreFirst_data() {
    QTest::addColumn<bool>("goodies");
    QTest::newRow("covers") << false;
    QTest::newRow("goodies") << true;
  }
  void switchesStoreFirst() {
    QFETCH(bool, goodies);
    auto controller = started<SettingsDownloadController>();
    AppSettings& settings = profile->settings();
    // The switch must be on at the start. Turning off one that is already off would change
    // nothing, and the handler below might never run.
    QVERIFY(goodies ? settings.goodiesDownload() : settings.coverDownload());
    // Stays empty if the signal never comes, which fails the final comparison just as a wrong
    // stored value does.
    std::optional<bool> storedWhenShown;
    auto flagChanged = goodies ? &AppSettings::goodiesDownloadChanged : &AppSettings::coverDownloadChanged;
    // Sender and receiver share a thread, so the handler runs inside the emission and reads the
    // database at the very moment the new value is shown. A check after the call could not tell
    // which of the two came first.
    connect(&settings, flagChanged, this, [&]() {
      const Settings s = profile->stored();
      storedWhenShown = goodies ? s.goodiesDownload : s.coverDownload;
    });
    runTask(goodies ? controller->dlGoodiesChanged(false) : controller->dlCoverChanged(false));
    QCOMPARE(storedWhenShown, std::optional<bool>(false));
    QVERIFY(!(goodies ? settings.goodiesDownload() : settings.coverDownload()));
  }

  // Keeping the computer awake is on from the first launch; the switch and
  // the command field store what they show, the command without blanks
  // around it, and both survive a restart.
  void keepAwakeAndAlbumDoneCommand() {
    auto controller = started<SettingsDownloadController>();
    AppSettings& settings = profile->settings();
    // The setting is the reverse of the switch: keeping the computer awake is stored as
    // sleepWhileDownloading being false. Turning the switch off therefore stores true.
    QVERIFY(!settings.sleepWhileDownloading());
    QCOMPARE(settings.albumDoneCommand(), QString());
    controller->toggleKeepAwake(false);
    controller->setAlbumDoneCommand(QStringLiteral("  beet import --quiet \n"));
    QVERIFY(settings.sleepWhileDownloading());
    // The command was set last, so it is the one polled; the switch that was changed before it is
    // then compared directly.
    QTRY_COMPARE(profile->stored().albumDoneCommand, std::optional<QString>(QStringLiteral("beet import --quiet")));
    QCOMPARE(profile->stored().sleepWhileDownloading, std::optional<bool>(true));
    // The controller was built on the services of the running profile, so it goes before they are
    // restarted.
    controller.reset();
    profile->restart();
    QVERIFY(profile->settings().sleepWhileDownloading());
    QCOMPARE(profile->settings().albumDoneCommand(), QStringLiteral("beet import --quiet"));
  }

  // The 1-5 selector stores the number and changes the running limit.
  void simultaneousDownloads() {
    auto controller = started<SettingsNetworkController>();
    // Two is the limit of a fresh profile.
    QCOMPARE(controller->simultaneousDownloads(), 2);
    runTask(controller->updateSimultaneousDownloads(3));
    QCOMPARE(controller->simultaneousDownloads(), 3);
    QCOMPARE(profile->queue().simultaneousDownloads(), 3);
    QTRY_COMPARE(profile->stored().simultaneousDownload, std::optional<qint64>(3));
    // The nearest values on either side of 1 to 5. They are ignored and not pulled into range: the
    // limit stays 3 and becomes neither 1 nor 5.
    for (int outside : {0, 6}) {
      runTask(controller->updateSimultaneousDownloads(outside));
      QCOMPARE(controller->simultaneousDownloads(), 3);
      QCOMPARE(profile->queue().simultaneousDownloads(), 3);
    }

    // The queue screen's selector changes the limit in effect without
    // storing it: both selectors show it.
    runTask(profile->queue().updateConcurrentDl(4));
    QCOMPARE(controller->simultaneousDownloads(), 4);
    // A controller opened afterwards shows 4 as well, so it takes the number from the queue and
    // not from the database, which still holds 3.
    QCOMPARE(started<SettingsNetworkController>()->simultaneousDownloads(), 4);
    QCOMPARE(profile->stored().simultaneousDownload, std::optional<qint64>(3));
  }

  // Launch at login writes and removes the real autostart entry; the choice
  // is stored only once the entry is there.
  void launchAtLogin() {
    auto controller = started<SettingsApplicationPartController>();
    QVERIFY(!profile->settings().openWithOS());
    const QString entry = autostartFolder() + QStringLiteral("/com.zembra.Downloader.desktop");

    runTask(controller->launchAtStatupChanged(true));
    QVERIFY(profile->settings().openWithOS());
    QVERIFY(QFile::exists(entry));
    QFile file(entry);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The line breaks on both sides pin the whole line: a quoted path with no arguments after it.
    QVERIFY(file.readAll().contains("\nExec=\"/opt/zembra/Zembra_Downloader\"\n"));
    // Compared without polling: the value has to be in the database by the time the task ends.
    QCOMPARE(profile->stored().openWithOS, std::optional<bool>(true));
    QVERIFY(runTask(controller->getIslaunchpref()));

    runTask(controller->launchAtStatupChanged(false));
    QVERIFY(!profile->settings().openWithOS());
    QVERIFY(!QFile::exists(entry));
    QCOMPARE(profile->stored().openWithOS, std::optional<bool>(false));
  }

  // A refusal is reported at SEVERE and leaves the switch and the setting off.
  void launchAtLoginRefused() {
    // The parent folder exists and a plain file takes the name autostart, so the launcher can't
    // create its folder.
    QVERIFY(QDir().mkpath(profile->dir.filePath(QStringLiteral("config"))));
    QFile blocker(autostartFolder());
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto controller = started<SettingsApplicationPartController>();
    // Captures from here on, so records from starting the controller don't count towards the
    // single severe one expected below.
    LogCapture log;
    // Catches a setting that flips on and back off, which a look at the final value would miss.
    QSignalSpy changed(&profile->settings(), &AppSettings::openWithOSChanged);
    runTask(controller->launchAtStatupChanged(true));
    QCOMPARE(changed.size(), 0);  // the switch stays off
    QCOMPARE(profile->settings().openWithOS(), false);
    QCOMPARE(profile->stored().openWithOS, std::optional<bool>(false));
    const auto severe = log.atLevel(Level::severe);
    QCOMPARE(severe.size(), 1);
    QCOMPARE(severe.first().loggerName, QStringLiteral("SettingsController"));
    // The error must name the folder that failed, so that the log record tells where to look.
    QVERIFY(severe.first().error && severe.first().error->text.contains(autostartFolder()));
  }

  // Version, legal notice per language, the about menu entry.
  void about_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("country");
    QTest::addColumn<QString>("path");
    QTest::newRow("en-US") << "en"
                           << "US"
                           << "/us-en/legal/mentions";
    QTest::newRow("de-DE") << "de"
                           << "DE"
                           << "/store-router/legal/mentions";
    // The page follows the language and not the chosen country: Canadian French leads to fr-fr,
    // and Brazilian Portuguese below to pt-pt.
    QTest::newRow("fr-CA") << "fr"
                           << "CA"
                           << "/fr-fr/legal/mentions";
    QTest::newRow("ja-JP") << "ja"
                           << "JP"
                           << "/jp-ja/legal/mentions";
    QTest::newRow("pt-BR") << "pt"
                           << "BR"
                           << "/pt-pt/legal/mentions";
  }
  void about() {
    QFETCH(QString, language);
    QFETCH(QString, country);
    QFETCH(QString, path);
    // The address ends in a slash and the paths start with one. The expected URL has a single
    // slash between them, so joining must not double it.
    qputenv("ZEMBRA_STORE_WEB_URL", "https://store.example/");
    profile->package->info.version = QStringLiteral("1.2.0");
    profile->package->info.buildNumber = QStringLiteral("15");
    // Built without initialising, so that the empty version can be seen before the package
    // information has been read.
    auto controller = made<SettingsController>();
    QCOMPARE(controller->version(), QString());  // until the platform has answered
    runTask(controller->initialize());
    QCOMPARE(controller->version(), QStringLiteral("1.2.0+15"));

    QSignalSpy urlChanged(controller.get(), &SettingsController::legalUrlChanged);
    // Changed after the controller is ready: the address has to follow the language in use, not
    // the one found at the start.
    AppLocalizations::instance().setLocale(language, country);
    QCOMPARE(controller->legalUrl(), QStringLiteral("https://store.example") + path);
    QVERIFY(controller->openLegalUrl());
    QCOMPARE(profile->opener->opened, QList<QUrl>{QUrl(QStringLiteral("https://store.example") + path)});
    // The first letter is kept and the rest goes to lower case, beyond ASCII too, as the next line
    // shows with Ü. Names lose their capital in the same way.
    QCOMPARE(SettingsController::menuText(QStringLiteral("ABOUT US")), QStringLiteral("About us"));
    QCOMPARE(SettingsController::menuText(QStringLiteral("ÜBER ZEMBRA")), QStringLiteral("Über zembra"));
    // The environment outlives the test, so the override is taken back for those that follow.
    qunsetenv("ZEMBRA_STORE_WEB_URL");
  }

  // Every choice is still there after a restart.
  void choicesSurviveRestart() {
    // The choices below differ from the starting values seen in the other tests, such as MP3 for
    // FLAC, 5 downloads for 2, and covers and goodies off. A restart that lost them would show.
    auto application = started<SettingsApplicationPartController>();
    auto download = started<SettingsDownloadController>();
    auto network = started<SettingsNetworkController>();
    const QString folder = profile->dir.filePath(QStringLiteral("chosen"));
    QVERIFY(QDir().mkpath(folder));
    profile->chooser->answer = folder;
    runTask(application->launchAtStatupChanged(true));
    runTask(application->updateThemeMode(1));
    runTask(application->updateLanguage(LanguagesLocales::getLanguages().at(4)));  // Deutsch (DE)
    download->selectedFormatChanged(QStringLiteral("MP3"));
    runTask(download->selectDownloadFolder());
    runTask(download->dlCoverChanged(false));
    runTask(download->dlGoodiesChanged(false));
    runTask(network->updateSimultaneousDownloads(5));
    // All three controllers go before the restart, as they were built on the services that it
    // replaces.
    application.reset();
    download.reset();
    network.reset();

    profile->restart();
    // New controllers, so what they show was loaded after the restart and isn't left over in
    // memory.
    auto again = started<SettingsApplicationPartController>();
    auto downloadAgain = started<SettingsDownloadController>();
    auto networkAgain = started<SettingsNetworkController>();
    QVERIFY(profile->settings().openWithOS());
    QCOMPARE(again->selectedTheme(), 1);
    QCOMPARE(again->selectedLanguageName(), QStringLiteral("Deutsch (DE)"));
    QCOMPARE(profile->settings().defaultAudioFormat(), QStringLiteral("MP3"));
    QCOMPARE(profile->settings().storageLocation(), folder);
    QVERIFY(!profile->settings().coverDownload());
    QVERIFY(!profile->settings().goodiesDownload());
    QCOMPARE(networkAgain->simultaneousDownloads(), 5);
    // The stored number has to reach the queue too, not just the selector that displays it.
    QCOMPARE(profile->queue().simultaneousDownloads(), 5);
  }
};

QTEST_MAIN(TestSettingsControllers)
#include "test_settings_controllers.moc"
