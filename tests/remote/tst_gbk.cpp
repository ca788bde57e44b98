// GBK decoding and encoding: exact bytes, bad input, and round trips.
#include "remote/gbk.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestGbk : public QObject {
    Q_OBJECT

private slots:
    void Decode_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");

        QTest::newRow("empty") << QByteArray() << QString();
        QTest::newRow("ascii kept with line break")
            << QByteArray("http://a/\r\n") << u"http://a/\r\n"_s;
        QTest::newRow("two-byte chinese") << QByteArray("\xC4\xE3\xBA\xC3") << u"你好"_s;
        QTest::newRow("gb2312 title") << QByteArray("\xB9\xAB\xB8\xE6\xA3\xBA") << u"公告："_s;
        QTest::newRow("four-byte GB18030") << QByteArray("\x95\x32\x82\x36") << u"𠀀"_s;
        QTest::newRow("invalid bytes") << QByteArray("\xFF\xFFz") << u"\uFFFD\uFFFDz"_s;
        QTest::newRow("lead byte before ascii") << QByteArray("\xC4 z") << u"\uFFFD z"_s;
        QTest::newRow("truncated at the end") << QByteArray("a\xC4") << u"a\uFFFD"_s;
        QTest::newRow("lone lead byte") << QByteArray("\x81") << u"\uFFFD"_s;
        QTest::newRow("nul byte kept") << QByteArray("a\0b", 3) << u"a"_s + QChar(0) + u"b"_s;
    }

    void Decode()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(DecodeGbk(bytes), text);
    }

    void Encode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");

        QTest::newRow("empty") << QString() << QByteArray();
        QTest::newRow("ascii") << u"search.asp?searchword="_s
                               << QByteArray("search.asp?searchword=");
        QTest::newRow("chinese in GBK form") << u"你好"_s << QByteArray("\xC4\xE3\xBA\xC3");
        QTest::newRow("full-width colon")
            << u"小提示："_s << QByteArray("\xD0\xA1\xCC\xE1\xCA\xBE\xA3\xBA");
        QTest::newRow("outside GBK: GB18030 form") << u"a𠀀b"_s
                                                   << QByteArray("a\x95\x32\x82\x36"
                                                                 "b");
        QTest::newRow("euro in GB18030 form") << u"€"_s << QByteArray("\xA2\xE3");
    }

    void Encode()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(EncodeGbk(text), bytes);
    }

    void RoundTrip_data()
    {
        QTest::addColumn<QString>("text");

        QTest::newRow("announcement") << u"新片上线@@http://127.0.0.1/site/!!第二条@@http://x/"_s;
        QTest::newRow("mixed with emoji and euro") << u"票价€5 😀 龘"_s;
        QTest::newRow("private use and compatibility") << u"\uE000\uFE10\uFFE5\u00B7\u2014"_s;
        QTest::newRow("control characters") << u"\t\r\n\x01"_s;
    }

    void RoundTrip()
    {
        QFETCH(QString, text);
        QCOMPARE(DecodeGbk(EncodeGbk(text)), text);
    }
};

QTEST_APPLESS_MAIN(TestGbk)
#include "tst_gbk.moc"
