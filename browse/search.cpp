/*
 * Turns the search box's text into a search address and opens it in the main pane, from key code
 * 13 or the search button alike. The placeholder is ordinary text in the box: a mouse press clears
 * it and turns the colour black, and losing the focus writes it back in grey.
 */
#include "browse/search.h"

#include "browse/main_window_controls.h"
#include "browse/navigation.h"
#include "browse/site_address.h"
#include "remote/search_address.h"
#include "ui/edit_box.h"

using namespace Qt::StringLiterals;

static void RunSearch()
{
    if (const EditBox* box = SearchBox())
        OpenInMainPane(SearchAddress(SiteAddress(), box->text()));
}

void OnSearchBoxMouseDown()
{
    if (EditBox* box = SearchBox()) {
        box->clear();
        box->SetTextColour(QColor(0, 0, 0));
    }
}

void OnSearchBoxLostFocus()
{
    if (EditBox* box = SearchBox()) {
        box->setText(QString::fromUtf16(kSearchPlaceholder));
        box->SetTextColour(QColor(128, 128, 128));
    }
}

void OnSearchBoxKeyDown(int keyCode)
{
    if (keyCode == 13)
        RunSearch();
}

void OnSearchButtonMouseDown() { RunSearch(); }

void FocusSearchBox()
{
    if (EditBox* box = SearchBox()) {
        box->window()->activateWindow();
        box->setFocus(Qt::ShortcutFocusReason);
        box->selectAll();
    }
}
