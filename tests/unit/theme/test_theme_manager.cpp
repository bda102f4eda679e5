/*
 * Checks that ThemeManager picks the right palette for the chosen mode and the desktop's
 * brightness, and that the application palette, the fonts and the objects QML reads agree with it.
 * FakeSystemColors plays a desktop whose brightness a test can switch, and IncompleteTheme drops
 * entries to reach the fallback values. One test goes through the Registry and the database
 * service to see a stored mode arrive. The managers act on the application's global palette, so a
 * check of QGuiApplication::palette() refers to the manager the same test has just set up.
 */
#include "core/key_value_store.h"
#include "core/registry.h"
#include "core/theme/app_fonts.h"
#include "core/theme/theme_manager.h"
#include "coro_test.h"
#include "fake_plugins.h"
#include "log_capture.h"
#include "platform/system_colors.h"
#include "services/database/database_service.h"
#include "services/services_bindings.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace zd;
using namespace zd::test;

// Makes ThemeMode a metatype, by which addColumn() and QFETCH identify a column's type. The macro
// has to stand outside any namespace.
Q_DECLARE_METATYPE(zd::ThemeMode)

namespace {

// Opaque white, written as 0xAARRGGBB. The background must equal it in the light palette and
// differ from it in the dark one.
constexpr QRgb kLightBackground = 0xFFFFFFFF;

// A desktop under the test's control. setDark() stores the value before it notifies, so a listener
// that asks isDarkMode() at once gets the new answer. It notifies even if the value stays the
// same.
class FakeSystemColors : public platform::SystemColors {
 public:
  QColor accentColor() const override { return Qt::blue; }
  bool isDarkMode() const override { return dark; }
  void setDark(bool value) {
    dark = value;
    notifyChanged();
  }
  bool dark = false;
};

// A theme whose light palette lacks the badge slot and whose styles lack all but one.
class IncompleteTheme : public ThemeManager {
 public:
  // refresh() is called here because virtual calls made while the base class is being constructed
  // do not reach the overrides below. Only from this body on do the reduced maps take effect.
  IncompleteTheme() : ThemeManager(nullptr) {
    setApplyToApplication(false);
    refresh();
  }

 protected:
  ColorMap getLightColors() const override {
    ColorMap colors = ThemeManager::getLightColors();
    colors.remove(AppColor::badge);
    return colors;
  }
  TextStyleMap getLightTextStyles() const override {
    return {{AppTextStyle::title, ThemeManager::getLightTextStyles().value(AppTextStyle::title)}};
  }
};

// Dark means that the window is darker than the text on it, so no fixed threshold is needed. Equal
// lightness counts as not dark.
bool paletteIsDark(const QPalette& p) {
  return p.color(QPalette::Window).lightness() < p.color(QPalette::WindowText).lightness();
}

}  // namespace

class TestThemeManager : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void modeChoosesPalette_data() {
    QTest::addColumn<ThemeMode>("mode");
    QTest::addColumn<bool>("systemDark");
    QTest::addColumn<bool>("dark");
    // The first two rows set the desktop against the mode, so they fail if a fixed mode listens to
    // the desktop.
    QTest::newRow("light") << ThemeMode::light << true << false;
    QTest::newRow("dark") << ThemeMode::dark << false << true;
    QTest::newRow("system, desktop dark") << ThemeMode::system << true << true;
    QTest::newRow("system, desktop light") << ThemeMode::system << false << false;
  }
  void modeChoosesPalette() {
    QFETCH(ThemeMode, mode);
    QFETCH(bool, systemDark);
    QFETCH(bool, dark);
    LogCapture log;
    ThemeManager manager(nullptr);
    QSignalSpy darkSpy(&manager, &ThemeManagerBase::isDarkChanged);
    manager.setTheme(mode);
    manager.setSystemAppearance([systemDark] { return systemDark; });

    QCOMPARE(manager.currentTheme(), mode);
    QCOMPARE(manager.isDark(), dark);
    // A manager starts out light: reaching dark takes exactly one signal, and staying light takes
    // none, although mode and desktop are set in two steps.
    QCOMPARE(darkSpy.size(), dark ? 1 : 0);
    QCOMPARE(manager.color(AppColor::background) == QColor::fromRgba(kLightBackground), !dark);
    QCOMPARE(manager.getTheme().dark, dark);
    // The stock controls follow: the application's palette has the same brightness.
    QCOMPARE(paletteIsDark(QGuiApplication::palette()), dark);
    QCOMPARE(QGuiApplication::palette().color(QPalette::Window), manager.color(AppColor::scaffoldBackground));

    // Every slot has a value, and QML sees the same values and text styles.
    QCOMPARE(manager.colors().size(), kAppColorCount);
    QCOMPARE(manager.textStyles().size(), kAppTextStyleCount);
    const QMetaObject* colorsMeta = manager.colorsObject()->metaObject();
    // Subtracting the offset leaves out the properties inherited from QObject. A colour slot added
    // without its QML property makes the counts differ.
    QCOMPARE(colorsMeta->propertyCount() - colorsMeta->propertyOffset(), kAppColorCount + fixedColor::kCount);
    for (int i = 0; i < kAppColorCount; ++i) {
      const auto slot = static_cast<AppColor>(i);
      // "AppColor.badge" becomes "badge", the name of the property in QML.
      const QString name = appColorText(slot).mid(QStringLiteral("AppColor.").size());
      QCOMPARE(manager.colorsObject()->property(name.toLatin1()).value<QColor>(), manager.color(slot));
    }
    for (int i = 0; i < kAppTextStyleCount; ++i) {
      const auto slot = static_cast<AppTextStyle>(i);
      const ThemeTextStyle* qml = manager.textStylesObject()->at(slot);
      QCOMPARE(qml->color(), manager.style(slot).color);
      QCOMPARE(qml->font(), manager.style(slot).font());
    }
    // value(0) gives an empty entry for an empty list, so building the message is harmless when
    // nothing was logged.
    QVERIFY2(log.atLevel(Level::severe).isEmpty(), qPrintable(log.atLevel(Level::severe).value(0).message));

    // The fixed colours reach QML in the active mode: the dialogs' scrim is
    // darker on the dark page, the standard red the same in both.
    const auto fixedInQml = [&](const char* name) { return manager.colorsObject()->property(name).value<QColor>(); };
    // The alpha byte is 0x99, or 60 percent, on dark and 0x66, or 40 percent, on light.
    QCOMPARE(fixedInQml("scrim"), QColor::fromRgba(dark ? 0x99000000 : 0x66000000));
    QCOMPARE(fixedInQml("standardRed"), QColor::fromRgba(0xFFF44336));
    QCOMPARE(fixedInQml("stateWorking"), manager.color(AppColor::badge));

    // Fixed colours of both palettes; text styles take the active palette's colours.
    QCOMPARE(manager.color(AppColor::badge), QColor::fromRgba(0xFFD17E00));
    QCOMPARE(manager.style(AppTextStyle::settingMenu).color, QColor::fromRgba(0xFFEE8C36));
    QCOMPARE(manager.style(AppTextStyle::btnSelectedText).color, manager.color(AppColor::btnSelectedIcon));
    QCOMPARE(manager.textStylesObject()->windowTitle()->color(), manager.color(AppColor::primaryText));
  }

  void missingSlotsAreReported() {
    LogCapture log;
    IncompleteTheme manager;
    // A missing colour falls back to a visible red and is logged once, with the slot's name.
    QCOMPARE(manager.color(AppColor::badge), QColor::fromRgba(0xFFF44336));
    // The list is taken before the text styles are read, so reports about missing styles do not
    // enter the count.
    const auto severe = log.atLevel(Level::severe);
    QCOMPARE(severe.size(), 1);
    QCOMPARE(severe.first().loggerName, QStringLiteral("ThemeManager"));
    QCOMPARE(severe.first().message, QStringLiteral("Color AppColor.badge not found"));
    QCOMPARE(manager.style(AppTextStyle::label), TextStyle{});
    QCOMPARE(manager.style(AppTextStyle::title).size, 14);
  }

  // With the mode system the theme follows the desktop while the program runs;
  // with a fixed mode a change of the desktop does nothing.
  void followsDesktopChanges() {
    PluginGuard<FakeSystemColors> desktop(std::make_shared<FakeSystemColors>());
    ThemeManager manager(nullptr);
    QVERIFY(!manager.isDark());
    QSignalSpy changed(&manager, &ThemeManagerBase::themeChanged);
    desktop->setDark(true);
    QVERIFY(manager.isDark());
    QCOMPARE(changed.size(), 1);
    QCOMPARE(QGuiApplication::palette().color(QPalette::Window), manager.color(AppColor::scaffoldBackground));

    manager.setTheme(ThemeMode::light);
    // The desktop ends up dark while the mode is fixed. Returning to system must pick up that
    // state at once, without another notification.
    desktop->setDark(false);
    desktop->setDark(true);
    QVERIFY(!manager.isDark());
    manager.setTheme(ThemeMode::system);
    QVERIFY(manager.isDark());
  }

  // The stored mode is applied as soon as the database service has loaded the settings.
  void storedModeAppliedAtStart() {
    QTemporaryDir dir;
    KeyValueStore store(QStringLiteral("downloader"), dir.path());
    store.load();
    Settings settings = Settings::defaults(dir.path(), QLocale::c());
    settings.settingsVersion = 1;
    settings.setThemeMode(ThemeMode::dark);
    // The mode is put into the store before the service exists, so the service meets it as an
    // earlier run's setting.
    store.write(QStringLiteral("settings"), settings.toJson());
    const QLocale locale;
    {
      // The registry only borrows the store by pointer. The inner block ends the registry and its
      // services before the store goes.
      Registry registry;
      registry.putInstance<KeyValueStore>(&store);
      ServicesBindings::dependencies(registry);
      ThemeManager& theme = registry.find<ThemeManager>();
      // Light is set first, so the dark mode seen later can only come from the stored settings.
      theme.setTheme(ThemeMode::light);
      // The result is not used: the call is there to bring the service to life, which then loads
      // the settings while waitUntil() waits.
      registry.find<DatabaseService>();
      QVERIFY(waitUntil([&] { return theme.currentTheme() == ThemeMode::dark; }));
      QVERIFY(theme.isDark());
    }
    // Puts back the default locale copied before the services ran, so later tests do not inherit a
    // changed one.
    QLocale::setDefault(locale);
  }

  // The families the text styles name resolve to the fonts delivered with the program.
  void fontsAreDelivered_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("delivered");
    QTest::newRow("Silka") << kBodyFamily << "Manrope";
    QTest::newRow("Grotesk") << kButtonFamily << "Sora";
    QTest::newRow("Inter") << kSelectorFamily << "Inter";
  }
  void fontsAreDelivered() {
    QFETCH(QString, family);
    QFETCH(QString, delivered);
    ThemeManager theme(nullptr);
    QVERIFY(loadAppFonts());
    QFont font(family);
    font.setWeight(QFont::Bold);
    // QFontInfo names the font that was really matched, whereas QFont::family() would only repeat
    // the family asked for.
    QCOMPARE(QFontInfo(font).family(), delivered);
    QCOMPARE(QFontInfo(QGuiApplication::font()).family(), QStringLiteral("Manrope"));
  }
};

// Palettes and fonts need a GUI application, so the variant without one would not do here.
QTEST_MAIN(TestThemeManager)
#include "test_theme_manager.moc"
