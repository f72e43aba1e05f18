#include "formats/label_element.h"

#include <cctype>

void elementFromLabel(ATOMTYPE& site, const char* label) {
    const char* p = label;
    while (*p && (std::isdigit((unsigned char)*p) || std::islower((unsigned char)*p))) ++p;
    site.symbol[0] = '\0';
    if (!*p) return;
    site.symbol[0] = *p++;
    site.symbol[1] = '\0';
    if (*p == '(') ++p;
    if (*p && !std::isdigit((unsigned char)*p) && !std::isupper((unsigned char)*p) && *p != ')') {
        site.symbol[1] = *p;
        site.symbol[2] = '\0';
    }
}
