#include <gtest/gtest.h>

#include <vector>

#include "cmdtools/xlatback/xlatback.h"

namespace kova::translator {
namespace {

XlateRequestBlock& call(XlateRequestBlock& block, Function function) {
  block.function = function;
  return *HXLTSERV(&block);
}

TEST(Translator, StartsAndRefusesADliRequest) {
  XlateRequestBlock block{};
  testing::internal::CaptureStdout();
  call(block, Function::start);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "KOVA for OS/2  API PL/I Translator\nKOVA for OS/2  Version  2.0.1\n");
  EXPECT_EQ(asText(bytesOf(block).subspan(74)), std::string_view("KOVA-OS2\2\0\1", 11));

  EXPECT_EQ(call(block, Function::dliRequest).outputLength, 28U);
  EXPECT_EQ(block.highestSeverity, 4);
  EXPECT_EQ(asText(block.records.reach().first(20)), std::string_view("\x1C\0\1\0\x1E\0\4\0        \1\0\0\0", 20));
  const auto& insert = *block.records.plus(20).as<XlateOutputRecord::Insert>().get();
  EXPECT_EQ(asText(insert.text.resolve(insert.length).value()), "DLI");

  EXPECT_EQ(call(block, Function{5}).outputLength, 0U);
  EXPECT_EQ(block.highestSeverity, 0);
}

TEST(Translator, NeverWritesWhereTheCallersBlockPoints) {
  auto memory = Name<64>::blank();
  const Loan loan(bytesOf(memory));
  XlateRequestBlock block{.records = loan.address()};
  EXPECT_EQ(call(block, Function::dliRequest).outputLength, 0U);

  call(block, Function::start).records = loan.address();
  EXPECT_EQ(call(block, Function::dliRequest).outputLength, 28U);
  EXPECT_TRUE(memory.isBlank());

  const Far<> records = block.records;
  call(block, Function::end);
  call(block, Function::endToo);
  EXPECT_TRUE(records.reach().empty());
  EXPECT_EQ(call(block, Function::dliRequest).outputLength, 0U);
}

// With every address but one lent out, the record buffer is had but the text buffer is not.
TEST(Translator, SaysSoWhenItsBuffersCannotBeHad) {
  auto lent = Name<1>::blank();
  std::vector<Loan> loans;
  for (Loan loan(bytesOf(lent)); loan; loan = Loan(bytesOf(lent))) loans.push_back(std::move(loan));
  ASSERT_GT(loans.size(), 1U);
  loans.pop_back();

  XlateRequestBlock block{};
  testing::internal::CaptureStdout();
  EXPECT_EQ(call(block, Function::start).highestSeverity, 12);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "no banner for a translation that cannot start";
  ASSERT_EQ(block.outputLength, 28U);
  const auto& record = *block.records.as<XlateOutputRecord>().get();
  EXPECT_EQ(record.number, 25);
  EXPECT_EQ(record.severity, 12);
  EXPECT_EQ(record.insertCount, 1);
  const auto& insert = *block.records.plus(20).as<XlateOutputRecord::Insert>().get();
  EXPECT_EQ(insert.length, 0) << "the insert has nowhere to be";
  EXPECT_EQ(call(block, Function::dliRequest).outputLength, 28U);

  loans.clear();
  testing::internal::CaptureStdout();
  EXPECT_EQ(call(block, Function::start).highestSeverity, 0);
  EXPECT_NE(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(call(block, Function::dliRequest).highestSeverity, 4);
  call(block, Function::end);
}

}  // namespace
}  // namespace kova::translator
