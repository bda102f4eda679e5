// The home shell in a window on the real services: titles and menu, the
// busy indicator and the awaiting layer around a purchase, the theme's
// logo, the app bar's drag zone, keyboard and names.

#include "screen_fixture.h"

#include "core/async.h"
#include "core/registry.h"
#include "core/theme/theme_manager.h"
#include "core/ui/toasts.h"
#include "views/home/home_controller.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>

using namespace zd;
using namespace zd::test;

// Drives the home view with real clicks, keys, drags and drops, and reads the outcome from item
// properties, the controller and the toasts. Before each test function init() builds a fixture
// with its services and window, then a controller on the fixture's registry, and loads the view
// with that controller; cleanup() takes them apart in the opposite direction. The tests look items
// up by objectName, and since item() gives only visible ones, a null result is how they prove that
// something is hidden. What appears or vanishes through the event loop is polled for, while a
// state that must not change is checked after a short fixed wait.
class TestUiHome : public QObject {
  Q_OBJECT
  std::unique_ptr<ScreenFixture> f;
  // Built on the registry inside f, so it has to be destroyed before f.
  std::unique_ptr<HomeController> home;

  // Usable only between init() and the reset of f->ui in cleanup(), because it dereferences both
  // pointers.
  UiHarness& ui() { return *f->ui; }
  // The named item must be visible: item() returns null otherwise, and the result is dereferenced
  // unchecked.
  QString text(const QString& name) { return ui().item(name)->property("text").toString(); }

  // The target is fixed in screen coordinates, because the window may move under the pointer and
  // shift its local ones. From (101, 50) by (30, 20), a window that has already followed the move
  // gets its release at local (101, 50) again, not at (131, 70).
  void drag(QPoint from, QPoint by) {
    QQuickView& window = ui().view();
    QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, from);
    const QPoint screenFrom = window.mapToGlobal(from);
    QTest::mouseMove(&window, window.mapFromGlobal(screenFrom + by));
    QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, window.mapFromGlobal(screenFrom + by));
  }

 private Q_SLOTS:
  void init() {
    failOnWarnings();
    f = std::make_unique<ScreenFixture>();
    // The controller must exist before load(), which hands it to the view as a property.
    home = std::make_unique<HomeController>(f->registry());
    ui().load(QStringLiteral("views/home/HomeView.qml"),
              {{QStringLiteral("controller"), QVariant::fromValue(home.get())}});
    // The queue page is the starting point that every test relies on.
    QVERIFY(ui().waitForItem(QStringLiteral("downloadsView")));
  }
  void cleanup() {
    // The picture needs the window, so it is taken before anything is torn down.
    ui().grabIfFailed();
    // Some tests make this fixture's registry the application's; the pointer is cleared before
    // that registry goes.
    Registry::setApp(nullptr);
    ui().toasts().hide();
    QGuiApplication::clipboard()->clear();
    // The window goes before the controller its view is bound to, and the controller before the
    // registry it was built on.
    f->ui.reset();
    home.reset();
    f.reset();
  }

  // Drags the data over the window's middle and drops it there; whether the
  // drop frame showed while over the window.
  bool dropOnWindow(const QMimeData& data) {
    // Having a parameter, this slot is not run by Qt Test as a test of its own.
    QQuickView& window = ui().view();
    const QPoint middle(window.width() / 2, window.height() / 2);
    QDragEnterEvent enter(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &enter);
    QDragMoveEvent move(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &move);
    // Looked up between move and drop, the only moment the frame is expected; after the drop the
    // caller waits for it to disappear.
    const bool framed = ui().item(QStringLiteral("linkDropFrame")) != nullptr;
    QDropEvent drop(QPointF(middle), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &drop);
    return framed;
  }

  void menuSwitchesPages() {
    QCOMPARE(text(QStringLiteral("pageTitle")), qtTrId("home_dl_queue_title"));
    QCOMPARE(text(QStringLiteral("pageSubtitle")), qtTrId("home_dl_queue_desc"));
    QVERIFY(!ui().item(QStringLiteral("titleBadge")));
    QVERIFY(!ui().item(QStringLiteral("menuDownloadsBadge")));

    QVERIFY(ui().click(QStringLiteral("menuSettings")));
    QVERIFY(ui().waitForItem(QStringLiteral("settingsView")));
    // The new page can be visible while the old one is still leaving, hence the polling.
    QTRY_VERIFY(!ui().item(QStringLiteral("downloadsView")));
    QCOMPARE(text(QStringLiteral("pageTitle")), qtTrId("settings_title"));
    QCOMPARE(text(QStringLiteral("pageSubtitle")), qtTrId("home_awaiting_queue_desc"));
    QQuickItem* settings = ui().item(QStringLiteral("settingsView"));
    QVERIFY(ui().click(QStringLiteral("menuSettings")));  // the selected entry again
    QTest::qWait(50);
    // Comparing pointers shows that the page was kept, not rebuilt; the wait before it gives an
    // unwanted switch time to happen.
    QCOMPARE(ui().item(QStringLiteral("settingsView")), settings);

    QVERIFY(ui().click(QStringLiteral("menuDownloads")));
    QVERIFY(ui().waitForItem(QStringLiteral("downloadsView")));
    QTRY_VERIFY(!ui().item(QStringLiteral("settingsView")));
    QCOMPARE(text(QStringLiteral("pageTitle")), qtTrId("home_dl_queue_title"));
  }

  // A purchase link while the settings show: only the busy indicator while it
  // is fetched, then the queue under the awaiting layer with both badges;
  // once the layer closes the queue stays and the settings open again.
  void purchaseFromTheSettings() {
    f->store->addToken(QStringLiteral("tok"), f->token(QStringLiteral("tok"), 2, 2));
    QVERIFY(ui().click(QStringLiteral("menuSettings")));
    QVERIFY(ui().waitForItem(QStringLiteral("settingsView")));

    // Recorded inside the signal handler, because the loading state may be over before a polling
    // check could see it.
    bool busyShown = false;
    connect(home.get(), &HomeController::isLoadingChanged, this, [&]() {
      if (home->isLoading())
        busyShown = ui().item(QStringLiteral("homeLoading")) && !ui().item(QStringLiteral("homeShell")) &&
                    !ui().item(QStringLiteral("awaitingLayer"));
    });
    // Starts the fetch without waiting for it; the waits below run the event loop that lets it
    // finish.
    fireAndForget(f->services->intake->updateOrderProducts(QStringLiteral("tok")), QStringLiteral("test"));
    QVERIFY(ui().waitForItem(QStringLiteral("awaitingView")));
    QVERIFY(busyShown);
    QVERIFY(!ui().item(QStringLiteral("homeLoading")));
    QVERIFY(ui().waitForItem(QStringLiteral("downloadsView")));
    QCOMPARE(text(QStringLiteral("pageTitle")), qtTrId("home_dl_queue_title"));
    QTRY_COMPARE(ui().item(QStringLiteral("titleBadge"))->property("count").toInt(), 2);
    QCOMPARE(ui().item(QStringLiteral("menuDownloadsBadge"))->property("count").toInt(), 2);
    // Under the layer the shell takes no clicks.
    QVERIFY(!ui().click(QStringLiteral("menuSettings")));

    // Ends the wait by hand: the list is emptied first, then counted anew, so the layer and the
    // badges lose their reason to show.
    f->services->lists->setAwaitingList({});
    f->services->lists->refreshListCount();
    QTRY_VERIFY(!ui().item(QStringLiteral("awaitingLayer")));
    QTRY_VERIFY(!ui().item(QStringLiteral("titleBadge")));
    QVERIFY(ui().item(QStringLiteral("downloadsView")));
    QVERIFY(ui().click(QStringLiteral("menuSettings")));
    QVERIFY(ui().waitForItem(QStringLiteral("settingsView")));
  }

  void darkThemeSwapsLogoAndEntries() {
    // Both items are fetched once and kept across the theme change, so the checks also show that
    // they are updated in place.
    QQuickItem* logo = ui().item(QStringLiteral("appBarLogo"));
    QQuickItem* settings = ui().item(QStringLiteral("menuSettings"));
    QVERIFY(logo->property("source").toString().endsWith(QStringLiteral("logo_light.svg")));
    const QColor lightFace = settings->property("face").value<QColor>();
    ui().theme().setTheme(ThemeMode::dark);
    QVERIFY(logo->property("source").toString().endsWith(QStringLiteral("logo_dark.svg")));
    const QColor darkFace = settings->property("face").value<QColor>();
    // Not selected: white entry on the light page, dark entry on the dark page.
    QVERIFY(lightFace.lightness() > 200);
    // QColor::lightness() runs from 0 to 255, so the limits of 200 and 60 leave room for palette
    // tweaks without confusing light and dark.
    QVERIFY(darkFace.lightness() < 60);
    QVERIFY(ui().click(QStringLiteral("menuSettings")));
    QVERIFY(settings->property("face").value<QColor>().lightness() > 200);
  }

  // Only the app bar between the logo box and the window buttons moves the window.
  void dragZone() {
    QQuickView& window = ui().view();
    const QPoint start = window.position();
    // Both edges belong to the fixed areas: x = 100 is still the logo box, and width - 150 already
    // the buttons, which is 1130 in a window 1280 wide.
    drag(QPoint(100, 50), QPoint(30, 20));
    drag(QPoint(window.width() - 150, 50), QPoint(30, 20));
    drag(QPoint(400, 300), QPoint(30, 20));  // the page below the bar
    QTest::qWait(50);
    QCOMPARE(window.position(), start);
    // One pixel past the logo box the same drag has to move the window by exactly its own
    // distance.
    drag(QPoint(101, 50), QPoint(30, 20));
    QTRY_COMPARE(window.position(), start + QPoint(30, 20));
  }

  // A link pasted (Ctrl+V) or dropped onto the window is taken in like a link
  // that opened the program; anything else gets a toast and changes nothing.
  void linksPastedOrDropped_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("taken");
    const QString link = QStringLiteral("zmb:pastedtoken");
    QTest::newRow("pasted link") << "paste" << link << true;
    QTest::newRow("pasted with spaces around") << "paste"
                                               << "  " + link + "\n"
                                               << true;
    QTest::newRow("pasted web address") << "paste"
                                        << "https://www.example.com/album/1" << false;
    QTest::newRow("empty clipboard") << "paste" << QString() << false;
    // Begins like a valid link but runs to 100,020 characters, so a matching start alone must not
    // be enough.
    QTest::newRow("very long text") << "paste" << link + QString(100000, QLatin1Char('x')) + " more" << false;
    QTest::newRow("dropped address") << "drop address" << link << true;
    QTest::newRow("dropped text") << "drop text"
                                  << " " + link << true;
    QTest::newRow("dropped web address") << "drop address"
                                         << "https://www.example.com/" << false;
  }
  void linksPastedOrDropped() {
    QFETCH(QString, how);
    // This local hides the helper text() for the rest of the function.
    QFETCH(QString, text);
    QFETCH(bool, taken);
    Registry::setApp(&f->registry());
    // The store has to know the token before the link is handed in, or the accepted rows would
    // have no album to wait for.
    f->store->addToken(QStringLiteral("pastedtoken"), f->token(QStringLiteral("pastedtoken"), 1, 1));
    QVERIFY(!ui().toasts().isShown());

    if (how == QStringLiteral("paste")) {
      // Only the null string of the "empty clipboard" row clears the clipboard; other texts are
      // set as they are.
      if (text.isNull())
        QGuiApplication::clipboard()->clear();
      else
        QGuiApplication::clipboard()->setText(text);
      QTest::keySequence(&ui().view(), QKeySequence::Paste);
    } else {
      // May live on the stack, since dropOnWindow() sends its events synchronously.
      QMimeData data;
      if (how == QStringLiteral("drop address"))
        data.setUrls({QUrl(text)});
      else
        data.setText(text);
      QVERIFY(dropOnWindow(data));
      QTRY_VERIFY(!ui().item(QStringLiteral("linkDropFrame")));
    }

    if (taken) {
      QVERIFY(ui().waitForItem(QStringLiteral("awaitingView")));
      QCOMPARE(home->awaitingCount(), 1);
      QVERIFY(!ui().toasts().isShown());
    } else {
      QTRY_VERIFY(ui().toasts().isShown());
      QCOMPARE(ui().toasts().title(), qtTrId("toast_not_link_title"));
      QCOMPARE(ui().toasts().message(), qtTrId("toast_not_link_message"));
      // A refused text must not have started a fetch either.
      QVERIFY(!home->isLoading());
      QCOMPARE(home->awaitingCount(), 0);
    }
  }

  // A text field with the focus keeps its own paste.
  void textFieldKeepsItsPaste() {
    // With the application registry set as in linksPastedOrDropped(), a paste that slipped past
    // the field would have services to act on.
    Registry::setApp(&f->registry());
    QVERIFY(ui().click(QStringLiteral("menuSettings")));
    QQuickItem* field = ui().waitForItem(QStringLiteral("albumDoneCommandField"));
    QVERIFY(field);
    field->forceActiveFocus();
    QGuiApplication::clipboard()->setText(QStringLiteral("zmb:pastedtoken"));
    QTest::keySequence(&ui().view(), QKeySequence::Paste);
    QTRY_COMPARE(field->property("text").toString(), QStringLiteral("zmb:pastedtoken"));
    // Nothing signals that a paste was not taken in, so the checks below first allow time for a
    // wrong reaction.
    QTest::qWait(100);
    QVERIFY(!home->isLoading());
    QCOMPARE(home->awaitingCount(), 0);
    QVERIFY(!ui().toasts().isShown());
  }

  void keyboardAndNames() {
    QAccessible::setActive(true);
    QQuickItem* entry = ui().item(QStringLiteral("menuSettings"));
    QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(entry);
    QVERIFY(a11y);
    QCOMPARE(a11y->text(QAccessible::Name), qtTrId("settings_title"));
    QCOMPARE(a11y->role(), QAccessible::Button);
    // Tab goes through the window buttons to the menu entries.
    for (int i = 0; i < 8 && !entry->hasActiveFocus(); ++i) ui().press(Qt::Key_Tab);
    // The loop gives up after eight presses, so this check tells arrival from running out of
    // tries.
    QVERIFY(entry->hasActiveFocus());
    ui().press(Qt::Key_Space);
    QVERIFY(ui().waitForItem(QStringLiteral("settingsView")));
    // Entry 1 is the settings, entry 0 the queue.
    QCOMPARE(home->selectedMenu(), 1);
  }
};

// The moc file included after it is needed because the Q_OBJECT class is declared in this source
// file, not in a header.
QTEST_MAIN(TestUiHome)
#include "test_ui_home.moc"
