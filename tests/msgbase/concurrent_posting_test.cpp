// Eight nodes posting into one base at once, each a process of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "base_fixture.h"
#include "dosservices/process.h"
#include "msgbase/base_check.h"
#include "msgbase/message_text.h"
#include "support/testenv.h"

namespace {

using testing_support::BinPath;
using testing_support::ReadFile;
using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::WriteFile;

// Eight processes post into one base at the same time. The test then checks that the base is
// clean, that every number from 1 to 400 was used, and that each node's messages keep their order.
TEST(ConcurrentPostingTest, EightNodesFiftyMessagesEach) {
  constexpr int kNodes = 8;
  constexpr int kPerNode = 50;
  TempDir dir;
  ScopedEnv drives("DOSDRIVES", "C=" + dir.path().string());
  WriteFile(dir / "MSGS", msgbase_test::BaseRecord1(0, 0, 0));

  std::vector<int> codes(kNodes, -1);
  {
    // jthreads join when this block ends, so codes is complete before it is checked. A code stays
    // -1 only if its thread never ran.
    std::vector<std::jthread> nodes;
    for (int node = 0; node < kNodes; ++node) {
      nodes.emplace_back([node, &codes] {
        // Each poster process gets the base, its node number starting at 1, and how many messages
        // to post.
        codes[node] = dos::RunHostProgram(
            {MSGBASE_POSTER, "C:\\MSGS", std::to_string(node + 1), std::to_string(kPerNode)});
      });
    }
  }
  EXPECT_EQ(codes, std::vector<int>(kNodes, 0));

  std::map<std::uint32_t, std::string> texts;
  std::map<std::string, std::vector<int>> order_per_node;
  const msgbase::CheckReport report =
      msgbase::CheckBase("C:\\MSGS", [&](const msgbase::StoredMessage& m) {
        const std::string text = msgbase::RecordsToText(m.text_records);
        texts[*m.header.number.ToWhole()] = text;
        // The parsing expects each text to begin with its node's label before " message" and to
        // carry the message's sequence number after "message ".
        const std::string node = text.substr(0, text.find(" message"));
        order_per_node[node].push_back(std::stoi(text.substr(text.find("message ") + 8)));
      });
  EXPECT_TRUE(report.clean()) << testing::PrintToString(report.problems);
  // 8 nodes times 50 messages makes 400. None is killed, so all of them are active.
  EXPECT_EQ(report.messages, 400u);
  EXPECT_EQ(report.active_messages, 400u);
  ASSERT_TRUE(report.numbers.has_value());
  EXPECT_EQ(report.numbers->highest, 400u);
  EXPECT_EQ(report.numbers->active, 400u);
  ASSERT_EQ(texts.size(), 400u);
  EXPECT_EQ(texts.begin()->first, 1u);
  EXPECT_EQ(texts.rbegin()->first, 400u);
  // Every node's messages are all there, in the order the node posted them.
  ASSERT_EQ(order_per_node.size(), 8u);
  for (const auto& [node, order] : order_per_node) {
    SCOPED_TRACE(node);
    std::vector<int> expected(kPerNode);
    for (int i = 0; i < kPerNode; ++i) expected[i] = i + 1;
    EXPECT_EQ(order, expected);
  }
  // Each message takes two records, so message m's header is record 2m: the index says so.
  const std::string index = ReadFile(dir / "MSGS.NDX");
  // With lowest 0, message m's entry lies at bytes 4m to 4m+3, so 400 messages need 401 entries.
  ASSERT_EQ(index.size(), 401u * 4);
  for (std::uint32_t m = 1; m <= 400; ++m) {
    ASSERT_EQ(index.substr(m * 4, 4), msgbase_test::Mbf(2 * m)) << m;
  }

  // The sysop's checker agrees.
  dos::HostRunOptions quiet;
  quiet.stdout_path = dir / "msgscan.txt";
  // Exit code 0 from msgscan means it also found no problem.
  EXPECT_EQ(dos::RunHostProgram({BinPath("msgscan").string(), "C:\\MSGS"}, quiet), 0)
      << ReadFile(dir / "msgscan.txt");
}

}  // namespace
