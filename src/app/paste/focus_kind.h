#pragma once

#include "app/paste/paster.h"

#include <QString>

namespace platform {
struct AccessibleFacts;
}

// How the roles and states of the accessibility tree map to the three answers of
// Paster::focus().
namespace focus_kind {

// Roles that take typed text: entries, text fields (a QLineEdit is "text"), password
// fields, combo boxes and edit bars.
bool isTextRole(const QString &role);
// Roles that are certainly not text input: windows, buttons, lists, trees, tables,
// images, labels, the application, tool and menu bars, split panes.
bool isNonTextRole(const QString &role);
// A text role, else an editable object (an editable paragraph or document), else a
// non-text role gives `none`, and anything else `unknown`.
Paster::Focus classify(const platform::AccessibleFacts &facts);
// The accessibility role of the object that has the focus inside Parlio itself, in the
// same names; empty when nothing has it.
QString ownFocusedRole();

} // namespace focus_kind
