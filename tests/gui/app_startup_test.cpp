// The program's start-up and shutdown around the main window: the configuration, the wait for a
// usable adapter with its question box, the PC network group and the outgoing interface, the
// exception display, and closing by Exit or by the title bar.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/exception_display.h"
#include "app/startup.h"
#include "hostinfo/host_network.h"
#include "tests/support/gui_support.h"
#include "tests/support/table_adapter_source.h"
#include "transport/net_component.h"
#include "transport/net_exceptions.h"
#include "ui/Unit1.h"

namespace tessaly {
namespace {

using testing_gui::RecordedMessageBoxes;
using testing_gui::TableAdapterSource;
using testing_gui::WidgetOf;
using testing_gui::WiredAdapter;

TEST(ApplicationTitle, FileNameUpToTheFirstDotWithOnlyTheFirstLetterInUpperCase) {
  const struct {
    const char* path;
    const char* title;
  } cases[] = {
      {"/usr/bin/tessaly", "Tessaly"},
      {"C:\\cam\\TOOL.EXE", "Tool"},
      {"/opt/x/tESSALY.v2.bin", "Tessaly"},
      {"/opt/x/7zip-GUI", "7zip-gui"},
      {"tessaly", "Tessaly"},
      {"/tmp/.hidden", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ApplicationTitle(c.path), c.title) << c.path;
}

TEST(ExceptionDisplay, AFullStopIsAddedOnlyAfterALastByteThatSortsAfterIt) {
  const struct {
    std::string message;
    std::string text;
  } cases[] = {
      {"", ""},
      {"Socket Error # 10051\r\nNetwork is unreachable",
       "Socket Error # 10051\r\nNetwork is unreachable."},
      {"Winsock Initialization Error.", "Winsock Initialization Error."},
      {"ends in a line feed\n", "ends in a line feed\n"},
      {"ends in a space ", "ends in a space "},
      {"ends in a dash -", "ends in a dash -"},  // '-' sorts before '.'
      {"ends in a slash /", "ends in a slash /."},
      {"port 9", "port 9."},
      {"caf\xC3\xA9", "caf\xC3\xA9."},  // bytes above 127 sort after '.'
  };
  for (const auto& c : cases) EXPECT_EQ(ExceptionDisplayText(c.message), c.text) << c.message;
}

TEST(ExceptionDisplay, AnyStdExceptionShowsItsWhatInAnErrorBoxCaptionedWithTheTitle) {
  const MessageBoxRequest request =
      ExceptionDisplayRequest(std::out_of_range("vector index"), NativeHandle{42}, "Tessaly");
  EXPECT_EQ(request, (MessageBoxRequest{NativeHandle{42}, "vector index.", std::string("Tessaly"),
                                        MessageBoxIcon::kError, MessageBoxButtons::kOk}));
  EXPECT_EQ(ExceptionDisplayRequest(Exception("x"), {}, "").caption, std::nullopt);
}

// Message boxes recorded and answered, noting whether the main window was on the screen at each.
class StartupBoxes : public RecordedMessageBoxes {
 public:
  MessageBoxResult Show(const MessageBoxRequest& request) override {
    TForm* main_form = Application().MainForm();
    window_showing.push_back(main_form != nullptr && main_form->Showing());
    if (before_answer) before_answer(shown.size());
    return RecordedMessageBoxes::Show(request);
  }

  std::vector<bool> window_showing;
  // Called with the number of boxes shown before this one.
  std::function<void(std::size_t)> before_answer;
};

class AppStartupTest : public testing::Test {
 protected:
  AppStartupTest() {
    // Each case starts as the program does: no adapter table, no network parameters. (A query
    // that finds no adapter list at all leaves the table as it was.)
    TheHostNetwork() = HostNetwork();
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tessaly-startup-XXXXXX").string();
    folder_ = mkdtemp(pattern.data());
    context_.executable_path = (folder_ / "tessaly").string();
    context_.adapter_source = &source_;
    context_.end_process = [this](int status) { ended_with_.push_back(status); };
  }
  ~AppStartupTest() override { std::filesystem::remove_all(folder_); }

  void WriteConfiguration(const std::string& text) {
    std::ofstream(folder_ / "tessaly.ini") << text;
  }

  // Runs the program's start-up and event loop. in_window runs once the event loop is going and
  // must close the window; without it the window is closed at once. A loop that does not end
  // within 5 s is ended and counts as a failure.
  int Run(std::function<void(TForm1&)> in_window = {}) {
    QTimer act;
    act.setSingleShot(true);
    QObject::connect(&act, &QTimer::timeout, [&] {
      auto* form = dynamic_cast<TForm1*>(Application().MainForm());
      ASSERT_NE(form, nullptr);
      window_seen_ = form->Showing();
      pc_group_ = PcGroup(*form);
      form_handle_ = form->Handle();
      if (in_window) {
        in_window(*form);
      } else {
        form->Close();
      }
    });
    act.start(0);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [this] {
      timed_out_ = true;
      Application().Terminate();
    });
    guard.start(5000);
    return RunMainWindow(Application(), context_);
  }

  static std::vector<std::string> PcGroup(const TForm1& form) {
    return {form.txtHostName->Text(),  form.txtMacAddress->Text(), form.txtAdapterName->Text(),
            form.txtIpAddress->Text(), form.txtSubnetMask->Text(), form.txtGateway->Text(),
            form.txtDnsServer->Text()};
  }

  static MessageBoxRequest NoAdapterBox(NativeHandle owner) {
    return MessageBoxRequest{owner, std::string(kNoAdapterQuestion), std::nullopt,
                             MessageBoxIcon::kQuestion, MessageBoxButtons::kOkCancel};
  }

  std::filesystem::path folder_;
  TableAdapterSource source_;
  AppContext context_;
  StartupBoxes boxes_;
  std::vector<int> ended_with_;
  std::optional<bool> window_seen_;  // nothing: the event loop never ran
  std::vector<std::string> pc_group_;
  NativeHandle form_handle_;
  bool timed_out_ = false;
};

TEST_F(AppStartupTest, WithoutAnAdapterTheQuestionComesBeforeTheWindowAndOkAsksAgain) {
  boxes_.answers = {MessageBoxResult::kOk, MessageBoxResult::kOk};
  // The cable goes in while the second question is up.
  boxes_.before_answer = [this](std::size_t before) {
    if (before == 1) source_.adapters = {WiredAdapter("lab0", "10.77.0.2", 0x55, 2)};
  };

  EXPECT_EQ(Run(), 0);
  EXPECT_FALSE(timed_out_);
  EXPECT_TRUE(ended_with_.empty());
  ASSERT_EQ(boxes_.shown.size(), 2u);
  EXPECT_NE(form_handle_.value, 0u);
  EXPECT_EQ(boxes_.shown[0], NoAdapterBox(form_handle_));
  EXPECT_EQ(boxes_.shown[1], NoAdapterBox(form_handle_));
  EXPECT_EQ(boxes_.window_showing, (std::vector<bool>{false, false}));
  EXPECT_EQ(window_seen_, true);
  EXPECT_EQ(pc_group_,
            (std::vector<std::string>{"labpc.lab.example", "02-11-22-33-44-55", "lab0 (veth)",
                                      "10.77.0.2", "255.255.255.0", "10.77.0.1", "10.77.0.53"}));
}

TEST_F(AppStartupTest, CancelEndsTheProcessWithMinusOneAndTheWindowNeverShows) {
  boxes_.answers = {MessageBoxResult::kCancel};
  EXPECT_EQ(Run(), kGaveUpExitStatus);
  EXPECT_EQ(ended_with_, std::vector<int>{-1});
  EXPECT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(window_seen_, std::nullopt);
  EXPECT_FALSE(timed_out_);
  EXPECT_EQ(Application().MainForm(), nullptr);
}

TEST_F(AppStartupTest, TheConfigurationReachesTheWindowAndItsAdapterKeyChoosesTheAdapter) {
  const struct {
    const char* configuration;  // nullptr: no file
    int search_timeout;
    int save_timeout;
    const char* shown;
  } cases[] = {
      {nullptr, 5, 10, "lab0"},
      {"[system]\nsave_timeout=3\n", 5, 3, "lab0"},
      {"[System]\nsearch_timeout=7\nsave_timeout=20\nadapter=lab1\n", 7, 20, "lab1"},
      {"[system]\nadapter=wlan9\n", 5, 10, "lab0"},  // not there: the first one listed
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.configuration ? c.configuration : "no file");
    std::filesystem::remove(folder_ / "tessaly.ini");
    if (c.configuration) WriteConfiguration(c.configuration);
    source_.adapters = {WiredAdapter("lab0", "10.77.0.2", 0x55, 2),
                        WiredAdapter("lab1", "10.88.0.2", 0x66, 3)};
    std::optional<std::string> outgoing;
    std::vector<int> timeouts;
    EXPECT_EQ(Run([&](TForm1& form) {
                outgoing = form.UdpClient1.OutgoingInterface();
                timeouts = {form.search_timeout, form.save_timeout};
                form.Close();
              }),
              0);
    EXPECT_EQ(timeouts, (std::vector<int>{c.search_timeout, c.save_timeout}));
    EXPECT_EQ(outgoing, c.shown);
    ASSERT_EQ(pc_group_.size(), 7u);
    EXPECT_EQ(pc_group_[2], std::string(c.shown) + " (veth)");
  }
  EXPECT_TRUE(boxes_.shown.empty());
}

TEST_F(AppStartupTest, AnExceptionInFormCreateIsShownAndTheWindowStillComesUp) {
  source_.failure = "Adapter list unreadable";
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(boxes_.shown[0],
            (MessageBoxRequest{form_handle_, "Adapter list unreadable.", std::string("Tessaly"),
                               MessageBoxIcon::kError, MessageBoxButtons::kOk}));
  EXPECT_EQ(boxes_.window_showing, std::vector<bool>{false});
  EXPECT_EQ(window_seen_, true);
  EXPECT_EQ(pc_group_, std::vector<std::string>(7));
  // The program's display is taken down with the window.
  EXPECT_FALSE(Application().OnException);
}

TEST_F(AppStartupTest, AnExceptionWhileTheWindowIsBuiltIsShownAndEndsWithZeroAndNoWindow) {
  ASSERT_EQ(NetComponentCount(), 0);
  const TSocketStackClass previous = SetSocketStackClass(
      []() -> std::unique_ptr<TSocketStack> { throw EStackInitializationFailed(); });
  const int status = Run();
  SetSocketStackClass(previous);

  EXPECT_EQ(status, 0);
  ASSERT_EQ(boxes_.shown.size(), 1u);
  EXPECT_EQ(boxes_.shown[0], (MessageBoxRequest{NativeHandle{}, "Winsock Initialization Error.",
                                                std::string("Tessaly"), MessageBoxIcon::kError,
                                                MessageBoxButtons::kOk}));
  EXPECT_EQ(window_seen_, std::nullopt);
  EXPECT_FALSE(timed_out_);
  EXPECT_EQ(source_.list_queries, 0);  // FormCreate never ran
  EXPECT_EQ(Application().MainForm(), nullptr);
}

TEST_F(AppStartupTest, ExitAndTheTitleBarsCloseButtonBothCloseAndGiveBackTheNetworkParameters) {
  const struct {
    const char* how;
    std::function<void(TForm1&)> close;
  } cases[] = {
      {"Exit",
       [](TForm1& form) {
         QTest::mouseClick(WidgetOf<QPushButton>(*form.cmdExit), Qt::LeftButton);
       }},
      {"title bar",
       [](TForm1& form) {
         QTest::mouseClick(WidgetOf(*form.skinForm1)->findChild<QAbstractButton*>("closeButton"),
                           Qt::LeftButton);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    source_.adapters = {WiredAdapter("lab0", "10.77.0.2", 0x55, 2)};
    bool held_while_open = false;
    bool showing_after = true;
    EXPECT_EQ(Run([&](TForm1& form) {
                held_while_open = TheHostNetwork().network_params() != nullptr;
                c.close(form);
                showing_after = form.Showing();
              }),
              0);
    EXPECT_FALSE(timed_out_);
    EXPECT_TRUE(held_while_open);
    EXPECT_FALSE(showing_after);
    EXPECT_EQ(TheHostNetwork().network_params(), nullptr);
  }
  EXPECT_TRUE(boxes_.shown.empty());
}

// The resolver is read once the window is on the screen, not while it is built; each query of
// the adapter wait leaves no block behind, and the page ends up as if read with the adapters.
TEST_F(AppStartupTest, TheHostNameAndDnsServerAreReadOnceTheWindowIsShown) {
  boxes_.answers = {MessageBoxResult::kOk};
  boxes_.before_answer = [this](std::size_t) {
    EXPECT_EQ(TheHostNetwork().network_params(), nullptr);
    source_.adapters = {WiredAdapter("lab0", "10.77.0.2", 0x55, 2)};
  };
  const std::unique_ptr<TForm1> form = CreateMainWindow(context_);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(source_.params_queries, 0);
  EXPECT_EQ(PcGroup(*form),
            (std::vector<std::string>{"", "02-11-22-33-44-55", "lab0 (veth)", "10.77.0.2",
                                      "255.255.255.0", "10.77.0.1", ""}));
  form->Show();
  EXPECT_EQ(source_.params_queries, 1);
  EXPECT_EQ(PcGroup(*form)[0], "labpc.lab.example");
  EXPECT_EQ(PcGroup(*form)[6], "10.77.0.53");
  // Shown again after hiding, nothing is read again.
  form->SetVisible(false);
  form->Show();
  EXPECT_EQ(source_.params_queries, 1);
  ASSERT_EQ(boxes_.shown.size(), 1u);
}

}  // namespace
}  // namespace tessaly
