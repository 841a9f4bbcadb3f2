import QtQuick
import Parlio.Look

// A meeting's status as a coloured word without background ("En cours", "Rédaction…",
// "À relancer", "Prêt"); `tone` names its palette colour ("sakura", "yuzu", "matcha").
Text {
    property string tone: "matcha"

    font.pixelSize: 11
    font.weight: Font.DemiBold
    color: tone === "sakura" ? UI.sakura : tone === "yuzu" ? UI.yuzu : UI.matcha
}
