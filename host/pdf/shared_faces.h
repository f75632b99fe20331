// The faces of every text system in the process, one per font: systems with
// font maps of their own (one per layout thread) hand out the same FontFace
// for the same font, so a PDF made from layouts of several systems embeds
// each font once.
#pragma once

#include <pango/pango.h>

#include "host/pdf/harfbuzz_face.h"

namespace wendle::host {

// The face that draws Pango's font: one per font file, face index and
// synthetic slant, made on first use and kept until the process ends.
// Safe to call from several threads, each with a font of its own system.
// Raises "Could not measure a PDF glyph".
const HarfBuzzFace& SharedFaceOf(PangoFont* font);

}  // namespace wendle::host
