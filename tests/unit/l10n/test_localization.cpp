/*
 * Tests the interface texts by holding two things side by side: the translation sources, parsed
 * from the source tree by readCatalogue, and what qtTrId returns once AppLocalizations has
 * switched locale. Other tests cover locale lookup, the language list, Qt's own texts and live
 * refresh in QML. The locale belongs to one process-wide instance, so cleanup puts it back to
 * en_US, and some tests count on starting there. The English catalogue is read once in
 * initTestCase and serves as the reference. ZD_SOURCE_DIR must point at the source tree, or
 * reading a catalogue aborts the run.
 */
#include "core/app_localizations.h"
#include "core/languages_locales.h"
#include "core/registry.h"
#include "core/ui/qml_setup.h"

#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QXmlStreamReader>

using namespace zd;

namespace {

// Catalogue maps a message id to one of these. The map keeps its ids sorted, so two catalogues can
// be compared by their key lists alone.
struct Message {
  QString source;       // the English text
  QString translation;  // empty when unfinished
};
using Catalogue = QMap<QString, Message>;

// The order matters: tellingTexts pairs texts[i] with kLanguages[i], so a language added here
// needs a text at the same position in every row there. English is the reference and Canadian
// French a partial catalogue, so both have tests of their own.
const QStringList kLanguages = {"de", "es", "fr", "it", "ja", "pt"};

QString l10nDir() { return qEnvironmentVariable("ZD_SOURCE_DIR") + QStringLiteral("/src/app/l10n/"); }

// Makes one forward pass: a message element sets the current id, and the source and translation
// elements that follow are stored under it. An id that occurs twice keeps the later texts.
Catalogue readCatalogue(const QString& name) {
  QFile file(l10nDir() + QStringLiteral("zembra_%1.ts").arg(name));
  // Aborts instead of returning an empty catalogue. QVERIFY is no option here, since it leaves the
  // function with a plain return and this one has a value to give back.
  if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read %s", qPrintable(file.fileName()));
  Catalogue catalogue;
  QXmlStreamReader xml(&file);
  QString id;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == u"message") {
      id = xml.attributes().value(QLatin1String("id")).toString();
    } else if (xml.name() == u"source") {
      catalogue[id].source = xml.readElementText();
    } else if (xml.name() == u"translation") {
      // The attribute has to be read first, because readElementText moves the reader on to the
      // closing tag, where the attributes are gone.
      const bool unfinished = xml.attributes().value(QLatin1String("type")) == u"unfinished";
      const QString text = xml.readElementText();
      // The draft text of an unfinished entry is dropped, so everyLanguageIsComplete reports the
      // key as not translated even if the file holds some words for it.
      catalogue[id].translation = unfinished ? QString() : text;
    }
  }
  // atEnd is also true after a parse error, so a damaged file ends the loop early; without this
  // check the entries read so far would pass for the whole catalogue.
  if (xml.hasError()) qFatal("%s: %s", qPrintable(file.fileName()), qPrintable(xml.errorString()));
  return catalogue;
}

// Keys whose text reads as in English: "key" for every language, "lang key" for one.
QSet<QString> sameAsEnglish(const QString& language) {
  QFile file(l10nDir() + QStringLiteral("same_as_english.txt"));
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) qFatal("cannot read %s", qPrintable(file.fileName()));
  QSet<QString> keys;
  for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
    const QStringList parts = line.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // A # marks a comment only at the start of the first word. Blank lines split into no parts at
    // all and must be skipped before first() is called.
    if (parts.isEmpty() || parts.first().startsWith(QLatin1Char('#'))) continue;
    if (parts.size() == 1) keys << parts.first();
    // For "de some_key" the key counts only when language is "de"; for other languages the line
    // adds nothing. Lines of three or more words match neither case.
    if (parts.size() == 2 && parts.first() == language) keys << parts.last();
  }
  return keys;
}

// A text that C++ hands to the screens, refreshed on a language switch.
class HandedText : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString text READ text NOTIFY textChanged)
 public:
  // Signal is chained to signal: when the language changes, textChanged makes QML bindings on the
  // property read text() again.
  HandedText() {
    connect(&AppLocalizations::instance(), &AppLocalizations::languageChanged, this, &HandedText::textChanged);
  }
  // Looked up on each read and not cached, so the value follows whichever catalogue is in effect
  // at that moment.
  QString text() const { return qtTrId("copyright_title"); }
 Q_SIGNALS:
  void textChanged();
};

}  // namespace

class TestLocalization : public QObject {
  Q_OBJECT
  Catalogue english;

 private Q_SLOTS:
  // Qt Test runs this once before the test functions; a failure here skips them all, as they would
  // have no reference to compare with.
  void initTestCase() {
    english = readCatalogue("en");
    // The loops over the catalogue pass when there is nothing in it. This floor makes sure they
    // have something to check.
    QVERIFY(english.size() > 100);
  }
  // Qt Test calls this after each test function and after each data row, also when one fails.
  // legalAddressFollowsTheLanguage and switchRefreshesQmlAndCppTexts expect en_US at their start.
  void cleanup() { AppLocalizations::instance().setLocale("en", "US"); }

  void englishCatalogueHoldsItsSourceTexts() {
    for (auto it = english.cbegin(); it != english.cend(); ++it) {
      QVERIFY2(it->translation == it->source, qPrintable(it.key()));
      AppLocalizations::instance().setLocale("en", "US");
      // qtTrId gives back the id itself when no catalogue has it, so a key absent from the
      // compiled catalogue shows up as its id in place of the English text.
      QCOMPARE(qtTrId(qPrintable(it.key())), it->source);
    }
  }

  // Every key of the English catalogue is translated in every language, the
  // compiled catalogue gives that translation, and a text reads as in English
  // only where the list of such texts says so.
  void everyLanguageIsComplete_data() {
    QTest::addColumn<QString>("language");
    for (const QString& l : kLanguages) QTest::newRow(qPrintable(l)) << l;
  }
  void everyLanguageIsComplete() {
    QFETCH(QString, language);
    const Catalogue catalogue = readCatalogue(language);
    // Both lists are sorted, so equality means the same set of ids: a missing key fails, and so
    // does one that English does not have.
    QCOMPARE(catalogue.keys(), english.keys());
    const QSet<QString> same = sameAsEnglish(language);
    AppLocalizations::instance().setLocale(language, QString());
    for (auto it = catalogue.cbegin(); it != catalogue.cend(); ++it) {
      const QString& key = it.key();
      QVERIFY2(!it->translation.isEmpty(), qPrintable(key + " is not translated"));
      QVERIFY2(it->source == english[key].source, qPrintable(key + " has another English text"));
      // Holds in both directions. A text equal to English must be listed, and a listed key whose
      // text differs from English fails too, which keeps outdated entries out of the list.
      QVERIFY2((it->translation == it->source) == same.contains(key),
               qPrintable(key + ": " + it->translation + (same.contains(key) ? " differs from" : " is") + " English"));
      // The number of %1 placeholders must match, since a translation that lost one would have no
      // place for the value filled in at run time.
      QCOMPARE(it->translation.count(QStringLiteral("%1")), it->source.count(QStringLiteral("%1")));
      QCOMPARE(qtTrId(qPrintable(key)), it->translation);
    }
  }

  // The texts that identify each language, word for word.
  void tellingTexts_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("texts");  // de, es, fr, it, ja, pt
    QTest::newRow("downloading") << "state_downloading"
                                 << QStringList{"Wird heruntergeladen", "Descargando",    "Téléchargement",
                                                "In download",          "ダウンロード中", "Baixando"};
    QTest::newRow("paused") << "state_paused"
                            << QStringList{"Pausiert", "En pausa", "En pause", "In pausa", "一時停止中", "Pausado"};
    QTest::newRow("converting") << "state_converting" << QStringList{"Wird konvertiert", "Conversión", "Conversion",
                                                                     "Conversione",      "変換中",     "Conversão"};
    QTest::newRow("adding metadata") << "state_adding_metadata"
                                     << QStringList{"Infos werden ergänzt",  "Añadiendo info", "Ajout d'informations",
                                                    "Aggiunta informazioni", "情報を追加中",   "Adicionando infos"};
    QTest::newRow("queued") << "state_queued" << QStringList{"Bereit", "Listo", "Prêt", "Pronto", "準備完了", "Pronto"};
    QTest::newRow("ready") << "state_ready"
                           << QStringList{"Fertig", "Completado", "Terminé", "Completato", "完了", "Concluído"};
    QTest::newRow("error") << "state_error" << QStringList{"Fehler", "Error", "Erreur", "Errore", "エラー", "Erro"};
    QTest::newRow("canceled") << "state_canceled" << QStringList{"Abgebrochen", "Cancelado",      "Annulé",
                                                                 "Annullato",   "キャンセル済み", "Cancelado"};
    QTest::newRow("flac") << "format_flac" << QStringList{"FLAC (empfohlen)",   "FLAC",        "FLAC (recommandé)",
                                                          "FLAC (consigliato)", "FLAC (推奨)", "FLAC (recomendado)"};
    QTest::newRow("about") << "about_us" << QStringList{"ÜBER ZEMBRA", "Acerca de nosotros", "À PROPOS",
                                                        "CHI SIAMO",   "アプリについて",     "SOBRE NÓS"};
  }
  // Goes through all the languages within one row, so the first wrong text ends the row and leaves
  // the languages after it unchecked. Each row needs as many texts as kLanguages has entries.
  void tellingTexts() {
    QFETCH(QString, key);
    QFETCH(QStringList, texts);
    for (int i = 0; i < kLanguages.size(); ++i) {
      AppLocalizations::instance().setLocale(kLanguages[i], QString());
      QCOMPARE(qtTrId(qPrintable(key)), texts[i]);
    }
  }

  // A state label says what state an album is in; it never reads as a button.
  // The plain infinitive (dictionary form) of a verb is what reads as one
  // ("Descargar", "Scaricare", "Beenden", "変換する"): its endings in each
  // language, checked on every state label. German puts the verb last, and
  // its participles in -en carry "ge" ("heruntergeladen", "abgebrochen").
  void stateLabelsAreNotCommands_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("infinitive");
    // Looks at the last word only. "Beenden" ends in "en" and matches; in "Wird heruntergeladen"
    // the lookahead finds "ge" in the last word and rules it out.
    QTest::newRow("de") << "de"
                        << R"((^|\s)(?![^\s]*ge)[^\s]+(en|ern|eln)$)";
    // Any word of the label counts, and at least two letters must precede the ending: "Descargar"
    // is "Descarg" plus "ar", while "Error" ends in "or" and passes.
    QTest::newRow("es") << "es"
                        << R"(\w{2,}(ar|er|ir)\b)";
    QTest::newRow("fr") << "fr"
                        << R"(\w{2,}(er|ir)\b)";
    QTest::newRow("it") << "it"
                        << R"(\w{2,}(are|ere|ire)\b)";
    // Japanese puts no spaces between words, so the ending is tied to the end of the label and not
    // to a word boundary: "変換する" matches, "変換中" does not.
    QTest::newRow("ja") << "ja"
                        << R"((する|します)$)";
    QTest::newRow("pt") << "pt"
                        << R"(\w{2,}(ar|er|ir)\b)";
  }
  void stateLabelsAreNotCommands() {
    QFETCH(QString, language);
    QFETCH(QString, infinitive);
    // With Unicode properties \w and \b treat accented letters as part of a word; otherwise a word
    // would seem to end just before an "é" or "ã".
    const QRegularExpression command(
        infinitive, QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    // An invalid pattern matches nothing, so every label would pass unnoticed.
    QVERIFY(command.isValid());
    const Catalogue catalogue = readCatalogue(language);
    int labels = 0;
    for (auto it = catalogue.cbegin(); it != catalogue.cend(); ++it) {
      if (!it.key().startsWith(QStringLiteral("state_"))) continue;
      ++labels;
      QVERIFY2(!command.match(it->translation).hasMatch(),
               qPrintable(it.key() + ": \"" + it->translation + "\" reads as a command"));
    }
    // Guards against an empty check: if the state_ prefix changed, the loop would skip all keys
    // and the test would still pass.
    QVERIFY2(labels > 0, "no state labels in the catalogue");
  }

  // Canadian French holds three texts of its own and takes every other one from French.
  void canadianFrenchChangesExactlyItsThreeTexts() {
    const QMap<QString, QString> own{
        {"settings_open_automatically_subtitle",
         "Ouvrir Zembra Téléchargeur automatiquement au démarrage de l'ordinateur"},
        {"copyright_title", "Droit de l'entreprise"},
        {"format_flac", "FLAC"},
    };
    const Catalogue variant = readCatalogue("fr_CA");
    // The variant's file may hold these keys and no others. A text repeated from French would be
    // an extra key and fail here.
    QCOMPARE(variant.keys(), own.keys());
    const Catalogue french = readCatalogue("fr");
    // The French texts are pinned as well, to show that they differ from the Canadian ones; with
    // equal texts the loop below could not tell which catalogue answered.
    QCOMPARE(french["settings_open_automatically_subtitle"].translation,
             "Ouvrir Zembra Downloader automatiquement au démarrage de l'ordinateur");
    QCOMPARE(french["copyright_title"].translation, "Copyright");

    AppLocalizations::instance().setLocale("fr", "CA");
    for (auto it = french.cbegin(); it != french.cend(); ++it) {
      // The expected text is the Canadian one if the key is among the three, otherwise the French
      // one, so both the override and the fallback are checked.
      QCOMPARE(qtTrId(qPrintable(it.key())), own.value(it.key(), it->translation));
    }
  }

  void lookup_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("country");
    QTest::addColumn<QString>("catalogue");  // empty: unsupported
    QTest::addColumn<int>("files");
    QTest::addColumn<QString>("flac");  // the text of format_flac in effect
    // The one row with two files: the Canadian catalogue lies over the French one. Other
    // French-speaking countries use a single French file, under the name fr_FR or plain fr.
    QTest::newRow("fr-CA") << "fr"
                           << "CA"
                           << "fr_CA" << 2 << "FLAC";
    QTest::newRow("fr-FR") << "fr"
                           << "FR"
                           << "fr_FR" << 1 << "FLAC (recommandé)";
    QTest::newRow("fr-CH") << "fr"
                           << "CH"
                           << "fr" << 1 << "FLAC (recommandé)";
    QTest::newRow("fr-BE") << "fr"
                           << "BE"
                           << "fr" << 1 << "FLAC (recommandé)";
    QTest::newRow("pt-PT") << "pt"
                           << "PT"
                           << "pt" << 1 << "FLAC (recomendado)";
    QTest::newRow("pt-BR") << "pt"
                           << "BR"
                           << "pt_BR" << 1 << "FLAC (recomendado)";
    QTest::newRow("de-AT") << "de"
                           << "AT"
                           << "de" << 1 << "FLAC (empfohlen)";
    QTest::newRow("en-IN") << "en"
                           << "IN"
                           << "en" << 1 << "FLAC";
    QTest::newRow("ja without country") << "ja"
                                        << ""
                                        << "ja" << 1 << "FLAC (推奨)";
    QTest::newRow("xx") << "xx"
                        << "XX"
                        << "" << 0 << "FLAC";
    QTest::newRow("xx without country") << "xx"
                                        << ""
                                        << "" << 0 << "FLAC";
  }
  void lookup() {
    QFETCH(QString, language);
    QFETCH(QString, country);
    QFETCH(QString, catalogue);
    QFETCH(int, files);
    QFETCH(QString, flac);
    QCOMPARE(AppLocalizations::isSupported(language), !catalogue.isEmpty());
    // The files column is not looked at for unsupported locales; its 0 in those rows is only there
    // to fill the column.
    if (catalogue.isEmpty()) {
      // QFAIL leaves the function, so the checks below the branch run only after the expected
      // exception.
      try {
        AppLocalizations::lookupAppLocalizations({language, country});
        QFAIL("an unsupported locale was accepted");
      } catch (const UnsupportedLocaleError& e) {
        const QString expected = "AppLocalizations.delegate failed to load unsupported locale \"" +
                                 LocaleCode{language, country}.name() + "\"";
        // Only the beginning of the message is fixed; what follows the locale name may change
        // without breaking the test.
        QVERIFY2(QString::fromUtf8(e.what()).startsWith(expected), e.what());
      }
    } else {
      const AppLocalizationsCatalogue found = AppLocalizations::lookupAppLocalizations({language, country});
      QCOMPARE(found.locale.name(), catalogue);
      QCOMPARE(found.files().size(), files);
    }
    // Switching to the locale shows the texts of that catalogue (English for an unsupported one).
    AppLocalizations::instance().setLocale(language, country);
    QCOMPARE(qtTrId("format_flac"), flac);
    // The current locale is the code that was asked for, not the catalogue found: fr with CH loads
    // the catalogue "fr" but still reports its country. Only an unsupported locale is replaced, by
    // en_US.
    const QString inEffect = catalogue.isEmpty() ? QStringLiteral("en_US") : LocaleCode{language, country}.name();
    QCOMPARE(AppLocalizations::instance().currentLocale(), inEffect);
  }

  // The language list: nine entries in a fixed order, named in their own
  // language whatever the interface language.
  void languages() {
    const QStringList expected{"English (US)", "English (GB)",  "Français (FR)",  "Français (CA)", "Deutsch (DE)",
                               "Español (ES)", "Italiano (IT)", "Português (BR)", "日本語 (JP)"};
    for (const char* interface : {"en", "ja"}) {
      AppLocalizations::instance().setLocale(interface, QString());
      const QList<SettingItem> items = LanguagesLocales::getLanguages();
      QStringList names;
      for (const SettingItem& item : items) names << item.displayName;
      QCOMPARE(names, expected);
      // Index 3 is the second French entry. It shares its language code with the entry before it,
      // so the country is what tells the two apart.
      QCOMPARE(items[3], (SettingItem{"fr", "Français (CA)", "CA"}));
      QCOMPARE(items[8], (SettingItem{"ja", "日本語 (JP)", "JP"}));
    }
    QCOMPARE(AppLocalizations::getSupportedLocales().size(), 9);
    QCOMPARE(LanguagesLocales::isoLangs().size(), 182);
    QCOMPARE(LanguagesLocales::isoLangs()["de"].name, "German");
    // Codes as Qt reports them for the system locale are in the table.
    for (const char* name : {"nb_NO", "nn_NO", "he_IL", "zh_CN", "sr_RS", "ca_ES"}) {
      // Only the language part is looked up; the country in the name merely helps QLocale choose
      // its locale.
      const QString code = QLocale::languageToCode(QLocale(name).language());
      QVERIFY2(LanguagesLocales::isoLangs().contains(code), name);
    }

    // Without a country the name stands alone; an unknown language is refused.
    QCOMPARE(LanguagesLocales::getLanguages({{"it", ""}}).first().displayName, "Italiano");
    // One unknown language makes the whole call throw, even though en_US stands before it in the
    // list.
    try {
      LanguagesLocales::getLanguages({{"en", "US"}, {"xx", "XX"}});
      QFAIL("an unknown language was accepted");
    } catch (const LanguageKeyError& e) {
      QCOMPARE(QString::fromUtf8(e.what()), "Language key incorrect");
    }
  }

  void legalAddressFollowsTheLanguage() {
    qputenv("ZEMBRA_STORE_WEB_URL", "https://web.test/");
    AppLocalizations& l10n = AppLocalizations::instance();
    // Runs before any setLocale in this test, so it checks the en_US that cleanup left behind.
    QCOMPARE(l10n.legalUrl(), "https://web.test/us-en/legal/mentions");
    l10n.setLocale("de", "DE");
    QCOMPARE(l10n.legalUrl(), "https://web.test/store-router/legal/mentions");
    l10n.setLocale("fr", "CA");
    // Canadian French shares the address segment of France, fr-fr.
    QCOMPARE(l10n.legalUrl(), "https://web.test/fr-fr/legal/mentions");
    qunsetenv("ZEMBRA_STORE_WEB_URL");
  }

  // Qt's own texts (its dialogs' buttons, the folder chooser's among them)
  // follow the interface's language, and go back to English with it.
  void qtOwnTextsFollowTheLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("country");
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("cancel");
    QTest::newRow("de") << "de"
                        << "DE" << QString::fromUtf8("Öffnen") << "Abbrechen";
    QTest::newRow("ja") << "ja"
                        << "JP" << QString::fromUtf8("開く") << QString::fromUtf8("キャンセル");
    QTest::newRow("fr-CA") << "fr"
                           << "CA"
                           << "Ouvrir"
                           << "Annuler";
    QTest::newRow("pt") << "pt"
                        << ""
                        << "Abrir"
                        << "Cancelar";
    QTest::newRow("en") << "en"
                        << "US"
                        << "Open"
                        << "Cancel";
  }
  void qtOwnTextsFollowTheLanguage() {
    QFETCH(QString, language);
    QFETCH(QString, country);
    QFETCH(QString, open);
    QFETCH(QString, cancel);
    // From another language first, so that the switch back to English counts.
    AppLocalizations::instance().setLocale(language == "de" ? "it" : "de", QString());
    AppLocalizations::instance().setLocale(language, country);
    // Without a translation, translate returns the source text. In the English row "Open"
    // therefore shows that the German text loaded just before is no longer in effect.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Open"), open);
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), cancel);
  }

  // A switch changes a text bound in QML and a text handed from C++ at once,
  // before any event is processed.
  void switchRefreshesQmlAndCppTexts() {
    // Declared before the engine and so destroyed after it, which keeps the registry alive for as
    // long as the engine exists.
    Registry registry;
    QQmlEngine engine;
    prepareQmlEngine(engine, registry);
    AppLocalizations& l10n = AppLocalizations::instance();
    QQmlComponent component(&engine);
    // The two properties refresh by different routes: direct needs the engine to evaluate qsTrId
    // again, while fromCpp depends on textChanged from the object handed in.
    component.setData(
        "import QtQuick\n"
        "Item {\n"
        "  property QtObject handed\n"
        "  readonly property string direct: qsTrId(\"settings_title\")\n"
        "  readonly property string fromCpp: handed ? handed.text : \"\"\n"
        "}\n",
        QUrl("qrc:/switch_test.qml"));
    // Lives on the stack and is declared before item, so the QML object that refers to it is
    // destroyed first.
    HandedText handed;
    std::unique_ptr<QObject> item(component.createWithInitialProperties({{"handed", QVariant::fromValue(&handed)}}));
    QVERIFY2(item, qPrintable(component.errorString()));
    QSignalSpy changed(&l10n, &AppLocalizations::languageChanged);

    const struct {
      const char* language;
      const char* country;
      const char* direct;
      const char* fromCpp;
    } steps[] = {
        {"en", "US", "Settings", "Copyright"},
        {"ja", "JP", "設定", "著作権"},
        {"fr", "CA", "Paramètres", "Droit de l'entreprise"},
    };
    for (const auto& step : steps) {
      // No event loop runs between this call and the comparisons, so a refresh that was merely
      // queued would still show the previous language.
      l10n.setLocale(step.language, step.country);
      QCOMPARE(item->property("direct").toString(), QString::fromUtf8(step.direct));
      QCOMPARE(item->property("fromCpp").toString(), QString::fromUtf8(step.fromCpp));
    }
    // Of the three steps only ja and fr change anything. The en_US step must emit no signal, which
    // is why the count is 2 and not 3.
    QCOMPARE(changed.size(), 2);  // English was already in effect
  }
};

// The class sits in a .cpp file, so the moc output included below is needed for its slots and
// signals, and for those of HandedText.
QTEST_MAIN(TestLocalization)
#include "test_localization.moc"
