// The faces ShapedText shapes in, shared by its files: a font's own face and
// the fallback faces after it, each opened once and kept until
// ShapedText::clearCache(). Private to shaped_text*.cpp.
#pragma once

#include "templates/shaped_text.h"

#include <QList>

#include <memory>

namespace tarvand::fonts {

// The system's texts spell Persian with ARABIC YEH and ARABIC KAF, and they are
// stored and compared so. Nastaliq faces draw those as Arabic writes them:
// two dots under a final yeh («دي», «سي») and the kaf's inner stroke («يك»).
// Shaped as PERSIAN YEH and KEHEH instead they read as Persian: dots under an
// initial or medial yeh only. Each is one UTF-16 unit for one, so the shaped
// string has the stored text's length and every cluster indexes the text as
// stored.
inline char32_t persianLetter(char32_t c) {
  switch (c) {
  case 0x064A:
    return 0x06CC;
  case 0x0643:
    return 0x06A9;
  default:
    return c;
  }
}

// The face of the font, then the faces that stand in for characters it lacks.
using FaceChain = QList<std::shared_ptr<const ShapedText::Face>>;
FaceChain chainOf(const QFont &font);

// Forgets every face opened so far.
void clearFaces();

} // namespace tarvand::fonts
