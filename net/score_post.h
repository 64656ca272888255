// The live score: the dynamicresults document POSTed to an online
// scoreboard. The post runs in a thread of its own with libcurl and a short
// timeout; the program only offers the newest document and reads how the
// last post went, never waiting for either.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct ScoreCredentials {
  std::string user;
  std::string password;
  bool given() const { return !user.empty(); }
};

// The scoreboard's URL: http:// or https:// only, no user or password in it
// (they would show in the process list). With credentials plain http is only
// for this machine (localhost, 127.x, [::1]): a password is not sent in the
// clear over a network. False, with the reason.
bool CheckScoreUrl(std::string_view url, bool withCredentials, std::string& problem);

// url as it may be shown: a user and password written into it are cut out.
std::string ShownUrl(std::string_view url);

// The user and password from authFile (a regular file of at most 4 KiB that
// only its owner may read: "user=NAME" and "password=SECRET" lines), or,
// without a file, from PDLOG_SCORE_USER and PDLOG_SCORE_PASSWORD. False,
// with the reason, for a file that cannot be used; empty credentials when
// neither names any.
bool LoadScoreCredentials(const std::string& authFile, ScoreCredentials& out, std::string& problem);

struct ScorePosterSetting {
  std::string url;
  ScoreCredentials credentials;
  int intervalMs = 120000;  // between posts of a changed score
  int retryMs = 30000;      // after a failed post
  int timeoutMs = 10000;    // a whole post
};

// Start the thread (an empty URL starts nothing).
void StartScorePoster(const ScorePosterSetting& setting);
// Stop it; a post under way is abandoned at once.
void StopScorePoster();

// The newest document; key says whether the score changed (a document with
// the key last posted is not posted again).
void OfferScoreDocument(std::string document, std::string key);

enum class ScorePostState : uint8_t { Off, Waiting, Posted, Failing };
struct ScorePostStatus {
  ScorePostState state = ScorePostState::Off;
  long httpCode = 0;  // of the last answer, 0 when none came
  uint32_t posts = 0;     // answered with 2xx
  uint32_t failures = 0;
};
ScorePostStatus LastScorePost();
