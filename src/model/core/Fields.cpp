#include "model/core/Fields.h"

bool Json::mayNeedNormalising(const QString& text) {
    // Below U+0300 every character is already in composed form and there are no combining marks.
    for (const QChar c : text)
        if (c.unicode() >= 0x300)
            return true;
    return false;
}
