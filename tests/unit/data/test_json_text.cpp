/*
 * Holds the direct JSON string writers and readers to the results of the JSON library. Texts go
 * out through appendJsonString, from bytes or from a QString, and come back through
 * readJsonString, or through JsonLiteralDecoder when a literal arrives in pieces. Other cases
 * cover what must be refused, how half surrogate pairs are read, and what an error message may
 * contain. The decoder starts after the opening quote, while readJsonString starts on it, so the
 * tests pass them differently cut texts.
 */
#include "core/json.h"
#include "core/json_literal_decoder.h"

#include <QTest>

using namespace zd;

// The direct writers and readers of JSON text must agree with the library's
// own dump and parse, byte for byte.
class TestJsonText : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void stringsMatchLibrary_data() {
    QTest::addColumn<QByteArray>("utf8");
    QTest::newRow("plain") << QByteArray("Symphonies");
    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("quotes and backslashes") << QByteArray("say \"hi\" \\ C:\\dir\\ \\\"x\\\"");
    QTest::newRow("short escapes") << QByteArray("a\bb\fc\nd\re\tf");
    // The zero byte comes from a counted constructor, since a plain C string would end at it.
    QTest::newRow("other controls and DEL") << QByteArray("\x01\x1f\x7f", 3) + QByteArray(1, '\0') + "end";
    QTest::newRow("slash") << QByteArray("AC/DC");
    QTest::newRow("accents and CJK") << QByteArray("Für Elise – 月光の曲");
    // These characters take two UTF-16 units in a QString, so the QString writer has to join the
    // halves to match the library's output.
    QTest::newRow("outside the BMP") << QByteArray("\xF0\x9F\x8E\xB5 \xF0\x9D\x84\x9E");
    QTest::newRow("line separator") << QByteArray("\xE2\x80\xA8");
    QTest::newRow("already escaped JSON") << QByteArray("{\"a\":\"b\\\"c\\\\d\"}");
  }
  void stringsMatchLibrary() {
    QFETCH(QByteArray, utf8);
    // Built with an explicit length so that the row with an embedded zero byte arrives whole.
    const std::string s(utf8.constData(), std::size_t(utf8.size()));
    const std::string expected = Json(s).dump();
    std::string fromBytes;
    // The byte version reports whether its input was valid UTF-8; refusesInvalidUtf8 covers the
    // refusal.
    QVERIFY(appendJsonString(fromBytes, std::string_view(s)));
    QCOMPARE(fromBytes, expected);
    std::string fromQString;
    appendJsonString(fromQString, QString::fromUtf8(utf8));
    QCOMPARE(fromQString, expected);
    std::size_t pos = 0;
    std::string back;
    QVERIFY(readJsonString(expected, pos, back));
    QCOMPARE(back, s);
    // The position goes in at the opening quote and comes out just past the closing one, so a
    // caller can go on reading from there.
    QCOMPARE(pos, expected.size());
    // Escaped again and read twice, as the stored history is.
    std::string twice;
    QVERIFY(appendJsonString(twice, std::string_view(expected)));
    QCOMPARE(twice, Json(expected).dump());
  }

  void readsEveryEscapeForm() {
    // Mixes lower and upper case hex digits, an escaped slash, a surrogate pair that must become
    // one character, and an escaped plain letter.
    const std::string literal = "\"\\u00e9\\u00E9\\/\\ud83c\\udfb5\\u0041\"";
    std::size_t pos = 0;
    std::string out;
    QVERIFY(readJsonString(literal, pos, out));
    QCOMPARE(out, Json::parse(literal).get<std::string>());
  }

  void refusesInvalidLiterals_data() {
    QTest::addColumn<QByteArray>("literal");
    QTest::newRow("unterminated") << QByteArray("\"abc");
    QTest::newRow("raw newline") << QByteArray("\"a\nb\"");
    QTest::newRow("unknown escape") << QByteArray("\"\\x41\"");
    // The closing quote comes where the third hex digit should be.
    QTest::newRow("short unicode escape") << QByteArray("\"\\u12\"");
    QTest::newRow("backslash at the end") << QByteArray("\"abc\\");
    QTest::newRow("no opening quote") << QByteArray("abc\"");
  }
  void refusesInvalidLiterals() {
    QFETCH(QByteArray, literal);
    std::size_t pos = 0;
    std::string out;
    QVERIFY(!readJsonString(std::string_view(literal.constData(), std::size_t(literal.size())), pos, out));
  }

  // An unpaired surrogate (an emoji cut in half) reads as U+FFFD wherever it
  // stands, the same in every reader: the library through parseJson, the
  // literal reader, and the piece decoder however the literal is cut.
  void unpairedSurrogatesReadAsReplacement_data() {
    QTest::addColumn<QByteArray>("content");  // between the quotes
    QTest::addColumn<QString>("text");
    // The replacement character each unpaired half is expected to turn into.
    const QString r(QChar(0xFFFD));
    QTest::newRow("high at the end") << QByteArray("Love \\ud83d") << "Love " + r;
    QTest::newRow("low at the end") << QByteArray("Love \\ude00") << "Love " + r;
    QTest::newRow("high before a character") << QByteArray("\\ud83dx") << r + "x";
    QTest::newRow("low before a character") << QByteArray("\\udc00x") << r + "x";
    QTest::newRow("high before a short escape") << QByteArray("\\ud83d\\n") << r + "\n";
    // The quote after the lone half is escaped, so it belongs to the text and must not end the
    // literal.
    QTest::newRow("high before an escaped quote") << QByteArray("\\uD83D\\\"") << r + "\"";
    QTest::newRow("high before another letter escape") << QByteArray("\\ud83d\\u00E9") << r + QChar(0xE9);
    // The first half stays alone, and the second must still join the third. A reader that dropped
    // the second escape on finding no low half would lose the pair.
    QTest::newRow("high before a high of a pair")
        << QByteArray("\\ud83d\\ud83c\\udfb5") << r + QString::fromUtf8("\xF0\x9F\x8E\xB5");
    QTest::newRow("low before high, both alone") << QByteArray("\\ude00\\ud83d") << r + r;
    QTest::newRow("pair kept") << QByteArray("\\ud83d\\ude00") << QString::fromUtf8("\xF0\x9F\x98\x80");
    // The first backslash escapes the second, so "ud83d" is plain text and nothing is replaced.
    QTest::newRow("escaped backslash, no escape") << QByteArray("\\\\ud83d") << "\\ud83d";
  }
  void unpairedSurrogatesReadAsReplacement() {
    QFETCH(QByteArray, content);
    QFETCH(QString, text);
    const std::string expected = text.toStdString();
    const std::string literal = "\"" + content.toStdString() + "\"";

    // Uses the literal as a key and as an array element, so that the replacement is tested in both
    // places.
    const Json document = parseJson(std::string_view("{" + literal + ":[" + literal + "]}"));
    QCOMPARE(document.begin().key(), expected);
    QCOMPARE(document.begin().value()[0].get<std::string>(), expected);

    std::size_t pos = 0;
    std::string read;
    // The added comma shows that reading stops right behind the closing quote and does not need
    // the text to end there.
    QVERIFY(readJsonString(literal + ",", pos, read));
    QCOMPARE(read, expected);
    QCOMPARE(pos, literal.size());

    // The decoder takes the literal without its opening quote.
    const std::string_view rest = std::string_view(literal).substr(1);
    // Tries each split, including an empty first piece and an empty second one, so a cut also
    // falls inside escapes and between the halves of a pair.
    for (std::size_t cut = 0; cut <= rest.size(); ++cut) {
      JsonLiteralDecoder decoder;
      std::string out;
      QVERIFY(decoder.feed(rest.substr(0, cut), out));
      // A decoder that met the closing quote in the first piece is finished and gets no more
      // input.
      if (!decoder.finished()) QVERIFY(decoder.feed(rest.substr(cut), out));
      QVERIFY(decoder.finished());
      QCOMPARE(out, expected);
    }
    JsonLiteralDecoder byteByByte;
    std::string out;
    for (std::size_t i = 0; i < rest.size() && !byteByByte.finished(); ++i)
      QVERIFY(byteByByte.feed(rest.substr(i, 1), out));
    QCOMPARE(out, expected);
  }

  // A malformed document is refused with where and what went wrong, never
  // with the text read there: it can be a signed address.
  void faultsTellThePlaceNotTheText_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("fault");
    // The text is 46 bytes long and positions count from one, so the missing quote is noticed at
    // byte 47.
    QTest::newRow("cut in an address")
        << QByteArray("[{\"url\":\"https://cdn.example/1.flac?sig=SECRET")
        << "parse error at byte 47: syntax error while parsing value - invalid string: missing closing quote";
    QTest::newRow("raw control character")
        << QByteArray("[\"https://cdn.example/1.flac?sig=SECRET\x01\"]")
        << "at byte 40: syntax error while parsing value - invalid string: control character U+0001 (SOH)";
    QTest::newRow("bad escape") << QByteArray("[\"?sig=SECRET\\q\"]")
                                << "invalid string: forbidden character after backslash";
    QTest::newRow("invalid literal") << QByteArray("[SECRET]")
                                     << "at byte 2: syntax error while parsing value - invalid literal";
    QTest::newRow("invalid UTF-8") << QByteArray("[\"SECRET\xC3\x28\"]") << "ill-formed UTF-8 byte";
    // The message must leave out the number itself too, which the last check of the test looks
    // for.
    QTest::newRow("number too large") << QByteArray("[1e999999]") << "a number out of range";
  }
  void faultsTellThePlaceNotTheText() {
    QFETCH(QByteArray, json);
    QFETCH(QString, fault);
    try {
      (void)parseJson(json);
      QFAIL("not refused");
    } catch (const DecodeError& e) {
      QVERIFY2(e.text().startsWith(QStringLiteral("Invalid JSON")), qPrintable(e.text()));
      QVERIFY2(e.text().contains(fault), qPrintable(e.text()));
      // The marker stands in the part of the input being read when the fault occurs, so a message
      // quoting that text would contain it.
      QVERIFY2(!e.text().contains(QStringLiteral("SECRET")), qPrintable(e.text()));
      QVERIFY2(!e.text().contains(QStringLiteral("1e999999")), qPrintable(e.text()));
    }
  }

  void refusesInvalidUtf8() {
    // Non-empty at the start, to show that a refusal leaves the earlier output as it was, without
    // the valid "a" that precedes the bad bytes.
    std::string out = "x";
    QVERIFY(!appendJsonString(out, std::string_view("a\xC3\x28", 3)));
    QVERIFY(!appendJsonString(out, std::string_view("\xED\xA0\x80", 3)));  // encoded surrogate
    QVERIFY(!appendJsonString(out, std::string_view("\xC0\xAF", 2)));      // overlong
    QCOMPARE(out, std::string("x"));
    // dumpJson still gives text, with replacement characters as the library does.
    const Json bad = std::string("a\xC3\x28");
    // Unlike appendJsonString, dumpJson does not refuse bad UTF-8 but matches the library's
    // replace mode.
    QCOMPARE(dumpJson(bad), bad.dump(-1, ' ', false, Json::error_handler_t::replace));
  }

  void documentsMatchLibrary() {
    // Includes the largest unsigned 64-bit integer, a whole number written as 2.0, a large
    // exponent and an empty key, where a writer could easily drift from the library.
    const Json doc = Json::parse(
        "{\"a\":[1,-2,18446744073709551615,1.5,2.0,1e300,true,false,null],"
        "\"b\":{\"c\":\"d\\\"e\",\"\":{}},\"f\":[],\"g\":\"\\u0001\"}");
    QCOMPARE(dumpJson(doc), doc.dump());
  }

  // A literal cut anywhere into pieces decodes as it does whole; what follows
  // its closing quote is left.
  void decoderTakesAnyCut() {
    const std::string content =
        "plain \\\"q\\\" \\\\ \\/ \\b\\f\\n\\r\\t \\u00e9\\u00E9 \\ud83c\\udfb5 Kl\xC3\xA4nge \xE6\x9C\x88";
    const std::string literal = content + "\"after";
    std::string whole;
    std::size_t pos = 0;
    QVERIFY(readJsonString("\"" + literal, pos, whole));
    // The last cut lies just behind the closing quote, so the first piece alone finishes the
    // literal.
    for (std::size_t cut = 0; cut <= content.size() + 1; ++cut) {
      JsonLiteralDecoder decoder;
      std::string out;
      QVERIFY(decoder.feed(std::string_view(literal).substr(0, cut), out));
      std::size_t consumed = decoder.consumed();
      if (!decoder.finished()) {
        QVERIFY(decoder.feed(std::string_view(literal).substr(cut), out));
        // consumed() counts within the latest piece, so the length of the first piece is added to
        // get the position in the whole literal.
        consumed = cut + decoder.consumed();
      }
      QVERIFY(decoder.finished());
      QCOMPARE(out, whole);
      // The one extra byte is the closing quote; "after" is not consumed.
      QCOMPARE(consumed, content.size() + 1);
    }
    JsonLiteralDecoder byteByByte;
    std::string out;
    // Stops as soon as the quote has been seen, so none of the following text reaches the decoder.
    for (std::size_t i = 0; i < literal.size() && !byteByByte.finished(); ++i)
      QVERIFY(byteByByte.feed(std::string_view(literal).substr(i, 1), out));
    QCOMPARE(out, whole);
  }

  void decoderRefusesInvalidLiterals() {
    // In the last text a high half is waiting for its partner when the broken escape arrives; that
    // must be a refusal, not a replacement character.
    for (const std::string bad : {"a\\xb\"", "a\nb\"", "\\u12g4\"", "\\ud800\\u12g4\""}) {
      JsonLiteralDecoder whole;
      std::string out;
      QVERIFY2(!whole.feed(bad, out), bad.c_str());
      JsonLiteralDecoder pieces;
      bool ok = true;
      // Pieces stop at the first refusal, which may come at a later byte than the one that began
      // the faulty escape.
      for (std::size_t i = 0; i < bad.size() && ok; ++i) ok = pieces.feed(std::string_view(bad).substr(i, 1), out);
      QVERIFY2(!ok, bad.c_str());
    }
  }

  void lonelySurrogateInQString() {
    const QString text = QString(QChar(0xD800)) + QStringLiteral("x");
    std::string out;
    // This overload has no result to check; it must write an unpaired half the same way as
    // QString's own UTF-8 conversion, used below.
    appendJsonString(out, text);
    QCOMPARE(out, Json(text.toStdString()).dump());
  }
};

QTEST_GUILESS_MAIN(TestJsonText)
#include "test_json_text.moc"
