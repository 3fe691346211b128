// Program SCRIPT does what each character of its communication area says, and ignores any other:
//
//   0-9  writes the record with that key to FILEA, or abends AEIN if it is there
//   G    posts the event "entered", and waits until the event "gate" is posted
//   D    posts "entered", and delays for an hour
//   U    puts its user id, in lower case, in place of the eight characters that follow
//   P    purges every other task that uses FILEA, by closing it at once, and opens it again
//   A    abends OOPS        T  throws        B  passes a bad address
//
// Without a communication area it posts "entered".
#pragma once

namespace kova::test {

inline constexpr char kEnteredName[] = R"(\SEM32\SCRIPT\ENTERED)";
inline constexpr char kGateName[] = R"(\SEM32\SCRIPT\GATE)";

}  // namespace kova::test
