#include "cmdtools/cmdcheck/check.h"

#include "cmdtools/cmdcheck/option_lists.h"
#include "cmdtools/cmdcheck/templates.h"
#include "platform/base/text.h"

namespace kova::interp {
namespace {

constexpr std::size_t kMostOptions = 20;
constexpr std::int64_t kBlankMaxLength = 9999;
constexpr std::uint8_t kWhenPosition = 3;
constexpr std::uint8_t kMapPartPosition = 13;

// Which area a length belongs to: the first of its rows whose area is given.
struct Measure {
  std::string_view length;
  std::string_view area;
  bool supplied;  // when it is missing
};

constexpr Measure kMeasures[] = {
    {"LENGTH", "FROM", true},          {"LENGTH", "COMMAREA", true},   {"LENGTH", "RESOURCE", true},
    {"LENGTH", "INTO", true},          {"FROMLENGTH", "FROM", true},   {"TOLENGTH", "INTO", true},
    {"TEXTLENGTH", "TEXT", true},      {"PIPLENGTH", "PIPLIST", true}, {"PROCLENGTH", "PROCNAME", true},
    {"FLENGTH", "FROM", false},        {"MAXLENGTH", "INTO", false},   {"KEYLENGTH", "RIDFLD", false},
    {"DATALENGTH", "COMMAREA", false},
};

// The rows, which are in order of name, that begin with what was typed; only the first if it is that very name.
template <class Row>
std::span<const Row> rowsMatching(std::span<const Row> rows, std::string_view Row::*name, std::string_view typed) {
  const std::span<const Row> found =
      std::ranges::equal_range(rows, typed, {}, [&](const Row& row) { return (row.*name).substr(0, typed.size()); });
  return !found.empty() && found.front().*name == typed ? found.first(1) : found;
}

class Checker {
 public:
  Checker(ParsedCommand& command, VariableList& variables, const KeyLengths& keyLengthOf)
      : command_(command), variables_(variables), keyLengthOf_(keyLengthOf) {}

  Verdict check(std::span<const Word> words, LoneVerb lone) {
    if (words.empty()) return Verdict::noVerb;
    if (!findVerb(words.front())) return Verdict::unknownVerb;
    words_ = words.subspan(1);
    const bool complete = findObject(lone);
    if (!complete && verb() != "WAIT") return Verdict::needsObject;

    command_.number = command_.form != nullptr ? command_.form->number : command_.verb->number;
    command_.options = optionsOf(*command_.verb, command_.form);
    if (isRefused()) return Verdict::refused;

    if (words_.size() > kMostOptions) messages_.add(msg::kTooManyOptions, verb());
    words_ = slice(words_, 0, kMostOptions);
    for (const Word& word : words_) takeOption(word);
    supplyDefaults();
    checkLengths();
    checkRoomForKey();
    checkCompleteness();
    checkTemplates();
    return messages_.hasError() ? Verdict::faulty : Verdict::sound;
  }

 private:
  [[nodiscard]] std::string_view verb() const { return command_.verb->name; }
  [[nodiscard]] std::string_view object() const { return command_.form != nullptr ? command_.form->object : ""; }
  [[nodiscard]] bool isTaken(std::size_t position) const { return command_.flags[position - 1] != ' '; }

  // --- The verb and its object ---

  bool findVerb(const Word& word) {
    const auto verbs = rowsMatching(InterpVerbTable(), &Verb::name, word.name);
    if (verbs.empty()) {
      messages_.add(msg::kUnknownVerb, word.name);
      return false;
    }
    command_.verb = &verbs.front();
    if (verbs.size() > 1) messages_.add(msg::kAmbiguousVerb, verb(), word.name);
    if (word.value) messages_.add(msg::kTakesNoValue, verb());
    return true;
  }

  // Where the object word may be left out it may not be shortened: it could be an option just as well.
  bool findObject(LoneVerb lone) {
    const auto objects = objectsOf(*command_.verb);
    if (objects.empty()) return true;
    if (words_.empty()) {
      if (command_.verb->verbClass == VerbClass::handle) messages_.add(msg::kNoOption, verb());
      if (lone == LoneVerb::takeDefault) command_.form = command_.defaultForm();
      return command_.form != nullptr;
    }
    command_.form = command_.defaultForm();
    const auto named = rowsMatching(objects, &TwoWordCommand::object, words_.front().name);
    if (named.size() == 1 && (command_.form == nullptr || named.front().object == words_.front().name)) {
      command_.form = &named.front();
      objectWord_ = &words_.front();
    }
    return command_.form != nullptr;
  }

  [[nodiscard]] bool isRefused() const {
    const VerbClass verbClass = command_.verb->verbClass;
    return verbClass == VerbClass::unsupported || verbClass == VerbClass::refused ||
           (verb() == "WAIT" && object() != "CONVID");
  }

  // --- The options that were typed ---

  [[nodiscard]] std::span<const Option> optionsMatching(std::string_view typed) const {
    return rowsMatching<Option>(command_.options, &Option::name, typed);
  }

  // Null when the command has none of that name.
  [[nodiscard]] const Option* optionNamed(std::string_view name) const {
    const auto found = std::ranges::find(command_.options, name, &Option::name);
    return found == command_.options.end() ? nullptr : &*found;
  }

  [[nodiscard]] bool isTyped(std::string_view name) const {
    return std::ranges::any_of(words_, [&](const Word& word) {
      const auto options = optionsMatching(word.name);
      return options.size() == 1 && options.front().name == name;
    });
  }

  void takeOption(const Word& word) {
    const auto options = optionsMatching(&word == objectWord_ ? object() : word.name);
    if (options.size() > 1) return messages_.add(msg::kAmbiguousOption, word.name, options[0].name, options[1].name);
    if (options.empty()) {
      const bool listsNames = command_.number == Command::handle && object() != "ABEND";
      return listsNames ? messages_.add(msg::kNothingToHandle, word.name, object())
                        : messages_.add(msg::kUnknownOption, word.name, verb());
    }
    const Option& option = options.front();
    if (option.field == Field::ignored) return messages_.add(msg::kNotPassedOn, option.name);
    if (option.field == Field::item && option.item == 0) return messages_.add(msg::kUnsupportedName, option.name);
    if (option.field == Field::item && command_.number == Command::inquireTerminal && isTyped("START")) {
      return messages_.add(msg::kNotPassedWithStart, option.name);
    }
    if (Argument* const argument = add(option)) {
      argument->option.form = formOf(option);
      convert(*argument, word, variables_, messages_);
      if (option.name == "MAXLENGTH" && !argument->hasValue()) argument->setNumber(kBlankMaxLength);
    }
  }

  // Some forms depend on the other options.
  [[nodiscard]] Form formOf(const Option& option) const {
    if (option.name == "RIDFLD" && (isTyped("RBA") || isTyped("RRN"))) return updated(kFullword);
    if (verb() == "INQUIRE" && option.name == object()) {
      if (isTyped("NEXT")) return omissible(returned(option.form));
      if (isTyped("START") || isTyped("END")) return omissible(option.form);
    }
    return option.form;
  }

  // Null when another option has its place.
  Argument* add(const Option& option) {
    if (option.position != 0 ? isTaken(option.position) : command_.has(option.name)) {
      reportClash(option);
      return nullptr;
    }
    if (option.position != 0) command_.flags[option.position - 1] = option.letter();
    return &command_.arguments.emplace_back(Argument{option});
  }

  void reportClash(const Option& option) {
    const bool isGated = command_.number == Command::inquireTerminal;
    if (isGated && option.position == kBrowsePosition) return messages_.add(msg::kSeveralBrowseOptions, verb());
    if (isGated || option.position == 0) return messages_.add(msg::kSameArgument, option.name, verb());
    messages_.add(msg::kSamePosition, verb(), option.name, holderOf(option.position).value_or("(Not-found)"));
  }

  [[nodiscard]] std::optional<std::string_view> holderOf(std::size_t position) const {
    for (const Argument& argument : command_.arguments) {
      if (argument.option.position == position) return argument.option.name;
    }
    return std::nullopt;
  }

  // --- The options that the interpreter adds ---

  // Nothing happens when the command has no such option, or its position is taken.
  void supply(std::string_view name, std::optional<std::size_t> number = {}) {
    const Option* const option = optionNamed(name);
    if (option == nullptr || option->position == 0 || isTaken(option->position)) return;
    Argument* const argument = add(*option);
    argument->supplied = true;
    if (number) argument->setNumber(static_cast<std::int64_t>(*number));
  }

  void supplyDefaults() {
    if (objectWord_ == nullptr) supply(object());
    if (command_.has("GENERIC") && command_.has("RIDFLD")) supply("KEYLENGTH", command_.find("RIDFLD")->length);
    if (command_.has("HOURS") || command_.has("MINUTES") || command_.has("SECONDS")) {
      supply(command_.number == Command::delay ? "FOR" : "AFTER");
    }
    if (command_.number == Command::delay && !isTaken(kWhenPosition)) supply("INTERVAL", 0);
    if (command_.number == Command::send && object() == "MAP" && !command_.has("FROM") && !command_.has("DATAONLY")) {
      supply(command_.has("ERASEAUP") && !command_.has("MAPONLY") ? "DATAONLY" : "MAPONLY");
    }
    if (command_.has("MAPONLY") && !isTaken(kMapPartPosition)) command_.flags[kMapPartPosition - 1] = 'M';
  }

  void checkLengths() {
    std::string_view settled;
    for (const Measure& measure : kMeasures) {
      const Argument* const area = command_.find(measure.area);
      // A map tells the length of what it is received into.
      const bool isMapInput = measure.area == "INTO" && object() == "MAP";
      if (area == nullptr || !area->hasValue() || isMapInput || measure.length == settled) continue;
      settled = measure.length;

      const std::int64_t room = std::ssize(area->storage());
      if (const Argument* const length = command_.find(measure.length)) {
        if (length->number() >= 0 && length->number() <= room) continue;
        messages_.add(msg::kLengthExceedsArea, measure.length, std::to_string(room), measure.area);
      } else if (measure.supplied) {
        supply(measure.length, area->length);
      }
    }
  }

  // KEYLENGTH limits what is read of RIDFLD, but a browse writes the whole key back.
  void checkRoomForKey() {
    const Argument* const key = command_.find("RIDFLD");
    const Argument* const file = command_.find(command_.has("FILE") ? "FILE" : "DATASET");
    if (!keyLengthOf_ || key == nullptr || file == nullptr || messages_.hasError()) return;
    if (key->option.form.kind != Kind::data || command_.has("SYSID")) return;
    if (command_.has("KEYLENGTH") && key->option.form.flow == Flow::in) return;

    const std::size_t needed = keyLengthOf_(Name<8>(asText(file->storage())));
    if (key->storage().size() >= needed) return;
    messages_.add(msg::kVariableTooShort, key->variable != nullptr ? key->variable->name : "The text", "RIDFLD",
                  std::to_string(needed));
  }

  // --- The command as a whole ---

  void checkCompleteness() {
    for (const Option& option : command_.options) {
      if (option.required && !isTaken(option.position)) messages_.add(msg::kOptionRequired, verb(), option.name);
    }
    const bool needsItem = command_.number == Command::address || command_.number == Command::assign ||
                           (command_.number == Command::handle && object() != "ABEND");
    const auto isItem = [](const Argument& argument) { return argument.option.field == Field::item; };
    if (needsItem && !messages_.hasError() && std::ranges::none_of(command_.arguments, isItem)) {
      messages_.add(msg::kNoOption, verb());
    }
  }

  void checkTemplates() {
    const TemplateFit fit = fitTemplate(command_.number, command_.descriptor());
    if (fit.discouraged) messages_.add(msg::kDiscouraged);
    for (const auto& [position, kind] : fit.misfits) {
      messages_.add(msg::kOptionsMisfit, std::to_string(position), kind,
                    holderOf(position).value_or("an option missing"));
    }
  }

  ParsedCommand& command_;
  VariableList& variables_;
  const KeyLengths& keyLengthOf_;
  MessageList& messages_ = command_.messages;
  std::span<const Word> words_;  // after the verb
  const Word* objectWord_ = nullptr;
};

}  // namespace

const Argument* ParsedCommand::find(std::string_view option) const {
  const auto found = std::ranges::find(arguments, option, [](const Argument& given) { return given.option.name; });
  return found == arguments.end() ? nullptr : &*found;
}

const TwoWordCommand* ParsedCommand::defaultForm() const {
  const auto objects = objectsOf(*verb);
  const auto found = std::ranges::find_if(objects, &TwoWordCommand::isDefault);
  return found == objects.end() ? nullptr : &*found;
}

ParsedCommand check(std::string_view line, VariableList& variables, LoneVerb lone, const KeyLengths& keyLengthOf) {
  ParsedCommand command;
  const std::vector<Word> words = scan(line, variables, command.messages);
  command.verdict = Checker(command, variables, keyLengthOf).check(words, lone);
  return command;
}

std::string withoutPasswords(std::string_view line, const ParsedCommand& command) {
  // Verb and option may be mistyped, so the first letters decide: no other option begins with the same three.
  constexpr std::size_t kTelling = 3;
  const std::size_t shortest = command.number == Command::signOn ? 1 : kTelling;
  return withoutValues(line, [&](std::string_view typed) {
    const auto isNear = [&](std::string_view name) { return name.starts_with(typed.substr(0, kTelling)); };
    return typed.size() >= shortest && (isNear("PASSWORD") || isNear("NEWPASSWORD"));
  });
}

}  // namespace kova::interp
