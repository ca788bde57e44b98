#include "library/side_panel_requests.h"

SidePanelRequests& SidePanelRequests::Instance()
{
    // Never deleted: a panel may still emit while the program ends.
    static auto* const requests = new SidePanelRequests;
    return *requests;
}
