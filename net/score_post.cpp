/*
 * Posts the newest score document from a worker thread, so that the program does not wait for the
 * network. StartScorePoster loads libcurl, creates the Shared block and starts Run;
 * OfferScoreDocument puts a document and its key there, and Run sleeps until the key differs from
 * the one last posted. Results come back through atomics that LastScorePost reads. The pointer
 * Current has no lock of its own, so starting, stopping, offering and asking for the status belong
 * in one thread. The URL and credential functions work without the thread and serve to prepare its
 * setting.
 */
#include "net/score_post.h"

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>

#include "console/dynamic_library.h"
#include "console/files.h"

namespace {

bool StartsWith(std::string_view s, std::string_view head) { return s.substr(0, head.size()) == head; }

// The host of an http(s) URL without userinfo, or nothing.
std::optional<std::string_view> UrlHost(std::string_view url) {
  const size_t scheme = url.find("://");
  if (scheme == std::string_view::npos) return std::nullopt;
  std::string_view rest = url.substr(scheme + 3);
  // The path is cut off before the search for @, so one in a path or query is no userinfo. When
  // none of the three characters occurs, find_first_of gives npos and substr keeps the whole rest.
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (rest.find('@') != std::string_view::npos) return std::nullopt;
  // The brackets stay in the result: "[::1]:8080" gives "[::1]", the form IsLoopbackHost compares
  // with. With no closing bracket npos + 1 wraps to 0, the host comes out empty, and CheckScoreUrl
  // refuses it.
  if (!rest.empty() && rest.front() == '[') return rest.substr(0, rest.find(']') + 1);
  return rest.substr(0, rest.find(':'));
}

bool IsLoopbackHost(std::string_view host) {
  return host == "localhost" || host == "[::1]" || StartsWith(host, "127.");
}

}  // namespace

bool CheckScoreUrl(std::string_view url, bool withCredentials, std::string& problem) {
  // The comparison is case-sensitive, so the scheme must be written in small letters.
  const bool https = StartsWith(url, "https://");
  if (!https && !StartsWith(url, "http://")) {
    problem = "only http:// and https:// URLs are taken";
    return false;
  }
  for (unsigned char c : url) {
    // Bytes from 0x7F up are refused as well, so a host or path beyond ASCII has to come already
    // encoded.
    if (c <= ' ' || c >= 0x7f) {
      problem = "the URL holds a blank or a control character";
      return false;
    }
  }
  const std::string_view rest = url.substr(https ? 8 : 7);
  // UrlHost would also give nothing for an @ here, but testing first lets the user read the real
  // reason and not "names no host".
  if (rest.substr(0, rest.find_first_of("/?#")).find('@') != std::string_view::npos) {
    problem = "no user or password in the URL: give them with --score-auth FILE";
    return false;
  }
  const std::optional<std::string_view> host = UrlHost(url);
  if (!host || host->empty()) {
    problem = "the URL names no host";
    return false;
  }
  if (withCredentials && !https && !IsLoopbackHost(*host)) {
    problem = "the password would cross the network in the clear: use https://";
    return false;
  }
  return true;
}

std::string ShownUrl(std::string_view url) {
  const size_t scheme = url.find("://");
  if (scheme == std::string_view::npos) return std::string(url);
  const size_t from = scheme + 3;
  const size_t end = url.find_first_of("/?#", from);
  const size_t at = url.substr(0, end).rfind('@');
  if (at == std::string_view::npos || at < from) return std::string(url);
  return std::string(url.substr(0, from)) + "..." + std::string(url.substr(at));
}

bool LoadScoreCredentials(const std::string& authFile, ScoreCredentials& out, std::string& problem) {
  // Cleared first, so nothing from an earlier load survives a failure or a missing variable.
  out = ScoreCredentials{};
  if (authFile.empty()) {
    // Neither variable is required. A password without a user has no effect later, because given()
    // looks at the user alone.
    const char* user = std::getenv("PDLOG_SCORE_USER");
    const char* password = std::getenv("PDLOG_SCORE_PASSWORD");
    if (user != nullptr) out.user = user;
    if (password != nullptr) out.password = password;
    return true;
  }
  const std::optional<std::string> bytes = ReadBoundedFile(authFile, 4096, problem, false);
  if (!bytes) return false;
  std::string_view text = *bytes;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Without this, a file with CR LF line ends would put a CR at the end of the password. Blanks
    // are kept, since they may belong to it.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Lines of another form are ignored, and of repeated ones the last wins.
    if (StartsWith(line, "user="))
      out.user = line.substr(5);
    else if (StartsWith(line, "password="))
      out.password = line.substr(9);
  }
  if (out.user.empty()) {
    problem = "no user= line";
    return false;
  }
  return true;
}

namespace {

// libcurl's calls, loaded at the first run that posts: with the thirty
// libraries it brings it would add about 10 ms to every start.
struct CurlCalls {
  // decltype takes the signatures from curl.h without calling anything, so the program needs no
  // link to the library and the pointers cannot drift from the header.
  decltype(&curl_easy_init) easy_init;
  decltype(&curl_slist_append) slist_append;
  decltype(&curl_easy_setopt) easy_setopt;
  decltype(&curl_multi_init) multi_init;
  decltype(&curl_multi_add_handle) multi_add_handle;
  decltype(&curl_multi_perform) multi_perform;
  decltype(&curl_multi_poll) multi_poll;
  decltype(&curl_multi_info_read) multi_info_read;
  decltype(&curl_easy_getinfo) easy_getinfo;
  decltype(&curl_multi_remove_handle) multi_remove_handle;
  decltype(&curl_multi_cleanup) multi_cleanup;
  decltype(&curl_easy_cleanup) easy_cleanup;
  decltype(&curl_slist_free_all) slist_free_all;
  decltype(&curl_global_init) global_init;
};
constexpr const char* CurlSoname = "libcurl.so.4";
const CurlCalls* Curl = nullptr;

// Loaded once and never closed; nullptr when it cannot be.
const CurlCalls* LoadCurl() {
  static CurlCalls calls{};
  // The initializer of a static local runs once, so a failed load is not tried again. One function
  // that cannot be resolved turns down the whole table, and callers need no test for single
  // pointers.
  static const bool loaded = [] {
    std::string problem;
    void* lib = OpenDynamicLibrary(CurlSoname, "libcurl", problem);
    if (lib == nullptr) return false;
    auto resolve = [&](auto& f, const char* name) { ResolveFunction(lib, CurlSoname, name, f, problem); };
    resolve(calls.easy_init, "curl_easy_init");
    resolve(calls.slist_append, "curl_slist_append");
    resolve(calls.easy_setopt, "curl_easy_setopt");
    resolve(calls.multi_init, "curl_multi_init");
    resolve(calls.multi_add_handle, "curl_multi_add_handle");
    resolve(calls.multi_perform, "curl_multi_perform");
    resolve(calls.multi_poll, "curl_multi_poll");
    resolve(calls.multi_info_read, "curl_multi_info_read");
    resolve(calls.easy_getinfo, "curl_easy_getinfo");
    resolve(calls.multi_remove_handle, "curl_multi_remove_handle");
    resolve(calls.multi_cleanup, "curl_multi_cleanup");
    resolve(calls.easy_cleanup, "curl_easy_cleanup");
    resolve(calls.slist_free_all, "curl_slist_free_all");
    resolve(calls.global_init, "curl_global_init");
    return problem.empty();
  }();
  return loaded ? &calls : nullptr;
}

// What the main loop and the thread share.
struct Shared {
  // Guards document, key and stop. The atomics can be read without it: stopping repeats stop for
  // Post, which runs unlocked, and the others let LastScorePost answer at once.
  std::mutex mutex;
  std::condition_variable wake;
  std::string document, key;  // the newest offer
  bool stop = false;
  std::atomic<bool> stopping{false};
  std::atomic<ScorePostState> state{ScorePostState::Off};
  std::atomic<long> httpCode{0};
  std::atomic<uint32_t> posts{0}, failures{0};
};

Shared* Current = nullptr;
std::thread Worker;

// Claims the whole body as handled: libcurl treats a smaller count as a write error and fails the
// transfer, and without a callback it would print the answer to stdout.
size_t DiscardBody(char*, size_t size, size_t count, void*) { return size * count; }

// One POST; the HTTP code, or 0 when none came. A stop abandons it at once.
long Post(const ScorePosterSetting& s, const std::string& body, Shared& shared) {
  if (Curl == nullptr) return 0;  // no libcurl here: a failed post, shown as such
  CURL* easy = Curl->easy_init();
  if (easy == nullptr) return 0;
  curl_slist* headers = Curl->slist_append(nullptr, "Content-Type: text/xml; charset=utf-8");
  Curl->easy_setopt(easy, CURLOPT_URL, s.url.c_str());
  Curl->easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  Curl->easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);  // a redirect would take the password along
  Curl->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  // easy_setopt is variadic and reads a long for these options, so the int must be converted
  // explicitly.
  Curl->easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(s.timeoutMs));
  Curl->easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(s.timeoutMs));
  Curl->easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  // libcurl keeps only the pointer to this body and copies nothing, so body must live until the
  // transfer is over; Run holds it in a local across the call.
  Curl->easy_setopt(easy, CURLOPT_POSTFIELDS, body.c_str());
  Curl->easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
  Curl->easy_setopt(easy, CURLOPT_WRITEFUNCTION, DiscardBody);
  Curl->easy_setopt(easy, CURLOPT_USERAGENT, "pdlog");
  if (s.credentials.given()) {
    Curl->easy_setopt(easy, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
    Curl->easy_setopt(easy, CURLOPT_USERNAME, s.credentials.user.c_str());
    Curl->easy_setopt(easy, CURLOPT_PASSWORD, s.credentials.password.c_str());
  }
  // The multi interface is used because a blocking curl_easy_perform would leave no place to look
  // at stopping between steps.
  CURLM* multi = Curl->multi_init();
  Curl->multi_add_handle(multi, easy);
  int running = 1;
  while (running > 0 && !shared.stopping.load()) {
    if (Curl->multi_perform(multi, &running) != CURLM_OK) break;
    // Returns early when there is network activity; 50 ms is only the longest wait before stopping
    // is read again.
    if (running > 0) Curl->multi_poll(multi, nullptr, 0, 50, nullptr);
  }
  long code = 0;
  int left = 0;
  // code stays 0 after a timeout, a failed connection or a stop. An answer such as 404 or 302 is
  // still a finished transfer here, so its code is returned and Run counts it as a failure.
  while (CURLMsg* msg = Curl->multi_info_read(multi, &left))
    if (msg->msg == CURLMSG_DONE && msg->data.result == CURLE_OK)
      Curl->easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
  // The order matters: the easy handle leaves the multi handle before either is cleaned up, and
  // the headers go last because the easy handle refers to them.
  Curl->multi_remove_handle(multi, easy);
  Curl->multi_cleanup(multi);
  Curl->easy_cleanup(easy);
  Curl->slist_free_all(headers);
  return code;
}

void Run(ScorePosterSetting s, Shared* shared) {
  using Clock = std::chrono::steady_clock;
  std::string postedKey;
  Clock::time_point next = Clock::now();  // the first change goes out at once
  std::unique_lock lock(shared->mutex);
  for (;;) {
    // With the default interval, A is posted at 0 s, B is offered at 10 s and C at 60 s: B ends
    // this wait, the next one lasts until 120 s, and only C is posted.
    shared->wake.wait(lock, [&] { return shared->stop || shared->key != postedKey; });
    // A changed score waits for the end of the interval; newer offers replace it meanwhile.
    shared->wake.wait_until(lock, next, [&] { return shared->stop; });
    if (shared->stop) return;
    // Copied as a pair under the lock, which is then released, so an offer made during a slow post
    // does not block.
    const std::string body = shared->document, key = shared->key;
    lock.unlock();
    const long code = Post(s, body, *shared);
    lock.lock();
    // An abandoned post is left out of the counts.
    if (shared->stop) return;
    shared->httpCode = code;
    if (code >= 200 && code < 300) {
      // The copy is stored and not shared->key, which may have moved on during the post; a newer
      // offer then still counts as unposted. After a failure postedKey stays as it was, so the
      // loop retries after retryMs with whatever is newest by then.
      postedKey = key;
      ++shared->posts;
      shared->state = ScorePostState::Posted;
      next = Clock::now() + std::chrono::milliseconds(s.intervalMs);
    } else {
      ++shared->failures;
      shared->state = ScorePostState::Failing;
      next = Clock::now() + std::chrono::milliseconds(s.retryMs);
    }
  }
}

}  // namespace

void StartScorePoster(const ScorePosterSetting& setting) {
  // Leaves at most one worker. Assigning to Worker while it is still joinable would end the
  // program. An empty URL therefore also stops a poster already running.
  StopScorePoster();
  if (setting.url.empty()) return;
  static std::once_flag curlReady;
  // Done before the thread exists, so Run can read Curl without a lock. When loading fails the
  // thread starts all the same, and its posts fail with code 0.
  std::call_once(curlReady, [] {
    Curl = LoadCurl();
    if (Curl) Curl->global_init(CURL_GLOBAL_DEFAULT);
  });
  Current = new Shared;
  Current->state = ScorePostState::Waiting;
  // std::thread copies setting, so the caller's object need not outlive this call.
  Worker = std::thread(Run, setting, Current);
}

void StopScorePoster() {
  if (Current == nullptr) return;
  {
    // The flags are set under the mutex so that the change cannot fall between the worker's test
    // of stop and its going to sleep, where the notification would be lost and join would hang.
    std::lock_guard lock(Current->mutex);
    Current->stop = true;
    Current->stopping = true;
  }
  Current->wake.notify_all();
  // A post under way checks the flag every 50 ms.
  Worker.join();
  // Only after the join, since the worker uses this block until it returns. The next start begins
  // with fresh counters.
  delete Current;
  Current = nullptr;
}

void OfferScoreDocument(std::string document, std::string key) {
  if (Current == nullptr) return;
  {
    std::lock_guard lock(Current->mutex);
    // Compared with the newest offer, not the last post. A document that differs only in its text,
    // such as a new timestamp, is dropped while the key is the same.
    if (Current->key == key) return;
    Current->document = std::move(document);
    Current->key = std::move(key);
  }
  Current->wake.notify_all();
}

ScorePostStatus LastScorePost() {
  if (Current == nullptr) return {};
  // The four values are loaded one by one, so a call during an update may pair a new code with the
  // previous state.
  return {Current->state.load(), Current->httpCode.load(), Current->posts.load(),
          Current->failures.load()};
}
