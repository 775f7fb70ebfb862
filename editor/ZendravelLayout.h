// The editor's layout: title, analyzer display, section titles, labels, knobs, toggles and switch.
#pragma once

namespace iplug {
class IGraphics;
}
class zendravel;

// Fills a newly created graphics context; the context owns every control made here.
void LayoutEditor(zendravel* plug, iplug::IGraphics* graphics);
