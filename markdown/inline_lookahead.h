// How the inline parser finds what an opener needs ahead of it: closers,
// partners, title ends and labels.
#pragma once

namespace wendle {

// Adaptive: plain rescans while they have read less than a few times the
// text, then indexes that answer in linear time. IndexesOnly: the indexes
// from the first question on. Both give the same runs; tests parse both ways
// to hold each against the other.
enum class InlineLookahead { Adaptive, IndexesOnly };

}  // namespace wendle
