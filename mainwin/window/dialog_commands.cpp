#include "mainwin/window/dialog_commands.h"

#include <set>

namespace {
// Built on first use, so that declarations made during static start-up find it.
std::set<int>& ready() {
    static std::set<int> ids;
    return ids;
}
}  // namespace

DialogCommands::DialogCommands(std::initializer_list<int> ids) {
    for (int id : ids) ready().insert(id);
}

bool isDialogCommandReady(int id) {
    return ready().count(id) != 0;
}
