// The client through a real proxy: tinyproxy, started on a free port, in front of nginx
// (files, keep-alive) and of an echo server on Python's http.server (multipart POST).
// Each test starts what it needs in a private folder and stops it.
#include <arpa/inet.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "net/md5.h"
#include "net/multipart.h"
#include "tests/cli_support.h"
#include "tests/net/net_fixture.h"
#include "tests/nginx_conf.h"

// POSIX leaves this declaration to the program. It is passed to posix_spawn so that the children
// get the test's environment.
extern char** environ;

namespace {

// True once something accepts connections on the port (up to ten seconds).
bool wait_for_port(int port) {
    // 500 tries with 20 ms between them make up the ten seconds.
    for (int i = 0; i < 500; ++i) {
        if (loopback_accepts(port)) return true;
        usleep(20000);
    }
    return false;
}

// A program of ours running in the background, its output in a log file.
struct Started {
    // -1 means that no process is running; stop() relies on it.
    pid_t pid = -1;
    std::string log;
};

// posix_spawn does not search PATH, so argv[0] must be a full path. A failed start is reported as
// pid -1, which the callers check.
Started start(const std::vector<std::string>& argv, const std::string& log) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // The order counts: descriptor 1 is opened on the log first, then 2 becomes a copy of it. The
    // other way round, error output would go to the test's own output.
    posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    std::vector<char*> args;
    // The pointers lead into argv's strings, which outlive the call. The cast is needed because
    // the interface takes char*, and the null pointer below ends the list.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    Started s;
    s.log = log;
    if (posix_spawn(&s.pid, args[0], &files, nullptr, args.data(), environ) != 0) s.pid = -1;
    posix_spawn_file_actions_destroy(&files);
    return s;
}

void stop(Started& s) {
    // A must, not a shortcut: kill with -1 would signal every process the user may signal, and
    // with 0 the test's own group.
    if (s.pid <= 0) return;
    kill(s.pid, SIGTERM);
    // Waiting reaps the child and makes sure it has ended before the folder goes away.
    waitpid(s.pid, nullptr, 0);
    s.pid = -1;
}

// The proxy runs for every test; nginx and the echo server run only when a test calls start_nginx
// or start_echo. Requests made in the test process go through the proxy because SetUp hands its
// address to net_start.
class ThroughProxy : public testing::Test {
protected:
    TempFolder dir;
    int proxy_port = 0, nginx_port = 0, echo_port = 0;
    Started proxy, nginx, echo;

    void SetUp() override {
        ASSERT_FALSE(dir.path.empty());
        // Readable by any user, whichever user nginx serves the files as.
        chmod(dir.path.c_str(), 0755);
        proxy_port = free_loopback_port();
        write_text(dir / "tinyproxy.conf", "Port " + std::to_string(proxy_port) +
                                               "\nListen 127.0.0.1\nAllow 127.0.0.1\nTimeout 30\n"
                                               "MaxClients 16\nLogLevel Info\nDisableViaHeader Yes\n");
        // -d keeps tinyproxy in the foreground, so the pid held here is the server that stop()
        // must end.
        proxy = start({"/usr/bin/tinyproxy", "-d", "-c", dir / "tinyproxy.conf"}, dir / "tinyproxy.log");
        ASSERT_GT(proxy.pid, 0) << "tinyproxy cannot be started (make test installs it)";
        ASSERT_TRUE(wait_for_port(proxy_port)) << read_text(proxy.log);
        // Comes after the wait, so that no request can go out before the proxy accepts
        // connections.
        ASSERT_EQ(net_start(("127.0.0.1:" + std::to_string(proxy_port)).c_str()), 1);
    }
    // Runs after a failed SetUp too, so servers that were never started pass through stop() with
    // pid -1.
    void TearDown() override {
        net_stop();
        stop(proxy);
        stop(nginx);
        stop(echo);
    }

    void start_nginx() {
        nginx_port = free_loopback_port();
        std::filesystem::create_directories(dir.path / "www");
        std::filesystem::create_directories(dir.path / "temp");
        const std::string d = dir.path.string();
        write_text(dir / "nginx.conf",
                   test_nginx_conf(d, d + "/temp", 64,
                                   "  server {\n    listen 127.0.0.1:" + std::to_string(nginx_port) + ";\n    root " +
                                       d + "/www;\n  }\n"));
        // -e names the error log on the command line, so even errors met before the configuration
        // is read land in the file shown when the wait fails.
        nginx = start({"/usr/sbin/nginx", "-p", d, "-e", d + "/nginx-error.log", "-c", dir / "nginx.conf"},
                      dir / "nginx.log");
        ASSERT_GT(nginx.pid, 0) << "nginx cannot be started (make test installs it)";
        ASSERT_TRUE(wait_for_port(nginx_port)) << read_text(dir / "nginx-error.log");
    }

    void start_echo() {
        echo_port = free_loopback_port();
        // TEVRIN_NET_TEST_DIR must be a string literal, as it is joined to the file name at
        // compile time.
        echo = start({"/usr/bin/python3", TEVRIN_NET_TEST_DIR "/echo_server.py", std::to_string(echo_port)},
                     dir / "echo.log");
        ASSERT_GT(echo.pid, 0);
        ASSERT_TRUE(wait_for_port(echo_port)) << read_text(echo.log);
    }
};

TEST_F(ThroughProxy, GetOfAFileFromNginx) {
    start_nginx();
    std::string file;
    // 7 and 256 share no factor, so the values 0, 7, 14 and so on run through all 256 bytes, zeros
    // and line ends included. 70000 bytes is more than 64 KiB.
    for (int i = 0; i < 70000; ++i) file += static_cast<char>(i * 7 % 256);
    write_text(dir / "www/save.bin", file);
    const std::string url = "http://127.0.0.1:" + std::to_string(nginx_port) + "/save.bin";
    int status = 0, length = 0;
    std::vector<uint8_t> body = http_get(url.c_str(), &status, &length);
    EXPECT_EQ(status, 200);
    EXPECT_EQ(std::string(body.begin(), body.end()), file);
    http_get((url + "-missing").c_str(), &status, &length);
    EXPECT_EQ(status, 404);
}

TEST_F(ThroughProxy, KeptRecordForASeriesOfGets) {
    start_nginx();
    write_text(dir / "www/a.txt", "first");
    write_text(dir / "www/b.txt", "second");
    const std::string base = "http://127.0.0.1:" + std::to_string(nginx_port);
    HttpRequest* req = nullptr;
    for (int round = 0; round < 3; ++round) {
        // The first start gets null and makes the record; the five after it reuse it. The two
        // files differ in text, so an answer left over from the previous get would show.
        req = http_start(req, (base + "/a.txt").c_str(), nullptr, 0, 1);
        EXPECT_EQ(finish(req).body, "first");
        req = http_start(req, (base + "/b.txt").c_str(), nullptr, 0, 1);
        EXPECT_EQ(finish(req).body, "second");
    }
    http_close(req);
}

TEST_F(ThroughProxy, SignedMultipartPostArrivesWhole) {
    start_echo();
    char hash[MD5_HEX_SIZE], signature[MD5_HEX_SIZE];
    md5_hex(hash, "password", 0);
    http_signature(signature, "ann", hash);
    std::string save;
    // The values 0 to 250 include every digit and letter, so the boundary needs more than one
    // character.
    for (int i = 0; i < 5000; ++i) save += static_cast<char>(i % 251);
    const char* names[] = {"Name", "Data:save.bin", "Publish", nullptr};
    const char* parts[] = {"Tower", save.data(), "Public"};
    const int plens[] = {5, static_cast<int>(save.size()), 6};
    const std::string url = "http://127.0.0.1:" + std::to_string(echo_port) + "/Save.api";
    int status = 0, length = 0;
    const std::vector<uint8_t> answer =
        http_post_form(url.c_str(), names, parts, plens, "ann", hash, &status, &length);
    EXPECT_EQ(status, 200);
    // The same arguments give the same boundary as inside http_post_form, so it can be computed
    // again here. "0" occurs 20 times in the data, no more than any other digit or letter, and "1"
    // always follows it, so the result is "00".
    const std::string boundary = multipart_boundary(names, parts, plens);
    const std::vector<uint8_t> body = multipart_body(names, parts, plens, boundary);
    EXPECT_EQ(std::string(answer.begin(), answer.end()),
              "POST /Save.api\nX-Auth-User: ann\nX-Auth-Objects: Name Data Publish\nX-Auth-Hash: " +
                  std::string(signature) + "\nContent-type: multipart/form-data, boundary=" + boundary + "\n\n" +
                  std::string(body.begin(), body.end()));
}

TEST_F(ThroughProxy, FetchCommand) {
    start_nginx();
    write_text(dir / "www/page.txt", "through the proxy");
    const std::string proxy = "127.0.0.1:" + std::to_string(proxy_port);
    const std::string url = "http://127.0.0.1:" + std::to_string(nginx_port) + "/page.txt";
    // The command runs as a process of its own and needs --proxy, since net_start in SetUp does
    // not reach it.
    CliResult r = run_cli(dir, "fetch " + url + " --proxy " + proxy + " --repeat 2 --out got.txt");
    EXPECT_EQ(r.status, 0) << r.err;
    // One line for each repeat; 17 is the size of "through the proxy".
    EXPECT_EQ(r.out, "{\"status\": 200, \"text\": \"OK\", \"length\": 17}\n"
                     "{\"status\": 200, \"text\": \"OK\", \"length\": 17}\n");
    // The file holds the text once after two gets, so the second did not append to the first.
    EXPECT_EQ(read_text(dir / "got.txt"), "through the proxy");
}

}  // namespace
