// What the simulator decides to send, and when, without sockets.

#include "tools/camsim/simulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "protocol/codecs.h"

namespace tessaly::camsim {
namespace {

const Peer kSearcher{{127, 0, 0, 1}, 40000};

// Copies the search datagram into the vector form OnDatagram takes.
std::vector<std::uint8_t> SearchBytes() {
  const auto search = SearchDatagram();
  return {search.begin(), search.end()};
}

TEST(CamsimSimulator, AnswersWaitTheDelayPlusJitterAndDuplicatesFollowTheirOriginal) {
  // Seed 7 makes the random choices repeatable from run to run.
  Simulator simulator(GenerateCameras(50),
                      {.answer_delay_ms = 1000, .answer_jitter_ms = 200, .duplicate_answers = true},
                      7);
  const Reaction reaction = simulator.OnDatagram(Port::kSearch, SearchBytes(), kSearcher);

  // 50 cameras with duplicates on give 100 sends: each answer at an even index, with its copy
  // right after it.
  ASSERT_EQ(reaction.sends.size(), 100u);
  std::set<std::uint32_t> delays;
  for (std::size_t i = 0; i < reaction.sends.size(); i += 2) {
    EXPECT_GE(reaction.sends[i].delay_ms, 1000u);
    // Each delay falls between answer_delay_ms and that value plus answer_jitter_ms, here 1000 to
    // 1200.
    EXPECT_LE(reaction.sends[i].delay_ms, 1200u);
    EXPECT_EQ(reaction.sends[i + 1].delay_ms, reaction.sends[i].delay_ms);
    EXPECT_EQ(reaction.sends[i + 1].bytes, reaction.sends[i].bytes);
    delays.insert(reaction.sends[i].delay_ms);
  }
  // More than 10 distinct values among 50 answers shows that the jitter is drawn per answer.
  EXPECT_GT(delays.size(), 10u) << "delays should vary";
}

TEST(CamsimSimulator, JunkGoesAmongTheAnswersPacedByTheInterval) {
  Simulator simulator(GenerateCameras(3), {.junk_count = 5, .junk_interval_ms = 100}, 7);
  const Reaction reaction = simulator.OnDatagram(Port::kSearch, SearchBytes(), kSearcher);

  // 3 answers plus 5 junk datagrams give 8 sends.
  ASSERT_EQ(reaction.sends.size(), 8u);
  // Answers and junk alternate until the answers run out, and the remaining junk follows.
  const bool is_answer[] = {true, false, true, false, true, false, false, false};
  std::uint32_t junk_index = 0;
  std::set<std::size_t> lengths;
  for (std::size_t i = 0; i < reaction.sends.size(); ++i) {
    const Outgoing& out = reaction.sends[i];
    EXPECT_EQ(out.to, kSearcher);
    EXPECT_EQ(out.from, Port::kSearch);
    EXPECT_EQ(CameraRecord::FromDatagram(out.bytes).has_value(), is_answer[i]) << i;
    if (!is_answer[i]) {
      // Junk k waits k times the interval: 0, 100, 200, 300 and 400 ms. Answers wait 0 because no
      // answer delay is set.
      EXPECT_EQ(out.delay_ms, 100 * junk_index++);
      EXPECT_LE(out.bytes.size(), kMaxDatagramSize);
      lengths.insert(out.bytes.size());
    } else {
      EXPECT_EQ(out.delay_ms, 0u);
    }
  }
  EXPECT_GT(lengths.size(), 1u) << "junk lengths should vary";
}

TEST(CamsimSimulator, AckDelayHoldsBackEveryPartOfTheAck) {
  const auto cameras = GenerateCameras(1);
  // split_ack sends the ack in two datagrams, and ack_delay_ms applies to each of them.
  Simulator simulator(cameras, {.split_ack = true, .ack_delay_ms = 250}, 7);
  const ParameterDatagram datagram(cameras[0].mac_address());

  const Reaction reaction = simulator.OnDatagram(Port::kSettings, datagram.bytes(), kSearcher);

  ASSERT_EQ(reaction.sends.size(), 2u);
  // changed is true even though the datagram only names the camera.
  EXPECT_TRUE(reaction.changed);
  for (const Outgoing& out : reaction.sends) {
    EXPECT_EQ(out.delay_ms, 250u);
    EXPECT_EQ(out.from, Port::kSettings);
    EXPECT_EQ(out.to, kSearcher);
  }
}

// Camera 0 acts normally, camera 1 acks without applying, and camera 2 applies without acking.
// Each fault list affects only the MACs it names.
TEST(CamsimSimulator, AcknowledgingAndApplyingFailForTheCamerasNamedOnly) {
  const auto cameras = GenerateCameras(3);
  const MacAddress keeps = cameras[1].mac_address();
  const MacAddress silent = cameras[2].mac_address();
  Faults faults;
  faults.ack_without_apply_macs = {keeps};
  faults.no_ack_macs = {silent};
  Simulator simulator(cameras, faults, 7);
  for (std::size_t i = 0; i < cameras.size(); ++i) {
    SCOPED_TRACE(i);
    ParameterDatagram datagram(cameras[i].mac_address());
    datagram.SetText(parameter::kCameraDescription, "Changed");
    const Reaction reaction = simulator.OnDatagram(Port::kSettings, datagram.bytes(), kSearcher);
    const bool applies = cameras[i].mac_address() != keeps;
    EXPECT_EQ(reaction.changed, applies);
    EXPECT_EQ(simulator.cameras()[i].record.camera_description(),
              applies ? "Changed" : cameras[i].record.camera_description());
    EXPECT_EQ(reaction.sends.size(), cameras[i].mac_address() == silent ? 0u : 1u);
  }
}

// Each case gets a fresh simulator logging to its own stream. Nothing may be sent or changed, and
// the log line must give the reason and the sender.
TEST(CamsimSimulator, IgnoresWhatIsNotForItWithALogLine) {
  const auto cameras = GenerateCameras(2);
  const ParameterDatagram ours(cameras[1].mac_address());
  const ParameterDatagram stranger(MacAddress{0x02, 0, 0, 0, 0, 0x99});
  // Parameter datagrams one byte short and one byte long are refused, so the length must match
  // exactly.
  std::vector<std::uint8_t> short_parameter(ours.bytes().begin(), ours.bytes().end() - 1);
  std::vector<std::uint8_t> long_parameter(ours.bytes().begin(), ours.bytes().end());
  long_parameter.push_back(0);
  std::vector<std::uint8_t> wrong_magic(ours.bytes().begin(), ours.bytes().end());
  wrong_magic[0] = 'v';
  std::vector<std::uint8_t> long_search = SearchBytes();
  long_search.push_back(0);
  const std::vector<std::uint8_t> record(cameras[0].record.bytes().begin(),
                                         cameras[0].record.bytes().end());

  struct Case {
    const char* name;
    Port port;
    std::vector<std::uint8_t> bytes;
    const char* log_part;
  };
  const Case cases[] = {
      {"parameter for another MAC",
       Port::kSettings,
       {stranger.bytes().begin(), stranger.bytes().end()},
       "for 02-00-00-00-00-99: not one of these cameras"},
      {"parameter one byte short", Port::kSettings, short_parameter, "ignored on settings port"},
      {"parameter one byte long", Port::kSettings, long_parameter, "ignored on settings port"},
      {"parameter with wrong magic", Port::kSettings, wrong_magic, "ignored on settings port"},
      {"parameter on the search port",
       Port::kSearch,
       {ours.bytes().begin(), ours.bytes().end()},
       "ignored on search port"},
      {"search on the settings port", Port::kSettings, SearchBytes(), "ignored on settings port"},
      {"search with a byte more", Port::kSearch, long_search, "ignored on search port"},
      {"a respond datagram", Port::kSearch, record, "respond (528 bytes)"},
      {"empty datagram", Port::kSearch, {}, "unrecognised (0 bytes)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ostringstream log;
    // A fresh simulator for each case keeps an earlier case from changing the cameras compared
    // below.
    Simulator simulator(cameras, {}, 7, &log);
    const Reaction reaction = simulator.OnDatagram(c.port, c.bytes, kSearcher);
    EXPECT_TRUE(reaction.sends.empty());
    EXPECT_FALSE(reaction.changed);
    EXPECT_EQ(simulator.cameras(), cameras);
    EXPECT_NE(log.str().find(c.log_part), std::string::npos) << log.str();
    EXPECT_NE(log.str().find("127.0.0.1:40000"), std::string::npos) << log.str();
  }
}

TEST(CamsimDescribe, MasksPasswordsAndNamesTheKind) {
  auto cameras = GenerateCameras(1);
  ParameterDatagram datagram(cameras[0].mac_address());
  auto slot = datagram.Field(parameter::kAdminPassword);
  // The slot holds a length byte followed by the characters.
  slot[0] = 6;
  std::copy_n("hunter", 6, slot.begin() + 1);

  const std::string text = DescribeDatagram(datagram.bytes());

  EXPECT_EQ(text.find("hunter"), std::string::npos) << text;
  // The password is replaced by asterisks, and the kind and length lead the text.
  EXPECT_NE(text.find("admin_password=\"******\""), std::string::npos) << text;
  EXPECT_NE(text.find("parameter (656 bytes)"), std::string::npos) << text;
  const AckDatagram ack = MakeAck(cameras[0].mac_address());
  EXPECT_EQ(DescribeDatagram(ack), "ack (22 bytes) mac_address=02-54-53-00-00-01");
  // An ack cut to 16 bytes is still named, but without a MAC field.
  EXPECT_EQ(DescribeDatagram(std::span(ack).first(16)), "ack (16 bytes)");

  // The log is read on a terminal: a text that carries escape sequences shows them escaped.
  WriteCountedText(datagram.Field(parameter::kCameraDescription), 40, "\x1b]0;x\x07\xE9");
  const std::string with_text = DescribeDatagram(datagram.bytes());
  // Control bytes come out as \x escapes, while 0xE9 comes out as the character é.
  EXPECT_NE(with_text.find("camera_description=\"\\x1b]0;x\\x07\u00E9\""), std::string::npos)
      << with_text;
  EXPECT_EQ(with_text.find('\x1b'), std::string::npos);
  const CameraRecord::Bytes& record = cameras[0].record.bytes();
  std::vector<std::uint8_t> respond(record.begin(), record.end());
  // The same escaping applies to a respond datagram: length 2, then bytes 0x1b and 0x9d, both
  // shown as escapes.
  respond[record::kCameraDescription.offset] = 2;
  respond[record::kCameraDescription.offset + 1] = 0x1b;
  respond[record::kCameraDescription.offset + 2] = 0x9d;
  const std::string respond_text = DescribeDatagram(respond);
  EXPECT_NE(respond_text.find("camera_description=\"\\x1b\\x9d\""), std::string::npos)
      << respond_text;
}

}  // namespace
}  // namespace tessaly::camsim
