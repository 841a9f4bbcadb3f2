#pragma once

#include "update/update_popup.h"

#include <memory>

// The real pop-up: a frameless window that stays above the others, on every workspace,
// without taking the focus, drawn by UpdatePopupView.qml in the night appearance.
std::unique_ptr<UpdatePopup> makeUpdatePopupPanel();
