#include "formats/label_element.h"

#include <cctype>
#include <cstring>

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

std::string exportElement(const ATOMTYPE& site) {
    const char* s = site.symbol;
    bool plain = std::isalpha((unsigned char)s[0]) != 0;
    for (size_t i = 0; plain && i < sizeof site.symbol && s[i]; ++i)
        plain = std::isgraph((unsigned char)s[i]) && s[i] != '\'' && s[i] != '"';
    if (plain) return std::string(s, strnlen(s, sizeof site.symbol));
    ATOMTYPE fromLabel{};
    char label[sizeof site.label + 1] = {};
    std::memcpy(label, site.label, sizeof site.label);
    elementFromLabel(fromLabel, label);
    return std::isupper((unsigned char)fromLabel.symbol[0]) ? std::string(fromLabel.symbol)
                                                            : std::string();
}
