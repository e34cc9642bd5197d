/*
 * Tests how a check's surroundings pass through a timer and come back. ArmedSessionEnvironment
 * builds the entries a timer is given: every locale category, TZ when set, the display moved under
 * NUDGEL_ARMED_ names, and a retry count. TakeArmedSession, run in the started check, moves an
 * armed display back to the usual names only where none is set already and the display is still
 * usable. It then removes the armed names and records whether a retry count was present. The
 * Environment fixture saves and clears every listed variable around each test, and ListeningSocket
 * places a socket in a temporary runtime directory.
 */
#include "core/session/armed_session.h"
#include "support/temp_dir.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>

namespace {

// These are all the variables the fixture saves and clears: the locale categories, TZ, the display
// variables, the runtime directory and the program's armed names.
constexpr const char* kNames[] = {"LANG",
                                  "LANGUAGE",
                                  "LC_ALL",
                                  "LC_CTYPE",
                                  "LC_NUMERIC",
                                  "LC_TIME",
                                  "LC_COLLATE",
                                  "LC_MONETARY",
                                  "LC_MESSAGES",
                                  "LC_PAPER",
                                  "LC_NAME",
                                  "LC_ADDRESS",
                                  "LC_TELEPHONE",
                                  "LC_MEASUREMENT",
                                  "LC_IDENTIFICATION",
                                  "TZ",
                                  "DISPLAY",
                                  "WAYLAND_DISPLAY",
                                  "XAUTHORITY",
                                  "XDG_RUNTIME_DIR",
                                  "NUDGEL_ARMED_DISPLAY",
                                  "NUDGEL_ARMED_WAYLAND_DISPLAY",
                                  "NUDGEL_ARMED_XAUTHORITY",
                                  "NUDGEL_ARMED_RETRY"};

// The environment of the names above as a test sets it, the one before afterwards.
class Environment : public testing::Test {
 protected:
  // Each listed variable that is set is recorded, then cleared, so every test starts with none of
  // them set.
  Environment() {
    for (const char* name : kNames) {
      if (const char* value = std::getenv(name)) FBefore[name] = value;
      ::unsetenv(name);
    }
  }
  // Each variable goes back to its earlier value, or is unset if it had none, whatever the test
  // changed.
  ~Environment() override {
    for (const char* name : kNames) {
      const auto before = FBefore.find(name);
      if (before != FBefore.end())
        ::setenv(name, before->second.c_str(), 1);
      else
        ::unsetenv(name);
    }
  }
  // Each given name is overwritten. Names not given stay as they were.
  static void Set(const std::map<std::string, std::string>& values) {
    for (const auto& [name, value] : values) ::setenv(name.c_str(), value.c_str(), 1);
  }
  // An unset variable gives nullopt, so a missing variable can be told apart from an empty one.
  static std::optional<std::string> Get(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
  }

 private:
  std::map<std::string, std::string> FBefore;
};

// A socket bound at `path`, as a compositor's.
class ListeningSocket {
 public:
  explicit ListeningSocket(const std::string& path) : FFd(::socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address was zeroed, so copying at most one byte less than the field leaves the
    // terminating zero in place. A longer path is cut off.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    // Binding creates the socket file at the path. Listen is never called.
    EXPECT_EQ(::bind(FFd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
  }
  // Closing the descriptor does not remove the socket file.
  ~ListeningSocket() { ::close(FFd); }

 private:
  int FFd;
};

// The session's locale is the check's own, every category (an unset one
// empty, so that none of the manager's applies); its display goes under
// the program's names.
TEST_F(Environment, TheArmingSessionHandsOnItsLocaleAndDisplay) {
  Set({{"LANG", "de_DE.UTF-8"},
       {"LC_TIME", "de_AT.UTF-8"},
       {"DISPLAY", ":1"},
       {"XAUTHORITY", "/run/user/1000/xauth_abc"}});
  // With no argument the retry count is 0. Unset categories come out as empty entries, while unset
  // TZ and WAYLAND_DISPLAY are left out, in the order of kNames.
  const std::vector<std::string> armed = ArmedSessionEnvironment();
  const std::vector<std::string> expected = {"LANG=de_DE.UTF-8",
                                             "LANGUAGE=",
                                             "LC_ALL=",
                                             "LC_CTYPE=",
                                             "LC_NUMERIC=",
                                             "LC_TIME=de_AT.UTF-8",
                                             "LC_COLLATE=",
                                             "LC_MONETARY=",
                                             "LC_MESSAGES=",
                                             "LC_PAPER=",
                                             "LC_NAME=",
                                             "LC_ADDRESS=",
                                             "LC_TELEPHONE=",
                                             "LC_MEASUREMENT=",
                                             "LC_IDENTIFICATION=",
                                             "NUDGEL_ARMED_DISPLAY=:1",
                                             "NUDGEL_ARMED_XAUTHORITY=/run/user/1000/xauth_abc",
                                             "NUDGEL_ARMED_RETRY=0"};
  EXPECT_EQ(armed, expected);
  Set({{"TZ", "Europe/Berlin"}, {"WAYLAND_DISPLAY", "wayland-0"}});
  // Once TZ and WAYLAND_DISPLAY are set they join the entries, and the retry count given, here 3,
  // is written as it is.
  const std::vector<std::string> more = ArmedSessionEnvironment(3);
  for (const char* entry : {"TZ=Europe/Berlin", "NUDGEL_ARMED_WAYLAND_DISPLAY=wayland-0", "NUDGEL_ARMED_RETRY=3"})
    EXPECT_NE(std::find(more.begin(), more.end(), entry), more.end()) << entry;
}

TEST_F(Environment, ACheckWithoutADisplayTakesTheArmedOneWhileItIsThere) {
  const TempDir runtime;
  // The temporary directory is used as XDG_RUNTIME_DIR. Only wayland-7 is bound there, so an armed
  // wayland-8 has no socket and is dropped.
  const ListeningSocket compositor(runtime.Path("wayland-7"));
  const struct {
    std::map<std::string, std::string> given;
    std::optional<std::string> display, wayland, xauthority;
  } cases[] = {
      // The manager has none: the armed one, where its socket is there.
      {{{"NUDGEL_ARMED_WAYLAND_DISPLAY", "wayland-7"}, {"NUDGEL_ARMED_DISPLAY", ":987654"}},
       ":987654",
       "wayland-7",
       std::nullopt},
      {{{"NUDGEL_ARMED_DISPLAY", ":987654"}, {"NUDGEL_ARMED_XAUTHORITY", "/x/auth"}},
       std::nullopt,
       std::nullopt,
       std::nullopt},  // that X server is gone
      {{{"NUDGEL_ARMED_WAYLAND_DISPLAY", "wayland-8"}}, std::nullopt, std::nullopt, std::nullopt},
      {{{"NUDGEL_ARMED_DISPLAY", "otherhost:0"}, {"NUDGEL_ARMED_XAUTHORITY", "/x/auth"}},
       "otherhost:0",
       std::nullopt,
       "/x/auth"},  // over the network: taken as it is
      // The manager has a display of its own (the desktop gave it): that one wins.
      {{{"DISPLAY", ":0"}, {"NUDGEL_ARMED_DISPLAY", "otherhost:0"}, {"NUDGEL_ARMED_XAUTHORITY", "/x/auth"}},
       ":0",
       std::nullopt,
       std::nullopt},
      {{{"WAYLAND_DISPLAY", "wayland-7"}, {"NUDGEL_ARMED_DISPLAY", "otherhost:0"}},
       std::nullopt,
       "wayland-7",
       std::nullopt},
  };
  for (const auto& c : cases) {
    // Each case starts from a cleared environment in which only the runtime directory and the
    // case's own variables are set.
    for (const char* name : kNames) ::unsetenv(name);
    ::setenv("XDG_RUNTIME_DIR", runtime.Path("").c_str(), 1);
    Set(c.given);
    TakeArmedSession();
    // The trace shows the alphabetically first given variable with its value.
    SCOPED_TRACE(testing::Message() << c.given.begin()->first << "=" << c.given.begin()->second);
    EXPECT_EQ(Get("DISPLAY"), c.display);
    EXPECT_EQ(Get("WAYLAND_DISPLAY"), c.wayland);
    EXPECT_EQ(Get("XAUTHORITY"), c.xauthority);
    // The armed names are removed whether or not the display was taken, so no child process
    // inherits them.
    for (const char* gone : {"NUDGEL_ARMED_DISPLAY", "NUDGEL_ARMED_WAYLAND_DISPLAY", "NUDGEL_ARMED_XAUTHORITY"})
      EXPECT_FALSE(Get(gone)) << gone << " stays for no child";
    // No retry variable was set, so the check does not count as started by a timer.
    EXPECT_FALSE(StartedByTimer());
  }
}

TEST_F(Environment, TheTimerThatStartedTheCheckAndItsRetry) {
  // The presence of NUDGEL_ARMED_RETRY alone marks a timer start. Unset means no timer and retry
  // 0. Any value, even "0", means a timer started the check.
  TakeArmedSession();
  EXPECT_FALSE(StartedByTimer());
  EXPECT_EQ(ArmedRetry(), 0);
  Set({{"NUDGEL_ARMED_RETRY", "0"}});
  TakeArmedSession();
  EXPECT_TRUE(StartedByTimer());
  EXPECT_EQ(ArmedRetry(), 0);
  Set({{"NUDGEL_ARMED_RETRY", "4"}});
  TakeArmedSession();
  EXPECT_TRUE(StartedByTimer());
  EXPECT_EQ(ArmedRetry(), 4);
  // The variable is removed once read, yet ArmedRetry keeps the value that was read.
  EXPECT_FALSE(Get("NUDGEL_ARMED_RETRY"));
}

}  // namespace
