/*
 * Checks two text functions with tables of input and expected output. One turns a link into a
 * percent-encoded token, the other picks a purchase link out of pasted text or returns nothing.
 * The last test feeds the token function huge, binary and malformed text, where the size or
 * character range of the result is checked instead of a full expected string.
 */
#include "core/link_token.h"

#include "core/link_token.h"

#include <QTest>

using zd::getTokenFromUrl;
using zd::purchaseLinkIn;

class TestLinkToken : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void token_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("token");
    QTest::newRow("plain link") << "zmb:abc123"
                                << "abc123";
    // Four characters remain after the scheme and the result is the fixed fallback; one more, nine
    // in total, is enough for a real token.
    QTest::newRow("8 characters") << "zmb:abcd"
                                  << "tokenrep";
    QTest::newRow("9 characters") << "zmb:abcde"
                                  << "abcde";
    QTest::newRow("empty") << ""
                           << "tokenrep";
    QTest::newRow("reserved characters") << "zmb:a b/c+d=e,f"
                                         << "a%20b%2Fc%2Bd%3De%2Cf";
    QTest::newRow("unreserved unchanged") << "zmb:Az09-_.!~*'()"
                                          << "Az09-_.!~*'()";
    // The accented letter becomes two UTF-8 bytes, each escaped on its own: %C3%A9.
    QTest::newRow("non-ASCII as UTF-8") << QString::fromUtf8("zmb:caf\u00e9xx") << "caf%C3%A9xx";
    QTest::newRow("percent itself") << "zmb:100%sure"
                                    << "100%25sure";
    // The prefix is cut by length, not compared: "http" goes and "://example" is encoded.
    QTest::newRow("any scheme, four dropped") << "http://example"
                                              << "%3A%2F%2Fexample";
  }
  void token() {
    QFETCH(QString, url);
    QFETCH(QString, token);
    QCOMPARE(getTokenFromUrl(url), token);
  }

  // Text pasted or dropped into the window: the link, or nothing.
  void pastedText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("link");
    QTest::newRow("link") << "zmb:abc123"
                          << "zmb:abc123";
    QTest::newRow("white space around") << " \t zmb:abc123\r\n"
                                        << "zmb:abc123";
    QTest::newRow("scheme in capitals") << "ZMB:abc123"
                                        << "ZMB:abc123";
    // The scheme's 4 characters plus the rest make exactly the maximum length, which is still
    // accepted; the "too long" row is 4 over it.
    QTest::newRow("longest") << "zmb:" + QString(zd::kMaxPurchaseLinkLength - 4, QLatin1Char('x'))
                             << "zmb:" + QString(zd::kMaxPurchaseLinkLength - 4, QLatin1Char('x'));
    QTest::newRow("web address") << "https://store.example/zmb:abc" << QString();
    QTest::newRow("empty") << "" << QString();
    QTest::newRow("white space only") << " \n " << QString();
    QTest::newRow("scheme alone") << "zmb:" << QString();
    QTest::newRow("two links") << "zmb:abc zmb:def" << QString();
    QTest::newRow("line break inside") << "zmb:abc\ndef" << QString();
    QTest::newRow("control character inside") << QStringLiteral("zmb:abc") + QChar(0x7f) + "def" << QString();
    QTest::newRow("a sentence with a link") << "my link: zmb:abc123" << QString();
    QTest::newRow("too long") << "zmb:" + QString(zd::kMaxPurchaseLinkLength, QLatin1Char('x')) << QString();
    // Trimmed, this would be a valid link, yet nothing is expected: the surrounding white space is
    // not free of the length limit.
    QTest::newRow("very long text") << QString(1024 * 1024, QLatin1Char(' ')) + "zmb:abc123" << QString();
  }
  void pastedText() {
    QFETCH(QString, text);
    QFETCH(QString, link);
    // A missing result is compared as an empty string, which is how the tables write "nothing".
    QCOMPARE(purchaseLinkIn(text).value_or(QString()), link);
  }

  void hostileLinks() {
    // Very long, binary and broken text must come back as a clean token.
    const QString huge = QStringLiteral("zmb:") + QString(1024 * 1024, QLatin1Char('x'));
    // The letter x needs no escaping, so the size shows that nothing was cut off.
    QCOMPARE(getTokenFromUrl(huge).size(), 1024 * 1024);
    QString binary = QStringLiteral("zmb:");
    for (int i = 0; i < 256; ++i) binary += QChar(i);
    const QString encoded = getTokenFromUrl(binary);
    // Control characters, the space and bytes above 126 must have been escaped, leaving visible
    // ASCII.
    for (QChar c : encoded) QVERIFY(c.unicode() > 32 && c.unicode() < 127);
    // A lone surrogate (a broken pair cut by the four dropped characters).
    QString broken = QStringLiteral("zmb:") + QChar(0xDC00) + QStringLiteral("abcdef");
    const QString out = getTokenFromUrl(broken);
    // What replaces the surrogate is left open; the text after it must survive.
    QVERIFY(out.endsWith(QStringLiteral("abcdef")));
    for (QChar c : out) QVERIFY(c.unicode() < 127);
  }
};

QTEST_GUILESS_MAIN(TestLinkToken)
#include "test_link_token.moc"
