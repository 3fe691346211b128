/*
 * Runs keyed files through TextFile, through KeyedFile itself and, in the last test, through the
 * raw control block. A read gives either the record or "#" and the status number, so one string
 * comparison covers both outcomes. Reads, updates and erases work from the position that the call
 * before them left, so the order of calls inside a test is part of what it checks.
 */
#include "tests/filemgr/records.h"

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <map>
#include <random>

namespace kova::filemgr {
namespace {

using test::workPath;

TEST(Records, AreFoundEveryWayWithEqualKeysInOrderOfInsertion) {
  TextFile file("F", kCallingThread, leadingKeyLayout(2, 2, Lengths::variable, EqualKeys::admitted));
  file.add({"DDz", "BB", "DDa", "\xFF\xFF"});
  // The cases form one walk and cannot be reordered, because next and previous go on from the
  // record that the case before found. Equal "DD" gives DDz, the first inserted, and next gives
  // DDa; lessOrEqual "DD" lands on the last of the equals. The key "D" is shorter than the two key
  // bytes and still finds the first DD.
  const struct {
    Seek seek;
    const char* key;
    const char* expected;
  } cases[] = {{Seek::equal, "DD", "DDz"},         {Seek::next, "", "DDa"},           {Seek::equal, "CC", "#4"},
               {Seek::greaterOrEqual, "D", "DDz"}, {Seek::lessOrEqual, "DD", "DDa"},  {Seek::less, "DD", "BB"},
               {Seek::previous, "", "#9"},         {Seek::greater, "DD", "\xFF\xFF"}, {Seek::next, "", "#9"},
               {Seek::last, "", "\xFF\xFF"}};
  for (const auto& [seek, key, expected] : cases) EXPECT_EQ(file.get(seek, key), expected) << static_cast<int>(seek);
}

TEST(Records, FollowTheRulesOfTheirKeys) {
  Layout layout = leadingKeyLayout(2, 5, Lengths::fixed);
  layout.file.keyCount = 2;
  constexpr std::uint16_t kLoose = KeySegment::kModifiable | KeySegment::kNullable;
  // Positions count from 1. The second key is byte 5 followed by bytes 3 and 4, so AA12x has the
  // key x12 and EE99a has a99, which sorts first.
  layout.segments[1] = {.position = 5, .length = 1, .flags = kLoose | KeySegment::kContinued, .nullValue = '-'};
  layout.segments[2] = {.position = 3, .length = 2, .flags = kLoose | KeySegment::kBinary, .nullValue = '-'};
  TextFile file("F", kCallingThread, layout);
  file.add({"AA12x", "BB21x", "CC---", "DD---", "EE99a"});
  EXPECT_EQ(file.insert(asBytes("AA00y")), FileStatus::duplicateKey);
  EXPECT_EQ(file.insert(asBytes("FF12x")), FileStatus::duplicateKey);
  EXPECT_EQ(file.insert(asBytes("FF00y!")), FileStatus::badRecordLength);
  file.useKey(1);
  // CC--- and DD--- have the same second key and yet both were accepted. Consisting of the null
  // value only, it neither counts as a duplicate nor appears in this order.
  EXPECT_EQ(file.all(), (Texts{"EE99a", "BB21x", "AA12x"}));
  EXPECT_EQ(file.get(Seek::equal, "x21"), "BB21x");
  EXPECT_EQ(file.update(asBytes("ZZ21x")), FileStatus::keyNotModifiable);
  EXPECT_EQ(file.update(asBytes("BB12x")), FileStatus::duplicateKey);
  // The two refused updates left BB21x current, so this one still applies to it. Its second key
  // moves from x21 to z21, and the record before it is then the one with x12.
  EXPECT_EQ(file.update(asBytes("BB21z")), FileStatus::ok);
  EXPECT_EQ(file.get(Seek::previous), "AA12x");
}

// Whatever mixture of committed and pending records there is, a transaction sees one ordered file.
TEST(Records, ATransactionSeesItsOwnChangesAndNobodyElseDoes) {
  std::mt19937 random(7);
  const Client other;
  TextFile file("F");
  TextFile outside("F", other.id());
  std::map<std::string, std::string> committed;
  const auto values = [](const auto& records) {
    Texts texts;
    for (const auto& [key, record] : records) texts.push_back(record);
    return texts;
  };
  for (int round = 0; round < 12; ++round) {
    // Each round starts from the committed state, so the changes of a round that was not committed
    // drop out of the model as they must drop out of the file.
    auto expected = committed;
    Transaction transaction;
    for (int change = 0; change < 150; ++change) {
      // Only 36 keys exist for 150 changes, so keys come up again and updates and erasures happen
      // as well as insertions.
      const std::string key{static_cast<char>('A' + random() % 6), static_cast<char>('A' + random() % 6)};
      const std::string record = key + std::string(random() % 4000, static_cast<char>('a' + change % 26));
      const auto atOrAfter = expected.lower_bound(key);
      ASSERT_EQ(file.get(Seek::less, key), atOrAfter == expected.begin() ? "#9" : std::prev(atOrAfter)->second);
      // This read must come second: when the key exists it leaves the file at that very record,
      // and the erase or update below acts on it.
      ASSERT_EQ(file.get(Seek::greaterOrEqual, key), atOrAfter == expected.end() ? "#9" : atOrAfter->second);
      if (expected.contains(key) && random() % 3 != 0) {
        ASSERT_EQ(file.erase(), FileStatus::ok);
        expected.erase(key);
      } else {
        ASSERT_EQ(expected.contains(key) ? file.update(asBytes(record)) : file.insert(asBytes(record)), FileStatus::ok);
        expected[key] = record;
      }
    }
    ASSERT_EQ(file.all(), values(expected));
    ASSERT_EQ(outside.all(), values(committed));
    // Rounds 2, 5, 8 and 11 leave their transaction to its destructor without a commit. The last
    // round is one of them, which is why the other client's view is compared once more after the
    // loop.
    if (round % 3 == 2) continue;
    ASSERT_EQ(transaction.commit(), FileStatus::ok);
    committed = expected;
  }
  EXPECT_EQ(outside.all(), values(committed));
}

TEST(Records, AClosedFileCanBeCopied) {
  const std::string longest = "AA" + std::string(kMaxRecordLength - 2, 'x');
  // The temporary is destroyed at the end of this statement, so it no longer has F open when the
  // bytes are copied.
  TextFile("F").add({longest});
  test::writeFile(workPath("COPY"), test::readFile(workPath("F")));
  KeyedFile copy;
  ASSERT_EQ(copy.open("C:\\copy", OpenMode::readOnly), FileStatus::ok);
  std::array<Byte, 3> start{};
  const Found found = copy.readFirst(start);
  // A buffer that is too short still receives the start of the record, here 3 bytes, along with
  // the status.
  EXPECT_EQ(found.status, FileStatus::truncated);
  EXPECT_EQ(asText(found.record), "AAx");
  EXPECT_EQ(copy.erase(), FileStatus::readOnly);
  EXPECT_EQ(TextFile("COPY").all(), Texts{longest});
}

TEST(Records, ForeignAndDamagedFilesGiveAStatus) {
  KeyedFile file;
  EXPECT_EQ(file.open(workPath("NONE")), FileStatus::fileNotFound);
  for (const std::string& content : {std::string(), std::string(5000, 'x')}) {
    test::writeFile(workPath("PLAIN"), content);
    EXPECT_EQ(file.open(workPath("PLAIN")), FileStatus::notKeyedFile);
  }
  EXPECT_EQ(KeyedFile::create(workPath("PLAIN"), leadingKeyLayout(2, 2, Lengths::fixed)), FileStatus::fileExists);
  // A key of 3 bytes cannot fit in a record of 2.
  EXPECT_EQ(KeyedFile::create(workPath("BAD"), leadingKeyLayout(3, 2, Lengths::fixed)), FileStatus::badLayout);

  TextFile("F").add({"AA" + std::string(20000, 'x')});
  std::string image = test::readFile(workPath("F"));
  // The first 12288 bytes stay as they were, fewer than the 20002 bytes of the record.
  std::fill(image.begin() + 3 * 4096, image.end(), '\x55');
  test::writeFile(workPath("F"), image);
  std::array<Byte, 8> buffer{};
  const FileStatus opened = file.open(workPath("F"));
  // The damage may be noticed on opening or only on the first read; either way it has to come out
  // as ioError.
  EXPECT_EQ(opened == FileStatus::ok ? file.readFirst(buffer).status : opened, FileStatus::ioError);
}

TEST(Records, ACommitThatFindsNoRoomChangesNoFile) {
  TextFile small("SMALL");
  TextFile large("LARGE");
  Transaction transaction;
  small.add({"AA"});
  large.add({"AA" + std::string(30000, 'x'), "BB" + std::string(30000, 'x')});
  // By default this signal ends the process; ignored, a write beyond the limit fails with an error
  // that the commit can report.
  std::signal(SIGXFSZ, SIG_IGN);
  // The records of LARGE alone take 2 * 30002 = 60004 bytes and exceed the limit, while SMALL
  // would fit. That SMALL ends up empty too shows that the commit covers both files or neither.
  const rlimit limit{60'000, RLIM_INFINITY};
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  EXPECT_NE(transaction.commit(), FileStatus::ok);
  EXPECT_EQ(small.all(), Texts{});
  EXPECT_EQ(large.all(), Texts{});
}

TEST(Records, BadBlocksGiveAStatus) {
  TextFile("F").add({"AAx"});
  std::string path = workPath("F");
  PositionBlock position{};
  std::array<Byte, 3> record{};
  const Loan pathLoan(asBytes(path));
  const Loan positionLoan(bytesOf(position));
  const Loan recordLoan(record);
  // The block is taken by value, so nothing that a call writes into it reaches the next call.
  const auto call = [](FileCtlBlock block) { return static_cast<FileStatus>(_KOVA_FILE_MANAGER(&block)); };
  const FileCtlBlock good{.data = recordLoan.address(),
                          .dataLength = 3,
                          .position = positionLoan.address<PositionBlock>(),
                          .operation = Operation::getFirst,
                          .key = pathLoan.address()};
  // Each probe is the good block with a single field changed, so the status can be put down to
  // that field.
  const auto with = [&](auto field, auto value) {
    FileCtlBlock block = good;
    block.*field = value;
    return call(block);
  };
  EXPECT_EQ(call(good), FileStatus::notOpen);
  // For open, the key field carries the path. The calls after it find the open file through the
  // same position block.
  ASSERT_EQ(with(&FileCtlBlock::operation, Operation::open), FileStatus::ok);
  EXPECT_EQ(with(&FileCtlBlock::operation, Operation::getNext), FileStatus::noPosition);
  EXPECT_EQ(with(&FileCtlBlock::operation, Operation{999}), FileStatus::badOperation);
  EXPECT_EQ(with(&FileCtlBlock::operation, Operation::abortTransaction), FileStatus::noTransaction);
  // Only 3 bytes were lent for the record, so a length of 4 reaches past them.
  EXPECT_EQ(with(&FileCtlBlock::dataLength, std::uint16_t{4}), FileStatus::badDataBuffer);
  EXPECT_EQ(with(&FileCtlBlock::key, nullptr), FileStatus::badKeyBuffer);
  EXPECT_EQ(with(&FileCtlBlock::keyNumber, std::int16_t{1}), FileStatus::badKeyNumber);
  EXPECT_EQ(with(&FileCtlBlock::position, nullptr), FileStatus::badPositionBlock);
  // None of the refusals above closed the file or spoiled the block: the unchanged request now
  // succeeds.
  EXPECT_EQ(call(good), FileStatus::ok);
  EXPECT_EQ(asText(record), "AAx");
  EXPECT_EQ(with(&FileCtlBlock::operation, Operation::reset), FileStatus::ok);
  EXPECT_EQ(call(good), FileStatus::notOpen);
}

}  // namespace
}  // namespace kova::filemgr
