/*
 * Loads one QML scene of shared elements into a window and checks the live items from C++ by
 * object name. The scene is built once and reused by the tests that read it, so a theme switch has
 * to reach existing bindings, and a test that moves the list must first put it back. The registry
 * supplies the theme manager, which the tests switch and then compare with what the items show.
 */
#include "core/registry.h"
#include "core/theme/theme_manager.h"
#include "core/ui/qml_setup.h"

#include <QDirIterator>
#include <QFont>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTest>

using namespace zd;

namespace {

// The list has 100 rows of 20 pixels in a view 100 high, which gives the wheel test its lower end
// of 2000 - 100 = 1900.
const QByteArray kScene = R"(
import QtQuick
import Zembra

Item {
    width: 400
    height: 300
    Loading { objectName: "loading"; anchors.fill: parent }
    ElevatedContainer { objectName: "box"; Rectangle { width: 50; height: 30 } }
    AppText { objectName: "text"; textStyle: ThemeManager.textStyles.windowTitle; text: "Title" }
    AppIcon { objectName: "icon"; glyph: "close" }
    ListView {
        id: list
        objectName: "list"
        width: 100
        height: 100
        model: 100
        delegate: Text { required property int index; text: index; height: 20 }
        MouseScrollBehavior { flickable: list }
    }
}
)";

}  // namespace

// The shared elements in a window, offscreen: they take the theme and follow
// it when it switches; the pictures load from the resources.
class TestThemeComponents : public QObject {
  Q_OBJECT
  Registry registry;
  QQmlEngine* engine = nullptr;

  ThemeManager& theme() { return registry.find<ThemeManager>(); }
  QQuickWindow* window = nullptr;
  QQuickItem* root = nullptr;

  // Stops the whole run through qFatal when the name or type does not match, so callers use the
  // result without a null check.
  template <typename T = QQuickItem>
  T* find(const char* name) {
    auto* item = root->findChild<T*>(QLatin1String(name));
    if (!item) qFatal("no item named %s", name);
    return item;
  }

 private Q_SLOTS:
  void initTestCase() {
    // Set before the scene is loaded, so that a QML warning raised while it is built fails the
    // run.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    engine = new QQmlEngine(this);
    prepareQmlEngine(*engine, registry);
    QQmlComponent component(engine);
    component.setData(kScene, QUrl(QStringLiteral("qrc:/test/Scene.qml")));
    QVERIFY2(component.isReady(), qPrintable(component.errorString()));
    root = qobject_cast<QQuickItem*>(component.create());
    QVERIFY(root);
    window = new QQuickWindow();
    root->setParentItem(window->contentItem());
    window->resize(400, 300);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
  }
  void cleanupTestCase() {
    // setParentItem gives a visual parent but no ownership, so root is deleted by hand, and the
    // engine goes last because the QML objects depend on it.
    delete root;
    delete window;
    delete engine;
  }

  void followsThemeSwitch_data() {
    QTest::addColumn<ThemeMode>("mode");
    QTest::newRow("dark") << ThemeMode::dark;
    QTest::newRow("light") << ThemeMode::light;
  }
  void followsThemeSwitch() {
    QFETCH(ThemeMode, mode);
    theme().setTheme(mode);
    const int id = qmlTypeId("Zembra", 1, 0, "ThemeManager");
    // QML must see the registry's own manager; a second instance would not follow setTheme above.
    QCOMPARE(engine->singletonInstance<ThemeManager*>(id), &theme());
    QCOMPARE(find("elevatedFace")->property("color").value<QColor>(), theme().color(AppColor::background));
    auto* text = find("text");
    QCOMPARE(text->property("color").value<QColor>(), theme().color(AppColor::primaryText));
    const QFont font = text->property("font").value<QFont>();
    QCOMPARE(font.families().value(0), QStringLiteral("Silka"));
    QCOMPARE(font.pixelSize(), 24);
    QCOMPARE(font.weight(), QFont::Bold);
    QCOMPARE(find("icon")->property("color").value<QColor>(), theme().color(AppColor::btnIcon));
    QVERIFY(find("box")->width() > 50 && find("box")->height() > 30);
  }

  void iconLoadsFromResources() { QTRY_COMPARE(find("icon")->property("status").toInt(), 1 /* Image.Ready */); }

  // Every picture is one that Qt's SVG renderer reads.
  void picturesAreValid() {
    QDirIterator it(QStringLiteral(":/assets/images"));
    int count = 0;
    while (it.hasNext()) {
      const QString file = it.next();
      QVERIFY2(QSvgRenderer(file).isValid(), qPrintable(file));
      ++count;
    }
    // An empty or missing resource folder would skip the loop and pass without this lower bound.
    QVERIFY(count >= 20);
  }

  // A mouse wheel moves a list by even steps and stops at its ends.
  void wheelScrollsByStepsWithinBounds() {
    auto* list = find("list");
    list->setProperty("contentY", 0);
    const QPoint centre(50, 50);
    auto wheel = [&](int notches) {
      // One notch is 120 units of angle, negative to scroll down.
      QWheelEvent event(centre, list->mapToGlobal(centre), QPoint(), QPoint(0, -120 * notches), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false, Qt::MouseEventNotSynthesized);
      QCoreApplication::sendEvent(window, &event);
    };
    wheel(1);
    QCOMPARE(list->property("contentY").toReal(), 60.0);
    wheel(2);
    QCOMPARE(list->property("contentY").toReal(), 180.0);
    wheel(100);
    // From 180, 100 notches of 60 would reach 6180, so the end at 1900 must hold it.
    QCOMPARE(list->property("contentY").toReal(), 20.0 * 100 - 100);
    wheel(-200);
    QCOMPARE(list->property("contentY").toReal(), 0.0);
  }
};

QTEST_MAIN(TestThemeComponents)
#include "test_theme_components.moc"
