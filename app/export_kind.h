// The two formats the Export commands write.
#pragma once

namespace wendle {

enum class ExportKind { Word, Pdf };

}  // namespace wendle
