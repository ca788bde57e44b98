/*
 * Builds the player's page as one string from the film's name, the site's address and an optional
 * pre-roll block. Media addresses start with siteBase, while the style and scripts have
 * root-relative paths and so load from whichever origin served the page. The playlist's address
 * travels in data-src, and the video element itself names no source.
 */
#include "player_page.h"

std::string PlayerPage(const std::string& siteBase, const DemoFilm& film)
{
    // Without a pre-roll this is empty, so the page has no element with the id ad.
    const std::string preroll = film.preroll
        ? "<div id=\"ad\" class=\"tp-ad\"><video id=\"ad-video\" src=\"" + siteBase
            + "/site/media/preroll.mp4\" muted playsinline preload=\"auto\"></video>"
              "<span class=\"tp-ad-label\">广告</span>"
              "<button id=\"ad-skip\" type=\"button\" disabled>3 秒后可跳过</button></div>"
        : std::string();
    // hls.min.js stands before player.js because plain scripts run in document order. The mute
    // button first reads 取消静音 (unmute) since the film starts muted.
    return "<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\"><title>"
        + HtmlEscape(film.name)
        + " - Tessik播放器</title><link rel=\"stylesheet\" href=\"/embed/player.css\"></head>"
          "<body>\n<div id=\"player\" class=\"tp\" tabindex=\"-1\" data-src=\""
        + siteBase + "/site/hls/film.m3u8\" data-parent=\"" + siteBase + "\">"
        + "<video id=\"film\" muted playsinline></video>" + preroll
        + "<div id=\"message\" class=\"tp-message\" hidden></div>"
          "<div id=\"controls\" class=\"tp-controls\">"
          "<button id=\"play\" type=\"button\" title=\"播放 (k)\">播放</button>"
          "<input id=\"seek\" type=\"range\" min=\"0\" max=\"0\" step=\"0.1\" value=\"0\" "
          "aria-label=\"进度\">"
          "<span id=\"time\">00:00 / 00:00</span>"
          "<select id=\"speed\" title=\"倍速\" aria-label=\"倍速\">"
          "<option value=\"0.5\">0.5x</option><option value=\"0.75\">0.75x</option>"
          "<option value=\"1\" selected>1.0x</option><option value=\"1.25\">1.25x</option>"
          "<option value=\"1.5\">1.5x</option><option value=\"2\">2.0x</option></select>"
          "<button id=\"mute\" type=\"button\" title=\"静音 (m)\">取消静音</button>"
          "<button id=\"fullscreen\" type=\"button\" title=\"全屏 (f)\">全屏</button>"
          "</div></div>\n"
          "<script src=\"/embed/hls.min.js\"></script><script src=\"/embed/player.js\"></script>"
          "\n</body></html>\n";
}
