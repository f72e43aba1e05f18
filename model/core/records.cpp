/*
 * Matches element symbols exactly, case included, honouring the wildcard only on the rule's side.
 */
#include "model/core/records.h"

#include <cstring>

bool symbolMatches(const char* ruleSymbol, const char* element) {
    return std::strcmp(ruleSymbol, "XX") == 0 || std::strcmp(ruleSymbol, element) == 0;
}
