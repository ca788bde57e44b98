/*
 * Builds each page and text as one string by joining literals, film data and addresses. Most page
 * functions assemble a body and hand it to Frame, which wraps it in the shared head, navigation
 * and search form. The films come from one constant table behind DemoFilms, so pages share no
 * changing state and can be built in any order. Film fields and the search word pass through
 * HtmlEscape, while addresses and fixed text go in unchanged. The charset a page declares is only
 * text in its head: the strings stay in the source's encoding, and converting them is left to the
 * caller.
 */
#include "demo_site.h"

namespace {

const char kStyle[] = "/site/style.css";

std::string Escaped(const std::string& text) { return HtmlEscape(text); }

// Callers pass title raw, since it is escaped here, but body goes in untouched, so they must
// escape their own data first. The charset argument converts nothing. base must not end in a
// slash, because each path appended to it begins with one.
std::string Frame(const std::string& base, const std::string& title, const std::string& charset,
    const std::string& nav, const std::string& body)
{
    // The link whose id equals nav is marked as the current one: "news" marks the third link, and
    // an empty nav equals none of the four ids, so nothing is marked.
    auto navLink = [&](const std::string& id, const std::string& path, const std::string& text) {
        return "<a" + std::string(id == nav ? " class=\"on\"" : "") + " href=\"" + base + path
            + "\">" + text + "</a>";
    };
    // The search form asks for GBK whatever the page's own charset, so a word typed on the UTF-8
    // news page is sent in the same encoding as one typed on a GBK page.
    return "<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"" + charset + "\">"
        + "<title>" + Escaped(title) + "</title>" + "<link rel=\"stylesheet\" href=\"" + base
        + kStyle + "\"></head><body>\n" + "<header class=\"top\"><a class=\"logo\" href=\"" + base
        + "/site/\">Tessik<span>影院</span></a><nav>" + navLink("home", "/site/", "首页")
        + navLink("all", "/site/search.asp?searchword=", "全部影片")
        + navLink("news", "/site/html/part/index17.html", "新闻资讯")
        + navLink("bbs", "/bbs/", "论坛") + "</nav>" + "<form class=\"search\" action=\"" + base
        + "/site/search.asp\" method=\"get\" accept-charset=\"gbk\">"
        + "<input name=\"searchword\" placeholder=\"片名或演员\"><button>搜索</button></form>"
        + "</header>\n" + body + "\n</body></html>\n";
}

// No picture file is involved: the hue travels as the CSS variable --h, for example "--h:24" for
// film 1, and the drawing is left to the stylesheet.
std::string Poster(const DemoFilm& film, bool big)
{
    return "<div class=\"poster" + std::string(big ? " big" : "") + "\" style=\"--h:"
        + std::to_string(film.hue) + "\"><span>" + Escaped(film.name) + "</span></div>";
}

std::string Card(const std::string& base, const DemoFilm& film)
{
    return "<a class=\"card\" href=\"" + base + "/site/detail1/" + std::to_string(film.number)
        + ".html\">" + Poster(film, false) + "<div class=\"name\">" + Escaped(film.name)
        + "</div><div class=\"meta\">" + Escaped(film.year + " · " + film.genre) + "</div></a>";
}

// Compares bytes, so word must be in the same encoding as the table, and Latin letters are
// case-sensitive. A part of a field is enough: "苏晴" finds films 1 and 7 through their cast. An
// empty word is found at position 0 of the first field, so every film matches. The summary is not
// searched.
bool Matches(const DemoFilm& film, const std::string& word)
{
    for (const std::string* field :
        { &film.name, &film.cast, &film.director, &film.genre, &film.year })
        if (field->find(word) != std::string::npos)
            return true;
    return false;
}

std::string Number(const DemoFilm& film) { return std::to_string(film.number); }

} // namespace

// The table is built once, on the first call, even when several threads arrive together, and is
// never changed afterwards. References and pointers to its films therefore stay valid until the
// program ends. HomePage takes the first and last entries, so the order matters and the table must
// not be empty.
const std::vector<DemoFilm>& DemoFilms()
{
    // Values are matched to the fields of DemoFilm by position: number, name, year, genre,
    // director, cast, summary, hue, preroll. Swapping two of the strings would still compile.
    // Numbers must be unique, as a lookup stops at the first match.
    static const std::vector<DemoFilm> films = {
        { 1, "长河落日", "2019", "剧情", "林远舟", "苏晴 韩牧",
            "老船工沈伯在长河上摆渡了四十年。大桥通车的前一个夏天，离家多年的孙女回到渡口，"
            "祖孙二人在最后一季的渡船上，慢慢读懂了彼此。",
            24, false },
        { 2, "星海迷航", "2021", "科幻", "周启明", "程野 白露",
            "补给船“远帆号”在小行星带失去联络，年轻的领航员必须在氧气耗尽之前，"
            "找到一条没有出现在任何星图上的航线。",
            205, true },
        { 3, "雾城谜案", "2018", "悬疑", "许长风", "顾言 沈佳宁",
            "连续七天的大雾里，老城区接连发生三起失窃案，现场都留下一张旧车票。"
            "刚调来的女警发现，车票上的日期指向二十年前的一场火灾。",
            262, false },
        { 4, "少年与鲸", "2020", "动画", "唐小满", "（配音）刘一鸣 夏桐",
            "海边小镇的男孩阿澈救起一头搁浅的小鲸，为了送它回到鲸群，"
            "他和伙伴们造了一条会唱歌的木船。",
            178, true },
        { 5, "山间小站", "2017", "爱情", "陈默", "韩牧 叶知秋",
            "每天只停两趟车的山间小站，站长和邮递员隔着月台说了三年的话，"
            "直到小站要被撤销的那个冬天。",
            335, false },
        { 6, "铁骑长歌", "2022", "动作", "赵北辰", "程野 方若云",
            "边关告急，一支只有三十人的骑兵队奉命护送一封密信穿越敌境，"
            "一路上的每一次选择都关乎一座城的存亡。",
            6, true },
        { 7, "午夜列车", "2016", "惊悚", "许长风", "苏晴 高远",
            "末班车驶出终点站后，车厢里的乘客发现列车再也没有停下。"
            "广播里，一个陌生的声音开始点名。",
            228, false },
        { 8, "风起稻田", "2023", "喜剧", "吴小禾", "刘一鸣 叶知秋",
            "城里回乡的小夫妻想把老家的稻田变成网红农场，"
            "却被村里最倔的老爷子处处刁难，一场啼笑皆非的较量就此开始。",
            88, true },
    };
    return films;
}

// Searches by number, not by index: film 1 sits at index 0, and both 0 and 9 give nullptr. The
// pages take a film by reference, so check the result before passing it on. The pointer belongs to
// the table.
const DemoFilm* DemoFilmNumbered(int number)
{
    for (const DemoFilm& film : DemoFilms())
        if (film.number == number)
            return &film;
    return nullptr;
}

std::string SiteAddressText(const std::string& base) { return base + "/site/"; }

// Records are separated by "!!", and inside each one "@@" stands between the text and its address.
// There are three records here and no separator after the last.
std::string AnnouncementsText(const std::string& base)
{
    return "本周新片《长河落日》已上线，欢迎观看@@" + base + "/site/detail1/1.html"
        + "!!演示影院只在本机运行，所有影片均为测试画面@@" + base + "/site/html/part/index17.html"
        + "!!使用中遇到问题，欢迎到论坛留言@@" + base + "/bbs/";
}

// The adjacent literals merge into one string, so the "@" that begins each later line is the only
// thing separating the four tips. A new tip needs its own.
std::string TipsText()
{
    return "在搜索框输入片名或演员，按回车即可搜索"
           "@在影片页面点右键，选择“加入收藏”即可收藏影片"
           "@双击历史记录中的影片，可以再次打开它"
           "@右键菜单的“返回主页”可以回到影片首页";
}

std::string HomePage(const std::string& base)
{
    std::string grid;
    for (const DemoFilm& film : DemoFilms())
        grid += Card(base, film);
    const DemoFilm& first = DemoFilms().front();
    const DemoFilm& pick = DemoFilms().back();
    return Frame(base, "Tessik影院 - 首页", "gbk", "home",
        "<main><h2>本周推荐</h2><div class=\"grid\">" + grid
            + "</div></main>"
            // A page reached by a plain link and one reached by a script, as real sites have.
            + "<footer><a id=\"story\" href=\"" + base + "/site/detail/" + Number(first)
            + ".html\">剧情介绍：" + Escaped(first.name)
            + "</a><a id=\"pick\" href=\"#\" data-target=\"" + base + "/site/detail1/"
            + Number(pick)
            + ".html\" onclick=\"location.href = this.dataset.target; return false\">随便看看</a>"
            + "<a href=\"" + base + "/site/detail/" + Number(first)
            + ".html\" target=\"_blank\">新窗口打开：" + Escaped(first.name) + " 剧情介绍</a>"
            + "<a href=\"" + base + "/site/video1/" + Number(first)
            + ".html\" target=\"_blank\">直接播放：" + Escaped(first.name)
            + "</a>"
            // Not on the site address, yet still on this machine.
            + "<a href=\"http://localhost" + base.substr(base.rfind(':'))
            + "/bbs/\" target=\"_blank\">站外链接：论坛</a>" + "演示影院，仅供本机测试</footer>");
}

std::string DetailPage(const std::string& base, const DemoFilm& film)
{
    std::string related;
    int shown = 0;
    // The counter advances only for other films, so the film itself never uses up one of the four
    // places: film 3 lists 1, 2, 4 and 5.
    for (const DemoFilm& other : DemoFilms())
        if (other.number != film.number && shown++ < 4)
            related += "<a href=\"" + base + "/site/detail1/" + Number(other) + ".html\">"
                + Escaped(other.name) + "</a>";
    return Frame(base, film.name, "gbk", "",
        "<main><div class=\"detail\">" + Poster(film, true) + "<div class=\"info\"><h1>"
            + Escaped(film.name) + "</h1><p class=\"facts\"><b>年份：</b>" + Escaped(film.year)
            + "　<b>类型：</b>" + Escaped(film.genre) + "　<b>导演：</b>" + Escaped(film.director)
            + "　<b>主演：</b>" + Escaped(film.cast) + "</p><p class=\"summary\">"
            + Escaped(film.summary) + "</p><p class=\"actions\"><a class=\"play\" href=\"" + base
            + "/site/video1/" + Number(film) + ".html\" target=\"_blank\">立即播放</a><a href=\""
            + base + "/site/video1/mp4/" + Number(film)
            + ".html\" target=\"_blank\">MP4 播放</a><a href=\"" + base + "/site/detail/"
            + Number(film) + ".html\">剧情介绍</a></p>" + "<div class=\"related\"><h2>猜你喜欢</h2>"
            + related + "</div></div></div></main>");
}

// The title adds a suffix to the film's name, which keeps it distinct from the detail page's
// title, the bare name.
std::string InfoPage(const std::string& base, const DemoFilm& film)
{
    return Frame(base, film.name + " 剧情介绍", "gbk", "",
        "<main><h2>" + Escaped(film.name) + " 剧情介绍</h2><p class=\"summary\">"
            + Escaped(film.summary) + "</p><p class=\"facts\"><b>导演：</b>"
            + Escaped(film.director) + "　<b>主演：</b>" + Escaped(film.cast)
            + "</p><p class=\"actions\"><a href=\"" + base + "/site/detail1/" + Number(film)
            + ".html\">返回影片页</a></p></main>");
}

// playerBase must be exactly scheme, host and port, because the script compares it with e.origin,
// which has no path or trailing slash. With a slash added, no message would match and playerState
// would stay null.
std::string PlayPage(const std::string& base, const std::string& playerBase, const DemoFilm& film)
{
    // The player posts its state to the page, as real embeds do; the page keeps the newest.
    const std::string listener = "<script>window.playerState = null;"
                                 "window.addEventListener('message', function (e) {"
                                 " if (e.origin === '"
        + playerBase
        + "' && e.data && e.data.source === 'tessik-player') window.playerState = e.data; });"
          "</script>";
    return Frame(base, film.name + " 在线播放", "gbk", "",
        "<div class=\"player\"><iframe id=\"player-frame\" src=\"" + playerBase + "/embed/"
            + Number(film)
            + ".html\" allow=\"fullscreen; autoplay\" allowfullscreen"
              " scrolling=\"no\"></iframe>"
            + "<div class=\"caption\">正在播放：" + Escaped(film.name) + "</div></div>" + listener);
}

// Every film plays the same clip address; only the title and caption differ. The video is muted
// because browsers commonly refuse to autoplay with sound.
std::string PlainPlayPage(const std::string& base, const DemoFilm& film)
{
    return Frame(base, film.name + " 在线播放", "gbk", "",
        "<div class=\"player\"><video id=\"player\" src=\"" + base
            + "/site/media/clip.mp4\" autoplay muted loop controls playsinline></video>"
            + "<div class=\"caption\">正在播放：" + Escaped(film.name) + "</div></div>");
}

// An empty word lists all the films and marks the "all" link, which is how that navigation entry
// works. The word comes from the request, so it is escaped before it is shown.
std::string SearchPage(const std::string& base, const std::string& word)
{
    std::string grid;
    int found = 0;
    for (const DemoFilm& film : DemoFilms())
        if (Matches(film, word)) {
            grid += Card(base, film);
            ++found;
        }
    // The count decides between grid and message, so a word without matches shows 0 and a hint
    // instead of an empty grid.
    const std::string results = found > 0
        ? "<div class=\"grid\">" + grid + "</div>"
        : std::string("<p>没有找到相关影片，换个片名或演员试试。</p>");
    return Frame(base, "搜索结果", "gbk", word.empty() ? "all" : "",
        "<main><p class=\"label\">搜索：</p><h1 id=\"word\">" + Escaped(word) + "</h1>"
            + "<p class=\"label\">共找到 <span id=\"count\">" + std::to_string(found)
            + "</span> 部影片</p>" + results + "</main>");
}

std::string NewsPage(const std::string& base)
{
    static const char* const kNews[][2] = {
        { "12-28", "《风起稻田》定档春节，主创回乡拍摄花絮曝光" },
        { "12-21", "《星海迷航》续集开机，原班人马回归" },
        { "12-14", "年度悬疑片盘点：《雾城谜案》口碑领跑" },
        { "12-07", "动画电影《少年与鲸》获最佳配乐提名" },
        { "11-30", "演示影院上线新版播放页，支持全屏播放" },
    };
    std::string items;
    // Starting from a std::string makes each + join text, since two char pointers cannot be added.
    // The table's text is not escaped, so an entry containing & or < must be written as HTML.
    for (const auto& item : kNews)
        items += std::string("<li><span class=\"date\">") + item[0] + "</span>" + item[1] + "</li>";
    // This one page is UTF-8, so that pages of either encoding are exercised.
    return Frame(base, "新闻资讯", "utf-8", "news",
        "<main><h2>新闻资讯</h2><ul class=\"list\">" + items + "</ul></main>");
}

std::string ForumPage(const std::string& base)
{
    static const char* const kThreads[][2] = {
        { "置顶", "【公告】演示论坛只读，发帖功能关闭" },
        { "求助", "搜索中文片名没有结果怎么办？" },
        { "分享", "历史记录和收藏夹的使用心得" },
        { "反馈", "播放页右键菜单的建议" },
    };
    std::string items;
    for (const auto& thread : kThreads)
        items += std::string("<li><span class=\"date\">[") + thread[0] + "]</span>" + thread[1]
            + "</li>";
    return Frame(base, "Tessik论坛", "gbk", "bbs",
        "<main><h2>Tessik论坛</h2><ul class=\"list\">" + items + "</ul></main>");
}

std::string ContentServerPage(const std::string& base)
{
    return Frame(base, "Tessik内容服务器", "gbk", "",
        "<main><h2>Tessik内容服务器（演示）</h2><ul class=\"list\">"
        "<li><a href=\""
            + base
            + "/vistor/wangzhi.txt\">/vistor/wangzhi.txt</a> 影院地址</li>"
              "<li><a href=\""
            + base
            + "/vistor/gonggao.txt\">/vistor/gonggao.txt</a> 公告</li>"
              "<li><a href=\""
            + base
            + "/vistor/bangzhutishi.txt\">/vistor/bangzhutishi.txt</a> 小提示</li>"
              "<li><a href=\""
            + base + "/site/\">/site/</a> 演示影院</li></ul></main>");
}

// Supplies only the body; the 404 status has to be set by the caller.
std::string NotFoundPage(const std::string& base)
{
    return Frame(base, "页面不存在", "gbk", "",
        "<main><h2>页面不存在</h2><p><a href=\"" + base + "/site/\">返回首页</a></p></main>");
}

// Makes a single pass over the input, so the & of an entity just written is not escaped again:
// "a<b & c" becomes "a&lt;b &amp; c". Both kinds of quote are replaced, so the result also fits in
// attribute values. Bytes of multi-byte UTF-8 characters never equal these ASCII characters and
// pass through unchanged.
std::string HtmlEscape(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&#39;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}
