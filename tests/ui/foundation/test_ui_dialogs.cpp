/*
 * Opens the dialogs of QmlDialogs in the real DialogLayer.qml page and answers them as a user
 * would, with clicks and keys. A test calls a show method first, which leaves a request in
 * openDialogs and mostly returns a task. It then acts on the window, and test::runTask runs the
 * task to its end to read the answer. Window and dialogs are built anew for each test function and
 * data row, so no open dialog carries over. The language and the unhandled-error handler are not
 * rebuilt that way, so the tests that change them put them back themselves.
 */
#include "coro_test.h"
#include "ui_harness.h"

#include "core/app_localizations.h"
#include "core/async.h"
#include "core/theme/theme_manager.h"
#include "core/ui/qml_dialogs.h"

#include <QAccessible>
#include <QCoroTimer>
#include <QScopeGuard>
#include <QTest>

using namespace zd;
using Kind = DialogRequest::Kind;

namespace {

// Gives the kinds one shape, a task with a bool, so that answers() can run a single table over
// them. The switch has no default case, so a compiler that checks enum switches can point out a
// kind added later.
QCoro::Task<bool> show(QmlDialogs& dialogs, Kind kind) {
  switch (kind) {
    case DialogRequest::DownloadingError:
      return dialogs.showDownloadingError();
    case DialogRequest::ConnectionError:
      return dialogs.showConnectionError();
    case DialogRequest::FolderNotWritable:
      return dialogs.showFolderNotWritableError(QStringLiteral("/media/full disk"));
    case DialogRequest::ClearQueue:
      return dialogs.showClearQueueDialog();
    case DialogRequest::QuitWhileDownloading:
      return dialogs.showQuitWhileDownloadingDialog();
    case DialogRequest::DiskSpace:
      // This call returns no answer to wait for, so a finished task with false stands in. For such
      // a kind the closing is proven by the dialog leaving the window, not by the task.
      dialogs.showDiskSpaceError();
      return []() -> QCoro::Task<bool> { co_return false; }();
    case DialogRequest::LinksUnavailable:
      dialogs.showLinksUnavailableError();
      return []() -> QCoro::Task<bool> { co_return false; }();
    case DialogRequest::Update:
      break;
  }
  // The dialogs come in as a parameter, not as a capture. A coroutine keeps its parameters in its
  // own frame, while captures live in the lambda object, a temporary that is gone after this
  // statement although the task still waits.
  return [](QmlDialogs& d) -> QCoro::Task<bool> {
    // The install callback ends at once. The update rows of the table only cancel, so they never
    // depend on it; updateInstall() brings a callback of its own.
    co_await d.showUpdateDialog([]() -> QCoro::Task<> { co_return; });
    co_return false;
  }(dialogs);
}

}  // namespace

class TestUiDialogs : public QObject {
  Q_OBJECT
  std::unique_ptr<test::UiHarness> ui;
  // The page gets this object as a raw pointer, so it must outlive the window. Members are
  // destroyed in reverse order, which would take it first; cleanup() therefore resets the two by
  // hand.
  std::unique_ptr<QmlDialogs> dialogs;

 private Q_SLOTS:
  // Warnings are turned into failures before the page loads, so that a QML warning during loading
  // counts too.
  void init() {
    test::failOnWarnings();
    dialogs = std::make_unique<QmlDialogs>();
    ui = std::make_unique<test::UiHarness>();
    ui->load(QStringLiteral("core/ui/qml/DialogLayer.qml"),
             {{QStringLiteral("dialogs"), QVariant::fromValue(dialogs.get())}});
    // When a check in init() fails, Qt Test does not run the test function, so no test starts
    // without a layer to show its dialogs.
    QVERIFY(dialogs->hasLayer());
  }
  // The picture of a failure needs the window, so it is taken before anything is reset.
  void cleanup() {
    ui->grabIfFailed();
    ui.reset();
    dialogs.reset();
  }

  // What each user action does to each dialog: closes it with an answer, or
  // leaves it open.
  void answers_data() {
    // The kind travels as an int and is cast back to Kind in answers().
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("answer");
    const QList<std::pair<Kind, const char*>> errors{{DialogRequest::DownloadingError, "downloading error"},
                                                     {DialogRequest::ConnectionError, "connection error"},
                                                     {DialogRequest::FolderNotWritable, "folder not writable"}};
    for (const auto& [kind, name] : errors) {
      QTest::addRow("%s: ok", name) << int(kind) << "confirm" << true << true;
      QTest::addRow("%s: enter", name) << int(kind) << "enter" << true << true;
      // With closes false the answer column is not read: answers() goes on to click OK and expects
      // true.
      QTest::addRow("%s: escape", name) << int(kind) << "escape" << false << false;
      QTest::addRow("%s: outside", name) << int(kind) << "outside" << false << false;
    }
    const int clear = DialogRequest::ClearQueue;
    QTest::newRow("clear queue: clear") << clear << "confirm" << true << true;
    QTest::newRow("clear queue: cancel") << clear << "cancel" << true << false;
    QTest::newRow("clear queue: enter") << clear << "enter" << true << true;
    // Plain Enter answers true, and Enter after Tab answers false. Together the rows show that the
    // key goes to the focused button and not to a fixed default.
    QTest::newRow("clear queue: enter on cancel") << clear << "tab enter" << true << false;
    QTest::newRow("clear queue: space on cancel") << clear << "tab space" << true << false;
    QTest::newRow("clear queue: escape") << clear << "escape" << true << false;
    QTest::newRow("clear queue: outside") << clear << "outside" << true << false;
    const int quit = DialogRequest::QuitWhileDownloading;
    QTest::newRow("quit: quit") << quit << "confirm" << true << true;
    QTest::newRow("quit: keep downloading") << quit << "cancel" << true << false;
    QTest::newRow("quit: enter") << quit << "enter" << true << true;
    QTest::newRow("quit: enter on keep downloading") << quit << "tab enter" << true << false;
    QTest::newRow("quit: space on keep downloading") << quit << "tab space" << true << false;
    QTest::newRow("quit: escape") << quit << "escape" << true << false;
    QTest::newRow("quit: outside") << quit << "outside" << true << false;
    // Even OK expects false here, because show() supplies that value for these two kinds.
    for (const auto& [kind, name] : QList<std::pair<Kind, const char*>>{
             {DialogRequest::DiskSpace, "disk space"}, {DialogRequest::LinksUnavailable, "links unavailable"}}) {
      QTest::addRow("%s: ok", name) << int(kind) << "confirm" << true << false;
      QTest::addRow("%s: outside", name) << int(kind) << "outside" << true << false;
      QTest::addRow("%s: escape", name) << int(kind) << "escape" << true << false;
    }
    // There is no confirm row: OK starts the install callback, which updateInstall() covers. The
    // answer is false throughout, as the wrapper in show() returns nothing else.
    const int update = DialogRequest::Update;
    QTest::newRow("update: cancel") << update << "cancel" << true << false;
    QTest::newRow("update: outside") << update << "outside" << true << false;
    QTest::newRow("update: escape") << update << "escape" << true << false;
  }
  void answers() {
    QFETCH(int, kind);
    QFETCH(QString, action);
    QFETCH(bool, closes);
    QFETCH(bool, answer);
    // The task starts running at the call and stops at its first wait, so the dialog is requested
    // before anyone awaits the answer.
    QCoro::Task<bool> shown = show(*dialogs, Kind(kind));
    QVERIFY(ui->waitForItem(QStringLiteral("dialogConfirm")));
    QCOMPARE(dialogs->openDialogs().size(), 1);

    // The comparisons are exact, so "tab enter" does not also match "enter" and send Return twice.
    if (action == QLatin1String("confirm")) QVERIFY(ui->click(QStringLiteral("dialogConfirm")));
    if (action == QLatin1String("cancel")) QVERIFY(ui->click(QStringLiteral("dialogCancel")));
    if (action == QLatin1String("enter")) ui->press(Qt::Key_Return);
    if (action.startsWith(QLatin1String("tab"))) {
      ui->press(Qt::Key_Tab);
      // Return sent before the focus has moved would still hit the confirming button and answer
      // true, so the test waits for the focus first.
      QTRY_VERIFY(ui->item(QStringLiteral("dialogCancel"))->hasActiveFocus());
      ui->press(action.endsWith(QLatin1String("space")) ? Qt::Key_Space : Qt::Key_Return);
    }
    if (action == QLatin1String("escape")) ui->press(Qt::Key_Escape);
    // A point near the window's top left corner, away from the dialog.
    if (action == QLatin1String("outside")) ui->clickAt(QPointF(8, 8));

    if (closes) {
      // The answer may arrive before the dialog has left the window, so the item is checked with
      // retries afterwards.
      QCOMPARE(test::runTask(std::move(shown), std::chrono::seconds(3)), answer);
      QTRY_VERIFY(!ui->item(QStringLiteral("dialogConfirm")));
      QVERIFY(dialogs->openDialogs().isEmpty());
    } else {
      // That nothing happens cannot be waited for; the pause gives a wrong closing time to show.
      QTest::qWait(100);
      QVERIFY(ui->item(QStringLiteral("dialogConfirm")));
      QCOMPARE(dialogs->openDialogs().size(), 1);
      // Only its button closes it.
      QVERIFY(ui->click(QStringLiteral("dialogConfirm")));
      QCOMPARE(test::runTask(std::move(shown), std::chrono::seconds(3)), true);
    }
  }

  // The question before quitting while downloads run speaks the interface's
  // language, in both themes; its buttons carry their names for assistive
  // tools and are reached with Tab.
  void quitDialogInTheInterfaceLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("country");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QStringList>("texts");  // title, confirm, cancel
    const QStringList en{"Quit while downloading?", "Quit", "Keep downloading"};
    const QStringList ja{"ダウンロード中に終了しますか？", "終了", "ダウンロードを続ける"};
    QTest::newRow("en light") << "en"
                              << "US" << false << en;
    QTest::newRow("en dark") << "en"
                             << "US" << true << en;
    QTest::newRow("ja light") << "ja"
                              << "JP" << false << ja;
    QTest::newRow("ja dark") << "ja"
                             << "JP" << true << ja;
  }
  void quitDialogInTheInterfaceLanguage() {
    QFETCH(QString, language);
    QFETCH(QString, country);
    QFETCH(bool, dark);
    QFETCH(QStringList, texts);
    AppLocalizations::instance().setLocale(language, country);
    ui->theme().setTheme(dark ? ThemeMode::dark : ThemeMode::light);
    // The localizations are one instance for the whole process, so a language left behind would
    // reach later tests. The guard also runs when a failed check returns early, and the window
    // still exists then because cleanup() comes after this function.
    const auto restore = qScopeGuard([this] {
      AppLocalizations::instance().setLocale(QStringLiteral("en"), QStringLiteral("US"));
      ui->theme().setTheme(ThemeMode::light);
    });
    QCoro::Task<bool> shown = dialogs->showQuitWhileDownloadingDialog();
    QQuickItem* confirm = ui->waitForItem(QStringLiteral("dialogConfirm"));
    QVERIFY(confirm);
    QQuickItem* cancel = ui->item(QStringLiteral("dialogCancel"));
    QCOMPARE(ui->item(QStringLiteral("dialogTitle"))->property("text").toString(), texts[0]);
    QVERIFY(!ui->item(QStringLiteral("dialogMessage"))->property("text").toString().isEmpty());
    // Pairs each button with its expected name: in the "en" rows confirm must be called "Quit" and
    // cancel "Keep downloading".
    for (const auto& [item, name] : {std::pair{confirm, texts[1]}, std::pair{cancel, texts[2]}}) {
      QVERIFY(item->isVisible());
      QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(item);
      QVERIFY(accessible);
      QCOMPARE(accessible->role(), QAccessible::Button);
      QCOMPARE(accessible->text(QAccessible::Name), name);
    }
    // The confirming button has the focus; Tab reaches the other one.
    QTRY_VERIFY(confirm->hasActiveFocus());
    ui->press(Qt::Key_Tab);
    QTRY_VERIFY(cancel->hasActiveFocus());
    // Return on the focused cancel button must give false; true would mean that the key went to
    // the confirming one.
    ui->press(Qt::Key_Return);
    QCOMPARE(test::runTask(std::move(shown), std::chrono::seconds(3)), false);
  }

  void linksDialogSaysWhatToDo() {
    dialogs->showLinksUnavailableError();
    QQuickItem* title = ui->waitForItem(QStringLiteral("dialogTitle"));
    QVERIFY(title);
    QCOMPARE(title->property("text").toString(), QStringLiteral("Links cannot be received"));
    QVERIFY(ui->item(QStringLiteral("dialogMessage"))
                ->property("text")
                .toString()
                .contains(QStringLiteral("start it again")));
    QVERIFY(ui->item(QStringLiteral("dialogIcon"))->isVisible());
    QVERIFY(ui->click(QStringLiteral("dialogConfirm")));
    // This kind hands out no task, so the emptied list is the sign that OK closed it.
    QTRY_VERIFY(dialogs->openDialogs().isEmpty());
  }

  void folderDialogNamesTheFolder() {
    QCoro::Task<bool> shown = dialogs->showFolderNotWritableError(QStringLiteral("/media/full disk"));
    QQuickItem* message = ui->waitForItem(QStringLiteral("dialogMessage"));
    QVERIFY(message);
    // The quotation marks are part of the expected text, and the path has a space in it, so the
    // name must appear whole and set off from the sentence.
    QVERIFY(message->property("text").toString().contains(QStringLiteral("\"/media/full disk\"")));
    QVERIFY(ui->click(QStringLiteral("dialogConfirm")));
    QVERIFY(test::runTask(std::move(shown)));
  }

  // OK fetches the package with the dialog open; a failure keeps it open for
  // Cancel, a package that is declined closes it.
  void updateInstall() {
    // attempts counts the calls of the callback, and release is a gate that holds each call until
    // the test opens it. The first call throws, the second returns normally, and so one dialog
    // goes through both outcomes.
    int attempts = 0;
    bool release = false;
    std::function<QCoro::Task<>()> install = [&]() -> QCoro::Task<> {
      ++attempts;
      while (!release) co_await QCoro::sleepFor(std::chrono::milliseconds(10));
      // Closes the gate again before the throw; otherwise the second attempt would run through
      // without waiting.
      release = false;
      if (attempts == 1) throw std::runtime_error("the update package could not be downloaded");
    };
    QStringList unhandled;
    // Collects the errors that reach the handler, so that the failed first attempt can be counted
    // below.
    setUnhandledErrorHandler([&](std::exception_ptr, const QString& where) { unhandled << where; });
    QCoro::Task<> shown = dialogs->showUpdateDialog(install);
    QVERIFY(ui->waitForItem(QStringLiteral("dialogConfirm")));

    QVERIFY(ui->click(QStringLiteral("dialogConfirm")));
    // Checked without retries: the callback must have started by the time the click returns.
    QCOMPARE(attempts, 1);
    QVERIFY(ui->waitForItem(QStringLiteral("dialogBusy")));
    // item() finds disabled items too, as long as they are shown, so the button's state can be
    // read here.
    QVERIFY(!ui->item(QStringLiteral("dialogCancel"))->isEnabled());
    ui->clickAt(QPointF(8, 8));  // no closing while the package comes
    release = true;
    QTRY_VERIFY(!ui->item(QStringLiteral("dialogBusy")));
    QCOMPARE(unhandled.size(), 1);
    QVERIFY(ui->item(QStringLiteral("dialogConfirm")));

    // A double press in one turn of the loop answers once.
    QCOMPARE(dialogs->openDialogs().size(), 1);
    DialogRequest* request = dialogs->openDialogs().first();
    int answers = 0;
    connect(request, &DialogRequest::answered, this, [&answers]() { ++answers; });
    // Both calls happen without the event loop running between them, so the second comes before
    // anything has had a chance to close the dialog.
    request->answer(true);
    request->answer(true);
    QCOMPARE(answers, 1);
    // The second attempt may start later than the answer, hence the retries. The count of 2 also
    // shows that the doubled answer started one attempt, not two.
    QTRY_COMPARE(attempts, 2);
    release = true;
    test::runTask(std::move(shown), std::chrono::seconds(3));
    QTRY_VERIFY(!ui->item(QStringLiteral("dialogConfirm")));
    // The handler refers to a local list, so it is taken out before the function returns.
    setUnhandledErrorHandler({});
  }

  // Several dialogs at once stack; each answers for itself.
  void stacked() {
    dialogs->showDiskSpaceError();
    QCoro::Task<bool> clear = dialogs->showClearQueueDialog();
    QTRY_COMPARE(dialogs->openDialogs().size(), 2);
    // Escape must reach the dialog opened last: the clear queue task ends with false while the
    // disk space dialog stays and is then closed with its own button.
    ui->press(Qt::Key_Escape);
    QCOMPARE(test::runTask(std::move(clear), std::chrono::seconds(3)), false);
    QCOMPARE(dialogs->openDialogs().size(), 1);
    QVERIFY(ui->click(QStringLiteral("dialogConfirm")));
    QTRY_VERIFY(dialogs->openDialogs().isEmpty());
  }
};

QTEST_MAIN(TestUiDialogs)
#include "test_ui_dialogs.moc"
