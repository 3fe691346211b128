/*
 * Feeds command lines to check and compares the verdict, the number, the descriptor and the
 * message ids with what each line should give. The fixed tests share one fixture, whose variable
 * list lasts for a whole test, so variables that one line adds are there for the next. The last
 * test sends random lines through the same check and holds the sound ones to one rule: no option
 * or length may reach beyond its data.
 */
#include "cmdtools/cmdcheck/check.h"

#include <gtest/gtest.h>

#include "platform/base/text.h"
#include "tests/cmdcheck/random_lines.h"

namespace kova::interp {
namespace {

// "0201E 0298W"; a run of equal ids counts once.
std::string idsIn(const MessageList& messages) {
  std::string ids;
  for (const MessageRequest& message : messages.kept()) {
    // Leaves out the three letters in front, so "QRN0201E" becomes "0201E". The blank before it
    // parts the ids, and the trim at the end takes off the first one.
    const std::string id = ' ' + std::string(message.msgId.view().substr(3));
    if (!ids.ends_with(id)) ids += id;
  }
  return std::string(trimmed(ids));
}

// GoogleTest makes a new fixture for each test, so variables defined in one test are unknown in
// the next.
class Check : public testing::Test {
 protected:
  ParsedCommand checked(std::string_view line) { return check(line, variables); }

  void define(std::string_view name, std::string_view text) {
    // The variable is made exactly as long as its text, so the copy fills its value and leaves no
    // padding.
    copyBytes(variables.add(VariableEntry::fresh(name, Type::characters, text.size()))->value, asBytes(text));
  }

  VariableList variables{"T001"};
};

TEST_F(Check, SoundCommandsGetTheirNumberAndDescriptor) {
  const std::tuple<std::string_view, int, std::string_view> cases[] = {
      {"&WJXW", 120, "F1    T  Q      "},
      {"exec kova readq ts queue(A) into(&DATA) item(2)", 121, "ILI   T  Q      "},
      {"READQ QUEUE(A) INTO(&DATA) ITEM(2)", 121, "ILI   T  Q      "},
      {"KOVA &WJXC", 102, "                "},
      {"READ FI(SAMPLE) RID(00) GEN INTO(&DATA) UPDATE", 40, "ILKR G U F      "},
      {"READPREV FILE(SAMPLE) RIDFLD(1) RRN SET(&P)", 47, "S  R 1   F      "},
      {"SEND TEXT FROM('A (B)') ERASE", 53, "TF   EL         "},
      {"SEND MAP(A)", 53, " M       M  M   "},
      {"RECEIVE MAP(A) INTO(&DATA)", 54, "I        M      "},
      {"CONVERSE FROM(A) INTO(&DATA)", 51, "IFT   F         "},
      {"DELAY", 173, "  1             "},
      {"DELAY SECONDS(1)", 173, "  F           S "},
      {"SET TERMINAL(T002) ATI", 80, "    A T         "},
      {"INQ NETNAME(KOVAT001) TERMINAL(&T)", 81, " T    N         "},
      {"INQUIRE FILE START", 31, "         F  S   "},
      {"IGNORE CONDITION NOTFND", 103, "      C         "},
      {"ABEND ABCODE(AEIM)", 94, "      A         "},
      {"SYNCPOINT ROLLBACK", 98, "1               "},
      {"PERFORM SHUTDOWN IMMEDIATE", 206, "  I     S       "},
  };
  for (const auto& [line, number, descriptor] : cases) {
    const ParsedCommand command = checked(line);
    EXPECT_EQ(command.verdict, Verdict::sound) << line;
    EXPECT_EQ(plainCode(command.number), number) << line;
    EXPECT_EQ(command.descriptor().view(), descriptor) << line;
    // The verdict alone is not enough here, since a command with a warning is sound too: "RETU(1)"
    // in the next test gives 0206W.
    EXPECT_EQ(idsIn(command.messages), "") << line;
  }
}

TEST_F(Check, EachMistakeHasItsVerdictAndMessage) {
  using enum Verdict;
  // In these cases a sound line has at most a warning (W), while a faulty one has at least one
  // error (E). The ids stand in the order in which the messages were kept. The pair with
  // LENGTH(65) and LENGTH(64) marks a border: TEXT has four characters, yet 64 may be sent, so a
  // typed value has 64 bytes of storage behind it, and 65 would pass its end.
  const std::tuple<std::string_view, Verdict, std::string_view> cases[] = {
      {"  EXEC KOVA ", noVerb, ""},
      {"FORMATTIMES", unknownVerb, "0231E"},
      {"KOVA EXEC SEND", unknownVerb, "0231E"},
      {"&NONE", unknownVerb, "0231E"},
      {"S", needsObject, "0230W"},
      {"SET", needsObject, ""},
      {"HANDLE", needsObject, "0261E"},
      {"GETMAIN SET(&P) LENGTH(9)", refused, ""},
      {"BIF", refused, ""},
      {"WAIT EVENT", refused, ""},
      {"RETU(1)", sound, "0206W"},
      {"DELETEQ QUEUE(A", sound, "0205W"},
      {"DELETEQ QUEUE(NINECHARS)", sound, "0274W"},
      {"ADDRESS CSA(&P)", sound, "0246W"},
      {"SEND CONTROL LAST", sound, "0291W"},
      {"SET FILE(A) CLOSED", sound, "0298W"},
      {"INQUIRE TERMINAL START NETNAME(&N)", sound, "0145W"},
      {"HANDLE AID PF1 NOTFND", sound, "0232W"},
      {"INQUIRE TERMINAL START END", faulty, "0140E"},
      {"INQUIRE TERMINAL(A) SCRNHT(&LEN) SCREENHEIGHT(&LEN)", faulty, "0249E"},
      {"ASKTIME NOW", faulty, "0201E"},
      {"DELAY INTERVAL(SOON)", faulty, "0202E"},
      {"ASSIGN SYSID(TEXT)", faulty, "0203E"},
      {"DELETEQ QUEUE(&NONE)", faulty, "0204E"},
      {"DELETEQ QUEUE()", faulty, "0242E"},
      {"DELETEQ QUEUE(&LEN)", faulty, "0272E"},
      {"DELETEQ QUEUE('A)", faulty, "0288E 0242E"},
      {"SEND CONTROL CURSOR(40000)", faulty, "0221E"},
      {"CHANGE TASK PRIORITY(3000000000)", faulty, "0275E"},
      {"HANDLE AID TRIGGER", faulty, "0255E"},
      {"ASSIGN", faulty, "0261E"},
      {"ASSIGN S(&DATA)", faulty, "0280E"},
      {"UNLOCK FILE(A) DATASET(A)", faulty, "0266E"},
      {"READQ QUEUE(A)", faulty, "0267E 0298W"},
      {"SET TRANSACTION(A) STATUS(SLEEPY)", faulty, "0273E"},

      // Nothing may reach beyond the storage behind it.
      {"READQ QUEUE(A) INTO(&LEN) LENGTH(500)", faulty, "0268E"},
      {"READQ QUEUE(A) INTO(&DATA) LENGTH(-1)", faulty, "0268E"},
      {"WRITEQ QUEUE(A) FROM(TEXT) LENGTH(65)", faulty, "0268E"},
      {"WRITEQ QUEUE(A) FROM(TEXT) LENGTH(64)", sound, ""},
      {"DUMP DUMPCODE(A) FROM(&DATA) FLENGTH(101)", faulty, "0268E"},
      {"RECEIVE INTO(&DATA) MAXLENGTH", faulty, "0268E"},
      {"DELETE FILE(A) RIDFLD(&LEN) KEYLENGTH(3)", faulty, "0268E"},
      {"ASSIGN APPLID(&LEN)", faulty, "0269E"},
      {"READQ QUEUE(A) SET(&LEN)", faulty, "0269E"},
  };
  for (const auto& [line, verdict, ids] : cases) {
    const ParsedCommand command = checked(line);
    EXPECT_EQ(command.verdict, verdict) << line;
    EXPECT_EQ(idsIn(command.messages), ids) << line;
  }
}

TEST_F(Check, QuotesKeepCaseBlanksAndMarks) {
  const ParsedCommand command = checked("writeq queue(a) from('&it''s (so)')");
  EXPECT_EQ(command.find("QUEUE")->shown(Notation::characters), "a       ");
  EXPECT_EQ(command.find("FROM")->shown(Notation::characters), "&it's (so)");
  // No LENGTH was typed; the check takes it from the data. The doubled quote counts once, so &it's
  // (so) has 10 characters.
  EXPECT_EQ(command.find("LENGTH")->number(), 10);
}

TEST_F(Check, PasswordsAreTakenOutHoweverTheyWereTyped) {
  // A bracket inside quotes does not end a value, and a value that is never closed is cut to the
  // end of the line. Misspelt words still lose theirs, though the command itself is unknown. A
  // variable's name stays, as it tells nothing of its value, and so does the P of LINK, which is
  // no password.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"signon pass ('a) b') ne(c) u(d)", "signon pass () ne() u(d)"},
      {"SIGNON PASSWORD(TWO WORDS) USERID(A)", "SIGNON PASSWORD() USERID(A)"},
      {"SIGNON PASSWORD('OPEN) X", "SIGNON PASSWORD("},
      {"SIGNON PASSWORD(", "SIGNON PASSWORD("},
      {"SINGON PASWORD(SECRET)", "SINGON PASWORD()"},
      {"SIGNON PASSWORD(&DATA) NEWPASSWORD USERID(A)", "SIGNON PASSWORD(&DATA) NEWPASSWORD USERID(A)"},
      {"LINK P(UPPER)", "LINK P(UPPER)"},
  };
  for (const auto& [line, left] : cases) EXPECT_EQ(withoutPasswords(line, checked(line)), left);
}

TEST_F(Check, VariablesExpandFiveDeepAndTheLineGoesOnBehindThem) {
  define("&1", "DELETEQ");
  // Each variable holds the name of the one before it. &5 leads through &4, &3, &2 and &1 to
  // DELETEQ in five steps; &6 would need a sixth, so a name is left where the verb should be.
  for (int level = 2; level <= 6; ++level) define('&' + std::to_string(level), '&' + std::to_string(level - 1));
  EXPECT_EQ(checked("&5 QUEUE(A)").verdict, Verdict::sound);
  EXPECT_EQ(checked("&6 QUEUE(A)").verdict, Verdict::unknownVerb);
}

TEST_F(Check, TwentyMessagesAreKeptAndTwentyVariables) {
  EXPECT_EQ(checked("ASKTIME Z Z Z Z Z Z Z Z Z Z Z Z Z Z Z Z Z Z Z Z Z Z Z Z Z").messages.kept().size(), 20U);
  // Checking a line adds the variable that it names for output. Numbers 6 to 20 make fifteen new
  // ones, which fill the list beside those it starts with, so &MORE finds no place.
  for (int count = 6; count <= 20; ++count) {
    EXPECT_EQ(checked("ASKTIME ABSTIME(&T" + std::to_string(count) + ")").verdict, Verdict::sound);
  }
  EXPECT_EQ(idsIn(checked("ASKTIME ABSTIME(&MORE)").messages), "0248E");
}

TEST_F(Check, AFaultyEditLeavesTheVariableAsItWas) {
  // The index of &LEN in a new list; the comparison below also checks the name.
  constexpr std::size_t kLen = 3;
  const std::pair<VariableEdit, std::string_view> cases[] = {
      {{.name = "DATA"}, "0222E"},
      {{.name = "  "}, "0223E"},
      {{.name = "A B"}, "0210E"},
      {{.name = "NEW", .length = "0"}, "0220E"},
      {{.length = "X"}, "0220E"},
      {{.value = "32768"}, "0221E"},
      {{.length = "2", .value = "ABC"}, "0221E"},
      {{.value = "1Z"}, "0202E"},
      {{.value = "00G0", .notation = Notation::hexadecimal}, "0202E"},
  };
  // Copies each case, because the width is filled in afterwards. The edits go to the same variable
  // one after another, so a change that slipped through would show at once, by the name, type or
  // value.
  for (auto [edit, id] : cases) {
    MessageList messages;
    edit.valueWidth = 60;
    variables.edit(kLen, edit, messages);
    EXPECT_EQ(idsIn(messages), id);
    EXPECT_EQ(variables[kLen].name + ' ' + shownValue(variables[kLen].type, variables[kLen].value, {}), "&LEN 30")
        << id;
  }
}

TEST(RandomCheck, NoLengthOfASoundCommandExceedsItsData) {
  test::RandomLines lines(1);
  int sound = 0;
  for (int round = 0; round < 30000; ++round) {
    // A new list for each round: checks can add variables, and after some rounds a full list would
    // turn good lines into faulty ones.
    VariableList variables("T001");
    const std::string line = lines.next();
    const ParsedCommand command = check(line, variables);
    if (command.verdict != Verdict::sound) continue;
    ++sound;
    for (const Argument& argument : command.arguments) {
      // An option of a fixed size is read or written at that size, whatever was typed, so its
      // storage must be at least as large.
      EXPECT_TRUE(!argument.hasValue() || argument.storage().size() >= argument.option.form.size) << line;
      EXPECT_TRUE(argument.hasValue() || argument.option.field != Field::slot) << line;
    }
    const Argument* const length = command.find("LENGTH");
    const Argument* const data = command.has("FROM") ? command.find("FROM") : command.find("INTO");
    // The length may have been typed or supplied by the check; both must stay within the data.
    // Commands with MAP are left out of this comparison.
    if (length != nullptr && data != nullptr && !command.has("MAP")) {
      EXPECT_LE(static_cast<std::size_t>(length->number()), data->storage().size()) << line;
    }
  }
  // Without this the test could pass while checking nothing, if the random lines were hardly ever
  // sound.
  EXPECT_GT(sound, 5000);
}

}  // namespace
}  // namespace kova::interp
