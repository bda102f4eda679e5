#include "screen_fixture.h"
#include "settings_profile.h"
#include "ui_harness.h"

#include "core/app_localizations.h"
#include "core/navigation/navigator.h"
#include "core/theme/theme_manager.h"
#include "views/home/home_controller.h"
#include "views/home/home_routes.h"
#include "views/settings/settings_binding.h"
#include "views/settings/settings_controller.h"

#include "linux/linux_launch_at_login.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <functional>

using namespace zd;
using namespace zd::test;

// The settings page in a window, on the real services: the language and
// theme switch the running page at once, the menu scrolls to its sections,
// the keyboard reaches every control.
class TestUiSettings : public QObject {
  Q_OBJECT
  std::unique_ptr<SettingsProfile> profile;
  std::unique_ptr<Navigator> navigator;
  std::unique_ptr<UiHarness> ui;

  // The profile's theme, which the page shows.
  ThemeManager& theme() { return profile->registry.find<ThemeManager>(); }

  void open(QSize size = {1180, 760}) {
    navigator = std::make_unique<Navigator>(profile->registry, QList<RouteDefinition>{SettingsBinding::route()},
                                            HomeRoutes::settings);
    ui = std::make_unique<UiHarness>(&profile->registry);
    ui->view().resize(size);
    ui->load(QStringLiteral("core/navigation/RouteStack.qml"),
             {{QStringLiteral("navigator"), QVariant::fromValue(navigator.get())}, {QStringLiteral("duration"), 0}});
    QVERIFY(ui->waitForItem(QStringLiteral("settingsView")));
    // The preferences are in.
    QVERIFY(
        ui->waitUntil([this] { return ui->item(QStringLiteral("versionText"))->property("text").toString() != ""; }));
  }
  QString text(const QString& name) const {
    QQuickItem* item = ui->item(name);
    return item ? item->property("text").toString() : QStringLiteral("<%1 not shown>").arg(name);
  }
  QColor colorOf(const QString& name, const char* property = "color") const {
    QQuickItem* item = ui->item(name);
    return item ? item->property(property).value<QColor>() : QColor();
  }

 private Q_SLOTS:
  void init() {
    failOnWarnings();
    profile = std::make_unique<SettingsProfile>();
    profile->settings().setThemeMode(QStringLiteral("ThemeMode.light"));
    theme().setSystemAppearance([] { return false; });
    theme().setTheme(ThemeMode::light);
  }
  void cleanup() {
    if (ui) ui->grabIfFailed();
    ui.reset();
    navigator.reset();
    profile.reset();
    AppLocalizations::instance().setLocale(QStringLiteral("en"), QStringLiteral("US"));
  }

  // Choosing Japanese in the language list retranslates the page at once,
  // the theme cards and the menu included, and stores the choice.
  void languageSwitchRetranslates() {
    open();
    QCOMPARE(text(QStringLiteral("settingsApplicationHeader")), QStringLiteral("APPLICATION & INTERFACE"));
    QCOMPARE(text(QStringLiteral("languageList")), QString());  // a box, not a text field
    QVERIFY(ui->click(QStringLiteral("languageList")));
    QVERIFY(ui->waitForItem(QStringLiteral("languageListEntry8")));
    QVERIFY(ui->click(QStringLiteral("languageListEntry8")));  // 日本語 (JP)

    QTRY_COMPARE(AppLocalizations::instance().currentLocale(), QStringLiteral("ja_JP"));
    QCOMPARE(ui->item(QStringLiteral("languageList"))->property("displayText").toString(),
             QStringLiteral("日本語 (JP)"));
    QCOMPARE(text(QStringLiteral("settingsApplicationHeader")), qtTrId("settings_application_link"));
    QVERIFY(text(QStringLiteral("settingsApplicationHeader")) != QLatin1String("APPLICATION & INTERFACE"));
    QCOMPARE(text(QStringLiteral("settingsMenuText2")), qtTrId("settings_download"));
    QCOMPARE(text(QStringLiteral("settingsAboutHeader")), qtTrId("about_us"));
    QCOMPARE(ui->item(QStringLiteral("themeCard1"))->property("name").toString(), qtTrId("settings_dark"));
    QTRY_COMPARE(profile->stored().language, std::optional<QString>(QStringLiteral("ja")));
    QCOMPARE(profile->stored().country, std::optional<QString>(QStringLiteral("JP")));
  }

  // Choosing the dark card switches the whole page to the dark palette.
  void themeSwitchRecolours() {
    open();
    const QColor lightPage = colorOf(QStringLiteral("settingsView"));
    QVERIFY(ui->item(QStringLiteral("themeCard0"))->property("selected").toBool());
    QVERIFY(ui->click(QStringLiteral("themeCard1")));
    QTRY_VERIFY(theme().isDark());
    QCOMPARE(colorOf(QStringLiteral("settingsView")), theme().color(AppColor::settingBackground));
    QVERIFY(colorOf(QStringLiteral("settingsView")) != lightPage);
    QVERIFY(ui->item(QStringLiteral("themeCard1"))->property("selected").toBool());
    QVERIFY(!ui->item(QStringLiteral("themeCard0"))->property("selected").toBool());
    QTRY_COMPARE(profile->stored().thememode, std::optional<QString>(QStringLiteral("ThemeMode.dark")));
  }

  // The fourth menu entry brings the about section into view and takes the
  // primary colour; the first goes back to the top.
  void menuJumpsToSections() {
    open();
    QQuickItem* scroll = ui->item(QStringLiteral("settingsScroll"));
    QQuickItem* about = ui->item(QStringLiteral("settingsAboutHeader"));
    auto aboutTop = [&] { return about->mapToItem(scroll, QPointF(0, 0)).y(); };
    QVERIFY(aboutTop() > scroll->height());  // below the fold at first
    QCOMPARE(colorOf(QStringLiteral("settingsMenuText1")), theme().color(AppColor::primary));
    QCOMPARE(text(QStringLiteral("settingsMenuText4")), QStringLiteral("About us"));

    QObject* easing = ui->object(QStringLiteral("settingsScrollAnimation"));
    QVERIFY(easing);
    QVERIFY(ui->click(QStringLiteral("settingsMenu4")));
    QVERIFY(easing->property("running").toBool());
    QTRY_VERIFY(aboutTop() >= 0 && aboutTop() + about->height() <= scroll->height());
    // Where the eased scroll ends, the section is still in view.
    QTRY_VERIFY(!easing->property("running").toBool());
    QVERIFY(aboutTop() >= 0 && aboutTop() + about->height() <= scroll->height());
    QCOMPARE(colorOf(QStringLiteral("settingsMenuText4")), theme().color(AppColor::primary));
    QVERIFY(colorOf(QStringLiteral("settingsMenuText1")) != theme().color(AppColor::primary));

    QVERIFY(ui->click(QStringLiteral("settingsMenu2")));
    QQuickItem* download = ui->item(QStringLiteral("settingsDownloadHeader"));
    QTRY_COMPARE(qRound(download->mapToItem(scroll, QPointF(0, 0)).y()), 40);

    QVERIFY(ui->click(QStringLiteral("settingsMenu1")));
    QTRY_COMPARE(scroll->property("contentY").toReal(), 0.0);
    QCOMPARE(colorOf(QStringLiteral("settingsMenuText1")), theme().color(AppColor::primary));
  }

  // What assistive tools do: every control of the page does through its
  // accessibility action what a click does, and a switch or choice reports
  // the value the setting really has (for the autostart switch: whether the
  // autostart entry is there).
  void accessibleActionsActLikeClicks() {
    const QString autostart = profile->dir.filePath(QStringLiteral("config/autostart"));
    PluginGuard<host::LinuxLaunchAtLogin> launcher(
        std::make_shared<host::LinuxLaunchAtLogin>(QStringLiteral("com.zembra.Downloader"), autostart));
    const QString picked = profile->dir.filePath(QStringLiteral("Picked"));
    QVERIFY(QDir().mkpath(picked));
    profile->chooser->answer = picked;
    open({1180, 2000});
    const QString press = QAccessibleActionInterface::pressAction();
    const QString toggle = QAccessibleActionInterface::toggleAction();
    const auto checked = [&](const char* name) { return UiHarness::accessibleChecked(ui->item(QLatin1String(name))); };
    const auto entryWritten = [&] {
      return QFileInfo(autostart + QStringLiteral("/com.zembra.Downloader.desktop")).exists();
    };
    const auto stored = [&] { return profile->stored(); };
    QString chosenFormat;
    struct Case {
      const char* control;
      QString action;
      std::function<bool()> done;
    };
    const QList<Case> cases{
        {"launchAtLoginSwitch", toggle,
         [&] { return entryWritten() && stored().openWithOS == true && checked("launchAtLoginSwitch"); }},
        {"launchAtLoginSwitch", press,
         [&] { return !entryWritten() && stored().openWithOS == false && !checked("launchAtLoginSwitch"); }},
        {"themeCard1", press, [&] { return theme().isDark() && checked("themeCard1") && !checked("themeCard0"); }},
        {"themeCard0", toggle, [&] { return !theme().isDark() && checked("themeCard0") && !checked("themeCard1"); }},
        {"coverSwitch", toggle, [&] { return stored().coverDownload == false && !checked("coverSwitch"); }},
        {"notificationsSwitch", toggle,
         [&] { return stored().desktopNotifications == false && !checked("notificationsSwitch"); }},
        {"keepAwakeSwitch", press,
         [&] { return stored().sleepWhileDownloading == true && !checked("keepAwakeSwitch"); }},
        {"simultaneous3", press,
         [&] { return stored().simultaneousDownload == 3 && checked("simultaneous3") && !checked("simultaneous2"); }},
        {"simultaneous4", toggle,
         [&] { return stored().simultaneousDownload == 4 && checked("simultaneous4") && !checked("simultaneous3"); }},
        {"browseButton", press, [&] { return stored().storageLocation == picked; }},
        {"formatList", press,
         [&] {
           QQuickItem* entry = ui->item(QStringLiteral("formatListEntry2"));
           if (entry) chosenFormat = QAccessible::queryAccessibleInterface(entry)->text(QAccessible::Name);
           return entry != nullptr;
         }},
        {"formatListEntry2", press,
         [&] { return !ui->item(QStringLiteral("formatListEntry2")) && stored().defaultAudioFormat == chosenFormat; }},
        {"legalLink", press, [&] { return profile->opener->opened.size() == 1; }},
        {"settingsMenu3", press, [&] { return checked("settingsMenu3") && !checked("settingsMenu1"); }},
    };
    for (const Case& c : cases) {
      QVERIFY2(ui->accessibleAction(QLatin1String(c.control), c.action), c.control);
      QVERIFY2(ui->waitUntil(c.done), c.control);
    }
  }

  // Tab reaches every entry, switch, card, list and button, each named;
  // Space toggles the focused switch, which moves once the value is stored.
  void keyboardReachesEveryControl() {
    open({1180, 2000});
    const QStringList expected{"settingsMenu1",       "settingsMenu2",
                               "settingsMenu3",       "settingsMenu4",
                               "launchAtLoginSwitch", "notificationsSwitch",
                               "themeCard0",          "themeCard1",
                               "themeCard2",          "languageList",
                               "formatList",          "browseButton",
                               "coverSwitch",         "goodiesSwitch",
                               "keepAwakeSwitch",     "albumDoneCommandField",
                               "simultaneous1",       "simultaneous2",
                               "simultaneous3",       "simultaneous4",
                               "simultaneous5",       "legalLink"};
    QStringList reached;
    for (int i = 0; i < 40 && reached.size() < expected.size(); ++i) {
      ui->press(Qt::Key_Tab);
      QQuickItem* focused = ui->view().activeFocusItem();
      QVERIFY(focused);
      const QString name = focused->objectName();
      if (!expected.contains(name) || reached.contains(name)) continue;
      reached << name;
      QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(focused);
      QVERIFY2(accessible && !accessible->text(QAccessible::Name).isEmpty(), qPrintable(name));
      if (name == QLatin1String("goodiesSwitch")) {
        ui->press(Qt::Key_Space);
        QTRY_VERIFY(!focused->property("checked").toBool());
        QCOMPARE(profile->stored().goodiesDownload, std::optional<bool>(false));
      }
    }
    reached.sort();
    QStringList all = expected;
    all.sort();
    QCOMPARE(reached, all);
  }

  // In the home shell, as the user reaches it: the language chosen on the
  // page retranslates the app bar at once as well.
  void languageSwitchInTheShell() {
    ScreenFixture screens;
    HomeController home(screens.registry());
    // The window goes before the controller it shows, even when a check fails.
    const auto closeWindow = qScopeGuard([&screens] {
      screens.ui->grabIfFailed();
      screens.ui.reset();
    });
    screens.ui->load(QStringLiteral("views/home/HomeView.qml"),
                     {{QStringLiteral("controller"), QVariant::fromValue(&home)}});
    QVERIFY(screens.ui->click(QStringLiteral("menuSettings")));
    QVERIFY(screens.ui->waitForItem(QStringLiteral("languageList")));
    QVERIFY(screens.ui->click(QStringLiteral("languageList")));
    QVERIFY(screens.ui->waitForItem(QStringLiteral("languageListEntry8")));
    QVERIFY(screens.ui->click(QStringLiteral("languageListEntry8")));  // 日本語 (JP)
    QTRY_COMPARE(AppLocalizations::instance().currentLocale(), QStringLiteral("ja_JP"));
    QCOMPARE(screens.ui->item(QStringLiteral("pageTitle"))->property("text").toString(), qtTrId("settings_title"));
    QCOMPARE(qtTrId("settings_title"), QStringLiteral("設定"));
    QCOMPARE(screens.ui->item(QStringLiteral("settingsApplicationHeader"))->property("text").toString(),
             qtTrId("settings_application_link"));
    QTRY_COMPARE(screens.services->database->appSettings().record().language,
                 std::optional<QString>(QStringLiteral("ja")));
  }

  // Resting the pointer on the folder box shows the whole location after a second.
  void storageLocationTooltip() {
    const QString folder = profile->dir.filePath(QStringLiteral("a rather long folder name/for the music/of 2024"));
    profile->settings().setStorageLocation(folder);
    open();
    QQuickItem* box = ui->item(QStringLiteral("storageLocationBox"));
    QVERIFY(box);
    QObject* tip = ui->object(QStringLiteral("storageLocationTip"));
    QVERIFY(tip);
    QSignalSpy opened(tip, SIGNAL(opened()));
    QElapsedTimer rested;
    rested.start();
    QTest::mouseMove(&ui->view(), box->mapToScene(QPointF(40, box->height() / 2)).toPoint());
    QVERIFY(!tip->property("opened").toBool());
    QVERIFY(opened.wait(5000));
    // Timers may fire a little early; a tip shown at once would fail by far.
    QVERIFY2(rested.elapsed() >= 900, qPrintable(QStringLiteral("shown after %1 ms").arg(rested.elapsed())));
    QCOMPARE(tip->property("text").toString(), folder);
  }

  // Pictures of the whole page for review, in both palettes and in English,
  // German (long texts) and Japanese: ZD_SCREENSHOTS=1 (under Xvfb with
  // QT_QPA_PLATFORM=xcb for the real renderer). Saved under ui-grabs/.
  void screenshots_data() {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("country");
    for (bool dark : {false, true}) {
      for (const auto& [language, country] : {std::pair{"en", "US"}, {"de", "DE"}, {"ja", "JP"}}) {
        const QString tag = QStringLiteral("%1-%2").arg(QLatin1String(language), dark ? "dark" : "light");
        QTest::newRow(qPrintable(tag)) << dark << QString::fromLatin1(language) << QString::fromLatin1(country);
      }
    }
  }
  void screenshots() {
    if (qEnvironmentVariableIsEmpty("ZD_SCREENSHOTS")) QSKIP("ZD_SCREENSHOTS is not set");
    QFETCH(bool, dark);
    QFETCH(QString, language);
    QFETCH(QString, country);
    AppLocalizations::instance().setLocale(language, country);
    profile->settings().setLanguage(language);
    profile->settings().setCountry(country);
    profile->settings().setThemeMode(dark ? QStringLiteral("ThemeMode.dark") : QStringLiteral("ThemeMode.light"));
    profile->settings().setStorageLocation(
        QStringLiteral("/home/anna/Music/Zembra purchases/Hi-Res collection 2024/Classical and Jazz"));
    profile->package->info.version = QStringLiteral("1.2.0");
    profile->package->info.buildNumber = QStringLiteral("15");
    theme().setTheme(dark ? ThemeMode::dark : ThemeMode::light);
    open({1180, 1620});
    QTest::qWait(300);
    qInfo().noquote() << "Page:"
                      << ui->grab(QStringLiteral("settings-") + QString::fromLatin1(QTest::currentDataTag()));
    // The page as the window shows it, scrolled to the network section.
    ui->view().resize(1180, 760);
    QTest::qWait(100);
    QVERIFY(ui->click(QStringLiteral("settingsMenu3")));
    QTest::qWait(700);
    qInfo().noquote() << "Window:"
                      << ui->grab(QStringLiteral("settings-window-") + QString::fromLatin1(QTest::currentDataTag()));
  }
};

QTEST_MAIN(TestUiSettings)
#include "test_ui_settings.moc"
