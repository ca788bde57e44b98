// Splitting the published texts and what the announcement and tips lines show for them.
#include "built_content_server.h"
#include "remote/announcements.h"
#include "remote/text_split.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {
const QString kServer = u"http://content.test"_s;
// The space at the end is part of the expected caption: QCOMPARE is exact, so trimming it here
// fails each fallback row.
const QString kFailure = u"公告获取失败，请点此登录官方论坛查看 "_s;
}

// Qt Test pairs each slot with the _data slot of the same name and runs it once per row. QFETCH
// finds a column by its name and type, so a change to either must be made in both slots.
class TestAnnouncements : public QObject {
    Q_OBJECT

private slots:
    void Split_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QStringList>("pieces");

        QTest::newRow("two entries")
            << u"a@@x!!b@@y"_s << u"!!"_s << QStringList { u"a@@x"_s, u"b@@y"_s };
        QTest::newRow("no separator") << u"abc"_s << u"@"_s << QStringList { u"abc"_s };
        // An empty text still gives one piece, not an empty list.
        QTest::newRow("empty text: one empty piece")
            << QString() << u"!!"_s << QStringList { QString() };
        QTest::newRow("separator at start")
            << u"!!a"_s << u"!!"_s << QStringList { QString(), u"a"_s };
        QTest::newRow("separator at end")
            << u"a!!"_s << u"!!"_s << QStringList { u"a"_s, QString() };
        // Four marks are two separators, and the nothing between them is kept as an empty piece.
        QTest::newRow("two in a row")
            << u"a!!!!b"_s << u"!!"_s << QStringList { u"a"_s, QString(), u"b"_s };
        // The scan takes the first match, at index 1, and goes on at index 3, so the third mark
        // stays with the b.
        QTest::newRow("odd run splits leftmost")
            << u"a!!!b"_s << u"!!"_s << QStringList { u"a"_s, u"!b"_s };
        QTest::newRow("only the separator")
            << u"@"_s << u"@"_s << QStringList { QString(), QString() };
        QTest::newRow("!! inside a tip")
            << u"快!!看@慢"_s << u"@"_s << QStringList { u"快!!看"_s, u"慢"_s };
        // A lone @ does not match the two-character separator, so it stays in the piece.
        QTest::newRow("@ inside an announcement")
            << u"a@b@@c"_s << u"@@"_s << QStringList { u"a@b"_s, u"c"_s };
        QTest::newRow("line breaks kept")
            << u"a\r\n@b\n"_s << u"@"_s << QStringList { u"a\r\n"_s, u"b\n"_s };
        QTest::newRow("empty separator: whole text")
            << u"abc"_s << QString() << QStringList { u"abc"_s };
    }

    void Split()
    {
        QFETCH(QString, text);
        QFETCH(QString, separator);
        QFETCH(QStringList, pieces);
        QCOMPARE(SplitText(text, separator), pieces);
    }

    void Announcement_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("linkTarget");

        QTest::newRow("message and address")
            << u"新片上线@@http://a.test/new"_s << u"公告：新片上线"_s << u"http://a.test/new"_s;
        QTest::newRow("three parts: third ignored")
            << u"m@@http://a.test/@@rest"_s << u"公告：m"_s << u"http://a.test/"_s;
        // Without @@ there is no address part, so the caption and the link are both replaced, and
        // the message itself is not shown.
        QTest::newRow("no @@: failure text") << u"只有消息"_s << kFailure << kServer + u"/bbs/"_s;
        QTest::newRow("single @ is no separator") << u"a@b"_s << kFailure << kServer + u"/bbs/"_s;
        QTest::newRow("single @ inside the message")
            << u"a@b@@http://c.test/"_s << u"公告：a@b"_s << u"http://c.test/"_s;
        QTest::newRow("empty entry: failure text") << QString() << kFailure << kServer + u"/bbs/"_s;
        QTest::newRow("empty message")
            << u"@@http://c.test/"_s << u"公告："_s << u"http://c.test/"_s;
        // The separator is present, so this is no failure: both parts are empty, which leaves the
        // bare prefix and an empty link rather than the forum address.
        QTest::newRow("only @@") << u"@@"_s << u"公告："_s << QString();
        // The address is passed on untrimmed, line break included.
        QTest::newRow("line break kept in the address")
            << u"m@@http://a.test/\r\n"_s << u"公告：m"_s << u"http://a.test/\r\n"_s;
    }

    void Announcement()
    {
        QFETCH(QString, entry);
        QFETCH(QString, caption);
        QFETCH(QString, linkTarget);

        const AnnouncementLine line = AnnouncementFor(entry, kServer);
        QCOMPARE(line.caption, caption);
        QCOMPARE(line.linkTarget, linkTarget);
    }

    void Tip_data()
    {
        QTest::addColumn<QString>("tip");
        QTest::addColumn<QString>("caption");

        QTest::newRow("tip") << u"双击历史记录可以打开影片"_s
                             << u"小提示：双击历史记录可以打开影片"_s;
        // The separator between announcements has no meaning within a tip, so it is shown as it
        // stands.
        QTest::newRow("!! inside") << u"注意!!"_s << u"小提示：注意!!"_s;
        QTest::newRow("empty tip") << QString() << u"小提示："_s;
    }

    void Tip()
    {
        QFETCH(QString, tip);
        QFETCH(QString, caption);
        QCOMPARE(TipCaption(tip), caption);
    }

    // The base the build was configured with must be an http(s) scheme and host that paths can
    // be appended to.
    void ContentServerBaseIsUsable()
    {
        const QString base = BuiltContentServer().toString();
        QVERIFY2(base.startsWith(u"http://"_s) || base.startsWith(u"https://"_s), qPrintable(base));
        // Paths begin with a slash, as "/bbs/" does, so a base ending in one would give a double
        // slash.
        QVERIFY2(!base.endsWith(u'/'), qPrintable(base));
    }
};

// This main creates no application object, so a test added here cannot rely on one or on its event
// loop.
QTEST_APPLESS_MAIN(TestAnnouncements)
#include "tst_announcements.moc"
