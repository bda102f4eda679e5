// The awaiting screen in the home shell on the real services and the store
// on 127.0.0.1: a purchase opens the pop-in; the first format chosen goes to
// every album; CDs, tracks and extras are removed; "Add to queue" moves the
// albums and shows the toast; closing discards what waits.

#include "screen_fixture.h"

#include "core/async.h"
#include "core/ui/toasts.h"
#include "platform/file_chooser.h"
#include "views/home/home_controller.h"

#include <QAccessible>
#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QQmlComponent>
#include <QTest>

#include <functional>

using namespace zd;
using namespace zd::test;
namespace fx = zd::test::fixtures;

class TestUiAwaiting : public QObject {
  Q_OBJECT
  std::unique_ptr<ScreenFixture> f;
  std::unique_ptr<PluginGuard<platform::FileChooser>> chooser;
  std::unique_ptr<HomeController> home;

  UiHarness& ui() { return *f->ui; }
  QString text(QQuickItem* item) { return item ? item->property("text").toString() : QStringLiteral("<none>"); }
  // The visible item of that name inside the album's line.
  QQuickItem* inAlbum(const QString& albumId, const QString& name) {
    return find(ui().item(QStringLiteral("awaitingAlbum_") + albumId), name);
  }
  static QQuickItem* find(QQuickItem* from, const QString& name) {
    if (!from || !from->isVisible()) return nullptr;
    if (from->objectName() == name) return from;
    for (QQuickItem* child : from->childItems())
      if (QQuickItem* found = find(child, name)) return found;
    return nullptr;
  }
  bool clickIn(const QString& albumId, const QString& name) {
    QQuickItem* target = inAlbum(albumId, name);
    if (!target || !target->isEnabled()) return false;
    ui().clickAt(settledCentre(target));
    return true;
  }
  // Clicks the visible item of that name once it has stopped moving.
  bool clickSettled(const QString& name) {
    QQuickItem* target = ui().waitForItem(name);
    if (!target || !target->isEnabled()) return false;
    ui().clickAt(settledCentre(target));
    return true;
  }

  // The shown texts that hold `typed`, by the name of their type. One laid
  // out as anything but those characters (as rich text, "Rich <b>Bold</b>"
  // would be "Rich Bold" in bold and an image) is added to `faults`.
  QStringList faults;
  QStringList shownAsTyped(const QString& typed) {
    QStringList shown;
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
      if (!item->isVisible() || item->opacity() <= 0) return;
      const QString text = item->property("text").toString();
      if (item->inherits("QQuickText") && text.contains(typed)) {
        const QFontMetricsF metrics(item->property("font").value<QFont>());
        const qreal natural =
            item->implicitWidth() - item->property("leftPadding").toReal() - item->property("rightPadding").toReal();
        if (qAbs(natural - metrics.horizontalAdvance(text)) > 2)
          faults << QStringLiteral("%1 lays out \"%2\" %3 px wide, not %4 px")
                        .arg(item->objectName(), text)
                        .arg(natural)
                        .arg(metrics.horizontalAdvance(text));
        QString type = QString::fromLatin1(item->metaObject()->className()).section(QLatin1Char('_'), 0, 0);
        for (QObject* o = item->parent(); o; o = o->parent())
          if (QString::fromLatin1(o->metaObject()->className()).startsWith(QStringLiteral("AppToolTip")))
            type = QStringLiteral("AppToolTip");
        shown << type + QLatin1Char(':') + item->objectName();
      }
      for (QQuickItem* child : item->childItems()) walk(child);
    };
    walk(ui().view().contentItem());
    return shown;
  }

  // The id the intake gave the album at this place of the awaiting list.
  QString albumId(int i) {
    return f->services->lists->awaitingList().value(i) ? f->services->lists->awaitingList()[i]->id : QString();
  }

  // The lines have come in: clicks land where the items are.
  bool linesInPlace(const QStringList& ids) {
    return ui().waitUntil([&]() {
      for (const QString& id : ids) {
        QQuickItem* line = ui().item(QStringLiteral("awaitingAlbum_") + id);
        if (!line || line->property("reveal").toReal() < 1.0 || line->opacity() < 1.0) return false;
      }
      return true;
    });
  }

  // A purchase of a two-CD hi-res album (its second CD one track) and a CD-quality album.
  void purchase() {
    Json token = f->token(QStringLiteral("tok"), 2, 3);
    token["metadata"]["tracks"][2]["track_disc"] = 2;
    token["purchase"][1]["bit_depth"] = 16;
    token["purchase"][1]["sampling_rate"] = 44100;
    f->store->addToken(QStringLiteral("tok"), token);
    fireAndForget(f->services->intake->updateOrderProducts(QStringLiteral("tok")), QStringLiteral("test"));
  }

 private Q_SLOTS:
  void init() {
    failOnWarnings();
    f = std::make_unique<ScreenFixture>();
    chooser = std::make_unique<PluginGuard<platform::FileChooser>>(std::make_shared<FakeFileChooser>());
    home = std::make_unique<HomeController>(f->registry());
    ui().load(QStringLiteral("views/home/HomeView.qml"),
              {{QStringLiteral("controller"), QVariant::fromValue(home.get())}});
  }
  void cleanup() {
    ui().grabIfFailed();
    f->ui.reset();
    home.reset();
    chooser.reset();
    f.reset();
  }

  void firstFormatThenAdd() {
    f->services->settings().setIsFirstLaunch(true);
    purchase();
    QVERIFY(ui().waitForItem(QStringLiteral("awaitingView")));
    QTRY_COMPARE(f->services->lists->awaitingCount(), 2);
    const QString a1 = albumId(0), a2 = albumId(1);
    QTRY_VERIFY(ui().item(QStringLiteral("awaitingAlbum_") + a2));
    QQuickItem* add = ui().item(QStringLiteral("addToQueueButton"));
    QVERIFY(!add->isEnabled());
    QVERIFY(ui().item(QStringLiteral("firstLaunchMessage")));
    QCOMPARE(text(inAlbum(a1, "formatText")), qtTrId("awaiting_format_please_select"));
    QCOMPARE(text(inAlbum(a1, "albumQuality")), QStringLiteral("24-Bit - 96 kHz"));

    // The CD-quality album offers CD quality and lossy formats, headers disabled.
    QVERIFY(clickIn(a2, "formatSelector"));
    QVERIFY(ui().waitForItem(QStringLiteral("formatEntry_MP3")));
    QCOMPARE(inAlbum(a1, "formatArrow")->property("glyph").toString(), QStringLiteral("arrow_drop_up"));
    QVERIFY(!ui().item(QStringLiteral("formatEntry_FLAC")));
    QQuickItem* header = ui().item(QStringLiteral("formatHeader"));
    QVERIFY(header && !header->isEnabled());
    QVERIFY(clickSettled(QStringLiteral("formatEntry_MP3")));
    QTRY_VERIFY(!ui().item(QStringLiteral("firstLaunchMessage")));
    QTRY_COMPARE(text(inAlbum(a1, "formatText")), QStringLiteral("MP3"));
    QCOMPARE(text(inAlbum(a2, "formatText")), QStringLiteral("MP3"));
    QCOMPARE(inAlbum(a1, "formatArrow")->property("glyph").toString(), QStringLiteral("arrow_drop_down"));
    QVERIFY(add->isEnabled());

    // The hi-res album offers the lossless group too.
    QVERIFY(clickIn(a1, "formatSelector"));
    QVERIFY(ui().waitForItem(QStringLiteral("formatEntry_FLAC CD")));
    QVERIFY(ui().item(QStringLiteral("formatEntry_FLAC")));
    QVERIFY(clickSettled(QStringLiteral("formatEntry_FLAC CD")));
    QTRY_COMPARE(text(inAlbum(a1, "formatText")), QStringLiteral("FLAC CD"));

    QVERIFY(ui().click(QStringLiteral("addToQueueButton")));
    QTRY_VERIFY(!ui().item(QStringLiteral("awaitingLayer")));
    QVERIFY(ui().waitForItem(QStringLiteral("toast")));
    QCOMPARE(text(ui().item(QStringLiteral("toastMessage"))), QStringLiteral("2 ") + qtTrId("toast_albums_added"));
    QCOMPARE(f->services->lists->downloadList().size(), 2);
    QCOMPARE(f->services->lists->downloadList()[0]->format, QStringLiteral("FLAC CD"));
    QCOMPARE(f->services->lists->downloadList()[1]->baseFolder, f->services->music());
    QTRY_VERIFY(!ui().item(QStringLiteral("toast")));
  }

  // A CD with a single track is shown and can be removed; removing the last
  // content of an album removes it; the count shows what will be downloaded.
  void removeContent() {
    purchase();
    QTRY_COMPARE(f->services->lists->awaitingCount(), 2);
    const QString a1 = albumId(0), a2 = albumId(1);
    QVERIFY(linesInPlace({a1, a2}));
    QCOMPARE(text(inAlbum(a1, "albumTrackCount")), QStringLiteral("3"));
    QVERIFY(clickIn(a1, "albumChevron"));
    QTRY_VERIFY(inAlbum(a1, "cdGroup_2"));
    QVERIFY(inAlbum(a1, "cdGroup_1"));
    QVERIFY(inAlbum(a1, "trackRow_1003"));
    QQuickItem* cd2 = inAlbum(a1, "cdGroup_2");
    // Its button says which CD it removes.
    QCOMPARE(text(find(cd2, QStringLiteral("removeCd"))), QStringLiteral("Remove CD 2"));
    ui().clickAt(settledCentre(find(cd2, QStringLiteral("removeCd"))));
    QTRY_VERIFY(!inAlbum(a1, "cdGroup_2"));
    QCOMPARE(text(inAlbum(a1, "albumTrackCount")), QStringLiteral("2"));

    // A single-CD album: its extra, then its tracks, with the row's button
    // (the first album closed again, so that the rows are in view).
    QVERIFY(clickIn(a1, "albumChevron"));
    QTRY_VERIFY(!inAlbum(a1, "cdGroup_1"));
    QVERIFY(clickIn(a2, "albumChevron"));
    QTRY_VERIFY(inAlbum(a2, "goodieRow_0"));
    const auto removeRow = [&](const QString& row) {
      QQuickItem* r = inAlbum(a2, row);
      QVERIFY(r);
      QQuickItem* button = find(r, QStringLiteral("removeRow"));
      const QPointF at = settledCentre(button);
      QTest::mouseMove(&ui().view(), at.toPoint());
      QTRY_COMPARE(button->opacity(), 1.0);  // shown while the pointer is over the row
      ui().clickAt(at);
    };
    removeRow(QStringLiteral("goodieRow_0"));
    QTRY_VERIFY(!inAlbum(a2, "goodieRow_0"));
    for (const QString& id : {QStringLiteral("2001"), QStringLiteral("2002")}) {
      removeRow(QStringLiteral("trackRow_") + id);
      QTRY_VERIFY(!inAlbum(a2, QStringLiteral("trackRow_") + id));
    }
    removeRow(QStringLiteral("trackRow_2003"));
    QTRY_VERIFY(!ui().item(QStringLiteral("awaitingAlbum_") + a2));
    QCOMPARE(f->services->lists->awaitingCount(), 1);

    QVERIFY(clickIn(a1, "removeAlbum"));
    QTRY_VERIFY(!ui().item(QStringLiteral("awaitingLayer")));
    QVERIFY(f->services->lists->downloadList().isEmpty());
  }

  // Closing discards what waits; BROWSE opens the picker from the keyboard.
  void browseAndClose() {
    QDir().mkpath(f->services->dir.path() + QStringLiteral("/Picked"));
    static_cast<FakeFileChooser&>(*chooser->plugin).answer = f->services->dir.path() + QStringLiteral("/Picked");
    purchase();
    QVERIFY(ui().waitForItem(QStringLiteral("awaitingView")));
    QTRY_COMPARE(text(ui().item(QStringLiteral("folderPath"))), f->services->music());
    QQuickItem* browse = ui().item(QStringLiteral("browseButton"));
    QCOMPARE(text(browse), qtTrId("btn_browse").toUpper());
    QAccessible::setActive(true);
    QCOMPARE(QAccessible::queryAccessibleInterface(browse)->text(QAccessible::Name), text(browse));
    for (int i = 0; i < 10 && !browse->hasActiveFocus(); ++i) ui().press(Qt::Key_Tab);
    QVERIFY(browse->hasActiveFocus());
    ui().press(Qt::Key_Return);
    QTRY_COMPARE(text(ui().item(QStringLiteral("folderPath"))), f->services->dir.path() + QStringLiteral("/Picked"));

    QVERIFY(ui().click(QStringLiteral("awaitingClose")));
    QTRY_VERIFY(!ui().item(QStringLiteral("awaitingLayer")));
    QCOMPARE(f->services->lists->awaitingCount(), 0);
    QVERIFY(f->services->lists->downloadList().isEmpty());
    QVERIFY(ui().item(QStringLiteral("downloadsView")));
  }

  // What assistive tools do: each control of the review does through its
  // accessibility action what a click does. A stray Escape keeps the review.
  void accessibleActionsActLikeClicks() {
    QDir().mkpath(f->services->dir.path() + QStringLiteral("/Picked"));
    static_cast<FakeFileChooser&>(*chooser->plugin).answer = f->services->dir.path() + QStringLiteral("/Picked");
    f->services->settings().setIsFirstLaunch(true);
    purchase();
    QTRY_COMPARE(f->services->lists->awaitingCount(), 2);
    const QString a1 = albumId(0), a2 = albumId(1);
    QVERIFY(linesInPlace({a1, a2}));
    const QString press = QAccessibleActionInterface::pressAction();
    struct Case {
      const char* what;
      std::function<QQuickItem*()> control;
      std::function<bool()> done;
    };
    const QList<Case> cases{
        {"chevron", [&] { return inAlbum(a1, "albumChevron"); }, [&] { return inAlbum(a1, "cdGroup_2") != nullptr; }},
        {"remove a CD", [&] { return find(inAlbum(a1, "cdGroup_2"), QStringLiteral("removeCd")); },
         [&] { return !inAlbum(a1, "cdGroup_2") && text(inAlbum(a1, "albumTrackCount")) == QStringLiteral("2"); }},
        {"format menu", [&] { return inAlbum(a2, "formatSelector"); },
         [&] { return ui().item(QStringLiteral("formatEntry_MP3")) != nullptr; }},
        {"format entry", [&] { return ui().item(QStringLiteral("formatEntry_MP3")); },
         [&] {
           return !ui().item(QStringLiteral("formatMenu")) && text(inAlbum(a2, "formatText")) == QStringLiteral("MP3");
         }},
        {"browse", [&] { return ui().item(QStringLiteral("browseButton")); },
         [&] { return text(ui().item(QStringLiteral("folderPath"))).endsWith(QStringLiteral("/Picked")); }},
    };
    for (const Case& c : cases) {
      QVERIFY2(ui().accessibleAction(c.control(), press), c.what);
      QVERIFY2(ui().waitUntil(c.done), c.what);
    }
    // Keys are handled as they come: had Escape dropped the review, it would be gone now.
    ui().press(Qt::Key_Escape);
    QVERIFY(ui().item(QStringLiteral("awaitingLayer")));
    QCOMPARE(f->services->lists->awaitingCount(), 2);
    QVERIFY(ui().accessibleAction(QStringLiteral("addToQueueButton"), press));
    QTRY_VERIFY(!ui().item(QStringLiteral("awaitingLayer")));
    QCOMPARE(f->services->lists->downloadList().size(), 2);
  }

  // Titles, names and folders come from the store and the disk: they are
  // shown as typed, never read as markup, and the address of an <img> in them
  // is never fetched. Checked on the awaiting screen, its tooltips, and the
  // download queue.
  void storeTextIsShownAsTyped() {
    faults.clear();
    FakeHttpServer probe;
    probe.handle(QStringLiteral("/"), [](const QHttpServerRequest&, QHttpServerResponder& responder) {
      QByteArray png;
      QBuffer buffer(&png);
      QImage(4, 4, QImage::Format_RGB32).save(&buffer, "PNG");
      responder.write(png, "image/png");
    });
    const QString hostile =
        QStringLiteral("Rich <b>Bold</b><img src=\"%1/probe.png\">").arg(probe.baseUrl().toString());
    const std::string h = hostile.toStdString();
    Json token = f->token(QStringLiteral("tok"), 1, 2);
    Json& album = token["metadata"]["albums"][0];
    album["title"] = h;
    album["version"] = h;
    album["artists"] = Json::array({{{"name", h}}});
    album["genre"]["name"] = h;
    for (Json& t : token["metadata"]["tracks"]) {
      t["title"] = h;
      t["version"] = h;
      t["work"] = h;
      t["performer"]["name"] = h;
      t["genre"]["name"] = h;
    }
    f->store->addToken(QStringLiteral("tok"), token);
    const QString folder = f->services->dir.path() + QLatin1Char('/') + hostile;
    QVERIFY(QDir().mkpath(folder));
    static_cast<FakeFileChooser&>(*chooser->plugin).answer = folder;
    fireAndForget(f->services->intake->updateOrderProducts(QStringLiteral("tok")), QStringLiteral("test"));

    QTRY_COMPARE(f->services->lists->awaitingCount(), 1);
    const QString id = albumId(0);
    QVERIFY(linesInPlace({id}));
    QVERIFY(clickIn(id, "albumChevron"));
    QTRY_VERIFY(inAlbum(id, "trackRow_1001"));
    QVERIFY(clickSettled(QStringLiteral("browseButton")));
    QTRY_COMPARE(text(ui().item(QStringLiteral("folderPath"))), folder);
    // The tooltip of a cut title shows it whole.
    QTest::mouseMove(&ui().view(), settledCentre(inAlbum(id, "albumTitle")).toPoint());
    QTRY_VERIFY(shownAsTyped(hostile).contains(QStringLiteral("AppToolTip:")));
    const QStringList awaiting = shownAsTyped(hostile);
    QVERIFY2(awaiting.size() >= 5, qPrintable(awaiting.join(QLatin1Char(' '))));

    QVERIFY(ui().click(QStringLiteral("addToQueueButton")));
    QTRY_VERIFY(!ui().item(QStringLiteral("awaitingLayer")));
    QQuickItem* line = ui().waitForItem(QStringLiteral("queueAlbum_") + id);
    QVERIFY(line);
    ui().clickAt(settledCentre(findVisible(line, QStringLiteral("albumChevron"))));
    QTRY_VERIFY(ui().item(QStringLiteral("queueTrack_1001")));
    const QStringList queue = shownAsTyped(hostile);
    QVERIFY2(queue.size() >= 3, qPrintable(queue.join(QLatin1Char(' '))));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));

    // An image the window does fetch, after everything above was laid out:
    // once it has arrived, an image named in a text would have too.
    QQmlComponent image(ui().view().engine());
    image.setData(
        QStringLiteral("import QtQuick\nImage { source: \"%1/control.png\" }").arg(probe.baseUrl().toString()).toUtf8(),
        QUrl());
    std::unique_ptr<QObject> control(image.create());
    QVERIFY(control);
    qobject_cast<QQuickItem*>(control.get())->setParentItem(ui().view().contentItem());
    QTRY_COMPARE(probe.requestsTo(QStringLiteral("/control.png")).size(), 1);
    QCOMPARE(probe.requests().size(), 1);
  }
};

QTEST_MAIN(TestUiAwaiting)
#include "test_ui_awaiting.moc"
