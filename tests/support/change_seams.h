#pragma once
// Changing some of the seams and keeping the others, for a test that needs one wait of its own.

#include "seams/test_seams.h"

template <class Change> void ChangeSeams(Change change)
{
    TestSeams seams = Seams();
    change(seams);
    SetSeams(seams);
}
