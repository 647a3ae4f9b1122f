// The service as a process: restarts keep everything, a second server on the same data
// folder is refused, signals stop it cleanly, every request is one log line without
// secrets, the account commands work beside a running server (also on the answers it
// keeps), and behind a trusted
// proxy the client address it names is the one that counts.
#include <gtest/gtest.h>

#include <memory>

#include "gfx/cp1251.h"
#include "service_fixture.h"
#include "test_worlds.h"

namespace {

// Each test talks to a server process the fixture runs, then judges it by its replies, its exit
// status and its log. Tests that need other options stop server_ and start it again on the same
// data_, so the accounts and saves carry over. Account commands run as processes of their own
// against the same backend while the server goes on serving. upload() provides the saves that
// several tests work on.
class Lifecycle : public ServiceTest {
protected:
    std::string upload(const std::string& user, const std::string& name, const char* publish) {
        const TestWorld& w = test_world(2);
        // A good reply is "OK " and the ID, so "OK 12" gives "12". The check is an EXPECT because
        // gtest's ASSERT macros work only in functions returning void; after a refused upload the
        // test goes on with a useless ID.
        Reply r = form("/Save.api",
                       {{"Name", name}, {"Data:save.bin", w.save}, {"Thumb:thumb.bin", w.thumb}, {"Publish", publish}},
                       user);
        EXPECT_EQ(r.body.substr(0, 3), "OK ");
        return r.body.substr(3);
    }
};

TEST_P(Lifecycle, RestartKeepsEverything) {
    // One save of each visibility: the private one must still be readable by its owner after the
    // restart.
    const std::string pub = upload("alice", "kept", "Public"), priv = upload("bob", "mine", "Private");
    ASSERT_EQ(form("/Tag.api?Op=" + std::string("добавить"_cp1251), {{"ID", pub}, {"Tag", "old"}}, "bob").body,
              "OK old");
    ASSERT_EQ(form("/Vote.api", {{"ID", pub}, {"Action", "+"}}, "bob").body, "OK");
    // Both replies are compared whole after the restart, so a change in a vote count, a tag or the
    // order of results shows up.
    const std::string front = get("/Search.api?Start=0&Count=16&t=30&ShowVotes=true&Query=").body;
    const std::string own = get("/Search.api?Query=user%3Abob", "bob").body;

    EXPECT_EQ(server_.stop(SIGTERM), 0);
    ASSERT_TRUE(start()) << server_.log();
    EXPECT_EQ(get("/Search.api?Start=0&Count=16&t=30&ShowVotes=true&Query=").body, front);
    EXPECT_EQ(get("/Search.api?Query=user%3Abob", "bob").body, own);
    EXPECT_TRUE(get("/Get.api?Op=save&ID=" + priv, "bob").body == test_world(2).save);
    // A vote request without an Action changes nothing and returns the vote the user has already
    // cast.
    EXPECT_EQ(form("/Vote.api", {{"ID", pub}}, "bob").body, "+");
    EXPECT_EQ(get("/Login.api", "root").body, "OK ADMIN");
    // IDs go on where they stopped.
    const std::string next = upload("alice", "after", "Public");
    EXPECT_NE(next, pub);
    EXPECT_NE(next, priv);
}

TEST_P(Lifecycle, ASecondServerOnTheSameFolderIsRefused) {
    ServerProcess second;
    // Same folder and same backend arguments as the running server, with a log of its own, so the
    // reason for the refusal can be read apart from the first server's lines.
    EXPECT_FALSE(second.start(data_, dir_ / "second.log", GetParam().serve_args(dir_)));
    EXPECT_NE(read_text(dir_ / "second.log").find("another tevrin-server is already serving the data folder"),
              std::string::npos)
        << read_text(dir_ / "second.log");
    // The refused start must not disturb the server that holds the folder.
    EXPECT_EQ(get("/Login.api", "alice").body, "OK");
}

TEST_P(Lifecycle, SignalsStopTheServerCleanly) {
    EXPECT_EQ(server_.stop(SIGINT), 0);
    EXPECT_NE(server_.log().find("tevrin-server: stopped"), std::string::npos) << server_.log();
    ASSERT_TRUE(start()) << server_.log();
    // A request under way when the signal comes is finished or cut, never hangs the stop.
    RawConnection idle(server_.port());
    // The blank line that ends the headers is left out, so the server is still waiting for the
    // rest of the request when SIGTERM arrives.
    ASSERT_TRUE(idle.send_bytes("GET /Search.api HTTP/1.1\nHost: h\n"));
    EXPECT_EQ(server_.stop(SIGTERM), 0);
}

TEST_P(Lifecycle, OneLogLinePerRequestWithoutSecrets) {
    const std::string start_log = server_.log();
    // Lines the server wrote while starting are counted first and taken off the total below.
    const std::size_t before = std::count(start_log.begin(), start_log.end(), '\n');
    get("/Login.api", "alice");
    upload("alice", "logged", "Public");
    const std::string body = "user=carol&password=carols-pass&password2=carols-pass";
    send("POST /register HTTP/1.1\r\nHost: h\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    get("/Search.api?Start=0&Count=20&Query=secret%20words", "bob");
    get("/Nope.api");
    // The log is read only after the stop, because a request's line is written after its answer
    // has gone out.
    ASSERT_EQ(server_.stop(SIGTERM), 0);
    const std::string log = server_.log();
    // The 5 are the requests made above: login, upload, registration, search and the unknown path.
    // A request logged twice or not at all breaks the sum.
    EXPECT_EQ(static_cast<std::size_t>(std::count(log.begin(), log.end(), '\n')) - before, 5u + 2u) << log;
    // The status follows the path directly, so these patterns also fail if a query string is
    // logged, as with the search made above.
    for (const char* line : {" GET /Login.api 200 ", " POST /Save.api 200 ", " POST /register 200 ",
                             " GET /Search.api 200 ", " GET /Nope.api 404 "})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    EXPECT_NE(log.find("user=alice"), std::string::npos);
    // Besides the plain passwords this covers what is derived from them, the signature, the MD5
    // text and the start of an Argon2 hash, and the search words both decoded and percent-encoded.
    for (const std::string& secret :
         {std::string("alice-secret"), std::string("carols-pass"), signature_of("alice", "alice-secret"),
          md5_hex_text("alice-secret"), std::string("$argon2"), std::string("secret words"), std::string("secret%20")})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
}

// What the service keeps of its answers follows the account commands beside it.
TEST_P(Lifecycle, AccountCommandsReachTheKeptAnswers) {
    const std::string id = upload("bob", "bobs", "Public");
    // The order matters: the loops below pick the thumbnail and save bytes as 2 and 3, and the
    // save's page and picture as 5 and 6.
    const std::string paths[] = {"/Search.api?Start=0&Count=20&t=10&ShowVotes=true&Query=",
                                 "/Search.api?Query=bobs",
                                 "/Get.api?Op=thumb&ID=" + id,
                                 "/Get.api?Op=save&ID=" + id,
                                 "/",
                                 "/save/" + id,
                                 "/thumb/" + id + ".png"};
    // Read twice, so that the second answer may come from what the server kept; without this the
    // checks after the removal would not touch kept answers.
    for (const std::string& path : paths)
        for (int k = 0; k < 2; ++k) ASSERT_EQ(get(path).status, 200) << path;
    ASSERT_NE(get(paths[0]).body.find(id + " 1 0 0 0 bob bobs\n"), std::string::npos);

    CommandResult removed = server_command(dir_, with_backend({"user", "remove", "bob", "--data", data_}));
    ASSERT_EQ(removed.status, 0) << removed.err;
    // The space after the ID keeps it from matching the start of a longer one, as 1 would in "12
    // ".
    EXPECT_EQ(get(paths[0]).body.find(id + " "), std::string::npos) << get(paths[0]).body;
    // A search without results is an empty body, while addresses that name the removed save answer
    // 404.
    EXPECT_EQ(get(paths[1]).body, "");
    for (int k = 2; k < 4; ++k) EXPECT_EQ(get(paths[k]).status, 404) << paths[k];
    EXPECT_EQ(get("/").body.find("save-" + id), std::string::npos);
    for (int k = 5; k < 7; ++k) EXPECT_EQ(get(paths[k]).status, 404) << paths[k];
}

TEST_P(Lifecycle, AccountCommandsBesideARunningServer) {
    // The last argument is the command's standard input, from which it takes the password.
    CommandResult added = server_command(dir_, with_backend({"user", "add", "erin", "--data", data_}), "erin-secret\n");
    ASSERT_EQ(added.status, 0) << added.err;
    EXPECT_EQ(added.err, "tevrin-server: added user 'erin'\n");  // its one line, no database chatter
    EXPECT_EQ(send(client_get("h", "/Login.api", "erin", "erin-secret")).body, "OK");
    // The running server is not restarted between the role changes; the next login must already
    // show the new role.
    EXPECT_EQ(server_command(dir_, with_backend({"user", "role", "erin", "moderator", "--data", data_})).status, 0);
    EXPECT_EQ(send(client_get("h", "/Login.api", "erin", "erin-secret")).body, "OK MOD");
    EXPECT_EQ(server_command(dir_, with_backend({"user", "role", "erin", "admin", "--data", data_})).status, 0);
    EXPECT_EQ(send(client_get("h", "/Login.api", "erin", "erin-secret")).body, "OK ADMIN");

    // The votes go crosswise: alice votes on bob's save and bob on alice's. Removing bob must then
    // delete his own save and also take back his mark on a save that stays.
    const std::string id = upload("bob", "bobs", "Public");
    ASSERT_EQ(form("/Vote.api", {{"ID", id}, {"Action", "+"}}, "alice").body, "OK");
    const std::string mine = upload("alice", "alices", "Public");
    ASSERT_EQ(form("/Vote.api", {{"ID", mine}, {"Action", "-"}}, "bob").body, "OK");
    CommandResult removed = server_command(dir_, with_backend({"user", "remove", "bob", "--data", data_}));
    EXPECT_EQ(removed.status, 0) << removed.err;
    EXPECT_NE(get("/Login.api", "bob").body, "OK");
    EXPECT_EQ(get("/Get.api?Op=save&ID=" + id).status, 404);
    // bob's vote went with him.
    EXPECT_EQ(get("/Search.api?Query=id%3A" + mine).body, "OPEN " + mine + " 1 0 0 alice alices\n");

    struct Case {
        std::vector<std::string> args;
        std::string input;
        // 1 is for a well-formed command that is refused, 2 for a command line that cannot be
        // understood, which also prints the usage.
        int status;
        const char* says;
    };
    // The cases rely on erin existing from above and on frank never being created. Each spoils one
    // thing: the king case, for example, comes with an acceptable password, so only the role can
    // be the reason. "ERIN" shows that names differing only in case count as the same.
    const Case cases[] = {
        {{"user", "add", "erin", "--data", data_}, "another-one\n", 1, "is taken"},
        {{"user", "add", "ERIN", "--data", data_}, "another-one\n", 1, "is taken"},
        {{"user", "add", "bad name", "--data", data_}, "another-one\n", 1, "1 to 31 characters"},
        {{"user", "add", "frank", "--data", data_}, "short\n", 1, "6 to 256"},
        {{"user", "add", "frank", "--data", data_}, "", 1, "no password"},
        {{"user", "add", "frank", "--role", "king", "--data", data_}, "frank-secret\n", 1, "user, moderator or admin"},
        {{"user", "role", "nobody", "admin", "--data", data_}, "", 1, "no user 'nobody'"},
        {{"user", "remove", "nobody", "--data", data_}, "", 1, "no user 'nobody'"},
        {{"user", "role", "erin", "--data", data_}, "", 2, "usage:"},
        {{"user", "rename", "erin", "x", "--data", data_}, "", 2, "usage:"},
        {{"serve", "--port", "1"}, "", 2, "usage:"},
        {{"user", "add", "frank", "--data"}, "", 2, "usage:"},
    };
    for (const Case& c : cases) {
        CommandResult r = server_command(dir_, with_backend(c.args), c.input);
        // The message reads args[1] and args[2], so every case needs at least three arguments.
        EXPECT_EQ(r.status, c.status) << c.args[1] << " " << c.args[2];
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    // None of the refused commands may have left an account behind, not even the one where only
    // the role was wrong.
    EXPECT_NE(send(client_get("h", "/Login.api", "frank", "frank-secret")).body, "OK");
}

TEST_P(Lifecycle, BadListenAddressesAreRefused) {
    // In turn: no port, a port above 65535, a port that is no number, and no host.
    for (const char* listen : {"127.0.0.1", "127.0.0.1:99999", "127.0.0.1:notaport", ":8080"}) {
        // A folder of its own, so that the refusal comes from the address and not from the data
        // folder already being served.
        CommandResult r = server_command(dir_, {"serve", "--listen", listen, "--data", dir_ / "other"});
        EXPECT_EQ(r.status, 1) << listen;
        EXPECT_NE(r.err.find("tevrin-server: "), std::string::npos) << r.err;
    }
    // The port the running server holds.
    CommandResult taken = server_command(dir_, {"serve", "--listen", server_.host(), "--data", dir_ / "other"});
    EXPECT_EQ(taken.status, 1);
    EXPECT_NE(taken.err.find("cannot listen on"), std::string::npos) << taken.err;
}

// 32 connections at once from one address by default; --connections-per-address sets
// another limit.
TEST_P(Lifecycle, ConnectionsPerAddressAreLimited) {
    // Connects everything first, then sends, then reads, and holds every connection until it
    // returns. Closing one early would free its place and let more than the limit be answered. A
    // connection without a 200 answer is simply not counted.
    auto answered_of = [&](int connections) {
        std::vector<std::unique_ptr<RawConnection>> open;
        for (int k = 0; k < connections; ++k) open.push_back(std::make_unique<RawConnection>(server_.port()));
        for (auto& c : open) c->send_bytes(client_get("h", "/Search.api?Query=", "", "", true));
        int answered = 0;
        for (auto& c : open) answered += c->read_answer().status == 200;
        return answered;
    };
    // 40 connections against the default limit of 32 leave 8 without an answer.
    EXPECT_EQ(answered_of(40), 32);
    ASSERT_EQ(server_.stop(SIGTERM), 0);
    std::vector<std::string> args = GetParam().serve_args(dir_);
    args.insert(args.end(), {"--connections-per-address", "48"});
    ASSERT_TRUE(server_.start(data_, dir_ / "server.log", args)) << server_.log();
    // Exactly the new limit, all of which must be served; the old default would have stopped at
    // 32.
    EXPECT_EQ(answered_of(48), 48);
    // A negative number, a word, and a number too large to be accepted.
    for (const char* bad : {"-1", "many", "123456"}) {
        CommandResult r =
            server_command(dir_, {"serve", "--connections-per-address", bad, "--listen", "127.0.0.1:0", "--data", dir_ / "o"});
        EXPECT_EQ(r.status, 1) << bad;
        EXPECT_NE(r.err.find("--connections-per-address takes a number"), std::string::npos) << r.err;
    }
}

TEST_P(Lifecycle, BehindATrustedProxyItsClientAddressCounts) {
    // A request as nginx passes it on: the client's address in X-Real-IP.
    auto login_from = [](const std::string& address, const std::string& user, const std::string& password) {
        std::string request = client_get("h", "/Login.api", user, password);
        // The header goes in right after the first line end, that is between the request line and
        // the first header.
        return request.insert(request.find('\n') + 1, "X-Real-IP: " + address + "\n");
    };
    // Without --trusted-proxy the header is only a header.
    send(login_from("192.0.2.1", "alice", "alice-secret"));
    ASSERT_EQ(server_.stop(SIGTERM), 0);
    // Had the header been believed, the address would stand between spaces in the request's log
    // line.
    EXPECT_EQ(server_.log().find(" 192.0.2.1 "), std::string::npos);

    std::vector<std::string> args = GetParam().serve_args(dir_);
    args.insert(args.end(), {"--trusted-proxy", "127.0.0.1"});
    ASSERT_TRUE(server_.start(data_, dir_ / "server.log", args)) << server_.log();
    // 30 failures from one client address block that address, not the proxy's others.
    for (int k = 0; k < 30; ++k) send(login_from("192.0.2.2", "guess" + std::to_string(k), "nothing"));
    // The password is right: once the address has reached its limit, even a correct login is
    // refused.
    EXPECT_EQ(send(login_from("192.0.2.2", "alice", "alice-secret")).body,
              "Слишком много попыток входа, подождите минуту"_cp1251);
    // Another client behind the same proxy is not held to those failures, and the next check does
    // the same with an IPv6 address.
    EXPECT_EQ(send(login_from("198.51.100.3", "alice", "alice-secret")).body, "OK");
    EXPECT_EQ(send(login_from("2001:db8::7", "alice", "alice-secret")).body, "OK");
    // What is no address is not taken.
    send(login_from("203.0.113.4, 203.0.113.5", "alice", "alice-secret"));
    // More than 32 connections at once from the proxy's address are served.
    std::vector<std::unique_ptr<RawConnection>> open;
    for (int k = 0; k < 40; ++k) open.push_back(std::make_unique<RawConnection>(server_.port()));
    for (auto& c : open) EXPECT_TRUE(c->send_bytes(client_get("h", "/Search.api?Query=", "", "", true)));
    int answered = 0;
    for (auto& c : open) answered += c->read_answer().status == 200;
    // These requests come without X-Real-IP, so they count for the proxy itself; under the default
    // limit only 32 of the 40 would be answered.
    EXPECT_EQ(answered, 40);
    // A request's log line is written after its answer: read the log once the server stopped.
    open.clear();
    ASSERT_EQ(server_.stop(SIGTERM), 0);
    const std::string log = server_.log();
    EXPECT_NE(log.find(" 198.51.100.3 GET /Login.api 200 "), std::string::npos) << log;
    EXPECT_NE(log.find(" 2001:db8::7 GET /Login.api 200 "), std::string::npos);
    // A header holding a list of two addresses is not one address, so its last entry must not turn
    // up as the client.
    EXPECT_EQ(log.find("203.0.113.5"), std::string::npos);
}

// Runs on every backend, unlike the Instances tests, which need a database that two servers can
// share.
INSTANTIATE_TEST_SUITE_P(Backends, Lifecycle, testing::ValuesIn(SERVICE_BACKENDS), backend_name);

}  // namespace
