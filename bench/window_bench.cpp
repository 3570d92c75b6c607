// The window's network operations and start-up, measured in the process that runs them, for
// scripts/bench.sh. The window is built as the program builds it (configuration, adapter query,
// outgoing interface) and shown; Find and Save run as their click handlers do.
//
//   tessaly-bench-window find [--timeout S] [--runs N] [--capacity N] [--way WAY]
//       One line per run: "rows=R elapsed_ms=E cpu_ms=C". WAY is "window" (Find as the program
//       runs it), "slices" (Find with the network waits cut into 40 ms slices with a pump between
//       them, as before the waits watched the socket) or "description" (the first search loop:
//       one receive, then a 50 ms pause, on the window's socket, listing up to --capacity).
//   tessaly-bench-window save [--runs N] [--way window|description]
//       Finds the cameras, then writes the first camera's own settings back N times. One line
//       per run: "ok=0|1 latency_ms=L", from the send to the outcome.
//   tessaly-bench-window startup
//       Builds and shows the window, then prints "shown_ms=T peak_rss_kb=K": T from the time in
//       nanoseconds in BENCH_T0_NS (taken just before this process started) to the window on
//       the screen.

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/startup.h"
#include "bench/description_search.h"
#include "bench/window_shown.h"
#include "platform/clock.h"
#include "protocol/page_model.h"
#include "protocol/parameter_builder.h"
#include "protocol/settings_write.h"
#include "ui/Unit1.h"
#include "ui/toolkit/application.h"
#include "ui/toolkit/dialogs.h"

namespace tessaly::bench {
namespace {

using Steady = std::chrono::steady_clock;

double MsBetween(Steady::time_point from, Steady::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

double CpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// An endpoint that notes when the last datagram went out. It hides the socket from the window
// when asked to, so the window falls back to waiting in slices.
class NotingEndpoint final : public UdpEndpoint {
 public:
  NotingEndpoint(UdpEndpoint& inner, bool hide_socket) : inner_(inner), hide_(hide_socket) {}

  void SetActive(bool active) override { inner_.SetActive(active); }
  bool Active() const override { return inner_.Active(); }
  void SetBroadcastEnabled(bool enabled) override { inner_.SetBroadcastEnabled(enabled); }
  void SetHost(const std::string& host) override { inner_.SetHost(host); }
  void SetPort(std::int32_t port) override { inner_.SetPort(port); }
  void SendDatagram(const std::uint8_t* buffer, std::int32_t length) override {
    inner_.SendDatagram(buffer, length);
    sent_at = Steady::now();
  }
  std::int32_t ReceiveDatagram(std::uint8_t* buffer, std::int32_t capacity,
                               std::int32_t timeout_ms) override {
    return inner_.ReceiveDatagram(buffer, capacity, timeout_ms);
  }
  bool WaitForDatagram(std::int32_t timeout_ms) override {
    return inner_.WaitForDatagram(timeout_ms);
  }
  int DiscardPendingDatagrams(int max_datagrams) override {
    return inner_.DiscardPendingDatagrams(max_datagrams);
  }
  ReadinessWatch WatchReadable() override {
    return hide_ ? ReadinessWatch{} : inner_.WatchReadable();
  }

  Steady::time_point sent_at;

 private:
  UdpEndpoint& inner_;
  bool hide_;
};

// Answers every box with OK and notes when the last one came up.
class NotingBoxes final : public MessageBoxService {
 public:
  NotingBoxes() : previous_(SetMessageBoxService(this)) {}
  ~NotingBoxes() override { SetMessageBoxService(previous_); }
  NotingBoxes(const NotingBoxes&) = delete;
  NotingBoxes& operator=(const NotingBoxes&) = delete;

  MessageBoxResult Show(const MessageBoxRequest& request) override {
    shown_at = Steady::now();
    last_text = request.text;
    return MessageBoxResult::kOk;
  }

  Steady::time_point shown_at;
  std::string last_text;

 private:
  MessageBoxService* previous_;
};

struct Options {
  std::string command;
  std::int32_t timeout_s = 1;
  int runs = 1;
  std::size_t capacity = kCameraTableCapacity;
  std::string way = "window";
};

Options Parse(int argc, char** argv) {
  if (argc < 2) throw std::invalid_argument("usage: tessaly-bench-window find|save|startup ...");
  Options options;
  options.command = argv[1];
  for (int i = 2; i < argc; ++i) {
    const std::string name = argv[i];
    if (i + 1 >= argc) throw std::invalid_argument(name + " needs a value");
    const std::string value = argv[++i];
    if (name == "--timeout") {
      options.timeout_s = std::stoi(value);
    } else if (name == "--runs") {
      options.runs = std::stoi(value);
    } else if (name == "--capacity") {
      options.capacity = static_cast<std::size_t>(std::stoul(value));
    } else if (name == "--way") {
      options.way = value;
    } else {
      throw std::invalid_argument("unknown option " + name);
    }
  }
  if (options.way != "window" && options.way != "slices" && options.way != "description")
    throw std::invalid_argument("unknown way " + options.way);
  return options;
}

std::unique_ptr<TForm1> ShownWindow() {
  std::unique_ptr<TForm1> form = CreateMainWindow(AppContext::FromProcess());
  if (!form) throw std::runtime_error("the window was not built (no adapter?)");
  form->Show();
  Application().ProcessMessages();
  return form;
}

int Find(const Options& options) {
  std::unique_ptr<TForm1> form = ShownWindow();
  form->search_timeout = options.timeout_s;
  NotingEndpoint endpoint(form->UdpClient1, options.way == "slices");
  form->UseNetwork(endpoint, SystemClock());
  for (int run = 0; run < options.runs; ++run) {
    // Answers left over from the run before are no part of this one.
    form->UdpClient1.DiscardPendingDatagrams(100000);
    const double cpu_before = CpuMs();
    const auto start = Steady::now();
    int rows = 0;
    if (options.way == "description") {
      rows = static_cast<int>(
          DescriptionSearch(form->UdpClient1, SystemClock(), options.timeout_s, options.capacity)
              .found.size());
    } else {
      form->cmdFindClick(form->cmdFind);
      rows = form->listIpCamera->Items().Count();
    }
    const auto end = Steady::now();
    std::printf("rows=%d elapsed_ms=%.1f cpu_ms=%.1f\n", rows, MsBetween(start, end),
                CpuMs() - cpu_before);
    std::fflush(stdout);
  }
  return 0;
}

int Save(const Options& options) {
  std::unique_ptr<TForm1> form = ShownWindow();
  form->search_timeout = options.timeout_s;
  form->cmdFindClick(form->cmdFind);
  if (form->camera_table.count < 1) throw std::runtime_error("no camera answered the search");
  const CameraRecord& target = form->camera_table.records[0];
  const ParameterBuild build = BuildParameterDatagram(PageValuesFromRecord(target), target);
  if (!build.ok()) throw std::runtime_error("the camera's own settings were refused");

  NotingEndpoint endpoint(form->UdpClient1, false);
  form->UseNetwork(endpoint, SystemClock());
  NotingBoxes boxes;
  for (int run = 0; run < options.runs; ++run) {
    bool ok = false;
    Steady::time_point done;
    if (options.way == "description") {
      ok = WriteSettings(endpoint, SystemClock(), form->save_timeout, *build.datagram).acknowledged;
      done = Steady::now();
    } else {
      form->WriteSettings(*build.datagram, Cursor{});
      ok = boxes.last_text == "Settings write ok!\n";
      done = boxes.shown_at;
    }
    std::printf("ok=%d latency_ms=%.2f\n", ok ? 1 : 0, MsBetween(endpoint.sent_at, done));
    std::fflush(stdout);
  }
  return 0;
}

// Milliseconds since BENCH_T0_NS.
double SinceStartMs() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const char* t0 = std::getenv("BENCH_T0_NS");
  return (static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec) -
          (t0 != nullptr ? std::strtod(t0, nullptr) : 0.0)) /
         1e6;
}

// Start-up in steps: the application object, the window built, the window shown.
int Startup(double application_ms) {
  std::unique_ptr<TForm1> form = CreateMainWindow(AppContext::FromProcess());
  if (!form) throw std::runtime_error("the window was not built (no adapter?)");
  const double built_ms = SinceStartMs();
  form->Show();
  Application().ProcessMessages();
  const double shown_ms = SinceStartMs();
  tessaly_bench_window_shown();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("shown_ms=%.1f peak_rss_kb=%ld application_ms=%.1f built_ms=%.1f\n", shown_ms,
              usage.ru_maxrss, application_ms, built_ms);
  return 0;
}

}  // namespace
}  // namespace tessaly::bench

int main(int argc, char** argv) {
  try {
    const tessaly::bench::Options options = tessaly::bench::Parse(argc, argv);
    tessaly::TApplication application(argc, argv);
    const double application_ms = tessaly::bench::SinceStartMs();
    if (options.command == "find") return tessaly::bench::Find(options);
    if (options.command == "save") return tessaly::bench::Save(options);
    if (options.command == "startup") return tessaly::bench::Startup(application_ms);
    std::fprintf(stderr, "unknown command %s\n", options.command.c_str());
    return 2;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "tessaly-bench-window: %s\n", error.what());
    return 1;
  }
}
