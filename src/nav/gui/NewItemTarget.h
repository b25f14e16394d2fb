#pragma once

#include "nav/core/NewKind.h"

// A list screen that creates records from the New menu implements this; the content view calls
// it on the screen shown, on the next turn of the event loop after the command, and a screen
// ignores kinds not its own.
class NewItemTarget {
public:
    virtual ~NewItemTarget() = default;
    virtual void runNewItem(NewKind kind) = 0;
};
