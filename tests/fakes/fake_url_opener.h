#pragma once

#include "platform/url_opener.h"

#include <QList>

namespace fakes {

// Records every address it is asked to open.
class FakeUrlOpener final : public platform::UrlOpener {
public:
    QList<QUrl> opened;

    bool open(const QUrl &url) override
    {
        opened.append(url);
        return true;
    }
};

} // namespace fakes
