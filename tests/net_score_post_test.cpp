// The live score's post: the URL and credential checks, and the thread
// against the scoreboard stand-in on localhost (answering, failing, hung).
#include "net/score_post.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>

#include "tests/support/feed_peers.h"

namespace {

class ScorePostTest : public TempDirTest {
 protected:
  void TearDown() override {
    StopScorePoster();
    TempDirTest::TearDown();
  }
};

TEST(ScorePostUrl, OnlyHttpAndHttpsWithoutSecretsInTheUrl) {
  struct Case {
    const char* url;
    bool credentials;
    bool ok;
  } cases[] = {
      {"https://scores.example.org/post", true, true},
      {"http://scores.example.org/post", false, true},
      {"http://scores.example.org/post", true, false},  // the password in the clear
      {"http://127.0.0.1:8080/post", true, true},
      {"http://localhost/post", true, true},
      {"http://[::1]:8080/post", true, true},
      {"https://user:secret@scores.example.org/", false, false},
      {"ftp://scores.example.org/", false, false},
      {"file:///etc/passwd", false, false},
      {"https://", false, false},
      {"https://scores.example.org/a b", false, false},
  };
  for (const Case& c : cases) {
    std::string problem;
    EXPECT_EQ(CheckScoreUrl(c.url, c.credentials, problem), c.ok) << c.url << ": " << problem;
  }
  EXPECT_EQ(ShownUrl("https://user:secret@scores.example.org/x"), "https://...@scores.example.org/x");
  EXPECT_EQ(ShownUrl("https://scores.example.org/a@b"), "https://scores.example.org/a@b");
}

TEST_F(ScorePostTest, CredentialsComeFromAnOwnersOnlyFileOrTheEnvironment) {
  WriteFile("auth", "user=DL1ABC\r\npassword=s3:cr=t\r\n");
  ::chmod("auth", 0600);
  ScoreCredentials c;
  std::string problem;
  ASSERT_TRUE(LoadScoreCredentials("auth", c, problem)) << problem;
  EXPECT_EQ(c.user, "DL1ABC");
  EXPECT_EQ(c.password, "s3:cr=t");

  ::chmod("auth", 0644);
  EXPECT_FALSE(LoadScoreCredentials("auth", c, problem));
  EXPECT_NE(problem.find("other users"), std::string::npos) << problem;
  EXPECT_FALSE(LoadScoreCredentials("missing", c, problem));
  EXPECT_FALSE(LoadScoreCredentials("/dev/null", c, problem));  // no regular file

  ::setenv("PDLOG_SCORE_USER", "DL2XYZ", 1);
  ::setenv("PDLOG_SCORE_PASSWORD", "pw", 1);
  ASSERT_TRUE(LoadScoreCredentials("", c, problem));
  ::unsetenv("PDLOG_SCORE_USER");
  ::unsetenv("PDLOG_SCORE_PASSWORD");
  EXPECT_EQ(c.user, "DL2XYZ");
  EXPECT_EQ(c.password, "pw");
}

TEST_F(ScorePostTest, ADocumentIsPostedWithBasicAuthAndAnUnchangedScoreIsNotPostedAgain) {
  ScoreServer server("ok", dir);
  ASSERT_GT(server.port, 0);
  StartScorePoster({server.Url(), {"DL1ABC", "secret"}, 200, 200, 5000});
  OfferScoreDocument("<dynamicresults><score>6</score></dynamicresults>", "6");
  ASSERT_TRUE(Eventually([] { return LastScorePost().posts == 1; }));
  EXPECT_EQ(ReadFile("post-1.xml"), "<dynamicresults><score>6</score></dynamicresults>");
  EXPECT_EQ(ReadFile("post-1.auth"), "Basic REwxQUJDOnNlY3JldA==");  // DL1ABC:secret
  EXPECT_EQ(LastScorePost().state, ScorePostState::Posted);
  EXPECT_EQ(LastScorePost().httpCode, 200);

  // The same key again is no change; a new one goes out after the interval.
  OfferScoreDocument("<dynamicresults><score>6</score><again/></dynamicresults>", "6");
  OfferScoreDocument("<dynamicresults><score>12</score></dynamicresults>", "12");
  ASSERT_TRUE(Eventually([] { return LastScorePost().posts == 2; }));
  EXPECT_EQ(ReadFile("post-2.xml"), "<dynamicresults><score>12</score></dynamicresults>");
  EXPECT_FALSE(Exists("post-3.xml"));
}

TEST_F(ScorePostTest, AServerAnswering500IsRetriedAndShownAsFailing) {
  ScoreServer server("500", dir);
  ASSERT_GT(server.port, 0);
  StartScorePoster({server.Url(), {}, 100, 100, 5000});
  OfferScoreDocument("<dynamicresults/>", "1");
  ASSERT_TRUE(Eventually([] { return LastScorePost().failures >= 3; }));
  const ScorePostStatus s = LastScorePost();
  EXPECT_EQ(s.state, ScorePostState::Failing);
  EXPECT_EQ(s.httpCode, 500);
  EXPECT_EQ(s.posts, 0u);
}

TEST_F(ScorePostTest, AHungServerTimesOutAndStoppingDoesNotWaitForIt) {
  ScoreServer server("hang", dir);
  ASSERT_GT(server.port, 0);
  StartScorePoster({server.Url(), {}, 100, 100, 300});
  OfferScoreDocument("<dynamicresults/>", "1");
  ASSERT_TRUE(Eventually([] { return LastScorePost().failures >= 1; }));
  EXPECT_EQ(LastScorePost().httpCode, 0);  // no answer came
  // A post is under way again (the retry): the stop abandons it.
  StartScorePoster({server.Url(), {}, 100, 100, 60000});
  OfferScoreDocument("<dynamicresults/>", "2");
  const auto before = std::chrono::steady_clock::now();
  StopScorePoster();
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
}

}  // namespace
