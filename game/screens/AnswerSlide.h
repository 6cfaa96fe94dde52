#pragma once

namespace Velquiz {

class AnswerItem;

// Whether the 50:50 slid this answer button away (its slide animation was started). Its
// animation holds the end pose only passively, so nothing may lay it out again, and the answer
// is out of reach for every input.
bool IsSlidAway(const AnswerItem& item);

}  // namespace Velquiz
