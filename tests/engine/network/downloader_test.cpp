/*
 * Runs real downloads against small local servers and checks three things: which callback ran,
 * what the target file holds and whether anything else was left in its folder. The fixture starts
 * the server, empties the main queue and connects a recorder to the downloader. A typical test
 * sets a canned response, starts a download and pumps the main queue, because the callbacks arrive
 * only while that queue runs. The recorder keeps its entries for the whole test, so waiting
 * compares with the count from before the download.
 */
#include "engine/network/downloader.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include "main_queue_pump_support.hpp"
#include "tests/support/local_http_server.hpp"
#include "tests/support/temp_dir.hpp"
#include "tls_test_server_support.hpp"

namespace {

namespace fs = std::filesystem;
using engine::Downloader;
using engine::DownloadError;
using engine::DownloadTask;
using engine::NetworkError;
using network_test::CannedResponse;
using network_test::LocalHttpServer;
using network_test::pumpMainQueueUntil;
using Behaviour = CannedResponse::Behaviour;

// A file that cannot be opened reads as an empty string, just like an empty file. Tests that must
// tell the two apart ask fs::exists() as well.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // Inserting an empty buffer sets the fail bit on the string stream, but str() still returns
    // the empty text, so empty files read correctly.
    text << in.rdbuf();
    return text.str();
}

void writeFile(const fs::path& path, const std::string& text)
{
    // The stream is a temporary, so the file is flushed and closed at the end of this statement
    // and the next line of a test can rely on it. Earlier content is replaced.
    std::ofstream(path, std::ios::binary) << text;
}

// Lists one level only and includes subfolders by name. Sorting is needed because directory
// iteration has no defined order, and the tests compare whole lists.
std::vector<std::string> filesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Records every callback of a downloader in the order they ran.
struct Recorder {
    std::vector<DownloadTask> successes;
    std::vector<DownloadError> errors;
    // Pairs of bytes received and bytes expected, in the order they were reported.
    std::vector<std::pair<int64_t, int64_t>> progress;
    // Turns false when progress is reported after a success has been recorded. It only says
    // something for a recorder that sees a single download, as a second one would report progress
    // after the first success.
    bool successAfterProgress = true;

    // The callbacks keep a pointer to this recorder, so it must outlive the downloader and must
    // not be moved after this call.
    void attach(Downloader& downloader)
    {
        downloader.setOnSuccess([this](const DownloadTask& task) { successes.push_back(task); });
        downloader.setOnError([this](const DownloadError& error) { errors.push_back(error); });
        downloader.setOnProgress([this](const DownloadTask&, int64_t received, int64_t expected) {
            if (!successes.empty()) {
                successAfterProgress = false;
            }
            progress.emplace_back(received, expected);
        });
    }
    // Counts both outcomes, so a wait on it also ends when a download that should succeed fails,
    // and the test can then show the error.
    size_t results() const { return successes.size() + errors.size(); }
};

class DownloaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        // Runs what an earlier test may have left in the shared queue, so that it cannot mix with
        // this test's callbacks.
        ASSERT_TRUE(network_test::drainMainQueue());
        recorder.attach(downloader);
    }

    // Downloads and runs the main queue until a result came; false when none came in time.
    bool downloadAndWait(const std::string& url, const fs::path& target,
                         const std::string& identifier = {})
    {
        // Taken before the download starts, so the helper can be used several times in one test:
        // after two results it waits for a third.
        const size_t before = recorder.results();
        downloader.download(url, target.string(), identifier);
        // Any result ends the wait, a failure too, so true does not mean that the download
        // succeeded. Callers check the recorder for that.
        return pumpMainQueueUntil([&] { return recorder.results() > before; });
    }

    LocalHttpServer server;
    // Must stand before folder, which is initialised from its path. Members are built in the order
    // they are declared.
    const test_support::TempDir m_scratch{"downloader"};
    const fs::path folder = m_scratch.path();
    Recorder recorder;
    Downloader downloader;  // declared after what its callbacks touch
};

TEST_F(DownloaderTest, SuccessWritesTheFileAndReportsTheTask)
{
    server.setResponse("/appinfo.json", {.body = R"({"version":3})"});
    const fs::path target = folder / "appinfo.json";
    ASSERT_TRUE(downloadAndWait(server.url("/appinfo.json"), target, "config"));

    ASSERT_EQ(recorder.successes.size(), 1u);
    EXPECT_TRUE(recorder.errors.empty());
    const DownloadTask& task = recorder.successes[0];
    EXPECT_EQ(task.requestUrl, server.url("/appinfo.json"));
    EXPECT_EQ(task.storagePath, target.string());
    EXPECT_EQ(task.identifier, "config");
    EXPECT_EQ(readFile(target), R"({"version":3})");
    // An exact listing shows both that the target exists and that no temporary file stayed beside
    // it.
    EXPECT_EQ(filesIn(folder), std::vector<std::string>{"appinfo.json"});
    EXPECT_EQ(downloader.pendingCount(), 0u);
}

TEST_F(DownloaderTest, SuccessReplacesAnEarlierFile)
{
    const fs::path target = folder / "appinfo.json";
    // The old text is longer on purpose: overwriting in place without truncating would leave its
    // tail behind "new".
    writeFile(target, "old copy, much longer than the new one");
    server.setResponse("/new", {.body = "new"});
    // A 204 reply has no body. It still counts as a success and must leave an empty file instead
    // of keeping the old one.
    server.setResponse("/empty", {.status = 204});

    ASSERT_TRUE(downloadAndWait(server.url("/new"), target));
    EXPECT_EQ(readFile(target), "new");
    ASSERT_TRUE(downloadAndWait(server.url("/empty"), target));
    EXPECT_EQ(recorder.successes.size(), 2u);
    EXPECT_EQ(readFile(target), "");
    EXPECT_EQ(filesIn(folder), std::vector<std::string>{"appinfo.json"});
}

// However a download fails, the good file from before stays exactly as it was, no temporary file
// is left behind, and the error callback says why.
TEST_F(DownloaderTest, FailedDownloadLeavesTheEarlierFileUntouched)
{
    network_test::StalledListener stalled;
    ASSERT_TRUE(stalled.start());
    server.setResponse("/missing", {.status = 404, .body = "no such file"});
    server.setResponse("/broken", {.status = 500, .body = "oops"});
    server.setResponse("/silent", {.behaviour = Behaviour::NeverRespond});
    // Half of the announced 2000 bytes arrive and the connection stays open, so only the read
    // timeout can end it. The "/cut" reply below sends the same half without holding the
    // connection, which must be reported as a lost connection.
    server.setResponse(
        "/stalls",
        {.body = std::string(1000, 's'), .announcedLength = 2000, .holdAfterBody = true});
    server.setResponse("/cut", {.body = std::string(1000, 'c'), .announcedLength = 2000});
    server.setResponse("/hangup", {.behaviour = Behaviour::CloseImmediately});
    // The redirect points to another scheme, which must be refused. The reported status stays 302,
    // from the last HTTP reply received.
    server.setResponse(
        "/to-file", {.status = 302, .headers = {{"Location", "file:///nonexistent/appinfo.json"}}});
    const std::string refused =
        "http://127.0.0.1:" + std::to_string(network_test::closedLocalPort()) + "/appinfo.json";

    const struct {
        const char* name;
        std::string url;
        NetworkError error;
        // 0 stands for a failure before any status line arrived, as with a refused connection. A
        // transfer that broke off in the body keeps its 200.
        long status;
    } cases[] = {
        {"not found", server.url("/missing"), NetworkError::HttpStatus, 404},
        {"server error", server.url("/broken"), NetworkError::HttpStatus, 500},
        {"never answers", server.url("/silent"), NetworkError::TimedOut, 0},
        {"stops halfway", server.url("/stalls"), NetworkError::TimedOut, 200},
        {"cut short", server.url("/cut"), NetworkError::ConnectionLost, 200},
        {"never accepted", stalled.url("/appinfo.json"), NetworkError::TimedOut, 0},
        {"refused", refused, NetworkError::CouldNotConnect, 0},
        {"closed without a reply", server.url("/hangup"), NetworkError::ConnectionLost, 0},
        {"redirect to a file", server.url("/to-file"), NetworkError::UnsupportedProtocol, 302},
    };
    // Short limits keep the run quick, since three of the cases end only when a timeout fires.
    downloader.setConnectionTimeout(1.0);
    downloader.setReadTimeout(1.0);
    const fs::path target = folder / "appinfo.json";
    const std::string good = R"({"good":true})";
    writeFile(target, good);

    for (const auto& c : cases) {
        const size_t errorsBefore = recorder.errors.size();
        ASSERT_TRUE(downloadAndWait(c.url, target, c.name)) << c.name << ": no callback";
        // Exactly one more error per case also rules out a failure that is reported twice. It
        // guards the call to back() below as well.
        ASSERT_EQ(recorder.errors.size(), errorsBefore + 1) << c.name;
        const DownloadError& error = recorder.errors.back();
        EXPECT_EQ(error.error, c.error)
            << c.name << ": got " << engine::toString(error.error) << " (" << error.message << ")";
        EXPECT_EQ(error.httpStatus, c.status) << c.name;
        EXPECT_NE(error.message, "") << c.name;
        // For a bad status the message has to contain the number itself, such as "404", so that a
        // log line is enough to tell what happened.
        if (c.error == NetworkError::HttpStatus) {
            EXPECT_NE(error.message.find(std::to_string(c.status)), std::string::npos) << c.name;
        }
        EXPECT_EQ(error.task.identifier, c.name);
        // All cases share one target, so each starts from the same good file and shows at once if
        // the case before it did damage.
        EXPECT_EQ(readFile(target), good) << c.name;
        EXPECT_EQ(filesIn(folder), std::vector<std::string>{"appinfo.json"}) << c.name;
    }
    EXPECT_TRUE(recorder.successes.empty());
}

TEST_F(DownloaderTest, RefusesATlsServerItCannotVerify)
{
    if (!network_test::SelfSignedTlsServer::available()) {
        GTEST_SKIP() << "the openssl tool is not installed";
    }
    // The server's key files go into a subfolder of the scratch folder. The exact folder listing
    // used in other tests would therefore not match here.
    const fs::path keys = folder / "keys";
    fs::create_directories(keys);
    network_test::SelfSignedTlsServer tls;
    ASSERT_TRUE(tls.start(keys.string()));
    const fs::path target = folder / "appinfo.json";
    writeFile(target, "good");

    ASSERT_TRUE(downloadAndWait(tls.url(), target));
    ASSERT_EQ(recorder.errors.size(), 1u);
    // The failure must be reported as a TLS error, not as a general connection error, and the file
    // from before must survive it.
    EXPECT_EQ(recorder.errors[0].error, NetworkError::Tls) << recorder.errors[0].message;
    EXPECT_EQ(readFile(target), "good");
}

// What a hostile or broken server can send: the earlier good file stays exactly as it was, no
// temporary file is left, and the error says why.
TEST_F(DownloaderTest, LimitsEndMisbehavingServers)
{
    constexpr int64_t kLimit = int64_t{1024} * 1024;
    // No length is announced here, so the limit can only be noticed by counting bytes as they
    // arrive. The next reply announces ten times the limit in its header.
    server.setResponse("/endless", {.behaviour = Behaviour::EndlessBody});
    server.setResponse("/announced",
                       {.behaviour = Behaviour::EndlessBody, .announcedLength = 10 * kLimit});
    // 1048577 bytes, the smallest body that must be refused. Together with the "/exact" download
    // at the end it pins down the boundary.
    server.setResponse("/one-more", {.body = std::string(kLimit + 1, 'o')});
    // A byte now and then: the read timeout never fires, only the low-speed check does.
    server.setResponse("/drip", {.body = std::string(100, 'd'),
                                 .bodyPieces = 100,
                                 .pauseBetweenPieces = std::chrono::milliseconds(200)});
    const struct {
        const char* name;
        std::string url;
        NetworkError error;
    } cases[] = {
        {"endless body", server.url("/endless"), NetworkError::TooLarge},
        {"announces more than the limit", server.url("/announced"), NetworkError::TooLarge},
        {"one byte past the limit", server.url("/one-more"), NetworkError::TooLarge},
        {"drips its body", server.url("/drip"), NetworkError::TimedOut},
    };
    downloader.setMaxBytes(kLimit);
    // The dripping reply sends one byte every 200 ms, about five a second, far below 100. Left
    // alone it would go on for some 20 seconds.
    downloader.setLowSpeedLimit(100, 1);
    const fs::path target = folder / "appinfo.json";
    const std::string good = R"({"good":true})";
    writeFile(target, good);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(downloadAndWait(c.url, target)) << "no callback";
        ASSERT_FALSE(recorder.errors.empty());
        EXPECT_EQ(recorder.errors.back().error, c.error)
            << engine::toString(recorder.errors.back().error) << ": "
            << recorder.errors.back().message;
        EXPECT_EQ(readFile(target), good);
        EXPECT_EQ(filesIn(folder), std::vector<std::string>{"appinfo.json"});
    }
    // Four cases, four errors: no case succeeded and none reported twice.
    EXPECT_EQ(recorder.errors.size(), std::size(cases));

    // A body of exactly the limit is accepted, so the limit is the largest allowed size and not
    // the first refused one.
    server.setResponse("/exact", {.body = std::string(kLimit, 'e')});
    ASSERT_TRUE(downloadAndWait(server.url("/exact"), target));
    EXPECT_EQ(recorder.successes.size(), 1u);
    EXPECT_EQ(fs::file_size(target), static_cast<uintmax_t>(kLimit));
}

// The check sees the whole body before it may replace the target; a refused body is a failed
// download that leaves the earlier file as it was.
TEST_F(DownloaderTest, TheBodyCheckDecidesBeforeTheTargetIsReplaced)
{
    std::vector<std::string> checked;
    downloader.setBodyCheck([&checked](const std::string& path) {
        // Keeping the content the check was given proves that the whole body was already in the
        // file at that moment.
        checked.push_back(readFile(path));
        // This rfind() call can only match at position 0, so it tests for a prefix. An empty body
        // does not have it and is refused.
        return checked.back().rfind("good", 0) == 0;
    });
    const fs::path target = folder / "appinfo.json";
    const struct {
        const char* body;
        // The order matters: the two refused bodies come after "good one", which must survive
        // both, and "good two" shows that a refusal does not block later downloads.
        bool taken;
    } cases[] = {{"good one", true}, {"garbage", false}, {"", false}, {"good two", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        // The marker tells a missing file from an empty one, which readFile() alone cannot do.
        const std::string before = fs::exists(target) ? readFile(target) : "<none>";
        server.setResponse("/file", {.body = c.body});
        ASSERT_TRUE(downloadAndWait(server.url("/file"), target));
        ASSERT_FALSE(checked.empty());
        EXPECT_EQ(checked.back(), c.body);
        if (c.taken) {
            EXPECT_EQ(readFile(target), c.body);
        } else {
            ASSERT_FALSE(recorder.errors.empty());
            // The transfer itself went well, so the status is 200 although the download counts as
            // failed.
            EXPECT_EQ(recorder.errors.back().error, NetworkError::BadResponse);
            EXPECT_EQ(recorder.errors.back().httpStatus, 200);
            EXPECT_EQ(fs::exists(target) ? readFile(target) : "<none>", before);
        }
        EXPECT_EQ(filesIn(folder), std::vector<std::string>{"appinfo.json"});
    }
    EXPECT_EQ(recorder.successes.size(), 2u);
    EXPECT_EQ(recorder.errors.size(), 2u);

    // Cancelled once the body has arrived, or while it arrives: no check runs for it and it is
    // removed all the same.
    const size_t checks = checked.size();
    server.setResponse("/file", {.body = "good three"});
    const auto id = downloader.download(server.url("/file"), target.string());
    // The body has arrived but this test has not run the main queue since, so cancel() comes
    // before the check and the callbacks could run.
    ASSERT_TRUE(network_test::waitUntilQueued());
    downloader.cancel(id);
    // Pumping until only the target is left gives the removal of the temporary file time to
    // happen. The drain after it runs whatever else was queued before the counts are compared.
    ASSERT_TRUE(pumpMainQueueUntil([&] { return filesIn(folder).size() == 1u; }));
    ASSERT_TRUE(network_test::drainMainQueue());
    EXPECT_EQ(checked.size(), checks);
    EXPECT_EQ(readFile(target), "good two");
    EXPECT_EQ(filesIn(folder), std::vector<std::string>{"appinfo.json"});
}

TEST_F(DownloaderTest, NoRedirectLeadsFromHttpsToPlainHttp)
{
    if (!network_test::SelfSignedTlsServer::available()) {
        GTEST_SKIP() << "the openssl tool is not installed";
    }
    const fs::path keys = folder / "keys";
    fs::create_directories(keys);
    network_test::TrustedTlsServer tls;
    ASSERT_TRUE(tls.start(keys.string()));
    // Three routes are set up: HTTPS down to HTTP, HTTP up to HTTPS and down again, and HTTP up to
    // HTTPS only. Just the last may succeed.
    tls.setRedirect("down", server.url("/plain"));
    tls.setResponse("secure", "HTTP/1.0 200 OK", "secure copy");
    server.setResponse("/plain", {.body = "plain copy"});
    server.setResponse("/up-and-down", {.status = 302, .headers = {{"Location", tls.url("down")}}});
    server.setResponse("/up", {.status = 302, .headers = {{"Location", tls.url("secure")}}});
    const fs::path target = folder / "appinfo.json";
    writeFile(target, "good");

    // The second address starts on plain HTTP, so the rule has to hold for each hop and not only
    // for the address first asked for.
    for (const std::string& url : {tls.url("down"), server.url("/up-and-down")}) {
        SCOPED_TRACE(url);
        ASSERT_TRUE(downloadAndWait(url, target));
        ASSERT_FALSE(recorder.errors.empty());
        EXPECT_EQ(recorder.errors.back().error, NetworkError::UnsupportedProtocol)
            << recorder.errors.back().message;
        EXPECT_EQ(readFile(target), "good");
    }
    // The redirect must be refused before it is followed: an error after fetching the plain copy
    // would not be enough.
    EXPECT_TRUE(server.requestsFor("/plain").empty());
    // The upward redirect succeeds against the same TLS server, which shows that the refusals
    // above came from the direction and not from its certificate.
    ASSERT_TRUE(downloadAndWait(server.url("/up"), target));
    EXPECT_EQ(recorder.successes.size(), 1u);
    EXPECT_EQ(readFile(target), "secure copy");
}

TEST_F(DownloaderTest, RemovingLeftoversTakesOnlyTheTemporaryFilesOfThatTarget)
{
    // A temporary name is the target's file name, ".part-" and 16 lowercase hex digits. The names
    // in the second list each miss that pattern in one way or belong to another target.
    const std::vector<std::string> leftovers = {"appinfo.json.part-0123456789abcdef",
                                                "appinfo.json.part-ffffffffffffffff"};
    const std::vector<std::string> kept = {
        "appinfo.json",
        "appinfo.json.part-0123456789ABCDEF",   // not a name this class makes
        "appinfo.json.part-0123456789abcde",    // one digit short
        "appinfo.json.part-0123456789abcdef0",  // one digit more
        "appinfo.json.partial",
        "other.json.part-0123456789abcdef",
        "xappinfo.json.part-0123456789abcdef",
    };
    for (const auto& name : leftovers) {
        writeFile(folder / name, "half a download");
    }
    for (const auto& name : kept) {
        writeFile(folder / name, "keep");
    }
    // The return value is the number of files removed.
    EXPECT_EQ(Downloader::removeLeftovers((folder / "appinfo.json").string()), 2);
    std::vector<std::string> expected = kept;
    // The list above is ordered for reading, while filesIn() returns sorted names.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(filesIn(folder), expected);
    // A folder that does not exist counts as nothing to remove. It must neither throw nor return
    // an error value.
    EXPECT_EQ(Downloader::removeLeftovers((folder / "missing-folder/appinfo.json").string()), 0);
}

TEST_F(DownloaderTest, TotalTimeoutEndsASlowDownload)
{
    // Bytes keep coming, so only the total limit can stop it.
    server.setResponse("/slow", {.body = std::string(40, 'x'),
                                 .bodyPieces = 40,
                                 .pauseBetweenPieces = std::chrono::milliseconds(100)});
    // The reply needs about 4 seconds for 40 pieces at 100 ms each, so a limit of one second ends
    // it well before the last piece.
    downloader.setTotalTimeout(1.0);
    const fs::path target = folder / "slow.bin";
    ASSERT_TRUE(downloadAndWait(server.url("/slow"), target));
    ASSERT_EQ(recorder.errors.size(), 1u);
    EXPECT_EQ(recorder.errors[0].error, NetworkError::TimedOut);
    // There was no earlier file here, so a partial one must not appear under the target's name.
    EXPECT_FALSE(fs::exists(target));
    EXPECT_TRUE(filesIn(folder).empty());
}

TEST_F(DownloaderTest, ProgressGrowsToTheFinalSizeBeforeSuccess)
{
    // 65536 bytes in eight pieces with pauses between them give the downloader occasion to report
    // progress before the end.
    const std::string body(size_t{64} * 1024, 'p');
    server.setResponse(
        "/big",
        {.body = body, .bodyPieces = 8, .pauseBetweenPieces = std::chrono::milliseconds(20)});
    ASSERT_TRUE(downloadAndWait(server.url("/big"), folder / "big.bin"));
    ASSERT_EQ(recorder.successes.size(), 1u);
    ASSERT_FALSE(recorder.progress.empty());
    EXPECT_TRUE(recorder.successAfterProgress);
    int64_t previous = 0;
    for (const auto& [received, expected] : recorder.progress) {
        // Equal values are allowed, because progress may be reported again without new bytes. It
        // must never go back.
        EXPECT_GE(received, previous);
        // An expected size of -1 means the length is not known yet. Once it is known it has to be
        // the real one.
        EXPECT_TRUE(expected == -1 || expected == static_cast<int64_t>(body.size())) << expected;
        previous = received;
    }
    // The last report has to reach the full size, so a progress display ends at 100 % before the
    // success arrives.
    EXPECT_EQ(recorder.progress.back().first, static_cast<int64_t>(body.size()));
    EXPECT_EQ(readFile(folder / "big.bin"), body);
}

TEST_F(DownloaderTest, MissingFolderIsAFileError)
{
    server.setResponse("/file", {.body = "content"});
    ASSERT_TRUE(downloadAndWait(server.url("/file"), folder / "no-such-folder" / "file.txt"));
    ASSERT_EQ(recorder.errors.size(), 1u);
    EXPECT_EQ(recorder.errors[0].error, NetworkError::FileError);
    // The message has to name the folder, so that the wrong path can be seen from the error alone.
    EXPECT_NE(recorder.errors[0].message.find("no-such-folder"), std::string::npos);
    EXPECT_TRUE(server.requestsFor("/file").empty());  // nothing fetched for nowhere to put it
}

TEST_F(DownloaderTest, ConcurrentDownloadsEachWriteTheirOwnFile)
{
    // The delays run from 90 ms for the first download to 15 ms for the last, so replies tend to
    // come back in reverse order and overlap.
    constexpr int kDownloads = 6;
    for (int i = 0; i < kDownloads; ++i) {
        server.setResponse("/part/" + std::to_string(i),
                           {.body = "part " + std::to_string(i),
                            .delay = std::chrono::milliseconds(15 * (kDownloads - i))});
        downloader.download(server.url("/part/" + std::to_string(i)),
                            (folder / ("part" + std::to_string(i))).string(), std::to_string(i));
    }
    ASSERT_TRUE(pumpMainQueueUntil([&] { return recorder.results() == kDownloads; }));
    EXPECT_TRUE(recorder.errors.empty());
    // Finishing order is not fixed, so each file is matched through its task's identifier: the
    // task "3" must have written "part 3". A mix-up between transfers would show here.
    for (const DownloadTask& task : recorder.successes) {
        EXPECT_EQ(readFile(task.storagePath), "part " + task.identifier);
    }
}

// A download stopped while the server holds it: no callback at all, the earlier file kept, and
// the temporary file gone.
TEST_F(DownloaderTest, StoppedDownloadsNeverCallBackAndLeaveNoTemporary)
{
    enum class Stop { Cancel, CancelAll, Destroy };
    const Stop cases[] = {Stop::Cancel, Stop::CancelAll, Stop::Destroy};
    server.setResponse("/held", {.behaviour = Behaviour::NeverRespond});
    server.setResponse("/quick", {.body = "fresh"});
    const fs::path target = folder / "appinfo.json";
    writeFile(target, "good");

    for (Stop stop : cases) {
        SCOPED_TRACE(static_cast<int>(stop));
        // Each case has its own recorder and downloader, because the last case destroys the
        // downloader. The recorder is declared first and so outlives it.
        Recorder own;
        auto owned = std::make_unique<Downloader>();
        own.attach(*owned);
        // The server remembers requests from earlier cases, so the wait has to be for one more
        // than before: the second case waits for the second request.
        const size_t seen = server.requestsFor("/held").size();
        const auto id = owned->download(server.url("/held"), target.string());
        ASSERT_TRUE(server.waitForRequests("/held", seen + 1));
        // Seeing the temporary file first proves that the later count of one comes from a removal
        // and not from a download that never began.
        EXPECT_EQ(filesIn(folder).size(), 2u);  // the target and its temporary
        switch (stop) {
            case Stop::Cancel:
                owned->cancel(id);
                break;
            case Stop::CancelAll:
                owned->cancelAll();
                break;
            case Stop::Destroy:
                owned.reset();
                break;
        }
        // Runs anything already queued, so a callback that wrongly survived the stop would be
        // recorded before the count is checked.
        ASSERT_TRUE(network_test::drainMainQueue());
        // Cancelling reaches the worker asynchronously; its temporary file goes with it.
        ASSERT_TRUE(pumpMainQueueUntil([&] { return filesIn(folder).size() == 1u; }));
        EXPECT_EQ(own.results(), 0u);
        EXPECT_EQ(readFile(target), "good");
        // After cancel() and cancelAll() the downloader must stay usable: nothing is pending and a
        // new download succeeds. In the destroy case the pointer is empty.
        if (owned) {
            EXPECT_EQ(owned->pendingCount(), 0u);
            owned->download(server.url("/quick"), target.string());
            ASSERT_TRUE(pumpMainQueueUntil([&] { return own.results() == 1; }));
            EXPECT_EQ(own.successes.size(), 1u);
            EXPECT_EQ(readFile(target), "fresh");
            // Puts the old content back, because the next case again expects "good" in the target.
            writeFile(target, "good");
        }
    }
}

}  // namespace
