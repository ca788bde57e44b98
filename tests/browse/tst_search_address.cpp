// The search address carries the typed word to the site exactly as typed.

#include "browse/search.h"
#include "fixture_server.h"
#include "remote/download.h"
#include "remote/gbk.h"
#include "remote/search_address.h"

#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

class TestSearchAddress : public QObject {
    Q_OBJECT
private slots:
    void WordReachesServerUnchanged_data();
    void WordReachesServerUnchanged();
    void AddressIsSiteThenQuery();
};

void TestSearchAddress::WordReachesServerUnchanged_data()
{
    QTest::addColumn<QString>("word");
    QTest::newRow("ascii") << u"matrix"_s;
    QTest::newRow("chinese") << u"你好"_s;
    QTest::newRow("spaces") << u"  two  words "_s;
    QTest::newRow("ampersand") << u"你好 & more"_s;
    QTest::newRow("hash") << u"C#"_s;
    QTest::newRow("percent") << u"100%25"_s;
    QTest::newRow("plus") << u"a+b"_s;
    QTest::newRow("equals and question mark") << u"a=b?c"_s;
    QTest::newRow("empty") << QString();
    QTest::newRow("placeholder") << QString::fromUtf16(kSearchPlaceholder);
    QTest::newRow("outside gbk") << u"€😀"_s;
}

// The fixture decodes the query the way a GBK site's form handling does: "+" is a space, then
// percent-decoding, then GBK. A "+" that the address left unescaped arrives as a space.
void TestSearchAddress::WordReachesServerUnchanged()
{
    QFETCH(QString, word);
    FixtureServer server;
    QString received = u"<nothing>"_s;
    server.On(
        u"/site/search.asp"_s, [&](const httplib::Request& request, httplib::Response& response) {
            const QByteArray target = QByteArray::fromStdString(request.target);
            const QByteArray query = target.mid(target.indexOf('?') + 1);
            QByteArray raw;
            for (const QByteArray& pair : query.split('&')) {
                if (pair.startsWith("searchword="))
                    raw = QByteArray::fromPercentEncoding(pair.mid(11).replace('+', ' '));
                else if (!pair.isEmpty())
                    raw = "<query split: " + pair + ">";
            }
            received = DecodeGbk(raw);
            response.set_content("ok", "text/plain");
        });
    const QString address = SearchAddress(server.Address(u"/site/"_s), word);
    QCOMPARE(DownloadBytes(address), QByteArray("ok"));
    QCOMPARE(received, word);
}

void TestSearchAddress::AddressIsSiteThenQuery()
{
    QCOMPARE(SearchAddress(u"http://h/s/"_s, u"ab"_s), u"http://h/s/search.asp?searchword=ab"_s);
    // With no site address the relative part stands alone, as for every page address.
    QCOMPARE(SearchAddress(QString(), QString()), u"search.asp?searchword="_s);
}

QTEST_GUILESS_MAIN(TestSearchAddress)
#include "tst_search_address.moc"
