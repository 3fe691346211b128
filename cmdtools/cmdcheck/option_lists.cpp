#include "cmdtools/cmdcheck/option_lists.h"

#include <algorithm>

#include "cmdtools/syntax/assign_items.h"
#include "common/condition.h"

namespace kova::interp {
namespace {

using Options = std::vector<Option>;

constexpr Option kCommonOptions[] = {
    keyword("NOEDF", 0),
    keyword("NOHANDLE", 0),
    value("RESP", 0, Field::response, returned(kFullword)),
    value("RESP2", 0, Field::secondResponse, returned(kFullword)),
};

constexpr Option kBrowseOptions[] = {keyword("START", kBrowsePosition), keyword("NEXT", kBrowsePosition),
                                     keyword("END", kBrowsePosition)};

// The item is the position that names the area when it is asked for.
constexpr Option kDataAreaTable[] = {
    item("TWA", 1, returned(kPointer), 1),   item("TCTUA", 2, returned(kPointer), 2),
    item("CWA", 3, returned(kPointer), 3),   item("CSA", 4, returned(kPointer), 4),
    item("COMMAREA", 5, returned(kPointer)), item("EIB", 6, returned(kPointer)),
};

// In these two the item is the mark that goes with the slot that it is given.
constexpr Option kFormattimeOptionTable[] = {
    required(value("ABSTIME", 8, Field::name, kAbsoluteTime)),
    value("DATESEP", 6, Field::dateSeparator, omissible(kLetter)),
    value("TIMESEP", 7, Field::timeSeparator, omissible(kLetter)),
    item("DATE", '1', returned(kName8)),
    item("DATEFORM", '2', returned(kName6)),
    item("DAYCOUNT", '3', returned(kFullword)),
    item("DAYOFMONTH", '4', returned(kFullword)),
    item("DAYOFWEEK", '5', returned(kFullword)),
    item("DDMMYY", '6', returned(kName8)),
    item("MMDDYY", '7', returned(kName8)),
    item("MONTHOFYEAR", '8', returned(kFullword)),
    item("TIME", '9', returned(kName8)),
    item("YEAR", ':', returned(kFullword)),
    item("YYDDD", ';', returned(kName6)),
    item("YYDDMM", '<', returned(kName8)),
    item("YYMMDD", '=', returned(kName8)),
};

constexpr Option kInquireTdqueueItemTable[] = {
    value("TDQUEUE", 6, Field::secondName, kName4), item("ATITERMID", '1', returned(kName4)),
    item("ATITRANID", '2', returned(kName4)),       item("ENABLESTATUS", '3', returned(kState)),
    item("OPENSTATUS", '4', returned(kState)),      item("TYPE", '5', returned(kState)),
    item("TRIGGERLEVEL", '6', returned(kFullword)),
};

// The item is the number of the gateway's argument, the position one of the argument-flag text.
constexpr Option kInquireTerminalItemTable[] = {
    item("TRANSACTION", 1, returned(kName4), 1),   item("SERVSTATUS", 3, returned(kState), 3),
    item("ACQSTATUS", 4, returned(kState), 4),     item("ATISTATUS", 5, returned(kState), 5),
    item("ALTSCRNHT", 6, returned(kHalfword), 24), item("ALTSCRNWD", 7, returned(kHalfword), 25),
    item("COLORST", 8, returned(kState), 26),      item("DEVICE", 9, returned(kState), 27),
    item("GCHARS", 10, returned(kHalfword), 28),   item("GCODES", 11, returned(kHalfword), 29),
    item("HILIGHTST", 12, returned(kState), 30),   item("NEXTTRANSID", 13, returned(kName4), 31),
    item("PRINTER", 14, returned(kName4), 32),     item("SCREENHEIGHT", 15, returned(kHalfword), 33),
    item("SCRNHT", 15, returned(kHalfword), 33),   item("SCREENWIDTH", 16, returned(kHalfword), 34),
    item("SCRNWD", 16, returned(kHalfword), 34),   item("TERMMODEL", 17, returned(kHalfword), 35),
    item("UCTRANST", 18, returned(kState), 36),    item("USERAREALEN", 19, returned(kHalfword), 37),
};

// The name by which the terminal is asked for travels in the block; its other name is the second argument.
constexpr Option kByTerminalId[] = {value("TERMINAL", 7, Field::secondId, kName4),
                                    item("NETNAME", 2, returned(kName8), 2)};
constexpr Option kByNetName[] = {value("NETNAME", 7, Field::name, kName8), item("TERMINAL", 2, returned(kName4), 2)};

// Names that HANDLE or an abend can bring up, though no command here ends with such a condition.
struct ForeignCondition {
  std::string_view name;
  std::uint8_t handleNumber;
  Name<4> abendCode;
};

constexpr ForeignCondition kForeignConditions[] = {
    {"DSIDERR", 32, ""},       {"DSNNOTFOUND", 108, "AEX1"}, {"LOADING", 109, "AEX2"}, {"NOTSUPPORT", 0, ""},
    {"PARTNERIDERR", 114, ""}, {"PROFILEIDERR", 115, ""},    {"SEGIDERR", 0, "AEYP"},  {"SUPPRESSED", 119, "AEXW"},
    {"TCIDERR", 121, "AEX0"},  {"VOLIDERR", 122, "AEXV"},
};

// In order of their handle numbers, from 1.
constexpr std::string_view kKeys[] = {"ANYKEY", "CLEAR", "ENTER", "PA1",  "PA2",  "PA3",  "LIGHTPEN", "PF1",
                                      "PF2",    "PF3",   "PF4",   "PF5",  "PF6",  "PF7",  "PF8",      "PF9",
                                      "PF10",   "PF11",  "PF12",  "PF13", "PF14", "PF15", "PF16",     "PF17",
                                      "PF18",   "PF19",  "PF20",  "PF21", "PF22", "PF23", "PF24"};
constexpr std::string_view kUnsupportedKeys[] = {"CLRPARTN", "OPERID", "TRIGGER"};

template <class... Tables>
Options joined(const Tables&... tables) {
  Options options;
  (options.insert(options.end(), std::begin(tables), std::end(tables)), ...);
  return options;
}

// An item without a number is known, but not supported.
Option numbered(std::string_view name, std::size_t number, Form form) {
  Option option = item(name, static_cast<std::uint8_t>(number), form);
  option.listed = number != 0;
  return option;
}

Options conditionOptions() {
  Options options{keyword("CONDITION", 7)};
  for (const ConditionInfo& info : conditions()) options.push_back(numbered(info.name, info.handleNumber, kLabel));
  for (const ForeignCondition& row : kForeignConditions)
    options.push_back(numbered(row.name, row.handleNumber, kLabel));
  return options;
}

Options keyOptions() {
  Options options{keyword("AID", 7, '1')};
  for (std::size_t number = 1; const std::string_view key : kKeys) options.push_back(numbered(key, number++, kLabel));
  for (const std::string_view key : kUnsupportedKeys) options.push_back(numbered(key, 0, kLabel));
  return options;
}

Options assignOptions() {
  Options options;
  for (const syntax::AssignItemRow& row : syntax::AssignItemTable()) {
    const Form form = row.type == syntax::DataType::binaryAt ? kHalfword : Form{Kind::name, row.length};
    options.push_back(
        numbered(row.name.text(), row.isServed() ? static_cast<std::size_t>(row.item) : 0, returned(form)));
  }
  return options;
}

// Empty for a command that has its options in the matrix.
Options ownTableOf(Command number, std::string_view object) {
  switch (number) {
    case Command::address: return joined(kDataAreaTable);
    case Command::assign: return assignOptions();
    case Command::formatTime: return joined(kFormattimeOptionTable);
    case Command::handle:
      return object == "AID" ? keyOptions() : object == "CONDITION" ? conditionOptions() : Options();
    case Command::inquireTdQueue: return joined(kInquireTdqueueItemTable, kBrowseOptions);
    case Command::inquireTerminal:
      return joined(object == "NETNAME" ? kByNetName : kByTerminalId, kInquireTerminalItemTable, kBrowseOptions);
    default: return {};
  }
}

}  // namespace

std::vector<Option> optionsOf(const Verb& verb, const TwoWordCommand* form) {
  const Options own = form != nullptr ? ownTableOf(form->number, form->object) : ownTableOf(verb.number, {});
  Options options = joined(own, form != nullptr ? form->options : verb.options);
  const bool listsCommonOptions =
      !own.empty() && verb.verbClass != VerbClass::assign && own.back().form.kind != Kind::label;
  for (Option option : kCommonOptions) {
    option.listed = listsCommonOptions;
    options.push_back(option);
  }
  std::ranges::sort(options, {}, &Option::name);
  return options;
}

std::string_view conditionNameOf(Name<4> abendCode) {
  if (abendCode == "AEY9") return " NotSupported";
  // A lost terminal's code is the monitor's own, whichever condition leads to it.
  if (!abendCode.view().starts_with("AE")) return {};
  const auto raised = std::ranges::find(conditions(), abendCode, &ConditionInfo::abendCode);
  if (raised != conditions().end()) return raised->name;
  const auto* foreign = std::ranges::find(kForeignConditions, abendCode, &ForeignCondition::abendCode);
  return foreign != std::end(kForeignConditions) ? foreign->name : std::string_view();
}

}  // namespace kova::interp
