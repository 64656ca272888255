// Test support: a nats-server with JetStream for each test, started on a
// free localhost port with a store directory in the test's own directory,
// and stopped by its pid (also when a test left it stopped with SIGSTOP).
#pragma once

#include <signal.h>

#include <cstdlib>
#include <string>

#include "tests/support/local_server.h"
#include "tests/support/test_env.h"

class NatsServerTest : public TempDirTest {
 public:
  void SetUp() override {
    TempDirTest::SetUp();
    if (::system("command -v nats-server >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "nats-server is not installed (tools/install-deps.sh installs it)";
    port = FreeLocalPort();
    StartServer();
  }
  void TearDown() override {
    if (server > 0) {
      ::kill(server, SIGCONT);
      StopLocalServer(server);
    }
    TempDirTest::TearDown();
  }
  // Started (again) on the same port and store.
  void StartServer() {
    server = StartLocalServer({"nats-server", "-js", "-a", "127.0.0.1", "-p", std::to_string(port),
                               "-sd", dir + "/store"},
                              port);
    ASSERT_NE(server, 0) << "nats-server did not start";
  }
  std::string Url() const { return "nats://127.0.0.1:" + std::to_string(port); }

  int port = 0;
  pid_t server = 0;
};
