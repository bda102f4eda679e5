// The window's folder picker: the platform's file chooser opens the Qt Quick
// folder dialog in the window and hands back the folder, or nothing.

#include "ui_harness.h"

#include "core/app_localizations.h"
#include "core/async.h"
#include "core/theme/theme_manager.h"
#include "core/ui/qml_folder_picker.h"
#include "coro_test.h"

#include <QQuickItem>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace zd;
using namespace zd::test;

namespace {
QCoro::Task<> pickInto(QmlFolderPicker* picker, QString start, std::optional<std::optional<QString>>* out) {
  *out = co_await picker->pick(QStringLiteral("Download folder"), start);
}
}  // namespace

class TestUiFolderPicker : public QObject {
  Q_OBJECT
  QTemporaryDir dir;
  std::unique_ptr<QmlFolderPicker> picker;
  std::unique_ptr<UiHarness> ui;

  QObject* dialog() { return ui->object(QStringLiteral("folderPickerDialog")); }

  // The first shown item under the window's root that satisfies the test.
  QQuickItem* findItem(const std::function<bool(QQuickItem*)>& test) {
    QList<QQuickItem*> pending{ui->view().contentItem()};
    while (!pending.isEmpty()) {
      QQuickItem* item = pending.takeFirst();
      if (item->isVisible() && test(item)) return item;
      pending += item->childItems();
    }
    return nullptr;
  }

  // Qt's own chooser speaks the interface's language and wears the theme:
  // its buttons in German, its ground, list and path bar in the dark palette.
  void checkLanguageAndTheme() {
    AppLocalizations::instance().setLocale(QStringLiteral("de"), QStringLiteral("DE"));
    ui->theme().setTheme(ThemeMode::dark);
    const auto restore = qScopeGuard([this] {
      AppLocalizations::instance().setLocale(QStringLiteral("en"), QStringLiteral("US"));
      ui->theme().setTheme(ThemeMode::light);
    });
    std::optional<std::optional<QString>> result;
    fireAndForget(pickInto(picker.get(), dir.path(), &result), QStringLiteral("test"));
    QTRY_VERIFY(dialog() && dialog()->property("visible").toBool());
    QTRY_VERIFY(findItem([](QQuickItem* item) { return item->property("text").toString() == "Abbrechen"; }));

    const QColor ground = ui->theme().color(AppColor::scaffoldBackground);
    auto* palette = ui->view().property("palette").value<QObject*>();
    QVERIFY(palette);
    QCOMPARE(palette->property("window").value<QColor>(), ground);
    QQuickItem* bar = findItem([](QQuickItem* item) {
      return item->metaObject()->indexOfProperty("upButton") >= 0 &&
             item->metaObject()->indexOfProperty("textField") >= 0;
    });
    QVERIFY(bar);
    auto* barGround = bar->property("background").value<QObject*>();
    QVERIFY(barGround);
    QCOMPARE(barGround->property("color").value<QColor>(), ui->theme().color(AppColor::txtBoxBg));

    // Back to light: the window's palette follows.
    ui->theme().setTheme(ThemeMode::light);
    QCOMPARE(palette->property("window").value<QColor>(), ui->theme().color(AppColor::scaffoldBackground));
    QCOMPARE(barGround->property("color").value<QColor>(), ui->theme().color(AppColor::txtBoxBg));
    ui->press(Qt::Key_Escape);
    QTRY_VERIFY(result.has_value());
  }

 private Q_SLOTS:
  void init() {
    failOnWarnings();
    picker = std::make_unique<QmlFolderPicker>();
    ui = std::make_unique<UiHarness>();
    ui->load(QString::fromUtf8(qgetenv("ZD_SOURCE_DIR")) + QStringLiteral("/tests/ui/home/FolderPickerTest.qml"),
             {{QStringLiteral("picker"), QVariant::fromValue(picker.get())}});
    QCOMPARE(QmlFolderPicker::active(), picker.get());
  }
  void cleanup() {
    if (ui) ui->grabIfFailed();
    ui.reset();
    QVERIFY(!QmlFolderPicker::active());
    picker.reset();
  }

  // One test: the dialog module's style is set once per process.
  void pickAndCancel() {
    checkLanguageAndTheme();
    QDir(dir.path()).mkdir(QStringLiteral("Music"));
    const QString music = dir.path() + QStringLiteral("/Music");
    std::optional<std::optional<QString>> result;
    fireAndForget(pickInto(picker.get(), dir.path(), &result), QStringLiteral("test"));
    QTRY_VERIFY(dialog() && dialog()->property("visible").toBool());
    QCOMPARE(dialog()->property("title").toString(), QStringLiteral("Download folder"));
    QCOMPARE(dialog()->property("currentFolder").toUrl(), QUrl::fromLocalFile(dir.path()));
    // A second request while the picker is open answers nothing at once.
    QCOMPARE(runTask(picker->pick(QString(), dir.path())), std::nullopt);

    dialog()->setProperty("selectedFolder", QUrl::fromLocalFile(music));
    QVERIFY(QMetaObject::invokeMethod(dialog(), "accept"));
    QTRY_VERIFY(result.has_value());
    QCOMPARE(*result, std::optional<QString>(music));

    result.reset();
    fireAndForget(pickInto(picker.get(), dir.path() + QStringLiteral("/gone"), &result), QStringLiteral("test"));
    QTRY_VERIFY(dialog()->property("visible").toBool());
    ui->press(Qt::Key_Escape);
    QTRY_VERIFY(result.has_value());
    QCOMPARE(*result, std::optional<QString>());

    // A window that goes while its picker is open answers as cancelled.
    result.reset();
    fireAndForget(pickInto(picker.get(), dir.path(), &result), QStringLiteral("test"));
    QTRY_VERIFY(dialog() && dialog()->property("visible").toBool());
    ui.reset();
    QTRY_VERIFY(result.has_value());
    QCOMPARE(*result, std::optional<QString>());
  }
};

QTEST_MAIN(TestUiFolderPicker)
#include "test_ui_folder_picker.moc"
