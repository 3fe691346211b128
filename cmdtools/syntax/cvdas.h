// The names of the values that INQUIRE, SET and the conversation commands exchange. Constant; any thread.
#pragma once

#include <span>
#include <string_view>

#include "common/cvda.h"
#include "platform/base/fields.h"

namespace kova::syntax {

struct CvdaRow {
  Name<12> name;
  Cvda value;
};

// In order of name.
std::span<const CvdaRow> CvdaTable();

// These return the first row that matches, or null. Two values have two names each.
const CvdaRow* findCvda(Cvda value);
const CvdaRow* findCvda(std::string_view name);

}  // namespace kova::syntax
