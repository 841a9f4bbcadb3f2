#pragma once

#include "app/model/overlay_model.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The pill's model as the QML type `OverlayModel` of Parlio.App, so that the pill's views
// can take it as a typed property. Views never make one; the panel owns it.
struct OverlayModelForeign {
    Q_GADGET
    QML_FOREIGN(OverlayModel)
    QML_NAMED_ELEMENT(OverlayModel)
    QML_UNCREATABLE("The pill's model belongs to its panel")
};
