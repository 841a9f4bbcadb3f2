// The meetings pages' tests run with a sound output that records, a timeline that stands
// still until a test moves it, a reveal double, and a save dialog that answers at once.
#include "meetings_test_support.h"

#include "fakes/fake_sound_output.h"
#include "fakes/manual_timeline.h"
#include "pages/save_picker.h"
#include "platform/sound_output.h"
#include "support/temp_home.h"

namespace meetings_test {

namespace {

Fixtures *current = nullptr;

// Answers with the path a test put in its fixtures (none: cancelled).
class PickerDouble final : public SavePicker {
public:
    void ask(const QString &name, const QString &filter, QObject *,
        std::function<void(std::optional<QString>)> done) override
    {
        current->asked << name + u'|' + filter;
        done(current->answer);
    }
};

const bool registered = [] {
    test_support::onEachTest([] {
        static Fixtures fixtures;
        fixtures = Fixtures{};
        current = &fixtures;
        auto output = std::make_unique<fakes::FakeSoundOutput>();
        fixtures.sounds = output->log();
        platform::SoundOutput::install(std::move(output));
        auto timeline = std::make_unique<fakes::ManualTimeline>();
        fixtures.timeline = timeline.get();
        platform::Timeline::install(std::move(timeline));
        platform::FileReveal::install(std::make_unique<RevealDouble>(&fixtures.revealed));
        SavePicker::install(std::make_unique<PickerDouble>());
    });
    return true;
}();

} // namespace

Fixtures &fixtures()
{
    return *current;
}

} // namespace meetings_test
