#include "ui/fonts.h"

using namespace Qt::StringLiterals;

static QStringList FallbackFamilies()
{
    return { u"WenQuanYi Zen Hei"_s, u"Noto Sans CJK SC"_s, u"DejaVu Sans"_s };
}

QFont DefaultInterfaceFont()
{
    QFont font;
    font.setFamilies(FallbackFamilies());
    // The Linux CJK faces set Latin wider than the Windows interface font the layouts were
    // drawn for: at 12 px "Velmora电影盒子V2.02" no longer fits its 112-pixel label.
    font.setPixelSize(11);
    return font;
}

QFont FontFromWords(const QStringList& words)
{
    QFont font = DefaultInterfaceFont();
    if (words.isEmpty())
        return font;
    if (words[0] != u"default"_s) {
        // The Windows faces come first so that a machine that has them uses them.
        QStringList families { words[0] };
        if (words[0] == u"黑体"_s)
            families << u"SimHei"_s << u"WenQuanYi Zen Hei"_s;
        families << FallbackFamilies();
        font.setFamilies(families);
    }
    if (words.size() > 1) {
        bool ok = false;
        const int size = words[1].toInt(&ok);
        if (ok && size > 0)
            font.setPixelSize(size);
    }
    if (words.size() > 2)
        font.setWeight(words[2] == u"bold"_s ? QFont::Bold : QFont::Normal);
    return font;
}

QColor ColourFromText(const QString& text)
{
    const QString t = text.trimmed();
    if (t.size() != 7 || !t.startsWith(u'#'))
        return {};
    return QColor::fromString(t);
}
