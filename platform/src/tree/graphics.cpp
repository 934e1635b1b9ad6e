/*
 * Gives the graphics calls of the programming interface. Each one forwards to the given
 * presentation space with its own name, which the space uses in its error messages.
 */
#include "tev/graphics.hpp"

#include "tev/application.hpp"
#include "tev/tev_crt.hpp"

namespace tev {

// Returns the foreground and background indices as they were before the call.
std::array<int, 2> GraSetColor(PresSpace& oPS, std::optional<int> nForeground,
                               std::optional<int> nBackground) {
    return oPS.setColor(nForeground, nBackground);
}

std::array<int, 2> GraSetColor(std::nullptr_t, std::optional<int> nForeground,
                               std::optional<int> nBackground) {
    // With no space given, the presentation space of the current application's window is used.
    return GraSetColor(Application::current("GraSetColor").appWindow().presSpace(), nForeground,
                       nBackground);
}

void GraLine(PresSpace& oPS, const PositionPair& aStart, const PositionPair& aEnd) {
    oPS.drawLine(aStart, aEnd, "GraLine");
}

void GraBox(PresSpace& oPS, const PositionPair& aStart, const PositionPair& aEnd, int nMode) {
    oPS.drawBox(aStart, aEnd, nMode, "GraBox");
}

void GraPathBegin(PresSpace& oPS) {
    oPS.beginPath("GraPathBegin");
}

void GraPathEnd(PresSpace& oPS) {
    oPS.endPath("GraPathEnd");
}

void GraPathClip(PresSpace& oPS, bool lClip) {
    oPS.clipToPath(lClip, "GraPathClip");
}

}  // namespace tev
