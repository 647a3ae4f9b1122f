// Several instances on one PostgreSQL database behind nginx with the configuration of
// server/deploy/: what one instance writes, the other reads, changes and deletes, and
// the program's own request bytes (bare "\n" line ends, its multipart) pass nginx; the
// answers an instance keeps follow at once what the other one writes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "gfx/cp1251.h"
#include "service_fixture.h"
#include "test_worlds.h"
#include "tests/nginx_conf.h"

namespace {

// Replaces every `from` in `text` by `to`; false when there is none.
bool replace_all(std::string& text, const std::string& from, const std::string& to) {
    bool found = false;
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
        text.replace(at, from.size(), to);
        found = true;
    }
    return found;
}

class Instances : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(second_.start(dir_ / "data-b", dir_ / "second.log", GetParam().serve_args(dir_))) << second_.log();
    }
    void TearDown() override {
        if (nginx_ > 0) {
            kill(nginx_, SIGQUIT);
            wait_exit(nginx_);
        }
    }

    // nginx with the deployed configuration, its two instances and its port put in.
    void start_nginx() {
        std::string site = read_text(TEVRIN_SOURCE_DIR "/server/deploy/nginx.conf");
        nginx_port_ = free_loopback_port();
        ASSERT_TRUE(replace_all(site, "127.0.0.1:8081", server_.host()));
        ASSERT_TRUE(replace_all(site, "127.0.0.1:8082", second_.host()));
        ASSERT_TRUE(replace_all(site, "listen 80;", "listen 127.0.0.1:" + std::to_string(nginx_port_) + ";"));
        const std::string d = dir_.path.string();
        write_text(dir_ / "site.conf", site);
        write_text(dir_ / "nginx.conf", test_nginx_conf(d, d, 256, "  include " + d + "/site.conf;\n"));
        nginx_ = spawn_program("/usr/sbin/nginx", {"-p", d, "-e", d + "/nginx-error.log", "-c", dir_ / "nginx.conf"},
                               "", "", dir_ / "nginx.log");
        ASSERT_GT(nginx_, 0) << "nginx cannot be started (make test installs it)";
        for (int i = 0; i < 500 && raw_exchange(nginx_port_, client_get("h", "/Login.api")).status == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_NE(raw_exchange(nginx_port_, client_get("h", "/Login.api")).status, 0)
            << read_text(dir_ / "nginx-error.log");
    }

    Reply at(const ServerProcess& instance, const std::string& path, const std::vector<ClientPart>& parts = {},
             const std::string& user = "") {
        return fetch_at(instance.host(), path, parts, user, password_of(user));
    }
    Reply through_nginx(const std::string& bytes) {
        RawAnswer a = raw_exchange(nginx_port_, bytes);
        return {a.status, a.body};
    }

    ServerProcess second_;
    pid_t nginx_ = -1;
    int nginx_port_ = 0;
};

TEST_P(Instances, WhatOneInstanceWritesTheOtherReadsChangesAndDeletes) {
    const TestWorld& w = test_world(2);
    Reply up = at(server_, "/Save.api",
                  {{"Name", "shared"}, {"Data:save.bin", w.save}, {"Thumb:thumb.bin", w.thumb}, {"Publish", "Public"}},
                  "alice");
    ASSERT_EQ(up.body.substr(0, 3), "OK ");
    const std::string id = up.body.substr(3);

    EXPECT_TRUE(at(second_, "/Get.api?Op=save&ID=" + id).body == w.save);
    EXPECT_EQ(at(second_, "/Search.api?Query=id%3A" + id).body, "OPEN " + id + " 1 0 0 alice shared\n");
    EXPECT_EQ(at(second_, "/Vote.api", {{"ID", id}, {"Action", "+"}}, "bob").body, "OK");
    EXPECT_NE(at(server_, "/Vote.api", {{"ID", id}, {"Action", "-"}}, "bob").body, "OK");  // voted already
    EXPECT_EQ(at(server_, "/Vote.api", {{"ID", id}}, "bob").body, "+");
    EXPECT_EQ(at(server_, "/Search.api?Query=id%3A" + id).body, "OPEN " + id + " 1 1 0 alice shared\n");
    EXPECT_NE(at(second_, "/Delete.api", {{"ID", id}}, "bob").body, "OK");  // not bob's
    EXPECT_EQ(at(second_, "/Delete.api", {{"ID", id}}, "alice").body, "OK");
    EXPECT_EQ(at(server_, "/Get.api?Op=save&ID=" + id).status, 404);

    // A role given by the account command counts on every instance at once.
    ASSERT_EQ(server_command(dir_, with_backend({"user", "role", "bob", "moderator", "--data", data_})).status, 0);
    EXPECT_EQ(at(server_, "/Login.api", {}, "bob").body, "OK MOD");
    EXPECT_EQ(at(second_, "/Login.api", {}, "bob").body, "OK MOD");
}

// Everything an instance keeps of its answers: the front page, searches, a save's bytes
// and thumbnail, the gallery's pages and pictures. Each is read twice on the second
// instance (the second answer may come from what it kept), then the first instance
// changes the save, and the very next read on the second shows the change.
TEST_P(Instances, KeptAnswersFollowAtOnceWhatTheOtherInstanceWrites) {
    const TestWorld& w = test_world(2);
    const TestWorld& other = test_world(1);
    const std::vector<ClientPart> content = {{"Name", "kept"}, {"Data:save.bin", w.save}, {"Thumb:thumb.bin", w.thumb}};
    auto with = [](std::vector<ClientPart> parts, std::vector<ClientPart> more) {
        parts.insert(parts.end(), more.begin(), more.end());
        return parts;
    };
    Reply up = at(server_, "/Save.api", with(content, {{"Publish", "Public"}}), "alice");
    ASSERT_EQ(up.body.substr(0, 3), "OK ");
    const std::string id = up.body.substr(3);
    const std::string front = "/Search.api?Start=0&Count=20&t=10&ShowVotes=true&Query=";

    struct Seen {
        Reply front, word, tag, thumb, save, gallery, page, png;
    };
    auto read_all = [&] {
        Seen s;
        for (int k = 0; k < 2; ++k)
            s = {at(second_, front),
                 at(second_, "/Search.api?Query=kept"),
                 at(second_, "/Search.api?Query=fresh"),
                 at(second_, "/Get.api?Op=thumb&ID=" + id),
                 at(second_, "/Get.api?Op=save&ID=" + id),
                 at(second_, "/"),
                 at(second_, "/save/" + id),
                 at(second_, "/thumb/" + id + ".png")};
        return s;
    };
    auto has = [](const Reply& r, const std::string& text) { return r.body.find(text) != std::string::npos; };
    const std::string line = id + " 1 ";  // the start of its result line, published

    Seen before = read_all();
    ASSERT_TRUE(has(before.front, line + "0 0 0 alice kept\n")) << before.front.body;
    ASSERT_TRUE(before.thumb.body == w.thumb);
    ASSERT_EQ(before.png.status, 200);

    // A vote.
    ASSERT_EQ(at(server_, "/Vote.api", {{"ID", id}, {"Action", "+"}}, "bob").body, "OK");
    Seen voted = read_all();
    EXPECT_TRUE(has(voted.front, line + "1 1 0 alice kept\n")) << voted.front.body;
    EXPECT_TRUE(has(voted.word, id + " 1 1 0 alice kept\n")) << voted.word.body;
    EXPECT_TRUE(has(voted.gallery, "+1 / ")) << voted.gallery.body;
    EXPECT_TRUE(has(voted.page, "+1 / "));

    // A tag: the front page's tag lines, a search for it, the pages.
    ASSERT_EQ(at(server_, "/Tag.api?Op=" + std::string("добавить"_cp1251), {{"ID", id}, {"Tag", "fresh"}}, "alice").body,
              "OK fresh");
    Seen tagged = read_all();
    EXPECT_TRUE(has(tagged.front, "TAG fresh 1\n")) << tagged.front.body;
    EXPECT_TRUE(has(tagged.tag, id + " 1 1 0 alice kept\n")) << tagged.tag.body;
    EXPECT_TRUE(has(tagged.gallery, "fresh"));
    EXPECT_TRUE(has(tagged.page, "fresh"));

    // New content under the same ID.
    ASSERT_EQ(at(server_, "/Save.api",
                 {{"Name", "kept"}, {"Data:save.bin", other.save}, {"Thumb:thumb.bin", other.thumb}, {"Publish", "Public"},
                  {"ID", id}},
                 "alice")
                  .body,
              "OK " + id);
    Seen replaced = read_all();
    EXPECT_TRUE(replaced.thumb.body == other.thumb);
    EXPECT_TRUE(replaced.save.body == other.save);
    EXPECT_EQ(replaced.png.status, 200);
    EXPECT_FALSE(replaced.png.body == before.png.body);

    // Made private: gone for everybody else.
    ASSERT_EQ(at(server_, "/Save.api", with(content, {{"Publish", "Private"}, {"ID", id}}), "alice").body, "OK " + id);
    Seen hidden = read_all();
    EXPECT_FALSE(has(hidden.front, id + " ")) << hidden.front.body;
    EXPECT_FALSE(has(hidden.front, "TAG fresh"));
    EXPECT_EQ(hidden.word.body, "");
    EXPECT_EQ(hidden.thumb.status, 404);
    EXPECT_EQ(hidden.save.status, 404);
    EXPECT_FALSE(has(hidden.gallery, "save-" + id));
    EXPECT_EQ(hidden.page.status, 404);
    EXPECT_EQ(hidden.png.status, 404);

    // Public again, then deleted.
    ASSERT_EQ(at(server_, "/Save.api", with(content, {{"Publish", "Public"}, {"ID", id}}), "alice").body, "OK " + id);
    ASSERT_TRUE(has(read_all().front, line));
    ASSERT_EQ(at(server_, "/Delete.api", {{"ID", id}}, "alice").body, "OK");
    Seen deleted = read_all();
    EXPECT_FALSE(has(deleted.front, id + " "));
    EXPECT_EQ(deleted.word.body, "");
    EXPECT_EQ(deleted.thumb.status, 404);
    EXPECT_EQ(deleted.save.status, 404);
    EXPECT_EQ(deleted.page.status, 404);
    EXPECT_EQ(deleted.png.status, 404);
}

TEST_P(Instances, TheProgramsRequestsPassNginx) {
    start_nginx();
    const TestWorld& w = test_world(1);
    // The program's bytes: bare "\n" line ends, its ", boundary=", the raw version byte.
    EXPECT_EQ(through_nginx(client_get("h", "/Login.api", "alice", "alice-secret")).body, "OK");
    Reply up = through_nginx(client_form(
        "h", "/Save.api", {{"Name", "via nginx"}, {"Data:save.bin", w.save}, {"Thumb:thumb.bin", w.thumb}, {"Publish", "Public"}},
        "alice", "alice-secret"));
    ASSERT_EQ(up.body.substr(0, 3), "OK ") << up.status << " " << read_text(dir_ / "nginx-error.log");
    const std::string id = up.body.substr(3);
    // Several reads, so that both instances answer some of them.
    for (int k = 0; k < 6; ++k) {
        Reply got = through_nginx(client_get("h", "/Get.api?Op=save&ID=" + id));
        EXPECT_EQ(got.status, 200);
        EXPECT_TRUE(got.body == w.save) << k;
    }
    EXPECT_EQ(through_nginx(client_form("h", "/Vote.api", {{"ID", id}, {"Action", "-"}}, "bob", "bob-secret")).body,
              "OK");
    EXPECT_EQ(at(second_, "/Search.api?Query=id%3A" + id).body, "OPEN " + id + " 1 0 1 alice via nginx\n");
    EXPECT_EQ(through_nginx(client_form("h", "/Delete.api", {{"ID", id}}, "alice", "alice-secret")).body, "OK");
    EXPECT_EQ(through_nginx(client_get("h", "/Get.api?Op=save&ID=" + id)).status, 404);
    // Both instances served requests.
    EXPECT_NE(server_.log().find("/Get.api"), std::string::npos);
    EXPECT_NE(second_.log().find("/Get.api"), std::string::npos);
}

TEST_P(Instances, FailedLoginsAndRegistrationsCountOnEveryInstance) {
    // Five guesses at bob's password, spread over both instances, reach the name's limit.
    for (int k = 0; k < 5; ++k)
        raw_exchange((k % 2 ? second_ : server_).port(),
                     client_get("h", "/Login.api", "bob", "guess" + std::to_string(k)));
    const std::string refused = "Слишком много попыток входа, подождите минуту"_cp1251;
    EXPECT_EQ(at(server_, "/Login.api", {}, "bob").body, refused);
    EXPECT_EQ(at(second_, "/Login.api", {}, "bob").body, refused);
    EXPECT_EQ(at(second_, "/Login.api", {}, "alice").body, "OK");

    // 20 new accounts an hour per address, counted over both instances.
    auto post = [](const ServerProcess& instance, const std::string& name) {
        const std::string body = "user=" + name + "&password=secret1&password2=secret1";
        return raw_exchange(instance.port(),
                            "POST /register HTTP/1.1\r\nHost: h\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                            "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body)
            .body;
    };
    for (int k = 0; k < 20; ++k)
        ASSERT_NE(post(k % 2 ? second_ : server_, "new" + std::to_string(k)).find("создана"_cp1251), std::string::npos)
            << k;
    for (const ServerProcess* instance : {&server_, &second_})
        EXPECT_NE(post(*instance, "one_more").find("Слишком много новых учётных записей"_cp1251), std::string::npos);

    // The address's limit: 30 failures in all (five above), at any names.
    for (int k = 0; k < 25; ++k)
        raw_exchange((k % 2 ? second_ : server_).port(), client_get("h", "/Login.api", "guess" + std::to_string(k), "x"));
    EXPECT_EQ(at(server_, "/Login.api", {}, "alice").body, refused);
    EXPECT_EQ(at(second_, "/Login.api", {}, "alice").body, refused);
}

TEST_P(Instances, AReleasePublishedOnceIsOfferedByEveryInstance) {
    const std::string program = std::string("\x7F" "ELF the next version\n", 22) + std::string(3000, 'y');
    write_text(dir_ / "prog", program);
    ASSERT_EQ(server_command(dir_, {"release", "keygen", dir_ / "pub", dir_ / "sec"}).status, 0);
    CommandResult r = server_command(dir_, {"release", "sign", "--key", dir_ / "sec", "--version", "41.4",
                                            "--architecture", "Linux64", "--instruction-set", "SSE2", "--program",
                                            dir_ / "prog", "--out", dir_ / "sig"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Into the database the instances share, while they run; no data folder needed.
    r = server_command(dir_, with_backend({"release", "add", "--version", "41.4", "--architecture", "Linux64",
                                           "--instruction-set", "SSE2", "--program", dir_ / "prog", "--signature",
                                           dir_ / "sig"}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("postgresql://"), std::string::npos) << r.err;  // may hold a password
    std::string downloads[2];
    int k = 0;
    for (const ServerProcess* instance : {&server_, &second_}) {
        EXPECT_EQ(at(*instance, "/Update.api?Action=CheckVersion").body, "41.4");
        EXPECT_EQ(at(*instance, "/Update.api?Action=Signature&Architecture=Linux64&InstructionSet=SSE2").body,
                  read_text(dir_ / "sig"));
        Reply download = at(*instance, "/Update.api?Action=Download&Architecture=Linux64&InstructionSet=SSE2");
        EXPECT_EQ(download.status, 200);
        downloads[k++] = download.body;
    }
    EXPECT_FALSE(downloads[0].empty());
    EXPECT_TRUE(downloads[0] == downloads[1]);
}

ServiceBackend shared_database_backends[] = {SERVICE_BACKENDS[1]};

INSTANTIATE_TEST_SUITE_P(Backends, Instances, testing::ValuesIn(shared_database_backends), backend_name);

}  // namespace
