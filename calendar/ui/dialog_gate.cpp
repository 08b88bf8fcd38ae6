/*
 * Grants one dialog claim at a time; dropping the last hold or ending the claim frees it.
 */
#include "ui/dialog_gate.h"

namespace ui {

DialogHold DialogGate::claim() {
    if (in_force()) return nullptr;
    auto hold = std::make_shared<DialogClaim>();
    current_ = hold;
    return hold;
}

DialogHold DialogGate::in_force() const {
    DialogHold hold = current_.lock();
    return hold && !hold->ended() ? hold : nullptr;
}

}  // namespace ui
