/*
 * Cuts a comma-separated text into names, leaving out spaces, newlines and tabs.
 */
#include "model/core/Labelled.h"

std::vector<std::string> LabelledDetail::splitNames(const char* commaSeparated) {
    std::vector<std::string> names;
    std::string current;
    for (const char* p = commaSeparated;; ++p) {
        // The closing NUL ends a name too, so "a, b" gives two.
        if (*p == ',' || *p == '\0') {
            names.push_back(current);
            current.clear();
            if (*p == '\0')
                break;
        } else if (*p != ' ' && *p != '\n' && *p != '\t') {
            current += *p;
        }
    }
    return names;
}
