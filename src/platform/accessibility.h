#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace platform {

// One object of another application's accessibility tree.
struct AccessibleRef {
    QString service; // the application's name on the accessibility bus
    QString path; // the object's path there
    friend bool operator==(const AccessibleRef &, const AccessibleRef &) = default;
};

// The few AT-SPI states Parlio reads (numbers of AtspiStateType).
enum class AccessibleState : int {
    Active = 1,
    Editable = 7,
    Focused = 12,
    Showing = 25,
    Visible = 30,
    SelectableText = 38,
    ReadOnly = 43,
};

// What one object says of itself.
struct AccessibleFacts {
    QString role; // the AT-SPI role name: "text", "entry", "push button", "terminal", …
    quint64 states = 0;
    bool editableText = false; // implements org.a11y.atspi.EditableText
    bool text = false; // implements org.a11y.atspi.Text

    bool has(AccessibleState state) const { return states & (quint64(1) << int(state)); }
    // Drawn on the screen now. A window's tree also holds what it is not drawing (its closed
    // menus, a popup not open, a hidden button), which says neither of the two.
    bool shown() const { return has(AccessibleState::Showing) && has(AccessibleState::Visible); }
};

// The accessibility tree of other applications (AT-SPI2 on the desktop's accessibility
// bus). Every call has a short time limit, so that an application that hangs cannot freeze
// Parlio; an application that let one call run out is not asked again for a moment. Calls
// never reach Parlio's own process (whose main thread would be the one waiting).
class Accessibility {
public:
    virtual ~Accessibility() = default;

    // The focused object of the application with that process id: the last one that said
    // it took the focus, else one found by a bounded search of its active window. Nothing
    // when the application has no accessibility tree, does not answer, or has no focus.
    virtual std::optional<AccessibleRef> focusedElement(qint64 pid) = 0;
    virtual std::optional<AccessibleFacts> facts(const AccessibleRef &object) = 0;
    // The selected text: "" when nothing is selected; nothing when the object has no text
    // or does not answer.
    virtual std::optional<QString> selectedText(const AccessibleRef &object) = 0;
    // The whole text of a text object.
    virtual std::optional<QString> text(const AccessibleRef &object) = 0;
    virtual std::optional<QString> name(const AccessibleRef &object) = 0;
    // At most `limit` children, in order.
    virtual QList<AccessibleRef> children(const AccessibleRef &object, int limit) = 0;
    // The application object of the process.
    virtual std::optional<AccessibleRef> application(qint64 pid) = 0;
    // Whether the process has an accessibility tree that answers: false for applications
    // that never joined the bus, and for one that let a call run out a moment ago.
    virtual bool answers(qint64 pid) = 0;

    // Made at launch, so that focus changes are followed from then on.
    static Accessibility &shared();
    static void install(std::unique_ptr<Accessibility> accessibility);
};

} // namespace platform
