/*
 * Checks how SemVer reads and orders version texts, with a table for each. parse() compares the
 * normalized text where reading succeeds and expects an empty result otherwise. precedence() needs
 * both texts to be readable, then compares them in both directions.
 */
#include "core/semver.h"

#include <QTest>

using zd::SemVer;

class TestSemVer : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void parse_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    // Not looked at when valid is false; a short form is filled up with zeros, so "2" becomes
    // "2.0.0".
    QTest::addColumn<QString>("normalized");
    QTest::newRow("full") << "1.2.3" << true << "1.2.3";
    QTest::newRow("major only") << "2" << true << "2.0.0";
    QTest::newRow("major.minor") << "2.1" << true << "2.1.0";
    QTest::newRow("pre-release") << "2.0.0-beta.1" << true << "2.0.0-beta.1";
    QTest::newRow("build") << "1.4.2+77" << true << "1.4.2+77";
    QTest::newRow("pre and build") << "1.0.0-rc.1+abc.5" << true << "1.0.0-rc.1+abc.5";
    QTest::newRow("empty") << "" << false << "";
    QTest::newRow("letters") << "abc" << false << "";
    QTest::newRow("four numbers") << "1.2.3.4" << false << "";
    QTest::newRow("empty identifier") << "1.0.0-a..b" << false << "";
    QTest::newRow("trailing dot") << "1." << false << "";
    // A main number too large is refused, unlike the long pre-release identifier in the precedence
    // table.
    QTest::newRow("huge number") << "99999999999999999999999.0.0" << false << "";
  }
  void parse() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QString, normalized);
    const auto v = SemVer::parse(text);
    QCOMPARE(v.has_value(), valid);
    if (v) QCOMPARE(v->toString(), normalized);
  }

  // Sign of compare(a, b).
  void precedence_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("order");
    QTest::newRow("newer major") << "2.0.0" << "1.9.9" << 1;
    QTest::newRow("same") << "2.0.0" << "2.0.0" << 0;
    QTest::newRow("beta above older release") << "2.0.0-beta" << "1.9.9" << 1;
    // As text "1.10.0" would sort below "1.9.0"; the parts must be compared as numbers.
    QTest::newRow("numeric minor") << "1.10.0" << "1.9.0" << 1;
    QTest::newRow("short form equals full") << "2" << "2.0.0" << 0;
    QTest::newRow("pre-release below release") << "1.0.0-alpha" << "1.0.0" << -1;
    QTest::newRow("numeric identifiers numerically") << "1.0.0-2" << "1.0.0-10" << -1;
    QTest::newRow("numeric below text") << "1.0.0-1" << "1.0.0-alpha" << -1;
    QTest::newRow("text identifiers as text") << "1.0.0-alpha" << "1.0.0-beta" << -1;
    // When the shared identifiers are equal, the version with more of them ranks higher.
    QTest::newRow("more identifiers higher") << "1.0.0-alpha.1" << "1.0.0-alpha" << 1;
    QTest::newRow("semver example chain") << "1.0.0-beta.11" << "1.0.0-rc.1" << -1;
    QTest::newRow("build ignored") << "1.0.0+1" << "1.0.0+2" << 0;
    // 10^20 does not fit into 64 bits, so the comparison must cope with identifiers beyond the
    // integer range.
    QTest::newRow("long numeric identifier") << "1.0.0-100000000000000000000" << "1.0.0-99" << 1;
  }
  void precedence() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, order);
    const auto va = SemVer::parse(a);
    const auto vb = SemVer::parse(b);
    QVERIFY(va && vb);
    QCOMPARE(compare(*va, *vb), order);
    // Swapping the arguments must flip the sign, so a row tests its pair both ways and needs no
    // mirrored twin. The results are exactly -1, 0 or 1.
    QCOMPARE(compare(*vb, *va), -order);
  }
};

QTEST_GUILESS_MAIN(TestSemVer)
#include "test_semver.moc"
