/*
 * Tests the window's own title buttons and its moving and resizing by pointer, with
 * WindowChromeTest.qml in a real window. The size arithmetic is checked apart from any window
 * through WindowChrome::resized, and the pointer tests then check that drags lead to the same kind
 * of result. Window states and geometry may change some time after the input, so most checks on
 * them retry.
 */
#include "ui_harness.h"

#include "core/ui/window_chrome.h"

#include <QAccessible>
#include <QTest>

using namespace zd;

class TestUiWindow : public QObject {
  Q_OBJECT
  std::unique_ptr<test::UiHarness> ui;

  QQuickView& window() { return ui->view(); }

  // Takes the start in window coordinates and the distance in screen pixels.
  void drag(QPoint from, QPoint by) {
    QTest::mousePress(&window(), Qt::LeftButton, Qt::NoModifier, from);
    // The pointer stays where it was pressed on the screen's moving window:
    // move it in screen terms.
    const QPoint screenFrom = window().mapToGlobal(from);
    QTest::mouseMove(&window(), window().mapFromGlobal(screenFrom + by));
    // Mapped again, because the move may have shifted the window. With the window at (100, 80), a
    // press at (400, 50) is (500, 130) on the screen and its target is (540, 160). Once the window
    // has followed to (140, 110), that target is (400, 50) in the window again.
    QTest::mouseRelease(&window(), Qt::LeftButton, Qt::NoModifier, window().mapFromGlobal(screenFrom + by));
  }

 private Q_SLOTS:
  void init() {
    test::failOnWarnings();
    ui = std::make_unique<test::UiHarness>();
    window().setMinimumSize(QSize(1200, 800));
    // The start is 80 wider and 60 higher than the minimum, which leaves edgesResize() room to
    // shrink before the limit holds.
    window().setGeometry(100, 80, 1280, 860);
    ui->load(qEnvironmentVariable("ZD_SOURCE_DIR") + QStringLiteral("/tests/ui/foundation/WindowChromeTest.qml"));
  }
  void cleanup() {
    ui->grabIfFailed();
    ui.reset();
  }

  void resizedGeometry_data() {
    QTest::addColumn<int>("edges");
    QTest::addColumn<QPoint>("delta");
    QTest::addColumn<QRect>("expected");
    // Must stay equal to the rectangle that resizedGeometry() passes in, since the expected values
    // are worked out from it.
    const QRect start(100, 100, 1300, 900);
    // The 7 down is ignored because a side edge changes only the width: 1300 + 50 = 1350.
    QTest::newRow("right wider") << int(Qt::RightEdge) << QPoint(50, 7) << QRect(100, 100, 1350, 900);
    QTest::newRow("left wider") << int(Qt::LeftEdge) << QPoint(-40, 0) << QRect(60, 100, 1340, 900);
    QTest::newRow("top lower") << int(Qt::TopEdge) << QPoint(0, 30) << QRect(100, 130, 1300, 870);
    QTest::newRow("bottom-right corner") << int(Qt::BottomEdge | Qt::RightEdge) << QPoint(10, 20)
                                         << QRect(100, 100, 1310, 920);
    QTest::newRow("right stops at the minimum") << int(Qt::RightEdge) << QPoint(-500, 0) << QRect(100, 100, 1200, 900);
    // Moving the left edge by 400 would leave a width of 900. The width stops at 1200, so the edge
    // moves just 100, from 100 to 200, and the right side stays at 1400.
    QTest::newRow("left stops, right edge stays") << int(Qt::LeftEdge) << QPoint(400, 0) << QRect(200, 100, 1200, 900);
    // Both directions are limited on their own: 1300 - 1200 and 900 - 800 each allow a shift of
    // 100.
    QTest::newRow("top-left stops both ways")
        << int(Qt::TopEdge | Qt::LeftEdge) << QPoint(500, 500) << QRect(200, 200, 1200, 800);
  }
  void resizedGeometry() {
    QFETCH(int, edges);
    QFETCH(QPoint, delta);
    QFETCH(QRect, expected);
    QCOMPARE(WindowChrome::resized(QRect(100, 100, 1300, 900), Qt::Edges(edges), delta, QSize(1200, 800)), expected);
  }

  void buttons() {
    QVERIFY(ui->click(QStringLiteral("windowMaximize")));
    QTRY_VERIFY(window().windowStates() & Qt::WindowMaximized);
    QTRY_COMPARE(ui->item(QStringLiteral("windowMaximize"))->property("text").toString(),
                 qtTrId("a11y_window_restore"));
    QVERIFY(ui->click(QStringLiteral("windowMaximize")));
    QTRY_VERIFY(!(window().windowStates() & Qt::WindowMaximized));

    QVERIFY(ui->click(QStringLiteral("windowMinimize")));
    QTRY_VERIFY(window().windowStates() & Qt::WindowMinimized);
    // A minimized window offers no button to click, so the test brings it back in code. Closing
    // comes last because it hides the window.
    window().showNormal();
    QTRY_VERIFY(!(window().windowStates() & Qt::WindowMinimized));

    QVERIFY(ui->click(QStringLiteral("windowClose")));
    QTRY_VERIFY(!window().isVisible());
  }

  // Reachable with Tab, pressed with Space or Enter, and named for assistive tools.
  void keyboardAndNames() {
    // Accessibility is switched on before the interfaces are asked for their roles and names.
    QAccessible::setActive(true);
    const QStringList names{QStringLiteral("windowMinimize"), QStringLiteral("windowMaximize"),
                            QStringLiteral("windowClose")};
    const QStringList texts{qtTrId("a11y_window_minimize"), qtTrId("a11y_window_maximize"),
                            qtTrId("a11y_window_close")};
    for (int i = 0; i < names.size(); ++i) {
      QAccessibleInterface* a11y = QAccessible::queryAccessibleInterface(ui->item(names[i]));
      QVERIFY(a11y);
      QCOMPARE(a11y->role(), QAccessible::Button);
      QCOMPARE(a11y->text(QAccessible::Name), texts[i]);
    }
    ui->press(Qt::Key_Tab);
    QTRY_VERIFY(ui->item(QStringLiteral("windowMinimize"))->hasActiveFocus());
    ui->press(Qt::Key_Tab);
    QTRY_VERIFY(ui->item(QStringLiteral("windowMaximize"))->hasActiveFocus());
    ui->press(Qt::Key_Return);
    QTRY_VERIFY(window().windowStates() & Qt::WindowMaximized);
    // The focus is still on the maximize button, so Space undoes what Return did without another
    // Tab.
    ui->press(Qt::Key_Space);
    QTRY_VERIFY(!(window().windowStates() & Qt::WindowMaximized));
  }

  // Without a window manager to move it, the window follows the pointer.
  void dragMoves() {
    const QPoint before = window().position();
    drag(QPoint(400, 50), QPoint(40, 30));
    QTRY_COMPARE(window().position(), before + QPoint(40, 30));
    // Outside the drag area nothing moves.
    drag(QPoint(60, 50), QPoint(40, 30));
    // Gives a wrong move time to happen before the position is compared.
    QTest::qWait(50);
    QCOMPARE(window().position(), before + QPoint(40, 30));
  }

  // Pointer moves stay inside the window: QTest sends no events outside it.
  void edgesResize() {
    // The drags build on each other: the width goes 1280, 1240, 1210 and the height 860, 835,
    // until the corner drag ends at 1200 by 800.
    const QRect before = window().geometry();
    // Pressed 2 pixels inside the border, which must still count as the edge.
    drag(QPoint(before.width() - 2, 400), QPoint(-40, 0));
    QTRY_COMPARE(window().geometry(), QRect(before.topLeft(), before.size() - QSize(40, 0)));
    drag(QPoint(2, 400), QPoint(30, 0));
    QTRY_COMPARE(window().geometry().left(), before.left() + 30);
    // The right side must stay where the first drag left it while the left edge moves.
    QCOMPARE(window().geometry().right(), before.right() - 40);
    drag(QPoint(600, 2), QPoint(0, 25));
    QTRY_COMPARE(window().geometry().top(), before.top() + 25);
    // Never below the minimum size.
    drag(QPoint(window().width() - 2, window().height() - 2), QPoint(-900, -700));
    QTRY_COMPARE(window().size(), QSize(1200, 800));
  }
};

QTEST_MAIN(TestUiWindow)
#include "test_ui_window.moc"
