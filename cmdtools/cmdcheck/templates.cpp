/*
 * Checks the options of a command, given as a descriptor with one character per position, against
 * the patterns listed for that command. fitTemplate() gets the row from variantsOf(), starts at
 * the variant that firstVariant() names, and adds up what compare() gives for each position. The
 * first variant without a misfit ends the search; failing that, the variant with the highest score
 * supplies the misfits. Nothing is kept between calls, but the order of variants within a row
 * matters, both for firstVariant() and for ties.
 */
#include "cmdtools/cmdcheck/templates.h"

#include <algorithm>
#include <span>
#include <vector>

#include "cmdtools/syntax/options.h"
#include "platform/base/text.h"

namespace kova::interp {
namespace {

// One character for each position of a descriptor:
//   .  no option     ?  any option or none     !  some option     a capital or a digit  that very mark
// These count double in choosing the nearest template:  _  no option     #  the digit 1     a small letter
using Template = std::string_view;

// One row of the table. Its list lives as long as the table does, which is what allows
// variantsOf() to hand out a span over it instead of a copy.
struct CommandTemplates {
  Command command;
  std::initializer_list<Template> variants;
};

// clang-format off
const CommandTemplates kDescriptorTemplateTable[] = {
    {Command::setTransaction, {".??......T......"}},
    {Command::inquireTransaction, {"?????....T......", ".........T..S...", "?????....T..N...", ".........T..E..."}},
    {Command::setConnection, {"?.??C..........."}},
    {Command::inquireConnection, {".???C...........", "....C.......S...", ".???C.......N...", "....C.......E..."}},
    {Command::setFile, {
        ".????O?..F......", ".????C?..F......", "O????.?..F......", "???.R??..F......", "???E.??..F......",
        "??.???W..F......", "??.???N..F......", "??.???F..F......", "??B???...F......", ".?.......F......",
        ".????O?..D......", ".????C?..D......", "O????.?..D......", "???.R??..D......", "???E.??..D......",
        "??.???W..D......", "??.???N..D......", "??B???...D......", ".?.......D......",
    }},
    {Command::inquireFile, {
        "??.......F......", "??.......D......", ".........F..S...", ".........D..S...", "??.......F..N...",
        "??.......D..N...", ".........F..E...", ".........D..E...",
    }},
    {Command::read, {
        "ILKRs..?.F.?....", "S?KRs..?.F.?....", "IL.Rsr.?.F.?....", "S?.Rsr.?.F.?....", "IL.Rs#.?.F.?....",
        "S?.Rs#.?.F.?....", "I?KR.g.?.F.?....", "S?KR.g.?.F.?....", "I?.R.r.?.F.?....", "S?.R.r.?.F.?....",
        "I?.R.#.?.F.?....", "S?.R.#.?.F.?....", "I??R...?.F.?....", "S??R...?.F.?....", "ILKRs..?.D.?....",
        "S?KRs..?.D.?....", "IL.Rsr.?.D.?....", "S?.Rsr.?.D.?....", "IL.Rs#.?.D.?....", "S?.Rs#.?.D.?....",
        "I?KR.g.?.D.?....", "S?KR.g.?.D.?....", "I?.R.r.?.D.?....", "S?.R.r.?.D.?....", "I?.R.#.?.D.?....",
        "S?.R.#.?.D.?....", "I??R...?.D.?....", "S??R...?.D.?....", "ILKRsG.?.F.?....", "S?KRsG.?.F.?....",
        "SLKRsG.?.F.?....", "S?KRsG.?.D.?....",
    }},
    {Command::write, {
        "F.KRs.L..F......", "F..RsrL..F......", "F..RsrL..F......", "F..R.rL..F......", "F..Rs#L..F......",
        "F..Rs#L..F......", "F..R.#L..F......", "F.?R..L..F......", "F.KRs.L..D......", "F..RsrL..D......",
        "F..RsrL..D......", "F..R.rL..D......", "F..Rs#L..D......", "F..Rs#L..D......", "F..R.#L..D......",
        "F.?R..L..D......",
    }},
    {Command::rewrite, {
        "F...S.!..F......", "F...S.!..F......", "F.....?..F......", "F...S.!..D......", "F...S.!..D......",
        "F.....?..D......",
    }},
    {Command::deleteRecord, {
        "..KRs....F......", ".?KR?g...F......", "...?s1...F......", "...?sR...F......", "...?.1...F......",
        "...?.R...F......", "..?R.....F......", ".?KR.G...F......", "...?.....F......", "..KRs....D......",
        ".?KR?g...D......", "...?s1...D......", "...?sR...D......", "...?.1...D......", "...?.1...D......",
        "..?R.....D......", ".?KR.G...D......", "..KRs....F......", ".?KRsG...F......", "..KRs....D......",
        ".?KRsG...D......", "....s....F......", "....s....D......", "...?.....D......",
    }},
    {Command::unlock, {"....?....F......", "....?....D......"}},
    {Command::startBrowse, {
        "..KRs...?F.?....", "...RsR..?F.?....", "...Rs1..?F.?....", "..KR?g..?F.?....", "...R.r..?F.?....",
        "...R.#..?F.?....", "..?R....?F.?....", "...R....?F.?....", "..KRs...?D.?....", "...RsR..?D.?....",
        "...Rs1..?D.?....", "..KR?g..?D.?....", "...R.r..?D.?....", "...R.#..?D.?....", "..?R....?D.?....",
        "...R....?D.?....",
    }},
    {Command::readNext, {
        "ILKRs?..?F......", "S?KRs?..?F......", "IL.RsR..?F......", "S?.RsR..?F......", "IL.Rs1..?F......",
        "S?.Rs1..?F......", "I?.R.r..?F......", "S?.R.r..?F......", "I?.R.#..?F......", "S?.R.#..?F......",
        "I??R....?F......", "S??R....?F......", "ILKRs?..?D......", "S?KRs?..?D......", "IL.RsR..?D......",
        "S?.RsR..?D......", "IL.Rs1..?D......", "S?.Rs1..?D......", "I?.R.r..?D......", "S?.R.r..?D......",
        "I?.R.#..?D......", "S?.R.#..?D......", "I??R....?D......", "S??R....?D......",
    }},
    {Command::endBrowse, {"....?...?F......", "....?...?D......"}},
    {Command::converse, {
        "iFT..?F??.......", "sFT..?F??.......", "iFT.C.F??.......", "sFT.C.F??.......", "iFT...F??S......",
        "sFT...F??S......", "iFT.C.F??S......", "sFT.C.F??S......",
    }},
    {Command::issue, {
        ".......P........", "....?....?...A..", "....?....?...C..", "....?....?...E..", "....?....?...S..",
    }},
    {Command::send, {
        "..???????m??D...", ".F????L??m???...", ".M????.??m??M...", ".F....L.?#......", ".F...EL.?#......",
        ".F...EL.?_......", ".F....L.?_......", "..?.??.??C??....", "....C...?....?..", ".F..C.L.?....?..",
        ".?....?.?S...?..", "....C...?S...?..", ".F..C.L.?S...?..", "TF????L?..?..?..",
    }},
    {Command::receive, {
        "iT.?..?..m......", "i!L?.....m......", "i..?.....m......", "i.L..????_......", "sT.?..?..m......",
        "s!L?.....m......", "s..?.....m......", "s.?..????_......", "i.L.C..??.......", "s.L.C..??.......",
        "i.L....??S......", "s.L....??S......", "i.L.C..??S......", "s.L.C..??S......", "..?..????.......",
    }},
    {Command::setTask, {"PT..............", ".T....P........."}},
    {Command::inquireTask, {"?T???...........", "?L......L......."}},
    {Command::changeTask, {"......?......T.."}},
    {Command::setProgram, {".?.......P......"}},
    {Command::inquireProgram, {"?........P......", ".........P..S...", "?........P..N...", ".........P..E..."}},
    {Command::getMain, {"S.....L.???.....", "S.....F.???....."}},
    {Command::setTraceDest, {"T?.............."}},
    {Command::enterTrace, {"?.....T..?......", "F??...1..?......", "..?...1..?......"}},
    {Command::inquireTraceDest, {"T?.............."}},
    {Command::freeMain, {"D...............", "1..............."}},
    {Command::dump, {"F?????L??D?????.", "F?????F??D?????.", ".?????.??D?????."}},
    {Command::setTerminal, {"?.???.T........."}},
    {Command::inquireTerminal, {
        "?????.T.........", "?????.N.........", "......T.....S...", "?????.T.....N...", "......T.....E...",
    }},
    {Command::writeOperator, {"T.?...T..O......"}},
    {Command::inquireSystem, {"???......S......"}},
    {Command::link, {"C?.??.L..P.?....", "_..??....P.?...."}},
    {Command::xctl, {"C.....L..P......", "_........P......"}},
    {Command::address, {"???C............", "???............."}},
    {Command::returnControl, {"C.....L...T.....", "_.........T.....", "................"}},
    {Command::push, {"........H......."}},
    {Command::pop, {"........H......."}},
    {Command::load, {".........P?.....", "S?.......P?.....", "E........P?....."}},
    {Command::writeQueue, {"F1.??.t.?Q?.....", "F1I.??t.?Q?.....", "F1..?.#..Q......"}},
    {Command::readQueue, {
        "IL???.t?.Q......", "S????.t?.Q......", "I?....#.?Q......", "S?....#.?Q......", "IL..s.#.?Q......",
        "S?..s.#.?Q......",
    }},
    {Command::deleteQueue, {"....?.?..Q......"}},
    {Command::start, {
        "F11??????T......", "..1??????T......", "F1T??????T......", "..T??????T......", "F1.??????T......",
        "...??????T......", "F1A??????T..H??.", "F1A??????T..?M?.", "F1A??????T..??S.", "..A??????T..H??.",
        "..A??????T..?M?.", "..A??????T..??S.", "F12??????T..H??.", "F12??????T..?M?.", "F12??????T..??S.",
        "..2??????T..H??.", "..2??????T..?M?.", "..2??????T..??S.",
    }},
    {Command::retrieve, {"I?.?....?.......", "S?.?....?.......", "...Q....?......."}},
    {Command::cancel, {
        "....SR...T......", ".....R...T......", ".....R..........", "....SR..........", "................",
    }},
    {Command::setTdQueue, {"???..T?..?......"}},
    {Command::inquireTdQueue, {"?????T..........", ".....T......S...", "?????T......N...", ".....T......E..."}},
    {Command::signOn, {"U????..........."}},
    {Command::signOff, {"................"}},
    {Command::post, {
        "S.T..?..........", "S.1..?..........", "S.A..?......H??.", "S.A..?......?M?.", "S.A..?......??S.",
        "S.2..?......H??.", "S.2..?......?M?.", "S.2..?......??S.", "S....?..........",
    }},
    {Command::wait, {"EE..............", "....C....?......"}},
    {Command::delay, {
        "..1..?..........", "..T..?..........", "..F..?......H??.", "..F..?......?M?.", "..F..?......??S.",
        "..U..?......H??.", "..U..?......?M?.", "..U..?......??S.",
    }},
    {Command::formatTime, {"???????A........"}},
    {Command::enqueue, {"R.....?.?......."}},
    {Command::dequeue, {"R.....?........."}},
    {Command::suspend, {"................"}},
    {Command::allocate, {"....S....?....?."}},
    {Command::extract, {"..?.?........P..", ".P?P?........P..", "....?....S...A.."}},
    {Command::connect, {".PSPC....?...P?.", "PPSPC..P.?...P.."}},
    {Command::free, {"....?....?......"}},
};
// clang-format on

constexpr Template kAddressOfCsa = "???C............";

// The variants of SEND and RECEIVE for a conversation, and those of SEND TEXT, come after the others.
std::size_t firstVariant(Command command, const Descriptor& descriptor) {
  // Both constants are indexes into the rows above, so a variant inserted ahead of them in the
  // SEND or RECEIVE row shifts what they point at, and they have to move with it.
  constexpr std::size_t kFirstForConversation = 8;
  constexpr std::size_t kFirstForText = 11;
  // Positions count from 1 here, as they do in the reported misfits, while templates and
  // descriptors are indexed from 0.
  constexpr syntax::DescriptorMark kConvId{.position = 5, .letter = 'C'};
  constexpr syntax::DescriptorMark kText{.position = 1, .letter = 'T'};
  const bool hasConvId = kConvId.isIn(descriptor.view());
  const bool isText = kText.isIn(descriptor.view());
  // This test comes first, so a SEND that has both marks starts at 8. The variants before that are
  // not even tried for an exact fit: the first one of SEND has ? in position 5 and would accept
  // the C.
  if ((command == Command::send || command == Command::receive) && hasConvId) return kFirstForConversation;
  return command == Command::send && isText ? kFirstForText : 0;
}

// Finds the row of a command. The two substitutions must come before the search, because
// readPrevious and resetBrowse have no rows of their own and share those of readNext and
// startBrowse.
std::span<const Template> variantsOf(Command command) {
  if (command == Command::readPrevious) command = Command::readNext;
  if (command == Command::resetBrowse) command = Command::startBrowse;
  // The search stops at the first match, so all variants of a command have to stand in one row; a
  // second row for it would never be reached.
  const auto* row = std::ranges::find(kDescriptorTemplateTable, command, &CommandTemplates::command);
  // A command without a row gives an empty span, which fitTemplate() turns into a result without
  // misfits.
  return row == std::end(kDescriptorTemplateTable) ? std::span<const Template>() : row->variants;
}

// What one position adds to the score of a variant, and whether it rules the variant out as an
// exact fit. The two are separate: a missing option under ! scores 0 and is a misfit all the same.
struct Comparison {
  int score = 0;
  std::string_view misfit;  // the kind of disagreement; empty without one
};

// Rates one position: wanted comes from the template, mark from the descriptor, where a blank
// stands for no option. Agreement never lowers the score and a misfit never raises it.
Comparison compare(char wanted, char mark) {
  const bool given = mark != ' ';
  switch (wanted) {
    // It can't be a misfit, but an option that is there still earns a point, so a variant that
    // allows it ranks above one that is merely indifferent to its absence.
    case '?': return {given ? 1 : 0};
    case '!': return given ? Comparison{2} : Comparison{0, kOptionMissing};
    case '.': return given ? Comparison{-2, kOptionUnwanted} : Comparison{0};
    // The heavy weight can decide between variants. If XCTL has only the L and the P, its first
    // variant gets -1 + 2 + 2 = 3 and its second 4 - 2 + 2 = 4, so the L is reported as unwanted
    // rather than the C as missing. With a plain dot the second would get 0 and lose.
    case '_': return given ? Comparison{-4, kOptionUnwanted} : Comparison{4};
    default: break;
  }
  // Brings the marks that count double back to the character a descriptor holds: # becomes 1 and i
  // becomes I.
  const char letter = wanted == '#' ? '1' : upperCase(wanted);
  const int weight = letter == wanted ? 1 : 2;
  if (mark == letter) return {2 * weight};
  return {-weight, given ? kOtherOptionWanted : kOptionMissing};
}

}  // namespace

// Returns no misfits when some variant agrees in every position, and otherwise those of the
// nearest variant, in order of position. An exact fit wins even if an earlier variant with misfits
// had a higher score.
TemplateFit fitTemplate(Command command, const Descriptor& descriptor) {
  TemplateFit nearest;
  // Lower than any variant can get: the worst position costs 4, so the 16 characters of a template
  // come to -64 at the least. The first variant compared therefore always becomes the nearest one
  // to begin with.
  int bestScore = -9999;
  for (const Template variant : slice(variantsOf(command), firstVariant(command, descriptor))) {
    TemplateFit fit;
    int score = 0;
    // The index is not checked against the template, so each string in the table must have at
    // least as many characters as a descriptor has positions.
    for (std::size_t index = 0; index < Descriptor::size(); ++index) {
      const Comparison comparison = compare(variant[index], descriptor[index]);
      score += comparison.score;
      if (!comparison.misfit.empty()) fit.misfits.push_back({index + 1, comparison.misfit});
    }
    // The comparison is by the text of the template and not by the command, so the same sixteen
    // characters in another row would be marked as discouraged too. In the table only the first
    // variant of ADDRESS has them.
    if (fit.misfits.empty()) return {.discouraged = variant == kAddressOfCsa};
    // On equal scores the earlier variant stays. For FREEMAIN with an empty descriptor both
    // variants score -1, and the misfit reported is the missing option of the first, the one that
    // wants D in position 1.
    if (score > bestScore) {
      bestScore = score;
      nearest = std::move(fit);
    }
  }
  return nearest;
}

}  // namespace kova::interp
