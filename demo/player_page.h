#pragma once
// The frame player's page, served from the player's own origin: the film as an HLS stream
// through hls.js, with the player's own controls, keys and, on some films, a pre-roll.

#include "demo_site.h"

#include <string>

// The page for film; the stream and the pre-roll come from the site (siteBase), which is also
// the only origin the player posts its state to. Its scripts and style are on its own origin.
std::string PlayerPage(const std::string& siteBase, const DemoFilm& film);
