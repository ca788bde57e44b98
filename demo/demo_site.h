#pragma once
// The demo video site's pages and the content server's texts, as UTF-8 text.

#include <string>
#include <vector>

struct DemoFilm {
    // Its pages are detail1/<number>.html, detail/<number>.html, video1/<number>.html (the frame
    // player) and video1/mp4/<number>.html (a plain <video> of the clip).
    int number;
    std::string name; // also the detail page's <title>
    std::string year;
    std::string genre;
    std::string director;
    std::string cast;
    std::string summary;
    int hue; // poster colour
    bool preroll; // its player plays an advertisement before the film
};

const std::vector<DemoFilm>& DemoFilms();
// nullptr for a number that is no film.
const DemoFilm* DemoFilmNumbered(int number);

// Every address in the pages and texts is built on base, "http://127.0.0.1:<port>".
std::string SiteAddressText(const std::string& base);
std::string AnnouncementsText(const std::string& base);
std::string TipsText();

std::string HomePage(const std::string& base);
std::string DetailPage(const std::string& base, const DemoFilm& film);
std::string InfoPage(const std::string& base, const DemoFilm& film);
// The play page that real sites have: the film in a frame from the player's own origin
// (playerBase), which plays an HLS stream from the site.
std::string PlayPage(const std::string& base, const std::string& playerBase, const DemoFilm& film);
// The plain play page: one <video> of the mp4 clip in the page itself.
std::string PlainPlayPage(const std::string& base, const DemoFilm& film);
std::string SearchPage(const std::string& base, const std::string& word);
std::string NewsPage(const std::string& base);
std::string ForumPage(const std::string& base);
std::string ContentServerPage(const std::string& base);
std::string NotFoundPage(const std::string& base);

std::string HtmlEscape(const std::string& text);
