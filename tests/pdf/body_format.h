// The body text format the layout tests lay their texts out in.
#pragma once

#include "pdf/text_layout.h"

namespace wendle::testing {

inline TextFormat BodyFormat() {
    TextFormat format;
    format.family = u"Segoe UI";
    format.size = 11.5f;
    format.incrementalTabStop = 23;
    return format;
}

}  // namespace wendle::testing
