// Codec throughput: respond datagrams recognised and turned into the pages' values, and
// parameter datagrams built from page values, per second. The baseline is a plain copy of the
// same bytes, which no codec can beat.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "protocol/codecs.h"
#include "protocol/datagrams.h"
#include "protocol/page_model.h"
#include "protocol/parameter_builder.h"

namespace tessaly {
namespace {

// A camera's answer with a MAC address, addresses and a description, as a camera sends it.
std::vector<std::uint8_t> Respond(int n) {
  CameraRecord record;
  std::copy(kRespondMagic.begin(), kRespondMagic.end(), record.bytes().begin());
  const std::array<std::uint8_t, 6> mac{0x02, 0x00, 0x5E, 0x10, 0x20, static_cast<std::uint8_t>(n)};
  std::copy(mac.begin(), mac.end(), record.Field(record::kMacAddress).begin());
  const std::array<std::uint8_t, 4> ip{192, 168, 1, static_cast<std::uint8_t>(10 + n)};
  std::copy(ip.begin(), ip.end(), record.Field(record::kIpAddress).begin());
  WriteCountedText(record.Field(record::kCameraDescription), 40,
                   "Loading dock camera " + std::to_string(n));
  return std::vector<std::uint8_t>(record.bytes().begin(), record.bytes().end());
}

std::vector<std::vector<std::uint8_t>> Answers() {
  std::vector<std::vector<std::uint8_t>> answers;
  // The loops below cycle through these with i modulo their count, so successive iterations parse
  // different bytes.
  for (int n = 0; n < 64; ++n) answers.push_back(Respond(n));
  return answers;
}

void RespondToPageValues(benchmark::State& state) {
  const auto answers = Answers();
  std::size_t i = 0;
  for (auto _ : state) {
    const auto record = CameraRecord::FromDatagram(answers[i++ % answers.size()]);
    if (!record) state.SkipWithError("a respond datagram was not recognised");
    // DoNotOptimize keeps the converted values from being discarded, so the parse and the
    // conversion are both timed.
    PageValues values = PageValuesFromRecord(*record);
    benchmark::DoNotOptimize(values);
  }
  // One item per iteration makes the reported rate datagrams per second.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(RespondToPageValues);

void BuildParameter(benchmark::State& state) {
  const auto answers = Answers();
  std::vector<CameraRecord> records;
  std::vector<PageValues> pages;
  for (const auto& answer : answers) {
    // Each page starts from its own record's values, and five fields are then changed away from
    // them.
    records.push_back(*CameraRecord::FromDatagram(answer));
    pages.push_back(PageValuesFromRecord(records.back()));
    PageValues& page = pages.back();
    page.camera_description = "Changed";
    page.smtp_ip_address = "192.168.1.1";
    page.hour = "8";
    page.minute = "30";
    page.trigger_count = "3";
  }
  // One untimed build first, so page values the builder refuses end the benchmark with an error
  // instead of timing refusals.
  if (!BuildParameterDatagram(pages[0], records[0]).ok()) {
    state.SkipWithError("the page values were refused");
    return;
  }
  std::size_t i = 0;
  for (auto _ : state) {
    const std::size_t n = i++ % records.size();
    // Page n is always built against record n, the record it was read from.
    ParameterBuild build = BuildParameterDatagram(pages[n], records[n]);
    benchmark::DoNotOptimize(build);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BuildParameter);

// Baseline: copying a record's bytes.
void CopyRecordBytes(benchmark::State& state) {
  const auto answers = Answers();
  std::array<std::uint8_t, kRecordSize> copy{};
  std::size_t i = 0;
  for (auto _ : state) {
    const auto& answer = answers[i++ % answers.size()];
    // Exactly kRecordSize bytes are copied from each answer, and ClobberMemory makes the stores
    // count as observed.
    std::memcpy(copy.data(), answer.data(), copy.size());
    benchmark::DoNotOptimize(copy);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(CopyRecordBytes);

}  // namespace
}  // namespace tessaly

// Supplies main, which runs every benchmark registered above.
BENCHMARK_MAIN();
