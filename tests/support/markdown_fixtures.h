// Markdown that more than one writer's tests feed to their writer.
#pragma once

#include <string_view>

namespace wendle::testing {

// What a new reader meets first: badges (linked images, one without a
// description), a heading that is code, notes in comments.
inline constexpr std::u16string_view BadgesCodeHeadingAndNotes =
    u"<!-- lint disable -->\n\n"
    u"[![Build status](https://ci.example/badge.svg)](https://ci.example/) "
    u"[![](https://ci.example/v.svg)](https://ci.example/v)\n\n"
    u"## `util.callbackify(original)`\n"
    u"<!-- YAML\nadded: v8.2.0\n-->\n\n"
    u"Text with <!-- a note --> and `code`.\n";

}  // namespace wendle::testing
