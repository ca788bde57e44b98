// Decoding pages by the character set they declare.
#include "remote/page_text.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {
const QByteArray kGbkNihao("\xC4\xE3\xBA\xC3"); // 你好
const QByteArray kUtf8Nihao("\xE4\xBD\xA0\xE5\xA5\xBD");
}

class TestPageText : public QObject {
    Q_OBJECT

private slots:
    void Decode_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QString>("text");

        QTest::newRow("utf-8 by header")
            << kUtf8Nihao << QByteArray("text/html; charset=utf-8") << u"你好"_s;
        QTest::newRow("header charset quoted, capitals")
            << kUtf8Nihao << QByteArray("text/html; Charset=\"UTF-8\"") << u"你好"_s;
        QTest::newRow("utf-8 by meta charset")
            << QByteArray("<html><head><META CHARSET='utf-8'><title>") + kUtf8Nihao
            << QByteArray("text/html") << u"<html><head><META CHARSET='utf-8'><title>你好"_s;
        QTest::newRow("utf-8 by http-equiv meta")
            << QByteArray("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">")
                + kUtf8Nihao
            << QByteArray()
            << u"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">你好"_s;
        QTest::newRow("header wins over meta")
            << QByteArray("<meta charset=utf-8>") + kGbkNihao << QByteArray("text/html;charset=gbk")
            << u"<meta charset=utf-8>你好"_s;
        QTest::newRow("gb2312 page")
            << kGbkNihao << QByteArray("text/html; charset=gb2312") << u"你好"_s;
        QTest::newRow("gb18030 page") << QByteArray("\x95\x32\x82\x36")
                                      << QByteArray("text/html; charset=GB18030") << u"𠀀"_s;
        QTest::newRow("no declaration: GBK") << kGbkNihao << QByteArray("text/html") << u"你好"_s;
        QTest::newRow("no content type: GBK") << kGbkNihao << QByteArray() << u"你好"_s;
        QTest::newRow("unknown charset: GBK")
            << kGbkNihao << QByteArray("text/html; charset=klingon") << u"你好"_s;
        QTest::newRow("empty charset value: meta next")
            << QByteArray("<meta charset=\"utf-8\">") + kUtf8Nihao
            << QByteArray("text/html; charset=") << u"<meta charset=\"utf-8\">你好"_s;
        QTest::newRow("charset outside a meta tag ignored") << QByteArray("<p>charset=utf-8</p>")
                + kGbkNihao << QByteArray() << u"<p>charset=utf-8</p>你好"_s;
        QTest::newRow("meta past the first 4 KB ignored")
            << QByteArray(5000, ' ') + "<meta charset=utf-8>" + kGbkNihao << QByteArray()
            << QString(5000, u' ') + u"<meta charset=utf-8>你好"_s;
        QTest::newRow("utf-8 byte-order mark")
            << QByteArray("\xEF\xBB\xBF") + kUtf8Nihao << QByteArray("text/html") << u"你好"_s;
        QTest::newRow("latin-1 by header")
            << QByteArray("caf\xE9") << QByteArray("text/html; charset=iso-8859-1") << u"café"_s;
        QTest::newRow("invalid utf-8 replaced")
            << QByteArray("a\xFF"
                          "b")
            << QByteArray("text/html; charset=utf-8") << u"a\uFFFDb"_s;
        QTest::newRow("empty body")
            << QByteArray() << QByteArray("text/html; charset=utf-8") << QString();
    }

    void Decode()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(QString, text);
        QCOMPARE(DecodePageText(body, contentType), text);
    }
};

QTEST_APPLESS_MAIN(TestPageText)
#include "tst_page_text.moc"
