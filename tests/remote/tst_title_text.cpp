// Page titles made safe to show and to pass on.
#include "remote/title_text.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestTitleText : public QObject {
    Q_OBJECT

private slots:
    void Clean_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("clean");

        const QString chinese = u"大话西游之月光宝盒"_s;
        QTest::newRow("plain title unchanged") << chinese << chinese;
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("NUL removed, the rest kept")
            << u"大话"_s + QChar(0) + u"西游"_s << u"大话西游"_s;
        QTest::newRow("other C0 removed") << u"a\x01\x07\x1B[31mb\x1F"_s << u"a[31mb"_s;
        QTest::newRow("tab, line feed, carriage return kept")
            << u"\t大话\r\n西游 "_s << u"\t大话\r\n西游 "_s;
        QTest::newRow("DEL and C1 removed") << u"a\x7F\x80\x85\x9B\x9F"_s + u"b"_s << u"ab"_s;
        QTest::newRow("just past C1 kept") << u"\xA0\xE9"_s << u"\xA0\xE9"_s;
        QTest::newRow("right-to-left override")
            << u"\u202Eevil\u202C txt.exe"_s << u"evil txt.exe"_s;
        QTest::newRow("embeddings and overrides")
            << u"\u202Aa\u202Bb\u202Cc\u202Dd\u202Ee"_s << u"abcde"_s;
        QTest::newRow("isolates") << u"\u2066a\u2067b\u2068c\u2069"_s << u"abc"_s;
        QTest::newRow("marks and joiners kept")
            << u"a\u200Eb\u200Fc\u200Dd"_s << u"a\u200Eb\u200Fc\u200Dd"_s;
        QTest::newRow("markup kept as text") << u"<b>粗</b> &amp;"_s << u"<b>粗</b> &amp;"_s;
        QTest::newRow("256 characters kept") << QString(256, u'x') << QString(256, u'x');
        QTest::newRow("100 000 characters cut to 256")
            << QString(100000, u'字') << QString(256, u'字');
        QTest::newRow("removed characters do not count")
            << QString(300, QChar(0)) + QString(256, u'y') << QString(256, u'y');
        const QString pair = u"𠀀"_s; // one character, two UTF-16 units
        QTest::newRow("supplementary characters count once")
            << pair.repeated(300) << pair.repeated(256);
        QTest::newRow("a cut never splits a pair")
            << QString(255, u'x') + pair + u"z"_s << QString(255, u'x') + pair;
    }

    void Clean()
    {
        QFETCH(QString, title);
        QFETCH(QString, clean);
        const QString once = CleanTitle(title);
        QCOMPARE(once, clean);
        QCOMPARE(CleanTitle(once), once);
        // The quick look at stored bytes agrees with the cleaning.
        QCOMPARE(TitleNeedsCleaning(title.toUtf8()), clean != title);
        QVERIFY(!TitleNeedsCleaning(once.toUtf8()));
    }

    void Name_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");

        QTest::newRow("a title names") << u" 霸王别姬\n"_s << u" 霸王别姬\n"_s;
        QTest::newRow("empty: no name") << QString() << QString();
        QTest::newRow("white space only: no name") << u" \t\r\n "_s << QString();
        QTest::newRow("control characters only: no name") << u"\x01\u202E\x85"_s << QString();
        QTest::newRow("cleaned first") << u"\x01"_s + u"a\u202E"_s << u"a"_s;
    }

    void Name()
    {
        QFETCH(QString, title);
        QFETCH(QString, name);
        QCOMPARE(NameFromTitle(title), name);
    }
};

QTEST_APPLESS_MAIN(TestTitleText)
#include "tst_title_text.moc"
